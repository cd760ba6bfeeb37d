// Writes one worksheet as an .xlsx workbook. The reports run this program
// rather than linking the workbook library, whose bundled ZIP code clashes
// with the one the program uses.
//
// Usage: quelda-sheetwriter <output.xlsx>, with the sheet as JSON on
// standard input:
//   { "cells": [[row, column, text, format], ...],
//     "rows": [[row, height], ...], "columns": [[column, width], ...] }
// Rows and columns count from 1; format is one of "header", "indented",
// "centred", "wrapped" or empty. Exits 0 when the workbook was written;
// otherwise non-zero with the reason on standard error.

#include "core/xmlcharacters.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <xlsxwriter.h>

#include <cstdio>

namespace {

// The longest text a cell may hold, in characters.
constexpr int MaxCellLength = 32767;

int fail(const QString &message)
{
    std::fputs(message.toLocal8Bit().constData(), stderr);
    std::fputc('\n', stderr);
    return 1;
}

int failLxw(lxw_error error)
{
    return fail(QString::fromLatin1(lxw_strerror(error)));
}

// Cuts after MaxCellLength characters without splitting a surrogate pair.
QString cutCellText(const QString &text)
{
    if (text.size() <= MaxCellLength)
        return text;
    int units = 0;
    int characters = 0;
    while (units < text.size() && characters < MaxCellLength) {
        units += text.at(units).isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
        ++characters;
    }
    return text.left(units);
}

// Rows and columns beyond the format's limits are refused: the library's narrower index
// types would wrap them onto other cells.
bool validRow(int row)
{
    return row >= 1 && row <= LXW_ROW_MAX;
}

bool validColumn(int column)
{
    return column >= 1 && column <= LXW_COL_MAX;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2)
        return fail(QStringLiteral("usage: quelda-sheetwriter <output.xlsx>"));

    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read standard input"));
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(input.readAll(), &parseError);
    if (!json.isObject())
        return fail(QStringLiteral("invalid sheet: ") + parseError.errorString());
    const QJsonObject sheet = json.object();

    const QByteArray outputPath = QFile::encodeName(args.at(1));
    lxw_workbook *workbook = workbook_new(outputPath.constData());
    if (workbook == nullptr)
        return fail(QStringLiteral("cannot create the workbook"));
    lxw_worksheet *worksheet = workbook_add_worksheet(workbook, "Sheet1");
    if (worksheet == nullptr) {
        workbook_close(workbook);
        return fail(QStringLiteral("cannot add the worksheet"));
    }

    QHash<QString, lxw_format *> formats;
    lxw_format *header = workbook_add_format(workbook);
    format_set_bold(header);
    format_set_align(header, LXW_ALIGN_VERTICAL_CENTER);
    format_set_indent(header, 1);
    formats.insert(QStringLiteral("header"), header);
    lxw_format *indented = workbook_add_format(workbook);
    format_set_align(indented, LXW_ALIGN_VERTICAL_CENTER);
    format_set_indent(indented, 1);
    formats.insert(QStringLiteral("indented"), indented);
    lxw_format *centred = workbook_add_format(workbook);
    format_set_align(centred, LXW_ALIGN_CENTER);
    format_set_align(centred, LXW_ALIGN_VERTICAL_CENTER);
    formats.insert(QStringLiteral("centred"), centred);
    lxw_format *wrapped = workbook_add_format(workbook);
    format_set_align(wrapped, LXW_ALIGN_VERTICAL_CENTER);
    format_set_text_wrap(wrapped);
    formats.insert(QStringLiteral("wrapped"), wrapped);

    lxw_error error = LXW_NO_ERROR;
    const QJsonArray cells = sheet.value(QStringLiteral("cells")).toArray();
    for (const QJsonValue &item : cells) {
        const QJsonArray cell = item.toArray();
        const int row = cell.at(0).toInt();
        const int column = cell.at(1).toInt();
        if (!validRow(row) || !validColumn(column)) {
            workbook_close(workbook);
            return failLxw(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
        }
        // The workbook is XML: characters it forbids would leave it unreadable.
        const QByteArray text = xmlWellFormedText(cutCellText(cell.at(2).toString())).toUtf8();
        lxw_format *format = formats.value(cell.at(3).toString());
        error = worksheet_write_string(worksheet, lxw_row_t(row - 1), lxw_col_t(column - 1),
            text.constData(), format);
        if (error != LXW_NO_ERROR) {
            workbook_close(workbook);
            return failLxw(error);
        }
    }

    const QJsonArray rows = sheet.value(QStringLiteral("rows")).toArray();
    for (const QJsonValue &item : rows) {
        const QJsonArray row = item.toArray();
        const int index = row.at(0).toInt();
        error = !validRow(index)
            ? LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE
            : worksheet_set_row(worksheet, lxw_row_t(index - 1), row.at(1).toDouble(), nullptr);
        if (error != LXW_NO_ERROR) {
            workbook_close(workbook);
            return failLxw(error);
        }
    }

    const QJsonArray columns = sheet.value(QStringLiteral("columns")).toArray();
    for (const QJsonValue &item : columns) {
        const QJsonArray column = item.toArray();
        const int index = column.at(0).toInt();
        error = !validColumn(index) ? LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE
                                    : worksheet_set_column(worksheet, lxw_col_t(index - 1),
                                        lxw_col_t(index - 1), column.at(1).toDouble(), nullptr);
        if (error != LXW_NO_ERROR) {
            workbook_close(workbook);
            return failLxw(error);
        }
    }

    error = workbook_close(workbook);
    if (error != LXW_NO_ERROR)
        return failLxw(error);
    return 0;
}
