#pragma once

#include "document/abstractreportgenerator.h"

#include <QTextTableFormat>
#include <QtQml/qqmlregistration.h>

class QTextBlockFormat;
class QTextCharFormat;
class QTextCursor;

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

    // The PDF's credit line above the grid.
    static void insertCreditLine(
        QTextCursor &cursor, const QTextBlockFormat &block, const QTextCharFormat &body);
    // A centred grid of solid one-pixel borders whose first row repeats on
    // every page.
    static QTextTableFormat gridTableFormat();
};
