#pragma once

#include "reports/abstractreportgenerator.h"

#include <QtQml/qqmlregistration.h>

// A report whose second format is a spreadsheet: OpenDocumentFormat writes an
// .xlsx workbook straight into the output file. New reports start in that
// format.
class AbstractSpreadsheetReport : public AbstractReportGenerator
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    ~AbstractSpreadsheetReport() override;

    // "xlsx" / "Spreadsheet" for OpenDocumentFormat, "pdf" / "PDF" otherwise.
    QString formatDescription(AbstractReportGenerator::Format format) const override;
    QString formatFileExtension(AbstractReportGenerator::Format format) const override;

protected:
    explicit AbstractSpreadsheetReport(QObject *parent = nullptr);

    bool canDirectExportToOdf() const override { return true; }
};
