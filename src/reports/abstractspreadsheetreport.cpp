/*
 * Gives spreadsheet reports their labels, their starting format and shared pieces for the PDF
 * side. Every format other than OpenDocumentFormat is described as PDF, while its file extension
 * comes from the base class.
 */
#include "reports/abstractspreadsheetreport.h"

#include "reports/reportcredit.h"

#include <QTextCursor>

AbstractSpreadsheetReport::AbstractSpreadsheetReport(QObject *parent)
    : AbstractReportGenerator(parent)
{
    setFormat(OpenDocumentFormat);
}

AbstractSpreadsheetReport::~AbstractSpreadsheetReport() = default;

QString AbstractSpreadsheetReport::formatDescription(Format format) const
{
    return format == OpenDocumentFormat ? QStringLiteral("Spreadsheet") : QStringLiteral("PDF");
}

QString AbstractSpreadsheetReport::formatFileExtension(Format format) const
{
    return format == OpenDocumentFormat ? QStringLiteral("xlsx")
                                        : AbstractReportGenerator::formatFileExtension(format);
}

void AbstractSpreadsheetReport::insertCreditLine(
    QTextCursor &cursor, const QTextBlockFormat &block, const QTextCharFormat &body)
{
    // The credit gets a paragraph of its own, so the caller's current paragraph keeps its
    // formatting.
    cursor.insertBlock(block, body);
    ReportCredit::insert(cursor);
}

QTextTableFormat AbstractSpreadsheetReport::gridTableFormat()
{
    QTextTableFormat format;
    format.setCellSpacing(0);
    format.setCellPadding(5);
    format.setBorder(1);
    // With collapsed borders, neighbouring cells share one line instead of drawing two side by
    // side.
    format.setBorderCollapse(true);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setHeaderRowCount(1);
    format.setAlignment(Qt::AlignHCenter);
    return format;
}

#include "moc_abstractspreadsheetreport.cpp"
