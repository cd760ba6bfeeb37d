// How ScreenplayTextDocument writes its text document: the full load, one
// scene element into its frame, and the incremental insertion and removal of
// one element.

#include "formatting/screenplaytextdocument.h"

#include "core/color.h"
#include "core/progressreport.h"
#include "formatting/abstractscreenplaytextdocumentinjectioninterface.h"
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

void attachParagraphData(QTextCursor &cursor, SceneElement *element)
{
    QTextBlock block = cursor.block();
    block.setUserData(new ScreenplayParagraphBlockData(element));
}

QTextCharFormat objectFormat(const QFont &font, int kind, const QVariant &data)
{
    QTextCharFormat format;
    format.setObjectType(ScreenplayTextObjectInterface::ObjectType);
    format.setFont(font);
    format.setProperty(ScreenplayTextObjectInterface::KindProperty, kind);
    format.setProperty(ScreenplayTextObjectInterface::DataProperty, data);
    return format;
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

    clearFrameLinks();
    m_sceneResetList.clear();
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

    QTextCursor cursor(document);

    if (m_titlePage) {
        ScreenplayTitlePageObjectInterface::install(document);
        QTextBlockFormat pageFormat;
        pageFormat.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysAfter);
        cursor.setBlockFormat(pageFormat);

        QTextCharFormat titleFormat;
        titleFormat.setObjectType(ScreenplayTitlePageObjectInterface::ObjectType);
        titleFormat.setProperty(ScreenplayTitlePageObjectInterface::ScreenplayProperty,
            QVariant::fromValue<QObject *>(screenplay));
        titleFormat.setProperty(
            ScreenplayTitlePageObjectInterface::CenteredProperty, m_titlePageIsCentered);
        cursor.insertText(QString(QChar::ObjectReplacementCharacter), titleFormat);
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

        QTextFrameFormat frameFormat = sceneFrameFormat(element);
        if ((row > 0 && m_printEachSceneOnANewPage)
            || (m_purpose == ForPrinting && element->isPageBreakBefore()))
            frameFormat.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        if (m_purpose == ForPrinting && element->isPageBreakAfter())
            frameFormat.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysAfter);

        QTextFrame *frame = cursor.insertFrame(frameFormat);
        linkFrame(element, frame);
        loadScreenplayElement(element, &cursor);
        cursor = document->rootFrame()->lastCursorPosition();
        cursor.setBlockFormat(separatorFormat());
    }

    if (injection != nullptr)
        injection->inject(
            &cursor, AbstractScreenplayTextDocumentInjectionInterface::AfterLastScene);
    if (loadWasInterrupted(generation, document))
        return;

    if (m_includeMoreAndContdMarkers)
        addMoreAndContdMarkers();

    startPageBoundaryTimer();
    endUpdate();
}

bool ScreenplayTextDocument::loadWasInterrupted(int generation, QTextDocument *document)
{
    if (generation == m_documentGeneration && m_textDocument == document)
        return false;

    // The document in use now (the old one may be gone) keeps nothing of
    // this load.
    clearFrameLinks();
    if (m_textDocument != nullptr)
        m_textDocument->clear();
    m_pageBoundaries.clear();
    m_forceNextLoad = true;
    endUpdate();
    return true;
}

QTextFrameFormat ScreenplayTextDocument::sceneFrameFormat(ScreenplayElement *element) const
{
    QTextFrameFormat format = m_baseFrameFormat;
    Scene *scene = element != nullptr ? element->scene() : nullptr;
    if (scene == nullptr || m_formatting.isNull())
        return format;

    SceneElement::Type type = SceneElement::Heading;
    if (!scene->heading()->isEnabled() && scene->elementCount() > 0)
        type = scene->elementAt(0)->type();
    format.setTopMargin(m_formatting->elementFormat(type)->createQTextBlockFormat(0).topMargin());
    return format;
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

    const auto prepare = [&](SceneElement::Type type, int alignment, bool first) {
        SceneElementFormat *format = formatting->elementFormat(type);
        QTextBlockFormat blockFormat = format->createQTextBlockFormat(alignment);
        const QTextCharFormat charFormat = format->createQTextCharFormat();
        if (first)
            blockFormat.setTopMargin(0);
        cursor.setCharFormat(charFormat);
        cursor.setBlockFormat(blockFormat);
    };

    // Heading line.
    if (!(printing && !heading->isEnabled() && !element->isOmitted())) {
        attachParagraphData(cursor, nullptr);
        const QFont headingFont = formatting->elementFormat(SceneElement::Heading)->font();
        if (m_sceneIcons && printing)
            cursor.insertText(QString(QChar::ObjectReplacementCharacter),
                objectFormat(
                    headingFont, ScreenplayTextObjectInterface::SceneIcon, int(scene->type())));
        if (m_sceneNumbers && printing)
            cursor.insertText(QString(QChar::ObjectReplacementCharacter),
                objectFormat(headingFont, ScreenplayTextObjectInterface::SceneNumber,
                    QVariantList { element->resolvedSceneNumber() }));

        prepare(SceneElement::Heading, 0, true);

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
                insertText(cursor, heading->locationType());
                cursor.insertText(QStringLiteral(". "));
                insertText(cursor, heading->location());
                cursor.insertText(QStringLiteral(" - "));
                insertText(cursor, heading->moment());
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
            if (SceneDualDialogue *dualDialogue = scene->findDualDialogue(paragraph)) {
                if (written)
                    cursor.insertBlock();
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
                writeDualDialogueColumn(left, leftCursor, cursor);
                QTextCursor rightCursor = table->cellAt(0, 1).firstCursorPosition();
                writeDualDialogueColumn(right, rightCursor, cursor);
                ScreenplayFormat::polishDualDialogueTable(table);
                cursor.setPosition(table->parentFrame()->lastPosition());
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

        if (written)
            cursor.insertBlock();
        attachParagraphData(cursor, paragraph);
        prepare(paragraph->type(), int(paragraph->alignment()), !written);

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
            insertText(cursor, paragraph->text(), paragraph);
        else
            cursor.insertText(paragraph->text());

        if (injection != nullptr)
            injection->inject(
                &cursor, AbstractScreenplayTextDocumentInjectionInterface::AfterSceneElement);
        written = true;
    }
}

void ScreenplayTextDocument::writeDualDialogueColumn(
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
        attachParagraphData(cellCursor, paragraph);

        SceneElementFormat *format = m_formatting->elementFormat(paragraph->type());
        const QTextBlockFormat blockFormat
            = format->createQTextBlockFormat(int(paragraph->alignment()), nullptr, true);
        QTextCharFormat charFormat = format->createQTextCharFormat();
        if (paragraph->type() == SceneElement::Character
            && m_highlightDialoguesOf.contains(cueName(paragraph), Qt::CaseInsensitive))
            charFormat.merge(highlightFormat());
        cellCursor.setCharFormat(charFormat);
        cellCursor.setBlockFormat(blockFormat);

        if (m_purpose == ForPrinting)
            insertText(cellCursor, paragraph->text(), paragraph);
        else
            cellCursor.insertText(paragraph->text());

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
    Attachment *featured
        = scene->attachments() != nullptr ? scene->attachments()->featuredAttachment() : nullptr;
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

    QTextFrame *sceneFrame = cursor.currentFrame();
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
    cursor.insertFrame(boxFormat);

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

    cursor.setPosition(sceneFrame->lastPosition());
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
    if (element == nullptr || element->scene() == nullptr || screenplay == nullptr
        || m_textDocument == nullptr || m_formatting.isNull())
        return;

    // Where the new frame goes: after the frame of the nearest earlier scene,
    // at the end, or at the start. A break or a title page before the place
    // would need a heading or page that only a full load writes in order.
    const auto findPlace = [&](int *position) -> bool {
        if (row >= screenplay->elementCount() - 1) {
            *position = m_textDocument->rootFrame()->lastPosition();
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
            QTextFrame *frame = findTextFrame(earlier);
            if (frame == nullptr)
                return false;
            *position = frame->lastPosition() + 1;
            return true;
        }
        if (m_titlePage)
            return false;
        *position = 0;
        return true;
    };

    int position = 0;
    if (!findPlace(&position)) {
        loadScreenplayNow();
        return;
    }

    beginUpdate();
    QTextCursor cursor(m_textDocument);
    cursor.setPosition(qBound(0, position, m_textDocument->rootFrame()->lastPosition()));

    QTextFrameFormat frameFormat = m_baseFrameFormat;
    if (screenplay->firstSceneElementIndex() < row)
        frameFormat = sceneFrameFormat(element);

    QTextFrame *frame = cursor.insertFrame(frameFormat);
    linkFrame(element, frame);
    loadScreenplayElement(element, &cursor);

    // The paragraph after the frame separates it from what follows.
    QTextCursor after(m_textDocument);
    after.setPosition(frame->lastPosition() + 1);
    after.setBlockFormat(separatorFormat());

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
    QTextFrame *frame = findTextFrame(element);
    if (frame == nullptr)
        return;

    beginUpdate();
    QTextCursor cursor(m_textDocument);
    // From the end of the paragraph before the frame, so that it keeps its text.
    cursor.setPosition(qMax(0, frame->firstPosition() - 1));
    cursor.setPosition(frame->lastPosition(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();

    if (QTextFrame *linked = m_elementFrameMap.take(element))
        m_frameElementMap.remove(linked);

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
