// How ScreenplayTextDocument writes its text document: the full load, one
// scene element into the paragraphs at a cursor, and the incremental insertion
// and removal of one element.

#include "formatting/screenplaytextdocument.h"

#include "core/color.h"
#include "core/progressreport.h"
#include "formatting/abstractscreenplaytextdocumentinjectioninterface.h"
#include "formatting/nominalshaping.h"
#include "formatting/printedheading.h"
#include "formatting/sceneelementformat.h"
#include "formatting/screenplayformat.h"
#include "formatting/screenplaypagelayout.h"
#include "formatting/screenplayparagraphblockdata.h"
#include "formatting/screenplaytextobjectinterface.h"
#include "formatting/screenplaytitlepageobjectinterface.h"
#include "languages/languageengine.h"
#include "model/notebook/attachment.h"
#include "model/notebook/attachments.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/scenedualdialogue.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"
#include "model/structure/structureelement.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextOption>
#include <QTextTable>
#include <QUrl>

namespace {

// Shows the wait cursor for as long as it lives.
class WaitCursor
{
public:
    WaitCursor()
        : m_active(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
    {
        if (m_active)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        if (m_active)
            QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    bool m_active;
};

// About a page of text: how much the load writes between two steps of the
// page-break pass.
constexpr int MarkerPassCharacters = 2000;

// Keeps a document in one edit block from construction until end() or
// destruction; a document deleted meanwhile is left alone.
class LoadEditBlock
{
public:
    LoadEditBlock(QTextDocument *document, bool keepGlyphs)
        : m_cursor(document)
        , m_keepGlyphs(keepGlyphs)
    {
        m_cursor.beginEditBlock();
    }
    ~LoadEditBlock() { end(); }
    LoadEditBlock(const LoadEditBlock &) = delete;
    LoadEditBlock &operator=(const LoadEditBlock &) = delete;

    void begin()
    {
        if (!m_open)
            m_cursor.beginEditBlock();
        m_open = true;
    }

    void end()
    {
        if (!m_open)
            return;
        if (m_keepGlyphs)
            keepGlyphsOfNewParagraphs();
        m_cursor.endEditBlock();
        m_open = false;
    }

private:
    // A paragraph's layout drops its shaped glyphs once laid out unless told
    // to keep them, and printing shapes every line a second time to draw it.
    // Set before the edit block ends, as the layout runs then.
    void keepGlyphsOfNewParagraphs()
    {
        // Markers inserted meanwhile move the count on a little: those
        // paragraphs are only visited again.
        const QTextDocument *document = m_cursor.document();
        for (QTextBlock block = document->findBlockByNumber(m_keptBlocks); block.isValid();
             block = block.next())
            block.layout()->setCacheEnabled(true);
        m_keptBlocks = qMax(0, document->blockCount() - 1);
    }

    QTextCursor m_cursor;
    int m_keptBlocks = 0;
    bool m_keepGlyphs = false;
    bool m_open = true;
};

// Keeps the paragraph formats made during one load, and forgets them on every way out.
class ParagraphFormatsScope
{
public:
    ParagraphFormatsScope(
        bool &keep, QHash<qint64, QPair<QTextBlockFormat, QTextCharFormat>> &formats)
        : m_keep(keep)
        , m_formats(formats)
    {
        m_formats.clear();
        m_keep = true;
    }
    ~ParagraphFormatsScope()
    {
        m_keep = false;
        m_formats.clear();
    }
    ParagraphFormatsScope(const ParagraphFormatsScope &) = delete;
    ParagraphFormatsScope &operator=(const ParagraphFormatsScope &) = delete;

private:
    bool &m_keep;
    QHash<qint64, QPair<QTextBlockFormat, QTextCharFormat>> &m_formats;
};

QTextCharFormat highlightFormat()
{
    QTextCharFormat format;
    format.setBackground(QBrush(Qt::yellow, Qt::SolidPattern));
    return format;
}

QTextBlockFormat separatorFormat()
{
    QTextBlockFormat format;
    format.setLineHeight(0, QTextBlockFormat::FixedHeight);
    return format;
}

QString collapseLineFeeds(const QString &text)
{
    static const QRegularExpression lineFeeds(QStringLiteral("\n+"));
    QString result = text;
    result.replace(lineFeeds, QStringLiteral("\n"));
    return result;
}

// The name of a character cue: the text before the first "(", trimmed.
QString cueName(const SceneElement *paragraph)
{
    const QString text = paragraph->text();
    const int bracket = text.indexOf(QLatin1Char('('));
    return (bracket < 0 ? text : text.left(bracket)).trimmed();
}

void attachParagraphData(
    QTextCursor &cursor, SceneElement *element, ScreenplayElement *screenplayElement)
{
    QTextBlock block = cursor.block();
    block.setUserData(new ScreenplayParagraphBlockData(element, screenplayElement));
}

bool writerBreaksAfter(const QTextBlock &block)
{
    return QTextFormat::PageBreakFlags(block.blockFormat().intProperty(QTextFormat::PageBreakPolicy))
        .testFlag(QTextFormat::PageBreak_AlwaysAfter);
}

// The format of an inline object before its kind and data: the object type and the font.
QTextCharFormat objectBaseFormat(const QFont &font)
{
    QTextCharFormat format;
    format.setObjectType(ScreenplayTextObjectInterface::ObjectType);
    format.setFont(font);
    return format;
}

QTextCharFormat objectFormat(const QTextCharFormat &base, int kind, const QVariant &data)
{
    QTextCharFormat format = base;
    format.setProperty(ScreenplayTextObjectInterface::KindProperty, kind);
    format.setProperty(ScreenplayTextObjectInterface::DataProperty, data);
    return format;
}

// Where a load keeps the base format of the heading's inline objects among its
// paragraph formats (whose keys are types and alignments, never negative).
constexpr qint64 HeadingObjectFormatKey = -1;

// Whether a paragraph of the document could start with a right-to-left character.
bool holdsRightToLeftText(const QTextDocument *document)
{
    const QString text = document->toRawText();
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t code = text.at(i).unicode();
        // Right-to-left scripts start with Hebrew.
        if (code < 0x0590)
            continue;
        if (QChar::isHighSurrogate(code) && i + 1 < text.size()
            && text.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        const QChar::Direction direction = QChar::direction(code);
        if (direction == QChar::DirR || direction == QChar::DirAL)
            return true;
    }
    return false;
}

} // namespace

AbstractScreenplayTextDocumentInjectionInterface *ScreenplayTextDocument::injectionInterface() const
{
    return AbstractScreenplayTextDocumentInjectionInterface::of(m_injection);
}

void ScreenplayTextDocument::insertText(
    QTextCursor &cursor, const QString &text, SceneElement *element)
{
    LanguageEngine::insertTextAtCursor(cursor, text,
        element != nullptr ? element->textFormats() : QList<QTextLayout::FormatRange>(),
        !m_useSingleFont);
}

const QTextCharFormat *ScreenplayTextDocument::unshapedFormat(const QTextCharFormat &format)
{
    for (const UnshapedFormat &known : std::as_const(m_unshapedFormats)) {
        if (known.format == format)
            return known.allowed ? &known.unshaped : nullptr;
    }

    UnshapedFormat entry;
    entry.format = format;
    entry.allowed = !(format.fontStyleStrategy() & QFont::PreferNoShaping);
    // The text takes the fonts of its script runs: Latin, or common for digits and
    // punctuation alone; the document's default font fills in what a format leaves out.
    QList<QStringList> familyLists;
    if (m_useSingleFont) {
        familyLists.append(format.fontFamilies().toStringList());
    } else {
        familyLists.append({ LanguageEngine::fontFamilyForScript(QChar::Script_Latin) });
        familyLists.append({ LanguageEngine::fontFamilyForScript(QChar::Script_Common) });
    }
    const QFont defaultFont = m_textDocument->defaultFont();
    for (const QStringList &families : std::as_const(familyLists)) {
        if (!entry.allowed)
            break;
        QTextCharFormat probe = format;
        if (!families.isEmpty())
            probe.setFontFamilies(families);
        entry.allowed = NominalShaping::shapesAsciiNominally(probe.font().resolve(defaultFont));
    }
    if (entry.allowed) {
        entry.unshaped = format;
        entry.unshaped.setFontStyleStrategy(
            QFont::StyleStrategy(format.fontStyleStrategy() | QFont::PreferNoShaping));
    }
    m_unshapedFormats.append(entry);
    const UnshapedFormat &added = m_unshapedFormats.constLast();
    return added.allowed ? &added.unshaped : nullptr;
}

void ScreenplayTextDocument::loadScreenplay()
{
    const WaitCursor waitCursor;
    if (!loadGuardPasses())
        return;

    beginUpdate();
    Screenplay *screenplay = m_screenplay;
    QTextDocument *document = m_textDocument;
    if (m_progressReport != nullptr)
        m_progressReport->setProgressStep(
            1.0 / ((screenplay != nullptr ? screenplay->elementCount() : 0) + 3));

    clearSceneIndex();
    m_sceneResetList.clear();
    // The load writes every paragraph as it is now.
    forgetParagraphUpdates();
    // Fonts may have come or gone since the last load.
    m_unshapedFormats.clear();
    document->clear();
    m_pageBoundaries.clear();
    document->setProperty("#characterImageResourceUrls", QVariant());
    m_sceneResetTimer.stop();
    m_pageBoundaryTimer.stop();

    if (screenplay == nullptr || screenplay->elementCount() == 0) {
        endUpdate();
        return;
    }

    if (m_formatting.isNull()) {
        auto *formatting = new ScreenplayFormat(this);
        setFormatting(formatting);
        // This load lays out with the new format already.
        m_reloadTimer.stop();
        m_forceNextLoad = false;
        m_loadedFormatting = formatting;
        m_loadedFormattingCounter = formatting->modificationCounter();
    }
    ScreenplayFormat *formatting = m_formatting;
    // Installing a format of our own above empties the document as well.
    const int generation = m_documentGeneration;

    document->setDefaultFont(formatting->defaultFont());
    formatting->pageLayout()->configure(document);
    document->setIndentWidth(10);
    // Qt takes a paragraph's direction from its first strong character, looked for again
    // whenever the paragraph is laid out. A document written once and holding no
    // right-to-left text runs left to right throughout: it says so up front.
    const bool presumeLeftToRight = !m_syncEnabled && !m_paragraphsOwnDirection;
    QTextOption textOption = document->defaultTextOption();
    textOption.setTextDirection(presumeLeftToRight ? Qt::LeftToRight : Qt::LayoutDirectionAuto);
    document->setDefaultTextOption(textOption);

    if (m_sceneNumbers || m_sceneIcons || (m_purpose == ForPrinting && m_syncEnabled))
        ScreenplayTextObjectInterface::install(document);

    document->setProperty("#title", screenplay->title());
    document->setProperty("#subtitle", screenplay->subtitle());
    document->setProperty("#author", screenplay->author());
    document->setProperty("#contact", screenplay->contact());
    document->setProperty("#version", screenplay->version());
    document->setProperty("#phone", screenplay->phoneNumber());
    document->setProperty("#email", screenplay->email());
    document->setProperty("#website", screenplay->website());
    document->setProperty("#includeLoglineInTitlePage", m_includeLoglineInTitlePage);

    // The format stays as it is while the scenes are written (a change reloads).
    const ParagraphFormatsScope paragraphFormats(m_keepParagraphFormats, m_paragraphFormats);

    // One edit block: the document is laid out once, when it is complete,
    // instead of again after every insertion.
    LoadEditBlock editBlock(document, m_purpose == ForPrinting);
    QTextCursor cursor(document);
    // The paragraph the document starts with takes no room. Scenes are
    // written after it, never into it, so that a scene put first later on
    // goes after it as well.
    cursor.setBlockFormat(separatorFormat());

    if (m_titlePage) {
        ScreenplayTitlePageObjectInterface::insertTitlePage(
            cursor, screenplay, m_titlePageIsCentered);
    }

    AbstractScreenplayTextDocumentInjectionInterface *injection = injectionInterface();
    if (injection != nullptr)
        injection->inject(
            &cursor, AbstractScreenplayTextDocumentInjectionInterface::AfterTitlePage);

    bool episodesPresent = screenplay->episodeCount() > 0;
    if (!episodesPresent && screenplay->queldaDocument() == nullptr) {
        for (int row = 0; row < screenplay->elementCount() && !episodesPresent; ++row) {
            const ScreenplayElement *element = screenplay->elementAt(row);
            episodesPresent = element->elementType() == ScreenplayElement::BreakElementType
                && element->breakType() == Screenplay::Episode;
        }
    }

    // Page-break markers are added while the text is written, a page at a
    // time, so that each edit lays out again only what follows it on the
    // next page; the text is laid out that often.
    MarkerPass markerPass;
    const bool addMarkers = m_includeMoreAndContdMarkers && beginMoreAndContdMarkers(markerPass);
    int markedTo = 0;

    const int count = screenplay->elementCount();
    for (int row = 0; row < count; ++row) {
        if (m_progressReport != nullptr) {
            m_progressReport->setProgressText(
                QStringLiteral("Processing %1 of %2 elements ...").arg(row + 1).arg(count + 1));
            m_progressReport->tick();
        }
        // Listeners of the progress and the injection may reload meanwhile.
        if (loadWasInterrupted(generation, document))
            return;
        ScreenplayElement *element = screenplay->elementAt(row);
        if (element == nullptr)
            continue;

        const bool isBreak = element->elementType() == ScreenplayElement::BreakElementType;
        if (isBreak && !m_printEachSceneOnANewPage) {
            if (element->breakType() == Screenplay::Episode && episodesPresent) {
                writeEpisodeHeading(element, row, cursor);
                continue;
            }
            if (element->breakType() == Screenplay::Act && m_printEachActOnANewPage) {
                writeActHeading(element, row > 0, episodesPresent, cursor);
                continue;
            }
        }

        if (isBreak) {
            if (element->breakType() == Screenplay::Act && m_includeActBreaks)
                writeActHeading(element, false, episodesPresent, cursor);
            continue;
        }
        if (element->scene() == nullptr)
            continue;

        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        writeScene(element, row, cursor, true);

        if (addMarkers && cursor.position() - markedTo > MarkerPassCharacters) {
            editBlock.end();
            continueMoreAndContdMarkers(markerPass, false);
            editBlock.begin();
            cursor.movePosition(QTextCursor::End);
            markedTo = cursor.position();
        }
    }

    if (injection != nullptr)
        injection->inject(
            &cursor, AbstractScreenplayTextDocumentInjectionInterface::AfterLastScene);
    if (loadWasInterrupted(generation, document))
        return;
    editBlock.end();

    if (addMarkers)
        continueMoreAndContdMarkers(markerPass, true);

    startPageBoundaryTimer();
    endUpdate();

    if (presumeLeftToRight && holdsRightToLeftText(document)) {
        // Written again, each paragraph in its own direction.
        m_paragraphsOwnDirection = true;
        m_forceNextLoad = true;
        loadScreenplay();
        m_paragraphsOwnDirection = false;
    }
}

bool ScreenplayTextDocument::loadWasInterrupted(int generation, QTextDocument *document)
{
    if (generation == m_documentGeneration && m_textDocument == document)
        return false;

    // The document in use now (the old one may be gone) keeps nothing of
    // this load.
    clearSceneIndex();
    if (m_textDocument != nullptr)
        m_textDocument->clear();
    m_pageBoundaries.clear();
    m_forceNextLoad = true;
    endUpdate();
    return true;
}

void ScreenplayTextDocument::writeScene(
    ScreenplayElement *element, int row, QTextCursor &cursor, bool pageBreaks)
{
    const int firstPosition = cursor.block().position();
    loadScreenplayElement(element, &cursor);
    registerScene(element, firstPosition, cursor.position());

    if (!pageBreaks)
        return;
    const bool printing = m_purpose == ForPrinting;
    QTextBlockFormat policy;
    if (printing && element->isPageBreakAfter()) {
        policy.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysAfter);
        cursor.mergeBlockFormat(policy);
    } else if ((row > 0 && m_printEachSceneOnANewPage)
        || (printing && element->isPageBreakBefore())) {
        // A page opened by a break starts at its top: no space above.
        policy.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        policy.setTopMargin(0);
        QTextCursor first(m_textDocument);
        first.setPosition(firstPosition);
        first.mergeBlockFormat(policy);
    }
}

void ScreenplayTextDocument::registerScene(
    ScreenplayElement *element, int firstPosition, int lastPosition)
{
    QTextDocument *document = m_textDocument;
    if (element == nullptr || document == nullptr)
        return;
    const QTextBlock first = document->findBlock(firstPosition);
    const QTextBlock last = document->findBlock(lastPosition);
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        if (auto *data = ScreenplaySceneBlockData::get(block))
            data->setScreenplayElement(element);
        else
            block.setUserData(new ScreenplaySceneBlockData(element));
        if (block == last)
            break;
    }
    m_sceneStarts.insert(element, first);
}

bool ScreenplayTextDocument::opensPage(const QTextBlock &block)
{
    const QTextBlock previous = block.previous();
    if (!previous.isValid() || writerBreaksAfter(previous))
        return true;
    // The paragraph of no height that the document starts with.
    return previous.position() == 0 && previous.length() == 1
        && previous.blockFormat().lineHeightType() == QTextBlockFormat::FixedHeight
        && ScreenplaySceneBlockData::get(previous) == nullptr;
}

void ScreenplayTextDocument::updateSceneTopMargin(const QTextBlock &first)
{
    const ScreenplayParagraphBlockData *data = ScreenplayParagraphBlockData::get(first);
    if (data == nullptr || m_formatting.isNull())
        return;
    // A scene that opens a page starts at its top; any other takes the space
    // above its first paragraph.
    qreal margin = 0;
    if (!opensPage(first)) {
        const SceneElement::Type type
            = data->element() != nullptr ? data->element()->type() : SceneElement::Heading;
        margin = m_formatting->elementFormat(type)->createQTextBlockFormat(0).topMargin();
    }
    if (first.blockFormat().topMargin() == margin)
        return;
    QTextBlockFormat format;
    format.setTopMargin(margin);
    QTextCursor(first).mergeBlockFormat(format);
}

void ScreenplayTextDocument::writeEpisodeHeading(
    ScreenplayElement *element, int row, QTextCursor &cursor)
{
    cursor.insertBlock(QTextBlockFormat());
    QTextBlockFormat blockFormat;
    if (row > 0)
        blockFormat.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    cursor.setBlockFormat(blockFormat);

    QTextCharFormat charFormat;
    charFormat.setFontPointSize(m_textDocument->defaultFont().pointSize() + 2);
    charFormat.setFontWeight(800);
    cursor.setCharFormat(charFormat);

    insertText(cursor, element->breakTitle().toUpper());
    if (const QString subtitle = element->breakSubtitle(); !subtitle.isEmpty())
        insertText(cursor, QStringLiteral(": ") + subtitle.toUpper());
}

void ScreenplayTextDocument::writeActHeading(
    ScreenplayElement *element, bool pageBreak, bool episodesPresent, QTextCursor &cursor)
{
    QTextBlockFormat blockFormat;
    if (pageBreak)
        blockFormat.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    else
        blockFormat.setTopMargin(m_formatting->elementFormat(SceneElement::Heading)
                                     ->createQTextBlockFormat(0)
                                     .topMargin());
    cursor.insertBlock(blockFormat);

    QTextCharFormat charFormat;
    charFormat.setFontPointSize(m_textDocument->defaultFont().pointSize());
    charFormat.setFontWeight(800);
    cursor.setCharFormat(charFormat);

    if (episodesPresent)
        cursor.insertText(QStringLiteral("Episode %1, ").arg(element->episodeIndex() + 1));
    insertText(cursor, element->breakTitle());
    if (const QString subtitle = element->breakSubtitle(); !subtitle.isEmpty())
        insertText(cursor, QStringLiteral(": ") + subtitle.toUpper());
}

void ScreenplayTextDocument::loadScreenplayElement(
    ScreenplayElement *element, QTextCursor *cursorPtr)
{
    Scene *scene = element != nullptr ? element->scene() : nullptr;
    if (scene == nullptr || cursorPtr == nullptr || m_formatting.isNull())
        return;

    QTextCursor &cursor = *cursorPtr;
    ScreenplayFormat *formatting = m_formatting;
    const bool printing = m_purpose == ForPrinting;
    SceneHeading *heading = scene->heading();
    bool written = false;

    // The scene's first paragraph keeps the space above it, unless the scene
    // opens a page; the paragraph after a synopsis box has none (the box has
    // space below it).
    qreal firstTopMargin = opensPage(cursor.block()) ? 0 : -1;
    // With newBlock, the paragraph is made after the cursor's with its format at once,
    // instead of taking the last one's format first and being set again.
    // With plainText, the paragraph's text is all printable ASCII in the paragraph's format,
    // which then lays it out unshaped where its fonts allow (the same glyphs, far sooner).
    const auto prepare = [&](SceneElement::Type type, int alignment, bool first,
                             bool newBlock = false, bool plainText = false) {
        QTextBlockFormat blockFormat;
        QTextCharFormat charFormat;
        const qint64 key = (qint64(type) << 32) | quint32(alignment);
        if (const auto it = m_paragraphFormats.constFind(key); it != m_paragraphFormats.cend()) {
            blockFormat = it->first;
            charFormat = it->second;
        } else {
            SceneElementFormat *format = formatting->elementFormat(type);
            blockFormat = format->createQTextBlockFormat(alignment);
            charFormat = format->createQTextCharFormat();
            if (m_keepParagraphFormats)
                m_paragraphFormats.insert(key, { blockFormat, charFormat });
        }
        if (plainText && printing) {
            if (const QTextCharFormat *unshaped = unshapedFormat(charFormat))
                charFormat = *unshaped;
        }
        if (first) {
            if (firstTopMargin >= 0)
                blockFormat.setTopMargin(firstTopMargin);
            firstTopMargin = 0;
        }
        if (newBlock)
            cursor.insertBlock(blockFormat);
        cursor.setCharFormat(charFormat);
        if (!newBlock)
            cursor.setBlockFormat(blockFormat);
    };

    // Heading line.
    if (!(printing && !heading->isEnabled() && !element->isOmitted())) {
        attachParagraphData(cursor, nullptr, element);
        // Setting a font on a format is costly: a load makes the objects' base format once.
        QTextCharFormat headingObjectFormat;
        if ((m_sceneIcons || m_sceneNumbers) && printing) {
            const auto it = m_paragraphFormats.constFind(HeadingObjectFormatKey);
            if (it != m_paragraphFormats.cend()) {
                headingObjectFormat = it->second;
            } else {
                headingObjectFormat
                    = objectBaseFormat(formatting->elementFormat(SceneElement::Heading)->font());
                if (m_keepParagraphFormats)
                    m_paragraphFormats.insert(
                        HeadingObjectFormatKey, { QTextBlockFormat(), headingObjectFormat });
            }
        }
        if (m_sceneIcons && printing)
            cursor.insertText(QString(QChar::ObjectReplacementCharacter),
                objectFormat(headingObjectFormat, ScreenplayTextObjectInterface::SceneIcon,
                    int(scene->type())));
        if (m_sceneNumbers && printing) {
            const QString number = element->resolvedSceneNumber();
            QTextCharFormat format = objectFormat(headingObjectFormat,
                ScreenplayTextObjectInterface::SceneNumber, QVariantList { number });
            format.setProperty(ScreenplayTextObjectInterface::NumberKeyProperty, number);
            cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
        }

        const QList<PrintedHeading::Part> headingParts = printing && heading->isEnabled()
                && !element->isOmitted()
            ? PrintedHeading::parts(heading)
            : QList<PrintedHeading::Part>();
        bool plainHeading = !headingParts.isEmpty();
        for (const PrintedHeading::Part &part : headingParts)
            plainHeading = plainHeading && NominalShaping::isPrintableAscii(part.separator)
                && NominalShaping::isPrintableAscii(part.text);
        prepare(SceneElement::Heading, 0, true, false, plainHeading);

        if (m_sceneColors && scene->color().alphaF() > 0.00001) {
            QTextBlockFormat background;
            background.setBackground(Utils::Color::whitewash(scene->color(), 0.8));
            cursor.mergeBlockFormat(background);
        }

        if (element->isOmitted()) {
            if (!printing && heading->isEnabled() && m_sceneNumbers)
                cursor.insertText(element->resolvedSceneNumber() + QStringLiteral(". "));
            cursor.insertText(QStringLiteral("[OMITTED] "));
            return;
        }

        if (printing) {
            if (heading->isEnabled()) {
                for (const PrintedHeading::Part &part : headingParts) {
                    if (!part.separator.isEmpty())
                        cursor.insertText(part.separator);
                    insertText(cursor, part.text);
                }
                written = true;
            }
        } else {
            cursor.insertText(displayHeadingText(element));
            written = true;
        }
    }

    AbstractScreenplayTextDocumentInjectionInterface *injection = injectionInterface();
    if (injection != nullptr) {
        injection->screenplayElement = element;
        injection->inject(
            &cursor, AbstractScreenplayTextDocumentInjectionInterface::AfterSceneHeading);
        injection->screenplayElement = nullptr;
    }

    if (m_listSceneCharacters && !scene->characterNames().isEmpty()) {
        if (written)
            cursor.insertBlock();
        prepare(SceneElement::Action, 0, !written);
        writeCharactersLine(scene, cursor);
        written = true;
    }

    if (m_includeSceneFeaturedImage && writeFeaturedImage(scene, cursor))
        written = true;

    // After a synopsis box the next paragraph goes into the block below it.
    if (m_includeSceneSynopsis)
        written = !writeSynopsis(scene, cursor, written);

    if (m_includeSceneComments && !scene->comments().trimmed().isEmpty()) {
        writeComments(scene, cursor);
        written = true;
    }

    // Paragraphs.
    bool highlighting = false;
    QSet<SceneElement *> inDualDialogue;
    const int paragraphCount = scene->elementCount();
    for (int index = 0; index < paragraphCount; ++index) {
        SceneElement *paragraph = scene->elementAt(index);
        if (paragraph == nullptr)
            continue;

        if (printing) {
            if (inDualDialogue.contains(paragraph))
                continue;
            // Only a pair whose runs can stand side by side becomes a table,
            // from its left cue; the paragraphs of any other are written one
            // after the other, so that no cue or line is dropped or moved.
            SceneDualDialogue *dualDialogue = scene->findDualDialogue(paragraph);
            if (dualDialogue != nullptr
                && (paragraph != dualDialogue->leftCharacter() || !dualDialogue->isSideBySide()))
                dualDialogue = nullptr;
            if (dualDialogue != nullptr) {
                // The paragraph the table goes into; formatted as the
                // paginator does, so that both lay it out alike.
                if (written)
                    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
                const QList<SceneElement *> left = dualDialogue->leftElements();
                const QList<SceneElement *> right = dualDialogue->rightElements();
                QTextTable *table
                    = cursor.insertTable(1, 2, ScreenplayFormat::dualDialogueTableFormat());
                if (left.isEmpty() || right.isEmpty()) {
                    QTextTableCell cell = table->cellAt(0, 0);
                    QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
                    cellFormat.setRightBorder(1);
                    cellFormat.setRightBorderBrush(QColor(200, 200, 200));
                    cellFormat.setRightBorderStyle(QTextFrameFormat::BorderStyle_Solid);
                    cell.setFormat(cellFormat);
                }
                QTextCursor leftCursor = table->cellAt(0, 0).firstCursorPosition();
                writeDualDialogueColumn(element, left, leftCursor, cursor);
                QTextCursor rightCursor = table->cellAt(0, 1).firstCursorPosition();
                writeDualDialogueColumn(element, right, rightCursor, cursor);
                ScreenplayFormat::polishDualDialogueTable(table);
                ScreenplayFormat::moveDualDialogueSpacingBefore(table);
                // Into the paragraph after the table. (Inside an edit block a
                // table has no parent frame yet.)
                cursor.setPosition(table->lastPosition() + 1);
                for (SceneElement *e : left)
                    inDualDialogue.insert(e);
                for (SceneElement *e : right)
                    inDualDialogue.insert(e);
                written = true;
                continue;
            }
        }

        if (injection != nullptr) {
            injection->sceneElement = paragraph;
            injection->inject(
                &cursor, AbstractScreenplayTextDocumentInjectionInterface::BeforeSceneElement);
            if (injection->skipSceneElement()) {
                injection->inject(
                    &cursor, AbstractScreenplayTextDocumentInjectionInterface::AfterSceneElement);
                continue;
            }
        }

        // A blank paragraph keeps its line, without the brackets or colon left in its text.
        const bool blank = paragraph->isBlank();
        const QString paragraphText = blank ? QString() : paragraph->text();
        // Format ranges may bring other faces.
        const bool plainParagraph = NominalShaping::isPrintableAscii(paragraphText)
            && (blank || paragraph->textFormats().isEmpty());
        prepare(paragraph->type(), int(paragraph->alignment()), !written, written,
            plainParagraph);
        attachParagraphData(cursor, paragraph, element);

        if (!m_highlightDialoguesOf.isEmpty()) {
            bool highlight = false;
            switch (paragraph->type()) {
            case SceneElement::Character:
                highlighting
                    = m_highlightDialoguesOf.contains(cueName(paragraph), Qt::CaseInsensitive);
                highlight = highlighting;
                break;
            case SceneElement::Dialogue:
            case SceneElement::Parenthetical:
                highlight = highlighting;
                break;
            default:
                highlighting = false;
                break;
            }
            if (highlight)
                cursor.mergeCharFormat(highlightFormat());
        }

        if (printing)
            insertText(cursor, paragraphText, blank ? nullptr : paragraph);
        else
            cursor.insertText(paragraphText);

        if (injection != nullptr)
            injection->inject(
                &cursor, AbstractScreenplayTextDocumentInjectionInterface::AfterSceneElement);
        written = true;
    }
}

void ScreenplayTextDocument::writeDualDialogueColumn(ScreenplayElement *element,
    const QList<SceneElement *> &paragraphs, QTextCursor &cellCursor, QTextCursor &writerCursor)
{
    AbstractScreenplayTextDocumentInjectionInterface *injection = injectionInterface();
    int written = 0;
    for (SceneElement *paragraph : paragraphs) {
        if (injection != nullptr) {
            injection->sceneElement = paragraph;
            injection->inject(&writerCursor,
                AbstractScreenplayTextDocumentInjectionInterface::BeforeSceneElement);
            if (injection->skipSceneElement()) {
                injection->inject(&writerCursor,
                    AbstractScreenplayTextDocumentInjectionInterface::AfterSceneElement);
                continue;
            }
        }

        if (written > 0)
            cellCursor.insertBlock();
        attachParagraphData(cellCursor, paragraph, element);

        SceneElementFormat *format = m_formatting->elementFormat(paragraph->type());
        const QTextBlockFormat blockFormat
            = format->createQTextBlockFormat(int(paragraph->alignment()), nullptr, true);
        QTextCharFormat charFormat = format->createQTextCharFormat();
        if (paragraph->type() == SceneElement::Character
            && m_highlightDialoguesOf.contains(cueName(paragraph), Qt::CaseInsensitive))
            charFormat.merge(highlightFormat());
        cellCursor.setCharFormat(charFormat);
        cellCursor.setBlockFormat(blockFormat);

        // A blank paragraph keeps its line, without the brackets left in its text.
        if (!paragraph->isBlank()) {
            if (m_purpose == ForPrinting)
                insertText(cellCursor, paragraph->text(), paragraph);
            else
                cellCursor.insertText(paragraph->text());
        }

        if (injection != nullptr)
            injection->inject(
                &writerCursor, AbstractScreenplayTextDocumentInjectionInterface::AfterSceneElement);
        ++written;
    }
}

void ScreenplayTextDocument::writeCharactersLine(Scene *scene, QTextCursor &cursor)
{
    const QStringList names = scene->characterNames();

    if (m_purpose != ForPrinting) {
        QStringList escaped;
        for (const QString &name : names)
            escaped << LanguageEngine::formattedInHtml(name);
        cursor.insertHtml(QStringLiteral("<strong>Characters: </strong>"));
        cursor.insertHtml(escaped.join(QStringLiteral(", ")));
        return;
    }

    QTextDocument *document = m_textDocument;
    QVariantMap urls = document->property("#characterImageResourceUrls").toMap();
    QFont font = document->defaultFont();
    font.setPointSize(font.pointSize() - 2);

    const auto insertImage = [&](const QString &key, const QString &text, bool chip) {
        QUrl url;
        if (urls.contains(key)) {
            url = urls.value(key).toUrl();
        } else {
            url = QUrl(QStringLiteral("quelda://character_%1.png").arg(urls.size()));
            const QFontMetricsF metrics(font);
            QRectF textRect = metrics.boundingRect(text);
            textRect.moveTopLeft(QPointF(0, 0));
            textRect.setWidth(textRect.width() + 2 * metrics.averageCharWidth());
            textRect.translate(6, 6);

            QImage image(((textRect.size() + QSizeF(12, 12)) * 2).toSize(), QImage::Format_ARGB32);
            image.setDevicePixelRatio(2);
            image.fill(Qt::transparent);

            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            painter.setPen(QPen(Qt::black, 0.5));
            if (chip) {
                painter.setBrush(QColor(245, 245, 245));
                const QRectF chipRect = textRect.adjusted(-3, -3, 3, 3);
                painter.drawRoundedRect(chipRect, chipRect.height() * 0.5, chipRect.height() * 0.5);
            }
            painter.setFont(font);
            painter.drawText(textRect, Qt::AlignCenter, text);
            painter.end();

            document->addResource(QTextDocument::ImageResource, url, image);
            urls.insert(key, url);
        }
        QTextImageFormat imageFormat;
        imageFormat.setName(url.toString());
        cursor.insertImage(imageFormat);
    };

    insertImage(QString(), QStringLiteral("Characters:"), false);
    for (const QString &name : names)
        insertImage(name, name, true);
    document->setProperty("#characterImageResourceUrls", urls);
}

bool ScreenplayTextDocument::writeFeaturedImage(Scene *scene, QTextCursor &cursor)
{
    const Attachments *attachments = scene->existingAttachments();
    Attachment *featured = attachments != nullptr ? attachments->featuredAttachment() : nullptr;
    if (featured == nullptr || featured->type() != Attachment::Photo)
        return false;

    const QUrl url(QStringLiteral("quelda://") + featured->filePath());
    const QImage image(featured->fileSource().toLocalFile());
    m_textDocument->addResource(QTextDocument::ImageResource, url, image);
    const QSizeF size = QSizeF(image.size()).scaled(QSizeF(320, 240), Qt::KeepAspectRatio);

    QTextBlockFormat blockFormat;
    blockFormat.setTopMargin(10);
    blockFormat.setAlignment(Qt::AlignHCenter);
    cursor.insertBlock(blockFormat);

    QTextImageFormat imageFormat;
    imageFormat.setName(url.toString());
    imageFormat.setWidth(size.width());
    imageFormat.setHeight(size.height());
    cursor.insertImage(imageFormat);
    return true;
}

bool ScreenplayTextDocument::writeSynopsis(Scene *scene, QTextCursor &cursor, bool written)
{
    const QString title = scene->structureElement() != nullptr
        ? scene->structureElement()->nativeTitle()
        : QString();
    const QString synopsis = collapseLineFeeds(scene->synopsis());
    if (title.isEmpty() && synopsis.isEmpty())
        return false;

    if (written)
        cursor.insertBlock();

    const QColor color = scene->color();
    QColor background = color.lighter(175);
    background.setAlphaF(0.25);
    QTextFrameFormat boxFormat;
    boxFormat.setPadding(5);
    boxFormat.setBottomMargin(10);
    boxFormat.setBorder(1);
    boxFormat.setBorderBrush(color.darker(200));
    boxFormat.setBackground(background);
    QTextFrame *box = cursor.insertFrame(boxFormat);

    SceneElementFormat *action = m_formatting->elementFormat(SceneElement::Action);
    cursor.setCharFormat(action->createQTextCharFormat());
    cursor.setBlockFormat(action->createQTextBlockFormat(0));

    const int pointSize = m_textDocument->defaultFont().pointSize();
    QTextBlockFormat margins;
    margins.setTopMargin(pointSize / 4);
    margins.setBottomMargin(pointSize);

    if (!title.isEmpty()) {
        cursor.mergeBlockFormat(margins);
        QTextCharFormat bold;
        bold.setFontWeight(700);
        cursor.mergeCharFormat(bold);
        insertText(cursor, title);
        if (!synopsis.isEmpty())
            cursor.insertBlock();
    }
    if (!synopsis.isEmpty()) {
        cursor.mergeBlockFormat(margins);
        QTextCharFormat normal;
        normal.setFontWeight(400);
        cursor.mergeCharFormat(normal);
        insertText(cursor, synopsis);
    }

    // Into the paragraph after the box.
    cursor.setPosition(box->lastPosition() + 1);
    return true;
}

void ScreenplayTextDocument::writeComments(Scene *scene, QTextCursor &cursor)
{
    const QString text = QStringLiteral("Comments: ") + collapseLineFeeds(scene->comments());

    QColor background = scene->color().lighter(175);
    background.setAlphaF(0.5);
    QTextBlockFormat blockFormat;
    blockFormat.setTopMargin(m_includeSceneSynopsis ? 0 : 10);
    blockFormat.setLeftMargin(15);
    blockFormat.setRightMargin(15);
    blockFormat.setBackground(background);
    QTextCharFormat charFormat;
    charFormat.setFont(m_textDocument->defaultFont());
    cursor.insertBlock(blockFormat, charFormat);
    insertText(cursor, text);
}

void ScreenplayTextDocument::insertElement(ScreenplayElement *element, int row)
{
    Screenplay *screenplay = m_screenplay;
    QTextDocument *document = m_textDocument;
    if (element == nullptr || element->scene() == nullptr || screenplay == nullptr
        || document == nullptr || m_formatting.isNull())
        return;

    // The paragraph the new scene goes after: the last of the nearest earlier
    // scene, the document's last or its first. A break or a title page before
    // the place would need a heading or page that only a full load writes in
    // order.
    const auto findPlace = [&](QTextBlock *after) -> bool {
        if (row >= screenplay->elementCount() - 1) {
            *after = document->lastBlock();
            return true;
        }
        for (int r = row - 1; r >= 0; --r) {
            ScreenplayElement *earlier = screenplay->elementAt(r);
            if (earlier == nullptr || earlier == element)
                continue;
            if (earlier->elementType() == ScreenplayElement::BreakElementType)
                return false;
            if (earlier->scene() == nullptr)
                continue;
            const SceneBlocks blocks = findSceneBlocks(earlier);
            if (!blocks.isValid())
                return false;
            *after = blocks.last;
            return true;
        }
        if (m_titlePage)
            return false;
        *after = document->firstBlock();
        return true;
    };

    QTextBlock after;
    if (!findPlace(&after) || !after.isValid()) {
        loadScreenplayNow();
        return;
    }

    beginUpdate();
    // A new paragraph at the end of the one before leaves the paragraphs of
    // the scene that follows as they are.
    QTextCursor cursor(after);
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    writeScene(element, row, cursor, false);
    updateSceneTopMargin(cursor.block().next());

    if (m_syncEnabled) {
        connectToSceneSignals(element->scene());
        startPageBoundaryTimer();
    }
    endUpdate();
}

void ScreenplayTextDocument::removeElement(ScreenplayElement *element)
{
    if (m_screenplayIsBeingReset || element == nullptr || element->scene() == nullptr
        || m_textDocument == nullptr)
        return;
    const SceneBlocks blocks = findSceneBlocks(element);
    if (!blocks.isValid())
        return;

    beginUpdate();
    QTextCursor cursor(m_textDocument);
    // From the end of the paragraph before the scene, so that it keeps its
    // text and formats.
    cursor.setPosition(qMax(0, blocks.first.position() - 1));
    cursor.setPosition(
        blocks.last.position() + blocks.last.length() - 1, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    m_sceneStarts.remove(element);
    // What followed the scene now follows the paragraph before it.
    updateSceneTopMargin(cursor.block().next());

    Scene *scene = element->scene();
    bool listed = false;
    for (int i = m_sceneResetList.size() - 1; i >= 0; --i) {
        if (m_sceneResetList.at(i) == scene) {
            m_sceneResetList.removeAt(i);
            listed = true;
        }
    }
    if (listed)
        m_sceneResetTimer.start(100, this);
    disconnectFromSceneSignals(scene);
    if (m_syncEnabled)
        startPageBoundaryTimer();
    endUpdate();
}
