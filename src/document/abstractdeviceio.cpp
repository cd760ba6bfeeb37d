/*
 * Keeps the file name and the document that a reading or writing device works on, and signals when
 * either is set anew. An incoming name is trimmed, given the device's extension and, for a device
 * that creates its file, sanitised, in that order, before it is stored. Subclasses steer this
 * through the virtual extension and createsFile() hooks.
 */
#include "document/abstractdeviceio.h"

#include "core/errorreport.h"
#include "core/progressreport.h"
#include "core/utilsfile.h"
#include "document/queldadocument.h"

#include <QDir>
#include <QFileInfo>

AbstractDeviceIO::AbstractDeviceIO(QObject *parent)
    : QObject(parent)
    , m_errorReport(new ErrorReport(this))
{
    m_progressReport = new ProgressReport(this);
}

AbstractDeviceIO::~AbstractDeviceIO()
{
    m_document = nullptr;
}

void AbstractDeviceIO::setFileName(const QString &value)
{
    const QString trimmed = value.trimmed();
    if (trimmed == m_fileName || trimmed.isEmpty())
        return;

    const QString polished = polishFileName(trimmed);
    m_fileName = createsFile() ? Utils::File::sanitiseFileName(polished) : polished;
    emit fileNameChanged();
}

void AbstractDeviceIO::setDocument(QueldaDocument *value)
{
    if (m_document == value)
        return;

    m_document = value;
    emit documentChanged();
}

void AbstractDeviceIO::resetDocument()
{
    // Also runs after the document was destroyed, when the pointer is
    // already null: nothing to announce then.
    if (m_document.isNull())
        return;

    m_document = nullptr;
    emit documentChanged();
}

QString AbstractDeviceIO::polishFileName(const QString &fileName) const
{
    const QString ext = fileNameExtension();
    if (ext.isEmpty())
        return fileName;

    const QFileInfo fi(fileName);
    // Only the suffix is lower-cased, so a subclass must return its extension in lower case for
    // "A.PDF" to match "pdf".
    if (fi.suffix().toLower() == ext)
        return fileName;

    // completeBaseName() drops just the last suffix: "notes.v2.txt" with extension "pdf" ends in
    // "notes.v2.pdf".
    return fi.absoluteDir().absoluteFilePath(fi.completeBaseName() + QLatin1Char('.') + ext);
}

#include "moc_abstractdeviceio.cpp"
