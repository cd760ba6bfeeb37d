#include "reports/abstractspreadsheetreport.h"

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

#include "moc_abstractspreadsheetreport.cpp"
