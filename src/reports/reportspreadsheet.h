#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>

class ErrorReport;
class QIODevice;

// One worksheet of a report, collected in memory and written as an .xlsx
// workbook by the separate quelda-sheetwriter program. Rows and columns count
// from 1; every cell holds text. Lives on the stack of one export.
class ReportSpreadsheet
{
public:
    enum Format { HeaderFormat, IndentedFormat, CentredFormat, WrappedFormat };

    // prefix names the report; the workbook is built in a private temporary
    // folder whose name starts with it.
    explicit ReportSpreadsheet(const QString &prefix);
    ~ReportSpreadsheet();

    ReportSpreadsheet(const ReportSpreadsheet &) = delete;
    ReportSpreadsheet &operator=(const ReportSpreadsheet &) = delete;

    // countLength false keeps the text out of the column's tracked length.
    void setCell(int row, int column, const QString &text, Format format, bool countLength = true);
    // Height in points.
    void setRowHeight(int row, qreal height);
    // Width in characters of the default font.
    void setColumnWidth(int column, qreal width);
    // The longest text written into the column, in UTF-16 code units.
    int columnTextLength(int column) const;

    // Runs the writer and copies the workbook into device. The writer is waited
    // for in a local event loop that holds back user input, so the window keeps
    // painting meanwhile; at most writerTimeout(). On failure returns
    // false, logs "Error generating XLSX:" with the reason and, when errors is
    // given, sets "Could not generate the spreadsheet." on it. No temporary
    // file stays behind on any path.
    bool copyInto(QIODevice *device, ErrorReport *errors = nullptr);

    // The writer's path: the environment variable QUELDA_SHEET_WRITER when
    // set, else quelda-sheetwriter beside the running program.
    static QString writerPath();

    // How long the writer may run, in milliseconds.
    static int writerTimeout();
    static void setWriterTimeout(int milliseconds);

private:
    bool runWriter(QIODevice *device, QString *reason) const;

    QString m_prefix;
    QJsonArray m_cells;
    QJsonArray m_rows;
    QJsonArray m_columns;
    QList<int> m_textLengths;
};
