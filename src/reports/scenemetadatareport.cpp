/*
 * Builds a table of the screenplay's scenes with their headings, tags, pages, lengths and
 * characters, either as a text document or as a spreadsheet. doGenerate() and directExportToOdf()
 * take the same path: lay the screenplay out on pages, ask columns() which columns apply, and hand
 * both to rows(), which turns the screenplay's elements into strings. The paginated copy supplies
 * start pages and lengths, so it has to live until rows() returns; without it the run ends with
 * false. Values are matched to columns by position alone, so rows must be read with the column
 * list they were built from.
 */
#include "reports/scenemetadatareport.h"

#include "core/utilstmath.h"
#include "document/queldadocument.h"
#include "formatting/paginatordocumentinsights.h"
#include "formatting/screenplayformat.h"
#include "formatting/screenplaypaginator.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"
#include "reports/reportspreadsheet.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <QTextTable>

#include <memory>

namespace {

// The screenplay laid out on pages, or null when it cannot be.
std::unique_ptr<QTextDocument> metadataPaginatedDocument(QueldaDocument *doc)
{
    // The document is tested first, so screenplay() is not called on a null pointer. Both callers
    // turn the null result into a failed run.
    if (doc == nullptr || doc->screenplay() == nullptr)
        return nullptr;
    // The unique_ptr takes ownership of the paginated copy, which is freed when the calling method
    // returns.
    return std::unique_ptr<QTextDocument>(
        ScreenplayPaginator::paginatedDocument(doc->screenplay(), doc->printFormat(), nullptr));
}

// "TITLE: Subtitle" of a break, or fallback and the number without one.
QString metadataBreakLabel(const ScreenplayElement *breakElement, const QString &fallback, int number)
{
    // The number counts only here: "ACT " and 1 give "ACT 1". With a break at hand its own title
    // is used and the number is ignored.
    if (breakElement == nullptr)
        return fallback + QString::number(number);
    const QString subtitle = breakElement->breakSubtitle();
    return subtitle.isEmpty() ? breakElement->breakTitle()
                              : breakElement->breakTitle() + QStringLiteral(": ") + subtitle;
}

// Shared body of the column setters. They pass their private field by reference, which this free
// function could not reach itself, together with the signal to emit when the value changes.
void setMetadataFlag(SceneMetadataReport *report, bool &member, bool value,
    void (SceneMetadataReport::*signal)())
{
    if (member == value)
        return;
    // Stored before the signal goes out, so that a slot reading the property back sees the new
    // value.
    member = value;
    // The signal is a pointer to a member function, hence the call through ->*; emit itself
    // expands to nothing.
    emit(report->*signal)();
}

// The page, counted from 1, that the scene's first line prints on in the
// paginated document. Summed scene lengths would leave out break blocks and
// the space that page breaks leave at page ends.
int metadataStartPage(const ScreenplayElement *element, QTextDocument *paginated)
{
    const PaginatorDocumentInsights::BlockRange range
        = PaginatorDocumentInsights::fromDocument(paginated).findBySerialNumber(
            element->serialNumber());
    const qreal pageHeight = paginated->pageSize().height();
    // Page 1 stands in when the scene has no block in the layout or the pages have no height. The
    // test also keeps the division below from dividing by zero.
    if (!range.isValid() || pageHeight <= 0)
        return 1;
    // A block that does not fit keeps its place and moves its lines onto the
    // next page: the first line tells the page.
    qreal top = paginated->documentLayout()->blockBoundingRect(range.firstBlock).top();
    // lineAt(0) needs at least one line, so a block that is not laid out or has no lines counts
    // from its own top.
    if (const QTextLayout *layout = range.firstBlock.layout();
        layout != nullptr && layout->lineCount() > 0)
        top += layout->lineAt(0).y();
    return int(top / pageHeight) + 1;
}

} // namespace

SceneMetadataReport::SceneMetadataReport(QObject *parent)
    : AbstractSpreadsheetReport(parent)
{
}

SceneMetadataReport::~SceneMetadataReport() = default;

void SceneMetadataReport::setShowSynopsisColumn(bool value)
{
    setMetadataFlag(this, m_showSynopsisColumn, value, &SceneMetadataReport::showSynopsisColumnChanged);
}

void SceneMetadataReport::setShowGroupsColumn(bool value)
{
    setMetadataFlag(this, m_showGroupsColumn, value, &SceneMetadataReport::showGroupsColumnChanged);
}

void SceneMetadataReport::setShowKeywordsColumn(bool value)
{
    setMetadataFlag(this, m_showKeywordsColumn, value, &SceneMetadataReport::showKeywordsColumnChanged);
}

void SceneMetadataReport::setShowStartPageColumn(bool value)
{
    setMetadataFlag(
        this, m_showStartPageColumn, value, &SceneMetadataReport::showStartPageColumnChanged);
}

void SceneMetadataReport::setShowPageCountColumn(bool value)
{
    setMetadataFlag(
        this, m_showPageCountColumn, value, &SceneMetadataReport::showPageCountColumnChanged);
}

void SceneMetadataReport::setShowSceneTimeColumn(bool value)
{
    setMetadataFlag(
        this, m_showSceneTimeColumn, value, &SceneMetadataReport::showSceneTimeColumnChanged);
}

void SceneMetadataReport::setShowCharactersColumn(bool value)
{
    setMetadataFlag(
        this, m_showCharactersColumn, value, &SceneMetadataReport::showCharactersColumnChanged);
}

// Lists the columns in display order. The keys are what rows() selects values by, so a column
// added here needs a branch there, or its cells stay empty. A width of 0 means no fixed width in
// the text document; the spreadsheet does not use these widths.
QList<SceneMetadataReport::Column> SceneMetadataReport::columns() const
{
    QList<Column> ret {
        { QStringLiteral("intExt"), QStringLiteral("INT/EXT"), 50 },
        { QStringLiteral("location"), QStringLiteral("Location Name"), 100 },
        { QStringLiteral("timeOfDay"), QStringLiteral("Time of Day"), 100 },
        { QStringLiteral("sceneNum"), QStringLiteral("Scene #"), 0 },
    };
    // The one column of running text takes the width that the others leave: they widen to
    // their widest words, which lines do not break.
    if (m_showSynopsisColumn)
        ret.append({ QStringLiteral("synopsis"), QStringLiteral("Synopsis"), 0 });
    if (m_showGroupsColumn)
        ret.append({ QStringLiteral("groups"), QStringLiteral("Formal Tags"), 75 });
    if (m_showKeywordsColumn)
        ret.append({ QStringLiteral("keywords"), QStringLiteral("Keywords"), 75 });
    if (m_showStartPageColumn)
        ret.append({ QStringLiteral("startPage"), QStringLiteral("Start Page"), 0 });
    if (m_showPageCountColumn)
        ret.append({ QStringLiteral("pageCount"), QStringLiteral("Page Count (1/8)"), 0 });
    if (m_showSceneTimeColumn)
        ret.append({ QStringLiteral("sceneTime"), QStringLiteral("Scene Time"), 0 });
    if (m_showCharactersColumn)
        ret.append({ QStringLiteral("characters"), QStringLiteral("Characters"), 150 });

    // The act and episode columns appear only in a screenplay that has such breaks.
    const Screenplay *screenplay = document() != nullptr ? document()->screenplay() : nullptr;
    // Index 4 is the place right after the four fixed columns, so those must stay first and stay
    // four.
    if (screenplay != nullptr && screenplay->actCount() > 0)
        ret.insert(4, { QStringLiteral("actNum"), QStringLiteral("Act #"), 100 });
    // Inserted at the same index after the act column, which pushes that one to the right: with
    // both present the order is Scene #, Episode #, Act #.
    if (screenplay != nullptr && screenplay->episodeCount() > 0)
        ret.insert(4, { QStringLiteral("episodeNum"), QStringLiteral("Episode #"), 100 });
    return ret;
}

// Walks the elements once, in order, remembering the latest act and episode break so that each
// scene is labelled with the breaks it falls under. paginated must not be null, since start pages
// and lengths are measured in it.
QList<SceneMetadataReport::Row> SceneMetadataReport::rows(
    const QList<Column> &columns, QTextDocument *paginated) const
{
    QList<Row> ret;
    QueldaDocument *doc = document();
    const Screenplay *screenplay = doc != nullptr ? doc->screenplay() : nullptr;
    if (screenplay == nullptr)
        return ret;
    ScreenplayFormat *format = doc->printFormat();

    // Take a scene, an episode break, a scene, an act break and a scene. The first scene gets
    // "EPISODE 1" and "ACT 1" from the fallbacks, the second the episode break's title and "ACT
    // 1", the third the titles of both breaks.
    int actCount = 0;
    int episodeCount = 0;
    const ScreenplayElement *actBreak = nullptr;
    const ScreenplayElement *episodeBreak = nullptr;

    for (int index = 0; index < screenplay->elementCount(); ++index) {
        ScreenplayElement *element = screenplay->elementAt(index);
        if (element->elementType() == ScreenplayElement::BreakElementType) {
            if (element->breakType() == Screenplay::Act) {
                ++actCount;
                actBreak = element;
            } else if (element->breakType() == Screenplay::Episode) {
                ++episodeCount;
                actCount = 1;
                episodeBreak = element;
                // A new episode's scenes before its first act break are in
                // its first act, not in the previous episode's last one.
                actBreak = nullptr;
            }
            // A break of whatever type leaves a row without values. Readers have to test isBreak
            // before they index into values.
            ret.append(Row { true, {}, {} });
            continue;
        }
        Scene *scene = element->scene();
        // Elements without a scene and omitted scenes get no row at all, not even an empty one.
        if (scene == nullptr || element->isOmitted())
            continue;

        const SceneHeading *heading = scene->heading();
        // A missing or disabled heading puts "-" into the three heading columns; the scene still
        // gets its row.
        const bool headed = heading != nullptr && heading->isEnabled();
        // Measured once per scene, as both the page count and the scene time are derived from this
        // length.
        const qreal pixels = ScreenplayPaginator::elementPixelLength(element, paginated);

        Row row;
        // Kept apart from the values as well, so that the spreadsheet can size its rows without
        // searching for the synopsis among them.
        row.synopsis = scene->synopsis();
        for (const Column &column : columns) {
            const QString &key = column.key;
            QString value;
            if (key == QLatin1String("intExt"))
                value = headed ? heading->locationType() : QStringLiteral("-");
            else if (key == QLatin1String("location"))
                value = headed ? heading->location() : QStringLiteral("-");
            else if (key == QLatin1String("timeOfDay"))
                value = headed ? heading->moment() : QStringLiteral("-");
            else if (key == QLatin1String("sceneNum"))
                value = element->resolvedSceneNumber();
            else if (key == QLatin1String("episodeNum"))
                value = metadataBreakLabel(
                    episodeBreak, QStringLiteral("EPISODE "), qMax(1, episodeCount));
            else if (key == QLatin1String("actNum"))
                value = metadataBreakLabel(actBreak, QStringLiteral("ACT "), qMax(1, actCount));
            else if (key == QLatin1String("synopsis"))
                value = scene->synopsis();
            else if (key == QLatin1String("groups"))
                value = scene->groups().join(QStringLiteral(", "));
            else if (key == QLatin1String("keywords"))
                value = scene->tags().join(QStringLiteral(", "));
            else if (key == QLatin1String("startPage"))
                value = QString::number(metadataStartPage(element, paginated));
            else if (key == QLatin1String("pageCount"))
                value = ScreenplayPaginator::pixelToPageLength1_8(pixels, paginated);
            else if (key == QLatin1String("sceneTime"))
                value = Utils::TMath::timeLengthString(
                    ScreenplayPaginator::pixelToTimeLength(pixels, format, paginated));
            else if (key == QLatin1String("characters"))
                value = scene->characterNames().join(QStringLiteral(", "));
            // Runs once per column, even when the value is empty, which keeps values.at(c) in step
            // with columns.at(c).
            row.values.append(value);
        }
        ret.append(row);
    }
    return ret;
}

bool SceneMetadataReport::doGenerate(QTextDocument *document)
{
    // The parameter hides the inherited document(), so the screenplay's document has to be reached
    // through this->. The parameter is the text document being filled.
    const std::unique_ptr<QTextDocument> paginated = metadataPaginatedDocument(this->document());
    if (paginated == nullptr)
        return false;

    const QList<Column> columns = this->columns();
    const QList<Row> rows = this->rows(columns, paginated.get());

    // The report is written once, so no undo steps need to be recorded for the many insertions
    // below.
    document->setUndoRedoEnabled(false);
    // Lines break between words only: a word wider than its column widens the column
    // instead of losing its end to the next line.
    QTextOption textOption = document->defaultTextOption();
    textOption.setWrapMode(QTextOption::WordWrap);
    document->setDefaultTextOption(textOption);
    QTextCursor cursor(document);
    // Groups the insertions into one edit, so the layout hears of the change at endEditBlock() and
    // not after each cell.
    cursor.beginEditBlock();

    const ScreenplayFormat *format = this->document()->printFormat();
    QTextCharFormat bodyFormat;
    // Without a print format the family stays unset and the document's default font applies.
    if (format != nullptr)
        bodyFormat.setFontFamilies({ format->defaultFont().family() });
    bodyFormat.setFontPointSize(12);

    QTextBlockFormat blockFormat;
    blockFormat.setAlignment(Qt::AlignHCenter);
    blockFormat.setTopMargin(5);
    blockFormat.setBottomMargin(3);
    // Title and subtitle start from copies of bodyFormat, which itself stays at 12 points for the
    // cells.
    QTextCharFormat charFormat = bodyFormat;
    charFormat.setFontPointSize(16);
    charFormat.setFontWeight(QFont::Bold);
    cursor.insertBlock(blockFormat, charFormat);
    cursor.insertText(QStringLiteral("Scene Metadata Report"));

    blockFormat = QTextBlockFormat();
    blockFormat.setAlignment(Qt::AlignHCenter);
    blockFormat.setBottomMargin(2);
    charFormat = bodyFormat;
    charFormat.setFontPointSize(10);
    cursor.insertBlock(blockFormat, charFormat);
    cursor.insertText(QStringLiteral("All scenes"));

    insertCreditLine(cursor, blockFormat, bodyFormat);

    QTextTableFormat tableFormat = gridTableFormat();
    tableFormat.setTopMargin(0);
    tableFormat.setBottomMargin(0);
    QList<QTextLength> widths;
    // Constraints are positional, one per column. VariableLength columns share the width that the
    // fixed ones leave.
    for (const Column &column : columns)
        widths.append(column.width > 0 ? QTextLength(QTextLength::FixedLength, column.width)
                                       : QTextLength(QTextLength::VariableLength, 0));
    tableFormat.setColumnWidthConstraints(widths);

    // The extra row is the header, so entry r of rows lands in table row r + 1. Breaks are counted
    // too and keep a table row of their own.
    QTextTable *table = cursor.insertTable(int(rows.size()) + 1, int(columns.size()), tableFormat);

    QTextTableCellFormat cellFormat;
    cellFormat.setBorder(1);
    cellFormat.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    QTextCharFormat headerFormat = bodyFormat;
    headerFormat.setFontWeight(QFont::Bold);
    for (int c = 0; c < columns.size(); ++c) {
        QTextTableCell cell = table->cellAt(0, c);
        cell.setFormat(cellFormat);
        QTextCursor cellCursor = cell.firstCursorPosition();
        // Set after the cell's format and before the text, because the cursor's character format
        // applies to what it inserts next.
        cellCursor.setCharFormat(headerFormat);
        cellCursor.insertText(columns.at(c).title);
    }

    for (int r = 0; r < rows.size(); ++r) {
        const Row &row = rows.at(r);
        // A break's table row stays empty and without cell borders, which sets the groups of
        // scenes apart.
        if (row.isBreak)
            continue;
        for (int c = 0; c < columns.size(); ++c) {
            QTextTableCell cell = table->cellAt(r + 1, c);
            cell.setFormat(cellFormat);
            QTextCursor cellCursor = cell.firstCursorPosition();
            cellCursor.setCharFormat(bodyFormat);
            cellCursor.insertText(row.values.at(c));
        }
    }

    cursor.endEditBlock();
    return true;
}

void SceneMetadataReport::configurePrinter(QPrinter *printer, QTextDocument *document)
{
    // A3 in landscape is 420 mm wide, for a table that can reach thirteen columns.
    // configurePdfWriter() has to use the same page, or the two outputs would differ in layout.
    Q_UNUSED(document)
    printer->setPageSize(QPageSize(QPageSize::A3));
    printer->setPageOrientation(QPageLayout::Landscape);
}

void SceneMetadataReport::configurePdfWriter(QPdfWriter *writer, QTextDocument *document)
{
    Q_UNUSED(document)
    writer->setPageSize(QPageSize(QPageSize::A3));
    writer->setPageOrientation(QPageLayout::Landscape);
}

bool SceneMetadataReport::directExportToOdf(QIODevice *file)
{
    const std::unique_ptr<QTextDocument> paginated = metadataPaginatedDocument(document());
    if (paginated == nullptr)
        return false;

    const QList<Column> columns = this->columns();
    const QList<Row> rows = this->rows(columns, paginated.get());
    // Position of the synopsis, which shifts by one or two when act and episode columns are
    // present. It is -1 when the column is off, which no c below equals, so the columns are then
    // all treated alike.
    const int synopsisColumn = [&columns] {
        for (int c = 0; c < columns.size(); ++c) {
            if (columns.at(c).key == QLatin1String("synopsis"))
                return c;
        }
        return -1;
    }();

    ReportSpreadsheet sheet(QStringLiteral("quelda_breakdown_"));
    // Sheet rows and columns count from 1, while the lists count from 0. Row 1 holds the titles
    // and scenes start in row 2.
    for (int c = 0; c < columns.size(); ++c)
        sheet.setCell(1, c + 1, columns.at(c).title, ReportSpreadsheet::HeaderFormat);
    sheet.setRowHeight(1, 25);

    // Measures in the application's font, so the heights derived from it are estimates.
    const QFontMetricsF metrics(QGuiApplication::font());
    int sheetRow = 2;
    for (const Row &row : rows) {
        // Unlike in the text document, a break takes no row here: sheetRow does not advance, and
        // scenes follow each other without gaps.
        if (row.isBreak)
            continue;
        for (int c = 0; c < columns.size(); ++c) {
            if (c == synopsisColumn)
                sheet.setCell(sheetRow, c + 1, row.values.at(c), ReportSpreadsheet::WrappedFormat,
                    false);
            else
                sheet.setCell(sheetRow, c + 1, row.values.at(c), ReportSpreadsheet::IndentedFormat);
        }
        // A synopsis narrower than 300 on one line keeps the height of 30. A longer one adds its
        // height when wrapped to 300: if that is 60, the row becomes 90. The 20000 only leaves
        // room for wrapping downwards.
        qreal height = 30;
        if (synopsisColumn >= 0 && !row.synopsis.isEmpty()
            && metrics.horizontalAdvance(row.synopsis) >= 300)
            height += metrics.boundingRect(QRectF(0, 0, 300, 20000), Qt::TextWordWrap, row.synopsis)
                          .height();
        sheet.setRowHeight(sheetRow, height);
        ++sheetRow;
    }

    // Comes after the cells are filled, because the widths follow their text: a text length of 12
    // gives a width of 16. The synopsis has a fixed width instead, since its text wraps and would
    // otherwise stretch the column.
    for (int c = 0; c < columns.size(); ++c)
        sheet.setColumnWidth(c + 1, c == synopsisColumn ? 42 : sheet.columnTextLength(c + 1) + 4);

    // The outcome of writing into the file is the outcome of the export; error() is passed along
    // for the report's own error handling.
    return sheet.copyInto(file, error());
}

#include "moc_scenemetadatareport.cpp"
