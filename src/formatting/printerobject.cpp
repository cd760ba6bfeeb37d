/*
 * Hands a changed file name to QPrinter before emitting the signal, which also serves pdfOutput
 * because the name can change the output format.
 */
#include "formatting/printerobject.h"

PrinterObject::PrinterObject(QObject *parent)
    : QObject(parent)
    , QPrinter(QPrinter::HighResolution)
{
}

PrinterObject::~PrinterObject() = default;

void PrinterObject::setOutputFileName(const QString &fileName)
{
    if (QPrinter::outputFileName() == fileName)
        return;
    QPrinter::setOutputFileName(fileName);
    emit outputFileNameChanged();
}

#include "moc_printerobject.cpp"
