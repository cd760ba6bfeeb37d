#pragma once

#include "core/utilsobjectconfig.h"
#include "document/abstractdeviceio.h"

#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QIODevice;
class QTextStream;

// The base of every exporter. Its identity comes from the class information
// of the concrete class ("Format" as "<category>/<name>", "NameFilters",
// "Description", "Icon"), its options are the writable, stored and designable
// properties of the subclasses, described for the export form by
// "<property>_Field..." class information.
//
// An exporter serves one export: write() opens the target, runs doExport()
// and then hands the exporter to the garbage collector, whatever the outcome.
// A file is written through QSaveFile and replaced only when the whole export
// succeeded, so a failed export leaves an existing file as it was.
// GUI thread only.
class AbstractExporter : public AbstractDeviceIO
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    ~AbstractExporter() override;

    enum Target { FileTarget = 0, ClipboardTarget = 1 };
    Q_ENUM(Target)

    // The class information "Format", e.g. "Screenplay/Final Draft".
    Q_PROPERTY(QString format READ format CONSTANT)
    QString format() const;

    // The part of format after its last "/" ("Final Draft").
    Q_PROPERTY(QString formatName READ formatName CONSTANT)
    QString formatName() const;

    Q_PROPERTY(QString nameFilters READ nameFilters CONSTANT)
    QString nameFilters() const;

    Q_PROPERTY(bool canCopyToClipboard READ canCopyToClipboard CONSTANT)
    Q_PROPERTY(bool requiresConfiguration READ requiresConfiguration CONSTANT)

    // True when the exporter writes PDF files.
    Q_PROPERTY(bool pdfFormat READ isPdfFormat CONSTANT)
    bool isPdfFormat() const { return fileNameExtension() == QStringLiteral("pdf"); }

    virtual bool canCopyToClipboard() const { return false; }
    virtual bool requiresConfiguration() const { return false; }

    // Exports to the file named by fileName or to the clipboard; false, with
    // a message in the error report, when the export failed. The exporter is
    // deleted on a later turn of the event loop in either case.
    Q_INVOKABLE bool write(AbstractExporter::Target target);
    Q_INVOKABLE bool write() { return write(FileTarget); }

    // Disposes of an exporter that will not be written.
    Q_INVOKABLE void discard();

    // The option form: one field per writable, stored and designable property
    // declared by a class derived from this one.
    Q_INVOKABLE Utils::ObjectConfig configuration() const;

    // The option of that name; invalid when there is no such property.
    Q_INVOKABLE QVariant getConfigurationValue(const QString &name) const;
    // Writes the option after converting the value to its type; false when
    // there is no such property or the write is refused.
    Q_INVOKABLE bool setConfigurationValue(const QString &name, const QVariant &value);

signals:
    // Emitted from the destructor, while the exporter is still whole.
    void aboutToDelete(AbstractExporter *exporter);

protected:
    explicit AbstractExporter(QObject *parent = nullptr);

    // Writes the export to an open, write-only device; false after reporting
    // the reason in the error report.
    virtual bool doExport(QIODevice *device) = 0;

    // Flushes the stream; when anything could not be written, reports it and
    // returns false.
    bool finishWriting(QTextStream &stream);
    // Writes the text as UTF-8 and finishes as above.
    bool writeText(QIODevice *device, const QString &text);

private:
    QString classInfo(const char *name) const;
};
