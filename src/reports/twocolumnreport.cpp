/*
 * Turns the screenplay entries that pass the filters into a text document with one table per
 * scene, and can add page breaks to OpenDocument XML. The setters store a setting and signal a
 * change; doGenerate reads the settings in a single pass over the screenplay, with includes
 * deciding what is printed. In that pass small lambdas share one cursor and a row counter, so the
 * order in which cells are entered and rows appended decides where text lands.
 */
#include "reports/twocolumnreport.h"

#include "core/progressreport.h"
#include "core/smath.h"
#include "document/queldadocument.h"
#include "formatting/sceneelementformat.h"
#include "formatting/screenplayformat.h"
#include "formatting/screenplaypagelayout.h"
#include "formatting/screenplaytextobjectinterface.h"
#include "formatting/screenplaytitlepageobjectinterface.h"
#include "languages/languageengine.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"

#include <QDomDocument>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QtMath>

#include <algorithm>

namespace {

// The result tells a setter whether the value changed, so that setting an equal value emits
// nothing.
template<typename T>
bool twoColumnAssign(T &member, const T &value)
{
    if (member == value)
        return false;
    member = value;
    return true;
}

} // namespace

TwoColumnReport::TwoColumnReport(QObject *parent)
    : AbstractReportGenerator(parent)
{
}

TwoColumnReport::~TwoColumnReport() = default;

const QList<QColor> &TwoColumnReport::highlightPalette()
{
    // doGenerate picks a colour by position modulo 10, so the list has to keep at least ten
    // entries or that lookup runs past its end.
    static const QList<QColor> palette { QColor(0xFF, 0xFF, 0x00), QColor(0xFF, 0xA5, 0x00),
        QColor(0xFF, 0x69, 0xB4), QColor(0x00, 0xFF, 0x00), QColor(0x00, 0xBF, 0xFF),
        QColor(0xDA, 0x70, 0xD6), QColor(0xFF, 0x45, 0x00), QColor(0x40, 0xE0, 0xD0),
        QColor(0xC8, 0xA2, 0xC8), QColor(0xFF, 0xFF, 0xE0) };
    return palette;
}

void TwoColumnReport::setLayout(Layout value)
{
    if (twoColumnAssign(m_layout, value))
        emit layoutChanged();
}

void TwoColumnReport::setLeftColumnWidth(qreal value)
{
    // Clamping comes before the comparison: with 0.8 stored, a request for 0.95 becomes 0.8 and
    // emits nothing. It also keeps both operands away from zero, where qFuzzyCompare does not
    // work.
    value = qBound(0.2, value, 0.8);
    if (qFuzzyCompare(m_leftColumnWidth, value))
        return;
    m_leftColumnWidth = value;
    emit leftColumnWidthChanged();
}

void TwoColumnReport::setGenerateTitlePage(bool value)
{
    if (twoColumnAssign(m_generateTitlePage, value))
        emit generateTitlePageChanged();
}

void TwoColumnReport::setIncludeLogline(bool value)
{
    if (twoColumnAssign(m_includeLogline, value))
        emit includeLoglineChanged();
}

void TwoColumnReport::setIncludeSceneNumbers(bool value)
{
    if (twoColumnAssign(m_includeSceneNumbers, value))
        emit includeSceneNumbersChanged();
}

void TwoColumnReport::setIncludeSceneIcons(bool value)
{
    if (twoColumnAssign(m_includeSceneIcons, value))
        emit includeSceneIconsChanged();
}

void TwoColumnReport::setPrintEachSceneOnANewPage(bool value)
{
    if (twoColumnAssign(m_printEachSceneOnANewPage, value))
        emit printEachSceneOnANewPageChanged();
}

void TwoColumnReport::setIgnorePageBreaks(bool value)
{
    if (twoColumnAssign(m_ignorePageBreaks, value))
        emit ignorePageBreaksChanged();
}

void TwoColumnReport::setPreserveMarkupFormatting(bool value)
{
    if (twoColumnAssign(m_preserveMarkupFormatting, value))
        emit preserveMarkupFormattingChanged();
}

void TwoColumnReport::setUseSingleFont(bool value)
{
    if (twoColumnAssign(m_useSingleFont, value))
        emit useSingleFontChanged();
}

void TwoColumnReport::setCharacterNames(const QStringList &value)
{
    if (twoColumnAssign(m_characterNames, value))
        emit characterNamesChanged();
}

void TwoColumnReport::setHighlightCharacterDialogues(bool value)
{
    if (twoColumnAssign(m_highlightCharacterDialogues, value))
        emit highlightCharacterDialoguesChanged();
}

void TwoColumnReport::setSceneNumbers(const QList<int> &value)
{
    if (twoColumnAssign(m_sceneNumbers, value))
        emit sceneIndexesChanged();
}

void TwoColumnReport::setEpisodeNumbers(const QList<int> &value)
{
    if (twoColumnAssign(m_episodeNumbers, value))
        emit episodeNumbersChanged();
}

void TwoColumnReport::setTags(const QStringList &value)
{
    if (twoColumnAssign(m_tags, value))
        emit tagsChanged();
}

void TwoColumnReport::setKeywords(const QStringList &value)
{
    if (twoColumnAssign(m_keywords, value))
        emit keywordsChanged();
}

// The filters are joined by AND, while one match inside a list is enough and an empty list sets no
// limit. With tags A and B and keyword C, a scene needs A or B, and also C.
bool TwoColumnReport::includes(const ScreenplayElement *element) const
{
    const Scene *scene = element->scene();
    if (scene == nullptr)
        return false;
    const Screenplay *screenplay = element->screenplay();
    // episodeIndex counts from 0 and the setting from 1, so index 0 matches a selected 1. In a
    // screenplay without episodes this filter is passed over.
    if (!m_episodeNumbers.isEmpty() && screenplay != nullptr && screenplay->episodeCount() > 0
        && !m_episodeNumbers.contains(element->episodeIndex() + 1))
        return false;
    // The tags setting is compared with the scene's groups, and the keywords setting below with
    // the scene's own tags, both without regard to case.
    if (!m_tags.isEmpty()
        && !Utils::SMath::doListsIntersect(scene->groups(), m_tags, Qt::CaseInsensitive))
        return false;
    if (!m_keywords.isEmpty()
        && !Utils::SMath::doListsIntersect(scene->tags(), m_keywords, Qt::CaseInsensitive))
        return false;
    // The match is on the element's index, not on the scene number that gets printed.
    if (!m_sceneNumbers.isEmpty() && !m_sceneNumbers.contains(element->elementIndex()))
        return false;
    if (!m_characterNames.isEmpty()) {
        const QStringList present = scene->characterNames();
        const bool any = std::any_of(m_characterNames.cbegin(), m_characterNames.cend(),
            [&present](const QString &name) { return present.contains(name); });
        if (!any)
            return false;
    }
    return true;
}

// Without a screenplay this returns true and leaves the document untouched. A missing print format
// is allowed too: fonts then fall back to the document's default font.
bool TwoColumnReport::doGenerate(QTextDocument *document)
{
    QueldaDocument *doc = this->document();
    Screenplay *screenplay = doc != nullptr ? doc->screenplay() : nullptr;
    ScreenplayFormat *printFormat = doc != nullptr ? doc->printFormat() : nullptr;
    if (screenplay == nullptr)
        return true;
    const bool pdf = format() == PdfFormat;

    QFont defaultFont = document->defaultFont();
    defaultFont.setPointSize(10);
    document->setDefaultFont(defaultFont);
    // There is one tick ahead of the loop and one per element: with 8 elements a step is 0.1 and
    // nine ticks are made. The added 2 also prevents a division by zero for an empty screenplay.
    progress()->setProgressStep(1.0 / (screenplay->elementCount() + 2));

    QHash<QString, QColor> highlights;
    // The eleventh name gets the first colour again, since 10 % 10 is 0. If a name occurs twice,
    // its later position decides the colour.
    for (int i = 0; i < m_characterNames.size(); ++i)
        highlights.insert(m_characterNames.at(i), highlightPalette().at(i % 10));

    if (printFormat != nullptr)
        printFormat->pageLayout()->configure(document);
    document->setIndentWidth(10);

    QTextCursor cursor(document);
    // One edit block stands in for switching the layout off: the document is
    // laid out once, at the end, not after every insertion.
    cursor.beginEditBlock();

    if (pdf) {
        if (m_generateTitlePage) {
            // The choice is put on the document before the title page is inserted. Setting an
            // invalid QVariant removes the property if it was there.
            if (m_includeLogline)
                document->setProperty("#includeLoglineInTitlePage", true);
            else
                document->setProperty("#includeLoglineInTitlePage", QVariant());
            ScreenplayTitlePageObjectInterface::insertTitlePage(cursor, screenplay, true);
        }
        // Qt draws a custom text object only if the document's layout has a handler for its type,
        // so this comes before the loop inserts icons and numbers.
        ScreenplayTextObjectInterface::install(document);
    }

    // The print format supplies the base style, then family and size are replaced by the default
    // font's. The switch adds emphasis by type; Dialogue and other unlisted types keep what the
    // print format gave them.
    const auto elementFormat = [&](SceneElement::Type type, const QColor &highlight) {
        QTextCharFormat format;
        if (printFormat != nullptr)
            format = printFormat->elementFormat(type)->createQTextCharFormat();
        format.clearProperty(QTextFormat::FontPointSize);
        format.setProperty(QTextFormat::FontFamilies, QStringList { defaultFont.family() });
        format.setProperty(QTextFormat::FontPointSize, defaultFont.pointSizeF());
        if (highlight.alpha() > 0)
            format.setBackground(highlight);
        switch (type) {
        case SceneElement::Character:
            format.setFontWeight(QFont::Bold);
            break;
        case SceneElement::Parenthetical:
            format.setFontItalic(true);
            break;
        case SceneElement::Shot:
        case SceneElement::Transition:
            format.setFontCapitalization(QFont::AllUppercase);
            break;
        case SceneElement::Heading:
            format.setFontCapitalization(QFont::AllUppercase);
            format.setFontWeight(QFont::Bold);
            break;
        default:
            break;
        }
        return format;
    };
    // With markup formatting off an empty range list is passed, so text keeps the style of its
    // paragraph type but loses formatting applied to parts of it.
    const auto insert = [&](const QString &text, const QTextCharFormat &format,
                            const QList<QTextLayout::FormatRange> &ranges) {
        cursor.setCharFormat(format);
        LanguageEngine::insertTextAtCursor(cursor, text,
            m_preserveMarkupFormatting ? ranges : QList<QTextLayout::FormatRange>(),
            !m_useSingleFont);
    };

    // Serves the fixed column widths of non-PDF output. A page 600 wide with margins of 50 gives
    // 0.8 * 500 = 400, or 200 and 200 at a share of 0.5.
    const qreal textWidth = 0.8
        * (document->pageSize().width() - document->rootFrame()->frameFormat().leftMargin()
            - document->rootFrame()->frameFormat().rightMargin());
    const int leftPercent = qRound(m_leftColumnWidth * 100);
    const QFont headingFont = printFormat != nullptr
        ? printFormat->elementFormat(SceneElement::Heading)->font()
        : defaultFont;

    progress()->tick();
    // Counts printed scenes rather than screenplay entries, so the first scene that passes the
    // filters is 0.
    int sceneCounter = -1;
    for (int index = 0; index < screenplay->elementCount(); ++index) {
        progress()->tick();
        ScreenplayElement *element = screenplay->elementAt(index);
        if (element == nullptr || !includes(element))
            continue;
        const Scene *scene = element->scene();
        ++sceneCounter;

        QTextTableFormat tableFormat;
        tableFormat.setProperty(QTextFormat::TableColumns, 2);
        if (pdf) {
            tableFormat.setColumnWidthConstraints(
                { QTextLength(QTextLength::PercentageLength, leftPercent),
                    QTextLength(QTextLength::PercentageLength, 100 - leftPercent) });
        } else {
            const qreal left = textWidth * m_leftColumnWidth;
            tableFormat.setColumnWidthConstraints(
                { QTextLength(QTextLength::FixedLength, left),
                    QTextLength(QTextLength::FixedLength, textWidth - left) });
        }
        tableFormat.setCellPadding(5);
        tableFormat.setBorder(0);
        tableFormat.setBorderBrush(Qt::NoBrush);
        tableFormat.setBorderStyle(QTextFrameFormat::BorderStyle_None);
        QTextFormat::PageBreakFlags pageBreaks = QTextFormat::PageBreak_Auto;
        // The first printed scene gets no break before it. m_ignorePageBreaks silences the break
        // set on the element, but m_printEachSceneOnANewPage still applies.
        if ((m_printEachSceneOnANewPage || (!m_ignorePageBreaks && element->isPageBreakBefore()))
            && sceneCounter > 0)
            pageBreaks = QTextFormat::PageBreak_AlwaysBefore;
        if (!m_ignorePageBreaks && element->isPageBreakAfter())
            pageBreaks = QTextFormat::PageBreak_AlwaysAfter;
        tableFormat.setPageBreakPolicy(pageBreaks);
        QTextTable *table = cursor.insertTable(1, 2, tableFormat);

        int row = 0;
        // Works on the current row, as row is captured by reference. atEnd chooses whether new
        // text follows what the cell already holds or goes in front of it.
        const auto enterCell = [&](int column, bool atEnd) {
            QTextTableCell cell = table->cellAt(row, column);
            QTextTableCellFormat cellFormat;
            cellFormat.setTopPadding(5);
            cellFormat.setBottomPadding(5);
            cellFormat.setLeftPadding(5);
            cellFormat.setRightPadding(5);
            cell.setFormat(cellFormat);
            cursor = atEnd ? cell.lastCursorPosition() : cell.firstCursorPosition();
        };
        // Rows are appended one at a time, so row always names the last one. Pass false when
        // enterCell follows at once and places the cursor itself.
        const auto nextRow = [&](bool moveCursor) {
            table->appendRows(1);
            ++row;
            if (moveCursor)
                cursor = table->cellAt(row, 0).firstCursorPosition();
        };

        // With a disabled heading the number and icon are dropped too, and the paragraphs start in
        // row 0.
        if (scene->heading()->isEnabled()) {
            enterCell(m_layout == EverythingRight ? 1 : 0, false);
            if (pdf && m_includeSceneIcons) {
                QTextCharFormat icon;
                icon.setFont(headingFont);
                icon.setObjectType(ScreenplayTextObjectInterface::ObjectType);
                icon.setProperty(
                    ScreenplayTextObjectInterface::KindProperty, ScreenplayTextObjectInterface::SceneIcon);
                icon.setProperty(ScreenplayTextObjectInterface::DataProperty, int(scene->type()));
                cursor.insertText(QString(QChar::ObjectReplacementCharacter), icon);
            }
            const QString number
                = m_includeSceneNumbers ? element->resolvedSceneNumber() : QString();
            if (pdf && !number.isEmpty()) {
                QTextCharFormat numberFormat;
                numberFormat.setFont(defaultFont);
                numberFormat.setObjectType(ScreenplayTextObjectInterface::ObjectType);
                numberFormat.setProperty(ScreenplayTextObjectInterface::KindProperty,
                    ScreenplayTextObjectInterface::SceneNumber);
                numberFormat.setProperty(ScreenplayTextObjectInterface::DataProperty,
                    QVariantList { number, scene->heading()->toString(1),
                        uint(screenplay->indexOfElement(element)) });
                numberFormat.setProperty(ScreenplayTextObjectInterface::NumberKeyProperty, number);
                cursor.insertText(QString(QChar::ObjectReplacementCharacter), numberFormat);
            }
            QString text = scene->heading()->toString(0);
            // Number 12 and heading INT. HOUSE become 12. INT. HOUSE. PDF output skips this, since
            // the object above carries the number.
            if (!pdf && !number.isEmpty())
                text = number + QStringLiteral(". ") + text;
            QTextCharFormat headingFormat = elementFormat(SceneElement::Heading, Qt::transparent);
            // An omitted scene shows just its heading, struck out. No further row is added and the
            // paragraph loop below is skipped.
            if (element->isOmitted())
                headingFormat.setFontStrikeOut(true);
            insert(text, headingFormat, {});
            if (!element->isOmitted())
                nextRow(true);
        }

        if (!element->isOmitted()) {
            // The last character name seen in this scene. It lasts through parentheticals and
            // dialogue, so several speeches under one name are all highlighted, until an action,
            // shot or transition clears it.
            QString speaker;
            const auto highlightFor = [&](SceneElement::Type type) {
                if (type != SceneElement::Dialogue || !m_highlightCharacterDialogues
                    || speaker.isEmpty() || m_characterNames.isEmpty())
                    return QColor(Qt::transparent);
                return highlights.value(speaker, QColor(Qt::transparent));
            };
            const int column = m_layout == EverythingRight ? 1 : 0;
            for (int i = 0; i < scene->elementCount(); ++i) {
                const SceneElement *paragraph = scene->elementAt(i);
                const SceneElement::Type type = paragraph->type();
                const QString text = paragraph->formattedText();
                // ASHA (V.O.) is cut at the bracket and trimmed to ASHA before the highlight
                // lookup. Without a bracket indexOf gives -1, and left then returns the whole
                // text.
                if (type == SceneElement::Character)
                    speaker = text.left(text.indexOf(QLatin1Char('('))).trimmed();
                else if (type == SceneElement::Action || type == SceneElement::Shot
                    || type == SceneElement::Transition)
                    speaker.clear();
                const QTextCharFormat format = elementFormat(type, highlightFor(type));

                if (m_layout == VideoAudioLayout) {
                    // Name and parenthetical go left without ending the row; the dialogue goes
                    // right and ends it, so a speech lies beside its speaker. Action, shot and
                    // transition also end the row, from the left cell.
                    switch (type) {
                    case SceneElement::Character:
                    case SceneElement::Parenthetical: {
                        // PDF output puts a parenthetical below the name as a block of its own.
                        // Other formats insert it at the front of the same line, so a name ASHA
                        // with (softly) reads (softly), ASHA: in the end.
                        enterCell(0, pdf);
                        QTextBlockFormat blockFormat;
                        blockFormat.setAlignment(Qt::AlignRight);
                        if (type == SceneElement::Parenthetical)
                            blockFormat.setLeftMargin(100);
                        // A block's length counts its closing separator, so 1 means no text.
                        const bool emptyBlock = cursor.block().length() <= 1;
                        if (emptyBlock)
                            cursor.mergeBlockFormat(blockFormat);
                        else if (pdf)
                            cursor.insertBlock(blockFormat);
                        QString suffix;
                        if (type == SceneElement::Character)
                            suffix = QStringLiteral(":");
                        else if (!pdf && !emptyBlock)
                            suffix = QStringLiteral(", ");
                        insert(text + suffix, format, paragraph->textFormats());
                        break;
                    }
                    case SceneElement::Dialogue:
                        enterCell(1, false);
                        insert(text, format, paragraph->textFormats());
                        nextRow(true);
                        break;
                    case SceneElement::Action:
                    case SceneElement::Shot:
                    case SceneElement::Transition:
                        enterCell(0, false);
                        insert(text, format, paragraph->textFormats());
                        nextRow(true);
                        break;
                    default:
                        break;
                    }
                    continue;
                }

                // In the one-column layouts speech continues in the cell where the cursor stands.
                // ASHA, (softly) and Come in. give ASHA: (softly), then Come in. as a second block
                // in PDF, or after a space on the same line elsewhere.
                const bool speech
                    = type == SceneElement::Parenthetical || type == SceneElement::Dialogue;
                if (!speech) {
                    // The first paragraph uses the row that is already waiting, opened after the
                    // heading or created with the table.
                    if (i > 0)
                        nextRow(false);
                    enterCell(column, true);
                } else if (i > 0 && scene->elementAt(i - 1)->type() != SceneElement::Character) {
                    if (pdf)
                        cursor.insertBlock();
                    else
                        cursor.insertText(QStringLiteral(" "));
                }
                if (speech || type == SceneElement::Character) {
                    QTextBlockFormat blockFormat;
                    blockFormat.setLeftMargin(0.05 * document->pageSize().width());
                    cursor.mergeBlockFormat(blockFormat);
                }
                insert(type == SceneElement::Character ? text + QStringLiteral(": ") : text,
                    format, paragraph->textFormats());
            }
        }

        // The cursor may still be inside a cell. Moving it to the end of the root frame makes the
        // next table start after this one, not nested in it.
        cursor = document->rootFrame()->lastCursorPosition();
    }

    // The edit block is counted on the document, not on the cursor, so it can be closed although
    // the cursor has been reassigned. A return added after beginEditBlock would leave it open.
    cursor.endEditBlock();
    return true;
}

// Adds the page breaks to the styles the tables refer to, because in ODF the break is a property
// of the table style. Returns true only if the XML was changed.
bool TwoColumnReport::polishOdfContent(QDomDocument &content)
{
    const QDomElement root = content.documentElement();
    const QDomElement body = root.firstChildElement(QStringLiteral("office:body"));
    if (body.isNull())
        return false;

    QStringList names;
    const QDomNodeList tables = body.elementsByTagName(QStringLiteral("table:table"));
    for (int i = 0; i < tables.count(); ++i) {
        const QString name
            = tables.at(i).toElement().attribute(QStringLiteral("table:style-name"));
        // Neighbouring tables with the same style count once: T1, T1, T2 gives T1, T2.
        if (names.isEmpty() || names.last() != name)
            names.append(name);
    }
    // The first table starts where the document starts.
    if (names.size() < 2)
        return false;
    names.removeFirst();

    const QDomElement styles = root.firstChildElement(QStringLiteral("office:automatic-styles"));
    bool changed = false;
    for (QDomElement style = styles.firstChildElement(QStringLiteral("style:style"));
         !style.isNull(); style = style.nextSiblingElement(QStringLiteral("style:style"))) {
        // An ODF style name is unique only within its family, so the family is checked as well as
        // the name.
        if (style.attribute(QStringLiteral("style:family")) != QStringLiteral("table")
            || !names.contains(style.attribute(QStringLiteral("style:name"))))
            continue;
        QDomElement properties
            = style.firstChildElement(QStringLiteral("style:table-properties"));
        if (properties.isNull())
            continue;
        // QDom elements are handles to shared nodes, so this writes into content itself.
        properties.setAttribute(QStringLiteral("fo:break-before"), QStringLiteral("page"));
        changed = true;
    }
    return changed;
}
