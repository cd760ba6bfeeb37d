#include "document/queldadocument.h"

#include "core/filelocker.h"
#include "core/notification.h"

// The lock of the open file was deleted or replaced under this run, and another run holds it
// now: that run has the file open and saves into it, so each run's saves would overwrite the
// other's. The file is left to the other run, and the work open here becomes a document never
// saved: the vault goes on copying it (and offers it back should this run end unsettled), the
// window asks about it before it goes, and a save asks for a name of its own.
void QueldaDocument::onLockTakenByAnotherRun()
{
    if (m_fileName.isEmpty())
        return;
    const QString fileName = m_fileName;
    // Nothing more of this run's goes into the file, nor does a save of it that reports later
    // give the document its name back.
    const QString target = openFileTarget();
    m_container.dropPendingSaves(target);
    const bool savesDropped = m_pendingSaves.removeIf([&target](const PendingSave &save) {
        return save.target == target;
    }) > 0;
    // A save under way when the file was taken is not written into it: it failed.
    if (savesDropped) {
        setSaveFailed(true);
        if (!isSaving())
            emit savingChanged();
    }
    m_fileLocker->setFilePath(QString());
    m_fileName.clear();
    emit fileNameChanged();
    // Copied again as the unsaved document it is now, whether or not the writer changes it.
    emit documentChanged();
    Notification::post(this, tr("Another Quelda instance took over this document."),
        tr("The lock file of '%1' was deleted or replaced, and another Quelda instance has "
           "opened the document since. So that neither overwrites the other's saves, this "
           "window no longer saves into that file: its work is kept here as an unsaved "
           "document. Use Save As to keep it under a name of its own.")
            .arg(fileName));
}
