#include "reports/scenecharactermatrixreport.h"

#include "core/defaultdpi.h"
#include "core/progressreport.h"
#include "document/queldadocument.h"
#include "formatting/qtextdocumentpagedprinter.h"
#include "formatting/screenplayformat.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplay_p.h"
#include "model/screenplay/screenplayelement.h"
#include "model/structure/structure.h"
#include "reports/reportspreadsheet.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QTransform>

namespace {

// "[12]: INT. HOUSE - DAY", cut after 25 characters.
QString matrixSceneLabel(const ScreenplayElement *element)
{
    const SceneHeading *heading = element->scene()->heading();
    QString label = QStringLiteral("[") + element->resolvedSceneNumber() + QStringLiteral("]: ")
        + (heading != nullptr && heading->isEnabled() ? heading->text()
                                                      : QStringLiteral("NO SCENE HEADING"));
    if (label.length() > 25)
        label = label.left(23) + QStringLiteral("...");
    return label;
}

// Rows of one table. One table of thousands of rows costs more per page than a few pages'
// worth: Qt walks the repeated header cells of every page a table spans.
constexpr int rowsPerTable = 128;

} // namespace

SceneCharacterMatrixReport::SceneCharacterMatrixReport(QObject *parent)
    : AbstractSpreadsheetReport(parent)
{
    connect(this, &AbstractDeviceIO::documentChanged, this,
        &SceneCharacterMatrixReport::takeDocumentCharacterNames, Qt::DirectConnection);
}

SceneCharacterMatrixReport::~SceneCharacterMatrixReport() = default;

void SceneCharacterMatrixReport::setType(Type value)
{
    // Values from QML or a stored configuration may name no layout.
    if (m_type == value || (value != SceneVsCharacter && value != CharacterVsScene))
        return;
    m_type = value;
    emit typeChanged();
}

void SceneCharacterMatrixReport::setMarker(const QString &value)
{
    if (m_marker == value)
        return;
    m_marker = value;
    emit markerChanged();
}

void SceneCharacterMatrixReport::setCharacterNames(const QStringList &value)
{
    if (m_characterNames == value)
        return;
    m_characterNames = value;
    emit characterNamesChanged();
}

void SceneCharacterMatrixReport::setEpisodeNumbers(const QList<int> &value)
{
    if (m_episodeNumbers == value)
        return;
    m_episodeNumbers = value;
    emit episodeNumbersChanged();
}

void SceneCharacterMatrixReport::setTags(const QStringList &value)
{
    if (m_tags == value)
        return;
    m_tags = value;
    emit tagsChanged();
}

void SceneCharacterMatrixReport::takeDocumentCharacterNames()
{
    // A freshly configured report covers every character.
    const QueldaDocument *doc = document();
    if (doc == nullptr || doc->structure() == nullptr)
        return;
    setCharacterNames(doc->structure()->characterNames());
}

QString SceneCharacterMatrixReport::personalizedFileName(const QString &fileName) const
{
    const QueldaDocument *doc = document();
    const QStringList all = doc != nullptr && doc->structure() != nullptr
        ? doc->structure()->characterNames()
        : QStringList();

    QStringList parts;
    if (!m_characterNames.isEmpty() && m_characterNames != all)
        parts.append(summarizeList(m_characterNames));
    if (!m_episodeNumbers.isEmpty()) {
        QStringList numbers;
        for (int number : m_episodeNumbers)
            numbers.append(QString::number(number));
        parts.append(QStringLiteral("Ep ") + summarizeList(numbers));
    }
    if (!m_tags.isEmpty())
        parts.append(summarizeTags(m_tags));
    if (parts.isEmpty())
        return fileName;
    return insertIntoFileName(fileName, parts.join(QStringLiteral(", ")));
}

QList<ScreenplayElement *> SceneCharacterMatrixReport::selectedScenes() const
{
    QList<ScreenplayElement *> ret;
    const Screenplay *screenplay = document() != nullptr ? document()->screenplay() : nullptr;
    if (screenplay == nullptr)
        return ret;

    const bool filterEpisodes = screenplay->episodeCount() > 0 && !m_episodeNumbers.isEmpty();
    int episode = 0;
    for (int index = 0; index < screenplay->elementCount(); ++index) {
        ScreenplayElement *element = screenplay->elementAt(index);
        if (filterEpisodes) {
            const bool episodeBreak = element->elementType() == ScreenplayElement::BreakElementType
                && element->breakType() == Screenplay::Episode;
            if (episodeBreak || index == 0)
                ++episode;
            if (!m_episodeNumbers.contains(episode))
                continue;
        }
        Scene *scene = element->scene();
        if (scene == nullptr || element->elementType() != ScreenplayElement::SceneElementType)
            continue;
        if (!m_tags.isEmpty()) {
            const QStringList groups = scene->groups();
            const bool tagged = std::any_of(groups.begin(), groups.end(),
                [this](const QString &group) { return m_tags.contains(group); });
            if (!tagged)
                continue;
        }
        ret.append(element);
    }
    return ret;
}

QStringList SceneCharacterMatrixReport::resolveCharacterNames()
{
    const QueldaDocument *doc = document();
    const QStringList known = doc != nullptr && doc->structure() != nullptr
        ? doc->structure()->characterNames()
        : QStringList();

    QStringList names = m_characterNames;
    for (int i = int(names.size()) - 1; i >= 0; --i) {
        names[i] = names.at(i).toUpper();
        if (!known.contains(names.at(i)))
            names.removeAt(i);
    }
    if (names.isEmpty())
        names = known;

    // Kept without notice: the dialog is gone by the time the report runs.
    m_characterNames = names;
    m_captureInvisibleCharacters
        = ScreenplayPrivate::setting(
              QStringLiteral("Screenplay Editor/captureInvisibleCharacters"), false)
              .toBool();
    return names;
}

bool SceneCharacterMatrixReport::isPresent(ScreenplayElement *element, const QString &name) const
{
    const Scene *scene = element->scene();
    if (!scene->characterNames().contains(name))
        return false;
    return !m_captureInvisibleCharacters || scene->isCharacterVisible(name);
}

bool SceneCharacterMatrixReport::doGenerate(QTextDocument *document)
{
    // The model is read here; the grid is built from what is kept of it in buildDocument(),
    // on the worker.
    QList<ScreenplayElement *> scenes = selectedScenes();
    scenes.removeIf([](const ScreenplayElement *element) { return element->isOmitted(); });
    const QStringList names = resolveCharacterNames();
    QHash<QString, int> nameIndex;
    for (int i = 0; i < names.size(); ++i)
        nameIndex.insert(names.at(i), i);

    const ScreenplayFormat *format = this->document()->printFormat();
    const Screenplay *screenplay = this->document()->screenplay();
    m_grid = Grid();
    m_grid.font = format != nullptr ? format->defaultFont() : document->defaultFont();
    m_grid.title = screenplay->title();
    m_grid.scenesAreRows = m_type == SceneVsCharacter;
    m_grid.names = names;
    m_grid.sceneLabels.reserve(scenes.size());
    m_grid.presence.reserve(scenes.size());
    for (ScreenplayElement *element : std::as_const(scenes)) {
        m_grid.sceneLabels.append(matrixSceneLabel(element));
        QList<int> present;
        const QStringList sceneNames = element->scene()->characterNames();
        for (const QString &name : sceneNames) {
            const int index = nameIndex.value(name, -1);
            if (index >= 0 && isPresent(element, name))
                present.append(index);
        }
        m_grid.presence.append(present);
    }

    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    cursor.beginEditBlock();

    QTextCharFormat bodyFormat;
    bodyFormat.setFontFamilies({ m_grid.font.family() });
    bodyFormat.setFontPointSize(12);
    QTextCharFormat titleFormat = bodyFormat;
    titleFormat.setFontPointSize(24);
    titleFormat.setFontCapitalization(QFont::AllUppercase);
    titleFormat.setFontWeight(QFont::Bold);
    titleFormat.setFontUnderline(true);

    QTextBlockFormat blockFormat;
    blockFormat.setAlignment(Qt::AlignHCenter);
    cursor.setBlockFormat(blockFormat);
    cursor.setCharFormat(titleFormat);
    cursor.insertText(screenplay->title().isEmpty() ? QStringLiteral("Untitled Screenplay")
                                                    : screenplay->title());

    blockFormat.setBottomMargin(20);
    cursor.insertBlock(blockFormat, titleFormat);
    cursor.insertText(m_grid.scenesAreRows ? QStringLiteral("Scene Vs Character Report")
                                           : QStringLiteral("Character Vs Scene Report"));

    if (!m_episodeNumbers.isEmpty() || !m_tags.isEmpty()) {
        QString filter;
        if (!m_episodeNumbers.isEmpty()) {
            QStringList numbers;
            for (int number : m_episodeNumbers)
                numbers.append(QString::number(number));
            filter = QStringLiteral("Episode(s): ") + numbers.join(QStringLiteral(", "));
            if (!m_tags.isEmpty())
                filter += QStringLiteral(", ");
        }
        if (!m_tags.isEmpty())
            filter += QStringLiteral("Tag(s): ") + m_tags.join(QStringLiteral(", "));
        cursor.insertBlock();
        cursor.insertText(filter);
    }

    insertCreditLine(cursor, blockFormat, bodyFormat);
    cursor.endEditBlock();
    return true;
}

bool SceneCharacterMatrixReport::buildDocument(QTextDocument *document)
{
    const QFont &font = m_grid.font;
    const QFontMetrics metrics(font);

    // A label no wider than a scene label's 25 characters: a long name would otherwise stretch
    // its row or column over pages, or past what a page can be.
    const int labelWidth = metrics.horizontalAdvance(QString(25, QLatin1Char('X')));
    QStringList nameLabels;
    nameLabels.reserve(m_grid.names.size());
    for (const QString &name : std::as_const(m_grid.names))
        nameLabels.append(metrics.elidedText(name, Qt::ElideRight, labelWidth));

    const bool scenesAreRows = m_grid.scenesAreRows;
    const QStringList rowLabels = scenesAreRows ? m_grid.sceneLabels : nameLabels;
    const QStringList columnLabels = scenesAreRows ? nameLabels : m_grid.sceneLabels;

    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();

    // Thousands of scenes take a while: every label and every scene's marks advance the
    // building, which is the first part of the work here; the layout is the rest.
    const qreal buildShare = 0.3;
    const int steps
        = qMax(1, int(rowLabels.size() + columnLabels.size() + m_grid.presence.size()));
    int step = 0;
    const auto advance = [this, &step, steps, buildShare] {
        setWorkProgress(buildShare * ++step / steps);
        return !isWorkCancelled();
    };

    // Column headings are drawn once and shown in the header row of every table.
    QStringList headingImages;
    headingImages.reserve(columnLabels.size());
    QSize headingSize;
    for (int c = 0; c < columnLabels.size(); ++c) {
        const QRect bounds = metrics.boundingRect(columnLabels.at(c));
        QImage image(qRound(2.0 * bounds.width()), qRound(2.0 * bounds.height()),
            QImage::Format_ARGB32);
        image.setDevicePixelRatio(2);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(QRectF(0, 0, bounds.width(), bounds.height()), Qt::AlignCenter,
                columnLabels.at(c));
        }
        QTransform rotation;
        rotation.rotate(90, Qt::ZAxis);
        image = image.transformed(rotation, Qt::FastTransformation);
        const QString name = QStringLiteral("column-heading-") + QString::number(c);
        document->addResource(QTextDocument::ImageResource, QUrl(name), image);
        headingImages.append(name);
        headingSize = headingSize.expandedTo(QSize(bounds.height(), bounds.width()));
    }

    // Laid out once, on the pages it prints on: a document without pages is laid out again
    // for the printer, and once more for every change of its page.
    int rowLabelWidth = 0;
    for (const QString &label : rowLabels)
        rowLabelWidth = qMax(rowLabelWidth, metrics.horizontalAdvance(label));
    const qreal cellExtra = 2 * 5 + 1;
    QFont titleFont = font;
    titleFont.setPointSize(24);
    titleFont.setBold(true);
    const QFontMetrics titleMetrics(titleFont);
    const qreal tableWidth
        = rowLabelWidth + cellExtra + columnLabels.size() * (headingSize.width() + cellExtra);
    m_naturalSize = QSizeF(qMax(tableWidth, qreal(titleMetrics.horizontalAdvance(m_grid.title))),
        6 * titleMetrics.height() + headingSize.height() + cellExtra
            + rowLabels.size() * (metrics.height() + cellExtra));
    {
        QBuffer nowhere;
        QPdfWriter probe(&nowhere);
        setupDevice(&probe, true);
        fitPageToSize(&probe, m_naturalSize);
        paginate(document, &probe);
    }

    const int tableCount = qMax(1, int((rowLabels.size() + rowsPerTable - 1) / rowsPerTable));
    QList<QTextTable *> tables;
    tables.reserve(tableCount);
    QTextBlockFormat joint;
    joint.setLineHeight(0, QTextBlockFormat::FixedHeight);
    const QTextTableFormat tableFormat = gridTableFormat();
    for (int t = 0; t < tableCount; ++t) {
        const int rows = qMin(rowsPerTable, int(rowLabels.size()) - t * rowsPerTable);
        // The block after the previous table, flattened, joins the next one to it.
        QTextCursor at = cursor;
        if (t > 0) {
            at = tables.constLast()->lastCursorPosition();
            at.movePosition(QTextCursor::NextBlock);
            at.setBlockFormat(joint);
        }
        QTextTable *table = at.insertTable(rows + 1, int(columnLabels.size()) + 1, tableFormat);
        for (int c = 0; c < headingImages.size(); ++c) {
            QTextTableCell cell = table->cellAt(0, c + 1);
            QTextCharFormat cellFormat = cell.format();
            cellFormat.setVerticalAlignment(QTextCharFormat::AlignBottom);
            cell.setFormat(cellFormat);
            cell.firstCursorPosition().insertImage(headingImages.at(c));
        }
        tables.append(table);
    }
    const auto cellAt = [&tables](int row, int column) {
        return tables.at(row / rowsPerTable)->cellAt(row % rowsPerTable + 1, column);
    };

    for (int r = 0; r < rowLabels.size(); ++r) {
        cellAt(r, 0).firstCursorPosition().insertText(rowLabels.at(r));
        if (!advance())
            return false;
    }
    for (int c = 0; c < columnLabels.size(); ++c) {
        if (!advance())
            return false;
    }

    for (int k = 0; k < m_grid.presence.size(); ++k) {
        for (const int index : m_grid.presence.at(k)) {
            const int row = scenesAreRows ? k : index;
            const int column = scenesAreRows ? index : k;
            QTextCursor cellCursor = cellAt(row, column + 1).firstCursorPosition();
            QTextBlockFormat filled = cellCursor.blockFormat();
            filled.setBackground(Qt::black);
            cellCursor.setBlockFormat(filled);
        }
        if (!advance())
            return false;
    }

    cursor.endEditBlock();
    return QTextDocumentPagedPrinter::layOutInSteps(document,
        [this, buildShare](qreal done) { setWorkProgress(buildShare + (1 - buildShare) * done); });
}

void SceneCharacterMatrixReport::fitPageToSize(QPagedPaintDevice *device, const QSizeF &size)
{
    device->setPageOrientation(
        size.height() < size.width() ? QPageLayout::Landscape : QPageLayout::Portrait);

    const QPageSize pageSize = device->pageLayout().pageSize();
    const qreal pageWidth = pageSize.sizePixels(Utils::defaultDpi()).width();
    if (pageWidth <= 0)
        return;
    const qreal ratio = size.width() / pageWidth;
    if (ratio < 1 || qFuzzyCompare(ratio, 1.0))
        return;

    const QSizeF inches = pageSize.size(QPageSize::Inch);
    const qreal margin = 0.3937007874;
    const QSizeF grown(inches.width() * ratio + margin, inches.height() * ratio + margin);
    device->setPageSize(
        QPageSize(grown, QPageSize::Inch, QStringLiteral("Custom"), QPageSize::FuzzyMatch));
}

void SceneCharacterMatrixReport::paginate(QTextDocument *document, const QPagedPaintDevice *device)
{
    // The device's printable area in the document's pixels, inside margins of two centimetres
    // that hold the page's header and footer.
    const qreal dpi = Utils::defaultDpi();
    const QRectF area = device->pageLayout().paintRect(QPageLayout::Inch);
    const QSizeF size(area.width() * dpi, area.height() * dpi);
    if (document->pageSize() == size)
        return;
    QTextFrameFormat rootFormat = document->rootFrame()->frameFormat();
    rootFormat.setMargin(int(dpi * 2 / 2.54));
    document->rootFrame()->setFrameFormat(rootFormat);
    document->setPageSize(size);
}

void SceneCharacterMatrixReport::fitPageToDocument(
    QPagedPaintDevice *device, QTextDocument *document) const
{
    fitPageToSize(device, m_naturalSize);
    paginate(document, device);

    // A grid wider than estimated gets the wider page it needs.
    const qreal width = document->size().width();
    if (width > document->pageSize().width() + 1) {
        const qreal margins = document->rootFrame()->frameFormat().leftMargin()
            + document->rootFrame()->frameFormat().rightMargin();
        fitPageToSize(device, QSizeF(width - margins, m_naturalSize.height()));
        paginate(document, device);
    }
}

void SceneCharacterMatrixReport::configurePrinter(QPrinter *printer, QTextDocument *document)
{
    fitPageToDocument(printer, document);
}

void SceneCharacterMatrixReport::configurePdfWriter(QPdfWriter *writer, QTextDocument *document)
{
    fitPageToDocument(writer, document);
}

bool SceneCharacterMatrixReport::directExportToOdf(QIODevice *file)
{
    const QList<ScreenplayElement *> scenes = selectedScenes();
    const QStringList names = resolveCharacterNames();
    const bool scenesAreRows = m_type == SceneVsCharacter;
    const QString mark = m_marker.isEmpty() ? QStringLiteral("-") : m_marker;
    const int firstMarkColumn = scenesAreRows ? 5 : 2;

    ReportSpreadsheet sheet(QStringLiteral("quelda_matrix_"));
    if (scenesAreRows) {
        const QStringList header { QStringLiteral("SNo."), QStringLiteral("Type"),
            QStringLiteral("Location"), QStringLiteral("Time") };
        for (int c = 0; c < header.size(); ++c)
            sheet.setCell(1, c + 1, header.at(c), ReportSpreadsheet::IndentedFormat);
        for (int c = 0; c < names.size(); ++c)
            sheet.setCell(1, firstMarkColumn + c, names.at(c), ReportSpreadsheet::IndentedFormat);
    } else {
        for (int c = 0; c < scenes.size(); ++c)
            sheet.setCell(1, firstMarkColumn + c, scenes.at(c)->resolvedSceneNumber(),
                ReportSpreadsheet::IndentedFormat);
    }
    sheet.setRowHeight(1, 22.5);

    const int rowCount = int(scenesAreRows ? scenes.size() : names.size());
    for (int r = 0; r < rowCount; ++r) {
        const int sheetRow = r + 2;
        if (scenesAreRows) {
            ScreenplayElement *element = scenes.at(r);
            sheet.setCell(sheetRow, 1, element->resolvedSceneNumber(),
                ReportSpreadsheet::CentredFormat);
            const SceneHeading *heading = element->scene()->heading();
            const bool headed = heading != nullptr && heading->isEnabled();
            const QStringList parts = headed
                ? QStringList { heading->locationType(), heading->location(), heading->moment() }
                : QStringList { QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-") };
            for (int c = 0; c < parts.size(); ++c)
                sheet.setCell(sheetRow, c + 2, parts.at(c), ReportSpreadsheet::IndentedFormat);
            for (int c = 0; c < names.size(); ++c) {
                if (isPresent(element, names.at(c)))
                    sheet.setCell(
                        sheetRow, firstMarkColumn + c, mark, ReportSpreadsheet::CentredFormat);
            }
        } else {
            const QString &name = names.at(r);
            sheet.setCell(sheetRow, 1, name, ReportSpreadsheet::IndentedFormat);
            for (int c = 0; c < scenes.size(); ++c) {
                if (isPresent(scenes.at(c), name))
                    sheet.setCell(
                        sheetRow, firstMarkColumn + c, mark, ReportSpreadsheet::CentredFormat);
            }
        }
        sheet.setRowHeight(sheetRow, 22.5);
    }

    const int columnCount = int(scenesAreRows ? names.size() + 4 : scenes.size() + 1);
    for (int c = 1; c <= columnCount; ++c)
        sheet.setColumnWidth(c, sheet.columnTextLength(c) + 4);

    return sheet.copyInto(file, error());
}

#include "moc_scenecharactermatrixreport.cpp"
