// The write path of QueldaDocument: the checks on a name to save under, the backup copy of the
// previous file, the document's JSON (with its meta block) in the container's header, and the
// container's write, the copy and the write in the background while auto-saving or when asked.

#include "document/queldadocument.h"

#include "core/applicationservices.h"
#include "core/errorreport.h"
#include "core/progressreport.h"
#include "core/utilsfile.h"
#include "core/utilsmousecursor.h"
#include "core/filelocker.h"
#include "core/filesystemlook.h"
#include "core/pendingedit.h"
#include "document/filemodificationtracker.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSet>
#include <QSysInfo>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>
#include <vector>

namespace {

const QString documentSaveSuffix = QStringLiteral("quelda");
// What the loader keys its migrations on; it does not follow the program's version.
const QString documentSaveFormatVersion = QStringLiteral("0.9.9");
// How long a save waits for the folder it saves into to answer its checks.
constexpr int folderAnswerWait = 3000;
// How long of that a save in the background holds the window: a folder that answers later
// is saved into once it answers, the window answering meanwhile.
constexpr int folderMomentWait = 100;

// Shows the wait cursor for the lifetime of the object.
class DocumentSaveWaitCursor
{
public:
    DocumentSaveWaitCursor() { Utils::MouseCursor::setShape(Qt::WaitCursor); }
    ~DocumentSaveWaitCursor() { Utils::MouseCursor::unsetShape(); }
    DocumentSaveWaitCursor(const DocumentSaveWaitCursor &) = delete;
    DocumentSaveWaitCursor &operator=(const DocumentSaveWaitCursor &) = delete;
};

// The message of a failure followed by the reason the system or the container gave, if any.
QString withReason(const QString &message, const QString &separator, const QString &reason)
{
    return reason.isEmpty() ? message : message + separator + reason;
}

// What a folder says of a save into it (see lookAtSaveFolder()).
enum SaveFolderAnswer { FolderWritable, FileNotWritable, FolderNotWritable };

} // namespace

// A look that a folder that stalls holds, for a thread other than the window's.
QueldaDocument::SaveFolderLook QueldaDocument::lookAtSaveFolder(
    const QString &name, const QString &folder)
{
    QueldaDocument::SaveFolderLook look;
    look.name = name;
    const QFileInfo info(name);
    if (info.exists() && !info.isWritable()) {
        look.answer = FileNotWritable;
        return look;
    }
    QFile probe(QDir(folder).absoluteFilePath(QStringLiteral("quelda_tmp_")
        + QString::number(QDateTime::currentMSecsSinceEpoch()) + QStringLiteral(".dat")));
    if (!probe.open(QIODevice::WriteOnly)) {
        look.answer = FolderNotWritable;
        return look;
    }
    probe.close();
    probe.remove();
    const QString canonical = info.canonicalFilePath();
    look.target = canonical.isEmpty()
        ? QDir(QDir(folder).canonicalPath()).filePath(info.fileName())
        : canonical;
    return look;
}

namespace {

QString folderNotAnswering(const QString &folder, bool still)
{
    const QString text = still
        ? QueldaDocument::tr("The folder '%1' still does not answer, so the document was not "
                             "saved. Please try again once the folder can be reached.")
        : QueldaDocument::tr("The folder '%1' does not answer, so the document was not saved. "
                             "Please try again once the folder can be reached.");
    return text.arg(QDir::toNativeSeparators(folder));
}

QString documentSaveFailure(const QString &fileName)
{
    return QueldaDocument::tr("Couldn't save document ") + QLatin1Char('"') + fileName
        + QLatin1Char('"');
}

// The program's version with an odd third part lowered by one, so development builds
// (3.2.1) record the release they lead to (3.2.0).
QString documentSaveCreatedWith()
{
    QList<int> parts = ApplicationServices::version().segments();
    if (parts.size() >= 3 && parts.at(2) % 2 != 0)
        parts[2] -= 1;
    return QVersionNumber(parts).toString();
}

QJsonObject documentSaveMeta()
{
    QJsonObject system;
    system.insert(QStringLiteral("machineHostName"), QSysInfo::machineHostName());
    system.insert(QStringLiteral("machineUniqueId"),
        QString::fromLatin1(QSysInfo::machineUniqueId()));
    system.insert(QStringLiteral("prettyProductName"), QSysInfo::prettyProductName());
    system.insert(QStringLiteral("productType"), QSysInfo::productType());
    system.insert(QStringLiteral("productVersion"), QSysInfo::productVersion());

    QJsonObject installation;
    installation.insert(QStringLiteral("id"), ApplicationServices::installationId());
    installation.insert(QStringLiteral("since"),
        double(ApplicationServices::installationTimestamp().toMSecsSinceEpoch()));
    installation.insert(QStringLiteral("launchCount"), ApplicationServices::launchCounter());

    QJsonObject meta;
    meta.insert(QStringLiteral("appName"), QCoreApplication::applicationName());
    meta.insert(QStringLiteral("orgName"), QCoreApplication::organizationName());
    meta.insert(QStringLiteral("orgDomain"), QCoreApplication::organizationDomain());
    meta.insert(QStringLiteral("appVersion"), documentSaveFormatVersion);
    meta.insert(QStringLiteral("createdWith"), documentSaveCreatedWith());
    meta.insert(QStringLiteral("system"), system);
    meta.insert(QStringLiteral("installation"), installation);
    return meta;
}

} // namespace

QString QueldaDocument::polishFileName(const QString &fileName)
{
    const QString name = fileName.trimmed();
    if (name.isEmpty())
        return name;

    const QFileInfo info(name);
    if (info.isDir()) {
        // A name made from the time never replaces a file made in the same second.
        const QString stem = info.absolutePath() + QStringLiteral("/Screenplay-")
            + QString::number(QDateTime::currentSecsSinceEpoch());
        QString made = stem + QLatin1Char('.') + documentSaveSuffix;
        for (int number = 2; QFileInfo::exists(made); ++number)
            made = stem + QLatin1Char(' ') + QString::number(number) + QLatin1Char('.')
                + documentSaveSuffix;
        return made;
    }
    if (info.suffix() == documentSaveSuffix)
        return name;
    return name + QLatin1Char('.') + documentSaveSuffix;
}

bool QueldaDocument::runSaveSanityChecks(const QString &fileName)
{
    return runSaveSanityChecks(fileName, nullptr);
}

bool QueldaDocument::runSaveSanityChecks(const QString &fileName, QString *target)
{
    const QString name = fileName.trimmed();
    if (name.isEmpty()) {
        m_errorReport->setErrorMessage(tr("File name cannot be empty"));
        return false;
    }

    QSet<QChar> removed;
    if (Utils::File::sanitiseFileName(name, &removed) != name || !removed.isEmpty()) {
        if (removed.isEmpty()) {
            m_errorReport->setErrorMessage(tr("File name contains invalid characters."));
        } else {
            // Name the first in the name's own order, so the message does not vary.
            QChar shown = *removed.constBegin();
            for (const QChar ch : name) {
                if (removed.contains(ch)) {
                    shown = ch;
                    break;
                }
            }
            m_errorReport->setErrorMessage(
                tr("File name cannot contain special character '%1'").arg(shown));
        }
        return false;
    }

    // Asked on a thread of its own, and waited for only a while: a folder that stalls (a
    // network or FUSE folder whose server hangs) must not hold the window, and the save after
    // these checks goes to that folder only when it has just answered. A save in the background
    // has had its answer already (awaitSaveFolder()).
    const QString folderPath = QFileInfo(name).absolutePath();
    SaveFolderLook look = m_folderAnswer;
    if (folderPath != m_answeredFolder || look.name != name) {
        const std::optional<SaveFolderLook> found = FileSystemLook::findAwhile(
            folderPath, [name](const QString &folder) { return lookAtSaveFolder(name, folder); },
            folderAnswerWait);
        if (!found) {
            m_errorReport->setErrorMessage(folderNotAnswering(folderPath, false));
            return false;
        }
        look = *found;
    }
    if (look.answer == FileNotWritable) {
        m_errorReport->setErrorMessage(tr("Cannot open '%1' for writing.").arg(name));
        return false;
    }
    if (look.answer == FolderNotWritable) {
        m_errorReport->setErrorMessage(tr("Cannot write into folder '%1'").arg(folderPath));
        return false;
    }

    if (m_locked && !m_isCreatedOnThisComputer) {
        m_errorReport->setErrorMessage(tr("Cannot write into '%1' because it is locked").arg(name));
        return false;
    }
    if (target)
        *target = look.target;
    return true;
}

void QueldaDocument::save()
{
    saveFile(m_autoSaving, false);
}

void QueldaDocument::saveInBackground()
{
    saveFile(true, false);
}

void QueldaDocument::saveAsInBackground(const QString &fileName)
{
    const auto answerKept
        = qScopeGuard([this, kept = m_answeredFolder] { m_answeredFolder = kept; });
    if (awaitSaveFolder(fileName, [this, fileName] { saveAsInBackground(fileName); }))
        return;
    const bool wasInBackground = std::exchange(m_savingInBackground, true);
    saveAs(fileName);
    m_savingInBackground = wasInBackground;
}

struct QueldaDocument::SaveFolderWait
{
    explicit SaveFolderWait(QObject *receiver)
        : look(receiver)
    {
    }

    FileSystemLook look;
    // The saves to go on with once the folder answers: none while nobody waits.
    std::vector<std::function<void()>> saves;
    // Counts the times saves began to wait, for the give-up of each.
    quint64 waits = 0;
    SaveFolderLook answer;
};

bool QueldaDocument::awaitSaveFolder(const QString &fileName, const std::function<void()> &save)
{
    const QString name = fileName.trimmed();
    if (name.isEmpty())
        return false;
    const QString folder = QFileInfo(name).absolutePath();
    if (folder == m_answeredFolder)
        return false;
    std::shared_ptr<SaveFolderWait> &wait = m_saveFolderWaits[folder];
    if (!wait)
        wait = std::make_shared<SaveFolderWait>(this);
    // The document may be another by the time the folder answers: its saves are not this one's.
    const QString savingName = savingFileName();
    const QString savingId = savingDocumentId();
    const std::function<void()> thisDocumentsSave = [this, save, savingName, savingId] {
        if (savingFileName() == savingName && savingDocumentId() == savingId)
            save();
    };
    if (!wait->saves.empty()) {
        wait->saves.push_back(thisDocumentsSave);
        return true;
    }
    const std::weak_ptr<SaveFolderWait> waiting = wait;
    const FileSystemLook::Outcome outcome = wait->look.startAwhile(
        folder, [name](const QString &lookedAt) { return lookAtSaveFolder(name, lookedAt); },
        [this, folder, waiting](const SaveFolderLook &answer) {
            if (const std::shared_ptr<SaveFolderWait> wait = waiting.lock())
                wait->answer = answer;
            onSaveFolderAnswered(folder, answer);
        },
        folderMomentWait);
    if (outcome == FileSystemLook::Answered) {
        m_answeredFolder = folder;
        m_folderAnswer = wait->answer;
        return false;
    }
    if (outcome == FileSystemLook::NotStarted) {
        // The earlier look is still out: asking again would only leave one more thread there.
        m_errorReport->setErrorMessage(folderNotAnswering(folder, true));
        setSaveFailed(true);
        return true;
    }
    wait->saves.push_back(thisDocumentsSave);
    const quint64 waitNumber = ++wait->waits;
    if (m_savesAwaitingFolder++ == 0 && m_pendingSaves.isEmpty())
        emit savingChanged();
    QTimer::singleShot(folderAnswerWait - folderMomentWait, this,
        [this, folder, waitNumber] { giveUpSavesAwaitingFolder(folder, waitNumber); });
    return true;
}

void QueldaDocument::onSaveFolderAnswered(const QString &folder, const SaveFolderLook &answer)
{
    const auto found = m_saveFolderWaits.find(folder);
    if (found == m_saveFolderWaits.end() || found->second->saves.empty())
        return;
    const std::vector<std::function<void()>> saves = std::exchange(found->second->saves, {});
    const QString answeredBefore = std::exchange(m_answeredFolder, folder);
    const SaveFolderLook answerBefore = std::exchange(m_folderAnswer, answer);
    // Still counted as waiting, so that the document stays saving while they begin.
    for (const std::function<void()> &save : saves)
        save();
    m_answeredFolder = answeredBefore;
    m_folderAnswer = answerBefore;
    --m_savesAwaitingFolder;
    if (!isSaving())
        emit savingChanged();
}

void QueldaDocument::giveUpSavesAwaitingFolder(const QString &folder, quint64 wait)
{
    const auto found = m_saveFolderWaits.find(folder);
    if (found == m_saveFolderWaits.end() || found->second->waits != wait
        || found->second->saves.empty())
        return;
    found->second->saves.clear();
    --m_savesAwaitingFolder;
    m_errorReport->setErrorMessage(folderNotAnswering(folder, false));
    setSaveFailed(true);
    if (!isSaving())
        emit savingChanged();
}

QString QueldaDocument::savingFileName() const
{
    return m_pendingSaves.isEmpty() ? m_fileName : m_pendingSaves.constLast().fileName;
}

QString QueldaDocument::savingDocumentId() const
{
    return m_pendingSaves.isEmpty() ? m_documentId : m_pendingSaves.constLast().documentId;
}

void QueldaDocument::setSaveFailed(bool value)
{
    if (m_saveFailed == value)
        return;
    m_saveFailed = value;
    emit saveFailedChanged();
}

void QueldaDocument::saveFile(bool inBackground, bool keepBackup)
{
    const DocumentSaveWaitCursor waitCursor;
    // Text still in a field the writer is in belongs in the file.
    PendingEdits::writeBackAll();
    if (m_readOnly)
        return;
    // A save under another name still under way names the file that this save is for.
    const QString fileName = savingFileName();
    const auto answerKept
        = qScopeGuard([this, kept = m_answeredFolder] { m_answeredFolder = kept; });
    if (inBackground
        && awaitSaveFolder(fileName, [this, keepBackup] { saveFile(true, keepBackup); }))
        return;
    if (!runSaveSanityChecks(fileName)) {
        setSaveFailed(true);
        return;
    }
    // A copy that cannot be made does not stop the save, but the user learns of it. A save
    // in the background may replace the file before its copy is taken, from a second name of
    // the file as it was or the file held open; where neither can be, the copy comes first.
    bool backupFailed = false;
    if (QFileInfo(fileName).isFile()) {
        const bool backupStarted = inBackground && takeBackupCopyInBackground(fileName, keepBackup);
        backupFailed = !backupStarted && !takeBackupCopy(fileName, keepBackup);
    }
    const bool wasInBackground = std::exchange(m_savingInBackground, inBackground);
    saveAs(fileName);
    m_savingInBackground = wasInBackground;
    if (backupFailed)
        warnOfMissingBackup(fileName);
}

void QueldaDocument::saveAs(const QString &fileName)
{
    const DocumentSaveWaitCursor waitCursor;
    PendingEdits::writeBackAll();
    // An empty name stays empty, for the checks to refuse, rather than become "untitled".
    const QString polished = polishFileName(fileName);
    const QString name = polished.isEmpty() ? polished : Utils::File::sanitiseFileName(polished);
    m_errorReport->clear();
    // Saves of one file keep their order, however the file is spelled: they are told apart by
    // the file itself.
    QString target;
    if (!runSaveSanityChecks(name, &target)) {
        setSaveFailed(true);
        return;
    }

    // Another file is locked by a lock of its own, which becomes the document's only once the
    // save has written it: until then the open file stays locked. A save of that file still
    // under way holds it already.
    std::shared_ptr<FileLocker> otherLock;
    // Asked again just before the file is replaced: another run may take it over meanwhile.
    std::function<bool()> ownsTarget;
    if (QFileInfo::exists(name)) {
        FileLocker *lock = m_fileLocker;
        if (target != m_fileLocker->filePath()) {
            for (const PendingSave &pending : std::as_const(m_pendingSaves)) {
                if (pending.target == target && pending.lock)
                    otherLock = pending.lock;
            }
            // The file of a save still to be written under its former name is locked already.
            if (!otherLock)
                otherLock = m_locksKeptForSaves.value(target);
            if (!otherLock) {
                otherLock = std::make_shared<FileLocker>();
                otherLock->setStrategy(m_fileLocker->strategy());
                otherLock->setFilePath(name);
            }
            lock = otherLock.get();
        }
        // The lock as it is now, not as a watch last saw it (a folder whose watch misses
        // changes, a change seconds old): another run may hold it since. The document then
        // lets its file go (onLockTakenByAnotherRun()).
        const QString lockFilePath = lock->lockFilePath();
        const bool wasLocked = !lock->filePath().isEmpty();
        lock->canWriteNow();
        const bool letGo = wasLocked && lock->filePath().isEmpty();
        if (!letGo && !lock->claimed() && !lock->canWrite())
            lock->claim();
        if (!lock->canWrite()) {
            // Held means another instance's lock was read; otherwise none could be written.
            const bool heldElsewhere = letGo || lock->claimed();
            const QString lockError = lock->lockFileError();
            const QJsonObject details { { QStringLiteral("revealOnDesktopRequest"),
                lockFilePath } };
            if (heldElsewhere) {
                m_errorReport->setErrorMessage(
                    tr("File '%1' is locked by another Quelda instance on this computer or "
                       "elsewhere. Please close other Quelda instances using this file, or "
                       "manually delete the lock file.")
                        .arg(name),
                    details);
            } else {
                m_errorReport->setErrorMessage(
                    withReason(documentSaveFailure(name) + QStringLiteral(": ")
                            + tr("its lock file '%1' cannot be written.").arg(lockFilePath),
                        QStringLiteral(" "), lockError),
                    details);
            }
            setSaveFailed(true);
            return;
        }
        ownsTarget = lock->ownershipCheck();
    }

    // A save in the background leaves the window to the user.
    const bool inBackground = m_autoSaving || m_savingInBackground;
    if (!inBackground)
        setBusyMessage(
            tr("Saving to ") + QFileInfo(name).completeBaseName() + QStringLiteral(" ..."));

    m_progressReport->start();
    emit aboutToSave();

    // A named document saved under another name becomes a document of its own: the two files
    // must not share the unsaved-work copies kept for each. The name and id are those the
    // document will have once the saves under way are written.
    const QString currentName = savingFileName();
    QString documentId = savingDocumentId();
    if (!currentName.isEmpty()
        && QFileInfo(currentName).absoluteFilePath() != QFileInfo(name).absoluteFilePath())
        documentId = isOpenFile(name) ? m_documentId : QUuid::createUuid().toString();

    // Compact: indentation triples the header of a long script, towards what the loader takes.
    const QString ownId = std::exchange(m_documentId, documentId);
    const QByteArray bytes = QObjectSerializer::toJsonText(this);
    m_documentId = ownId;
    m_container.setHeader(bytes);

    // A document with collaborators is never written in clear, not even on request.
    const bool encipherHeader = !m_collaborators.isEmpty();
    if (!encipherHeader
        && qEnvironmentVariable("QUELDA_SAVE_JSON").toUpper() == QStringLiteral("YES"))
        writeJsonCopy(name, bytes);

    const PendingSave save { target, name, documentId, m_changeCount, m_autoSaving,
        ++m_savesAskedFor, otherLock, headerDigest(bytes) };
    emit saveAskedFor(save.headerDigest, save.changeCount);
    // The container reports only the newest save of a file: this one takes the place of any
    // other of the same file.
    const bool wasSaving = isSaving();
    m_pendingSaves.removeIf(
        [&save](const PendingSave &other) { return other.target == save.target; });
    if (inBackground) {
        m_pendingSaves.append(save);
        if (!wasSaving)
            emit savingChanged();
        if (!writeContainer(target, encipherHeader, ownsTarget))
            onBackgroundSaveFinished(false, save.target);
        return;
    }
    if (wasSaving && !isSaving())
        emit savingChanged();

    const bool written = writeContainer(target, encipherHeader, ownsTarget);
    concludeSave(save, written, m_container.errorMessage());
    dropLocksOfFinishedSaves();
    clearBusyMessage();
}

void QueldaDocument::writeJsonCopy(const QString &fileName, const QByteArray &bytes) const
{
    const QFileInfo info(fileName);
    QSaveFile file(info.absolutePath() + QLatin1Char('/') + info.completeBaseName()
        + QStringLiteral(".json"));
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
        file.commit();
}

bool QueldaDocument::writeContainer(
    const QString &fileName, bool encipherHeader, const std::function<bool()> &ownsTarget)
{
    const auto mode = m_autoSaving || m_savingInBackground ? DocumentFileSystem::AsyncSave
                                                           : DocumentFileSystem::SyncSave;
    const bool result = m_container.save(fileName, encipherHeader, mode, ownsTarget);

    // A background save that started resumes the tracker when it reports saveFinished();
    // anything else has written all it will write by now.
    if (m_fileModificationTracker && (mode == DocumentFileSystem::SyncSave || !result))
        m_fileModificationTracker->resumeTracking();
    return result;
}

void QueldaDocument::onBackgroundSaveFinished(bool success, const QString &target)
{
    // A save that a synchronous one of the same file replaced has no report of its own.
    const auto it = std::find_if(m_pendingSaves.cbegin(), m_pendingSaves.cend(),
        [&target](const PendingSave &save) { return save.target == target; });
    if (it == m_pendingSaves.cend())
        return;
    const PendingSave save = *it;
    m_pendingSaves.erase(it);
    concludeSave(save, success, m_container.errorMessage());
    dropLocksOfFinishedSaves();
    if (!isSaving())
        emit savingChanged();
}

void QueldaDocument::keepLockForPendingSaves(const QString &newTarget)
{
    if (m_fileName.isEmpty() || m_fileLocker->filePath().isEmpty())
        return;
    const QString target = openFileTarget();
    if (target == newTarget || m_locksKeptForSaves.contains(target)
        || std::none_of(m_pendingSaves.cbegin(), m_pendingSaves.cend(),
            [&target](const PendingSave &pending) { return pending.target == target; }))
        return;
    auto kept = std::make_shared<FileLocker>();
    kept->setStrategy(m_fileLocker->strategy());
    kept->takeLockFrom(*m_fileLocker);
    m_locksKeptForSaves.insert(target, kept);
}

void QueldaDocument::dropLocksOfFinishedSaves()
{
    m_locksKeptForSaves.removeIf([this](const auto &kept) {
        return std::none_of(m_pendingSaves.cbegin(), m_pendingSaves.cend(),
            [&kept](const PendingSave &pending) { return pending.target == kept.key(); });
    });
}

void QueldaDocument::concludeSave(const PendingSave &save, bool success, const QString &reason)
{
    // Changes made since the save was asked for are in no file; nor is what a save still to
    // come holds. A newer save that succeeded already has the last word.
    const bool newerToCome = std::any_of(m_pendingSaves.cbegin(), m_pendingSaves.cend(),
        [&save](const PendingSave &other) { return other.number > save.number; });
    const bool holdsEverything = m_changeCount == save.changeCount && !newerToCome;
    const bool stale = save.number < m_newestSaved;
    if (success && stale) {
        emit justSaved();
        m_progressReport->finish();
        return;
    }
    if (success) {
        m_newestSaved = save.number;
        m_savedChangeCount = save.changeCount;
        keepLockForPendingSaves(save.target);
        if (save.lock)
            m_fileLocker->takeLockFrom(*save.lock);
        if (save.documentId != m_documentId) {
            m_documentId = save.documentId;
            emit documentIdChanged();
        }
        if (save.fileName != m_fileName)
            setFileName(save.fileName);
        m_targetedFileName = save.fileName;
        m_fileTarget = save.target;
        m_fileHeaderDigest = save.headerDigest;
        setCreatedOnThisComputer(true);
        m_lastSaveSucceeded = true;
        setSaveFailed(false);
        // Those who hear of the save find the document as saved.
        if (holdsEverything)
            clearModifiedNow();
        emit justSaved();
        m_progressReport->finish();
        setReadOnly(false);
        DocumentFileSystem::reachSaveStep(DocumentFileSystem::SaveReported);
        return;
    }

    m_errorReport->setErrorMessage(save.autoSave
            ? withReason(tr("Auto Save Failed."), QStringLiteral(" "), reason)
            : withReason(documentSaveFailure(save.fileName), QStringLiteral(": "), reason));
    m_lastSaveSucceeded = false;
    if (stale) {
        emit justSaved();
        m_progressReport->finish();
        return;
    }
    setSaveFailed(true);
    // The work is in no file: it is unsaved work until a save of it succeeds.
    if (!m_modified && m_structure && m_screenplay && !isEmpty()) {
        m_modified = true;
        emit modifiedChanged();
    }
    emit justSaved();
    m_progressReport->finish();
    // A save refused because another run took the file over, or one that failed while it did:
    // the lock says so now, and the document lets the file go.
    if (!m_fileName.isEmpty() && save.target == openFileTarget())
        m_fileLocker->canWriteNow();
}

QString QueldaDocument::openFileTarget() const
{
    if (m_fileName.isEmpty())
        return QString();
    if (m_fileName == m_targetedFileName && !m_fileTarget.isEmpty())
        return m_fileTarget;
    return QFileInfo(m_fileName).absoluteFilePath();
}

QByteArray QueldaDocument::headerDigest(const QByteArray &header)
{
    return QCryptographicHash::hash(header, QCryptographicHash::Blake2b_256);
}

void QueldaDocument::finishBackgroundWork()
{
    m_container.finishPendingWork();
    // Backups taken in the background (takeBackupCopyInBackground()).
    const auto watchers = findChildren<QFutureWatcherBase *>(QString(), Qt::FindDirectChildrenOnly);
    for (QFutureWatcherBase *watcher : watchers) {
        watcher->waitForFinished();
        QCoreApplication::sendPostedEvents(watcher, QEvent::FutureCallOut);
    }
}

void QueldaDocument::serializeToJson(QJsonObject &json)
{
    json.insert(QStringLiteral("collaborators"), QJsonArray::fromStringList(m_collaborators));
    json.insert(QStringLiteral("documentId"), m_documentId);
    json.insert(QStringLiteral("meta"), documentSaveMeta());
    writeValueIndexLookups(json);
}
