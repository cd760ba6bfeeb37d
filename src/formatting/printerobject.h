#pragma once

#include <QObject>
#include <QPrinter>
#include <QtQml/qqmlregistration.h>

// A printer that QML can create and hand to the print layouts: a QPrinter
// that is also a QObject. Output format and file name follow QPrinter.
class PrinterObject : public QObject, public QPrinter
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit PrinterObject(QObject *parent = nullptr);
    ~PrinterObject() override;

    Q_PROPERTY(QString outputFileName READ outputFileName WRITE setOutputFileName NOTIFY
            outputFileNameChanged)
    void setOutputFileName(const QString &fileName);
    QString outputFileName() const { return QPrinter::outputFileName(); }

    // True while output goes to a PDF file instead of a print device.
    Q_PROPERTY(bool pdfOutput READ isPdfOutput NOTIFY outputFileNameChanged)
    bool isPdfOutput() const { return outputFormat() == QPrinter::PdfFormat; }

signals:
    void outputFileNameChanged();
};
