// The write path of QueldaDocument: the document's JSON goes into the container's header and
// the container writes the file, in the background while auto-saving.

#include "document/queldadocument.h"

#include "core/errorreport.h"
#include "core/progressreport.h"
#include "document/filelocker.h"
#include "document/filemodificationtracker.h"

#include <QJsonDocument>

void QueldaDocument::save()
{
    if (m_readOnly || m_fileName.isEmpty())
        return;
    saveAs(m_fileName);
}

void QueldaDocument::saveAs(const QString &fileName)
{
    const QString name = fileName.trimmed();
    m_errorReport->clear();
    if (name.isEmpty()) {
        m_errorReport->setErrorMessage(tr("File name cannot be empty"));
        return;
    }

    m_progressReport->start();
    emit aboutToSave();

    const QJsonObject json = QObjectSerializer::toJson(this);
    m_container.setHeader(QJsonDocument(json).toJson(QJsonDocument::Indented));
    const bool encipherHeader = !m_collaborators.isEmpty();

    if (m_autoSaving) {
        // A newer background save supersedes a pending one, which then never reports.
        delete m_backgroundSaveContext;
        auto *context = new QObject(this);
        m_backgroundSaveContext = context;
        connect(&m_container, &DocumentFileSystem::saveFinished, context, [this, context](bool ok) {
            context->deleteLater();
            onBackgroundSaveFinished(ok);
        });
        writeContainer(name, encipherHeader);
        if (m_modified) {
            m_modified = false;
            emit modifiedChanged();
        }
        return;
    }

    if (writeContainer(name, encipherHeader)) {
        if (name != m_fileName) {
            setFileName(name);
            m_fileLocker->setFilePath(name);
        }
        setCreatedOnThisComputer(true);
        emit justSaved();
        if (m_modified) {
            m_modified = false;
            emit modifiedChanged();
        }
        m_progressReport->finish();
        setReadOnly(false);
    } else {
        m_errorReport->setErrorMessage(
            tr("Couldn't save document ") + QLatin1Char('"') + name + QLatin1Char('"'));
        emit justSaved();
        m_progressReport->finish();
    }
}

bool QueldaDocument::writeContainer(const QString &fileName, bool encipherHeader)
{
    const auto mode = m_autoSaving ? DocumentFileSystem::AsyncSave : DocumentFileSystem::SyncSave;
    const bool result = m_container.save(fileName, encipherHeader, mode);

    // A background save that started resumes the tracker when it reports saveFinished();
    // anything else has written all it will write by now.
    if (m_fileModificationTracker && (mode == DocumentFileSystem::SyncSave || !result))
        m_fileModificationTracker->resumeTracking();
    return result;
}

void QueldaDocument::onBackgroundSaveFinished(bool success)
{
    if (!success) {
        m_errorReport->setErrorMessage(tr("Auto Save Failed."));
        if (!m_modified) {
            m_modified = true;
            emit modifiedChanged();
        }
    }
    emit justSaved();
    m_progressReport->finish();
}
