#pragma once

#include "interchange/abstractdeviceio.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

// The base of every report generator. Its identity comes from the class
// information of the concrete class ("Title", "Description", "Icon",
// "Keywords"); the report's options are properties of the subclasses, with
// "<property>_FieldGroup" class information naming the group of an option.
// The output is a PDF or an OpenDocument text file, as format says; the file
// name always carries the extension of that format. GUI thread only.
class AbstractReportGenerator : public AbstractDeviceIO
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    ~AbstractReportGenerator() override;

    enum Format { PdfFormat = 0, OpenDocumentFormat = 1 };
    Q_ENUM(Format)

    // Changing the format gives a file name that is already set the new
    // format's extension.
    Q_PROPERTY(Format format READ format WRITE setFormat NOTIFY formatChanged)
    void setFormat(Format value);
    Format format() const { return m_format; }

    // The class information "Title"; "Report" when the class has none.
    Q_PROPERTY(QString name READ name CONSTANT)
    QString name() const;

    // The class information "Description"; empty when the class has none.
    Q_PROPERTY(QString description READ description CONSTANT)
    QString description() const;

    // "odt" for OpenDocumentFormat, else "pdf".
    QString fileNameExtension() const override;

signals:
    void formatChanged();

protected:
    explicit AbstractReportGenerator(QObject *parent = nullptr);

private:
    QString classInfo(const char *name) const;

    Format m_format = PdfFormat;
};
