/*
 * Runs an export from target to result: write() picks an in-memory buffer or a save file, passes
 * it to the subclass's doExport() as a plain device, then publishes what was written. Subclasses
 * that produce text can go through writeText() or finishWriting(), which turn a stream failure
 * into an error message and a false result. The option functions hand over to shared property
 * helpers, and the descriptive getters read class information from the concrete class.
 */
#include "document/abstractexporter.h"

#include "core/errorreport.h"
#include "core/garbagecollector.h"
#include "core/progressreport.h"
#include "core/utilsclipboard.h"
#include "core/utilsobject.h"
#include "document/deferreddelete.h"

#include <QBuffer>
#include <QSaveFile>
#include <QTextStream>

#include <memory>

AbstractExporter::AbstractExporter(QObject *parent)
    : AbstractDeviceIO(parent)
{
}

AbstractExporter::~AbstractExporter()
{
    // Subclass destructors have already run here, so a directly connected receiver can use only
    // what this class and its bases hold.
    emit aboutToDelete(this);
}

QString AbstractExporter::classInfo(const char *name) const
{
    const QMetaObject *mo = metaObject();
    // metaObject() is virtual, so the lookup starts at the concrete class; a missing key gives -1
    // and an empty string.
    const int index = mo->indexOfClassInfo(name);
    return index < 0 ? QString() : QString::fromLatin1(mo->classInfo(index).value());
}

QString AbstractExporter::format() const
{
    return classInfo("Format");
}

QString AbstractExporter::formatName() const
{
    const QString value = format();
    // Without a "/" lastIndexOf() gives -1, so mid(0) returns the whole format.
    return value.mid(value.lastIndexOf(QLatin1Char('/')) + 1);
}

QString AbstractExporter::nameFilters() const
{
    return classInfo("NameFilters");
}

bool AbstractExporter::write(AbstractExporter::Target target)
{
    // Stands before the first return, so an export refused early disposes of the exporter too.
    DeferredDelete deferredDelete(this);

    error()->clear();

    std::unique_ptr<QBuffer> buffer;
    std::unique_ptr<QSaveFile> file;
    // Borrowed from whichever of the two owners above is filled; it must not be deleted or used
    // after them.
    QIODevice *device = nullptr;

    if (target == ClipboardTarget) {
        if (!canCopyToClipboard()) {
            error()->setErrorMessage(tr("Export to clipboard is not supported."));
            return false;
        }
        buffer = std::make_unique<QBuffer>();
        if (!buffer->open(QIODevice::WriteOnly)) {
            error()->setErrorMessage(tr("Could not open clipboard for writing!."));
            return false;
        }
        device = buffer.get();
    } else {
        if (fileName().isEmpty()) {
            error()->setErrorMessage(tr("Cannot export to an empty file."));
            return false;
        }
        if (document() == nullptr) {
            error()->setErrorMessage(tr("No document available to export."));
            return false;
        }
        file = std::make_unique<QSaveFile>(fileName());
        if (!file->open(QIODevice::WriteOnly)) {
            error()->setErrorMessage(tr("Could not open file '%1' for writing.").arg(fileName()));
            return false;
        }
        device = file.get();
    }

    progress()->setProgressText(tr("Generating \"%1\"").arg(format()));
    progress()->start();
    bool success = doExport(device);
    progress()->finish();

    if (target == ClipboardTarget) {
        // The bytes are decoded as UTF-8, so an exporter that allows the clipboard has to write
        // UTF-8 text.
        Utils::Clipboard::set(QString::fromUtf8(buffer->data()));
        buffer->close();
        return success;
    }

    // Without a commit the temporary file is dropped and an existing file
    // stays as it was.
    if (success && !file->commit()) {
        error()->setErrorMessage(
            tr("Could not write file '%1' (%2).").arg(fileName(), file->errorString()));
        success = false;
    }
    return success;
}

void AbstractExporter::discard()
{
    GarbageCollector::instance()->add(this);
}

Utils::ObjectConfig AbstractExporter::configuration() const
{
    // The meta-object passed marks the base class whose own properties stay out of the form.
    return Utils::Object::configuration(this, &AbstractExporter::staticMetaObject);
}

QVariant AbstractExporter::getConfigurationValue(const QString &name) const
{
    return Utils::configurationValue(this, name);
}

bool AbstractExporter::setConfigurationValue(const QString &name, const QVariant &value)
{
    return Utils::setConfigurationValue(this, name, value);
}

bool AbstractExporter::finishWriting(QTextStream &stream)
{
    // QTextStream buffers its output, so a failed device write may show in status() only after
    // this flush.
    stream.flush();
    if (stream.status() == QTextStream::Ok)
        return true;

    const QIODevice *device = stream.device();
    // A stream that works on a string has no device, which leaves the reason empty.
    const QString reason = device != nullptr ? device->errorString() : QString();
    error()->setErrorMessage(tr("Could not write the export (%1).").arg(reason));
    return false;
}

bool AbstractExporter::writeText(QIODevice *device, const QString &text)
{
    QTextStream stream(device);
    stream.setEncoding(QStringConverter::Utf8);
    stream << text;
    return finishWriting(stream);
}

#include "moc_abstractexporter.cpp"
