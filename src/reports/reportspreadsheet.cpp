#include "reports/reportspreadsheet.h"

#include "core/errorreport.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Generous: a feature-length breakdown takes a fraction of a second.
int s_sheetWriterTimeout = 120000;

QString sheetFormatName(ReportSpreadsheet::Format format)
{
    switch (format) {
    case ReportSpreadsheet::HeaderFormat:
        return QStringLiteral("header");
    case ReportSpreadsheet::IndentedFormat:
        return QStringLiteral("indented");
    case ReportSpreadsheet::CentredFormat:
        return QStringLiteral("centred");
    case ReportSpreadsheet::WrappedFormat:
        return QStringLiteral("wrapped");
    }
    return QString();
}

} // namespace

ReportSpreadsheet::ReportSpreadsheet(const QString &prefix)
    : m_prefix(prefix)
{
}

ReportSpreadsheet::~ReportSpreadsheet() = default;

void ReportSpreadsheet::setCell(
    int row, int column, const QString &text, Format format, bool countLength)
{
    m_cells.append(QJsonArray { row, column, text, sheetFormatName(format) });
    if (!countLength || column < 1)
        return;
    if (m_textLengths.size() < column)
        m_textLengths.resize(column, 0);
    int &length = m_textLengths[column - 1];
    length = qMax(length, int(text.length()));
}

void ReportSpreadsheet::setRowHeight(int row, qreal height)
{
    m_rows.append(QJsonArray { row, height });
}

void ReportSpreadsheet::setColumnWidth(int column, qreal width)
{
    m_columns.append(QJsonArray { column, width });
}

int ReportSpreadsheet::columnTextLength(int column) const
{
    return column >= 1 && column <= m_textLengths.size() ? m_textLengths.at(column - 1) : 0;
}

bool ReportSpreadsheet::copyInto(QIODevice *device, ErrorReport *errors)
{
    QString reason;
    if (runWriter(device, &reason))
        return true;
    qWarning().noquote() << "Error generating XLSX:" << reason;
    if (errors != nullptr)
        errors->setErrorMessage(QCoreApplication::translate(
            "ReportSpreadsheet", "Could not generate the spreadsheet."));
    return false;
}

bool ReportSpreadsheet::runWriter(QIODevice *device, QString *reason) const
{
    const QString program = writerPath();
    if (!QFileInfo::exists(program)) {
        *reason = QStringLiteral("the spreadsheet writer %1 is missing").arg(program);
        return false;
    }

    // Owner-only and named at random: nothing in the shared temporary
    // folder can be guessed or swapped. It goes with this function.
    QTemporaryDir folder(QDir::tempPath() + QLatin1Char('/') + m_prefix + QStringLiteral("XXXXXX"));
    if (!folder.isValid()) {
        *reason = folder.errorString();
        return false;
    }
    const QString workbookPath = folder.filePath(QStringLiteral("workbook.xlsx"));

    QJsonObject sheet;
    sheet.insert(QStringLiteral("cells"), m_cells);
    sheet.insert(QStringLiteral("rows"), m_rows);
    sheet.insert(QStringLiteral("columns"), m_columns);

    // The writer is waited for in an event loop of its own, so that the window keeps painting
    // (the report's progress among it) while a long breakdown is written. Input from the user
    // waits meanwhile: nothing may start another report or close the document under this one.
    QProcess writer;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    bool failedToStart = false;
    QObject::connect(&writer, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&writer, &QProcess::errorOccurred, &loop,
        [&loop, &failedToStart](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart) {
                failedToStart = true;
                loop.quit();
            }
        });
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    writer.setProgram(program);
    writer.setArguments({ workbookPath });
    writer.start(QIODevice::ReadWrite);
    if (failedToStart || writer.state() == QProcess::NotRunning) {
        *reason = writer.errorString();
        return false;
    }
    writer.write(QJsonDocument(sheet).toJson(QJsonDocument::Compact));
    writer.closeWriteChannel();
    deadline.start(s_sheetWriterTimeout);
    if (writer.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (failedToStart) {
        *reason = writer.errorString();
        return false;
    }
    if (writer.state() != QProcess::NotRunning) {
        writer.kill();
        writer.waitForFinished(-1);
        *reason = QStringLiteral("the spreadsheet writer did not finish in time");
        return false;
    }
    const QString messages = QString::fromLocal8Bit(writer.readAllStandardError()).trimmed();
    if (writer.exitStatus() != QProcess::NormalExit) {
        *reason = QStringLiteral("the spreadsheet writer crashed");
        return false;
    }
    if (writer.exitCode() != 0) {
        *reason = messages.isEmpty()
            ? QStringLiteral("the spreadsheet writer failed with code %1").arg(writer.exitCode())
            : messages;
        return false;
    }

    QFile workbook(workbookPath);
    if (!workbook.open(QIODevice::ReadOnly)) {
        *reason = workbook.errorString();
        return false;
    }
    const QByteArray bytes = workbook.readAll();
    workbook.close();
    if (bytes.isEmpty()) {
        *reason = QStringLiteral("the spreadsheet writer wrote an empty workbook");
        return false;
    }
    if (device->write(bytes) != bytes.size()) {
        *reason = device->errorString();
        return false;
    }
    return true;
}

QString ReportSpreadsheet::writerPath()
{
    const QString fromEnvironment = qEnvironmentVariable("QUELDA_SHEET_WRITER");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/quelda-sheetwriter");
}

int ReportSpreadsheet::writerTimeout()
{
    return s_sheetWriterTimeout;
}

void ReportSpreadsheet::setWriterTimeout(int milliseconds)
{
    s_sheetWriterTimeout = milliseconds;
}
