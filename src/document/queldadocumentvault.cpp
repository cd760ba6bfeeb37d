#include "document/queldadocumentvault.h"

#include "core/applicationservices.h"
#include "core/errorreport.h"
#include "core/execlatertimer.h"
#include "core/filelocker.h"
#include "core/pendingedit.h"
#include "core/qobjectserializer.h"
#include "core/utilsfile.h"
#include "core/utilstmath.h"
#include "core/zipfunctions.h"
#include "document/queldadocument.h"
#include "document/vaultcopytext.h"
#include "model/screenplay/screenplay.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileSystemWatcher>
#include <QFutureWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <QSysInfo>
#include <QThreadPool>
#include <QTimer>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

namespace {

const QString vaultEnabledKey = QStringLiteral("Installation/vaultEnabled");
// Loading and resetting report many changes; none of them is the user's work.
constexpr int vaultPauseAfterLoad = 2100;
// A copy waits for a pause of the user's ...
constexpr int vaultSaveDelay = 2000;
// ... but not longer than this after the first change it will hold: the most of the user's
// typing that a crash can take.
constexpr int vaultLongestWait = 5000;
// A pan or a drag under way (a change each step) holds it back longer, but not for ever.
constexpr int vaultLongestHold = 30000;
// Index cards whose text a copy under way writes in one pass of the event loop: a few
// milliseconds' work, which typing does not notice.
constexpr int vaultCardsPerPass = 64;
// A copy may take this share of the time between two copies at most (one in ten).
constexpr qint64 vaultCopyCostFactor = 10;
// A run's record is a few hundred bytes; anything larger is none of ours.
constexpr qint64 vaultSessionRecordSizeLimit = 65536;
// The saves a record names at most: the newest written and those asked for since. More are
// under way only while a folder stalls, and the oldest of those are the least likely to be in
// the file.
constexpr qsizetype vaultSavesRecorded = 16;

// A file as the vault tells files apart: its canonical path, or its absolute path while it
// does not exist.
QString vaultFileKey(const QString &fileName)
{
    if (fileName.isEmpty())
        return QString();
    const QFileInfo info(fileName);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// Whether two names name one file as the vault tells files apart, asking the file system only
// for names spelled differently: the file's folder may stall (a network folder whose server
// hangs), and the start asks this of every earlier run's work before any window shows.
bool vaultSameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() && b.isEmpty();
    if (QDir::cleanPath(QFileInfo(a).absoluteFilePath())
        == QDir::cleanPath(QFileInfo(b).absoluteFilePath()))
        return true;
    return vaultFileKey(a) == vaultFileKey(b);
}

// Deletes a folder of the vault with its content; a symbolic link in its place goes alone, and
// nothing is deleted through it.
void removeVaultFolder(const QString &path)
{
    if (QFileInfo(path).isSymLink())
        QFile::remove(path);
    else
        QDir(path).removeRecursively();
}

// Deletes a copy with the files kept beside it.
void removeCopy(const QString &path)
{
    if (path.isEmpty())
        return;
    QFile::remove(path);
    removeVaultFolder(DocumentFileSystem::besideFolder(path));
}

// Renames a copy with the files kept beside it, or leaves both as they were.
void renameCopy(const QString &from, const QString &to)
{
    const QString beside = DocumentFileSystem::besideFolder(from);
    const bool withBeside = QFileInfo(beside).isDir();
    if (withBeside && !QDir().rename(beside, DocumentFileSystem::besideFolder(to)))
        return;
    if (!QFile::rename(from, to) && withBeside)
        QDir().rename(DocumentFileSystem::besideFolder(to), beside);
}

// The file on which a run holds its HeldLock while its record stands: the record's name with
// ".lock" for ".json".
QString sessionLockPath(const QString &recordPath)
{
    const QFileInfo record(recordPath);
    return record.dir().filePath(record.completeBaseName() + QStringLiteral(".lock"));
}

// A record goes before its lock file: a record found without its lock file is never judged
// ended.
void removeSessionRecord(const QString &recordPath)
{
    if (QFile::remove(recordPath) || !QFileInfo::exists(recordPath))
        QFile::remove(sessionLockPath(recordPath));
}

// What tells the file as a save left it from the same file written again since (by another
// run or program): its identity, size and time. Empty for no file.
QString vaultFileStamp(const QString &fileName)
{
    const QFileInfo info(vaultFileKey(fileName));
    const QString identity = HeldLock::identityOf(info.absoluteFilePath());
    if (identity.isEmpty() || !info.isFile())
        return QString();
    return identity + QLatin1Char(':') + QString::number(info.size()) + QLatin1Char(':')
        + QString::number(info.lastModified().toMSecsSinceEpoch());
}

QJsonObject readSessionRecord(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > vaultSessionRecordSizeLimit)
        return {};
    return QJsonDocument::fromJson(file.read(vaultSessionRecordSizeLimit)).object();
}

} // namespace

QueldaDocumentVault *QueldaDocumentVault::instance()
{
    static QPointer<QueldaDocumentVault> theInstance;
    if (theInstance.isNull())
        theInstance = new QueldaDocumentVault(QueldaDocument::instance());
    return theInstance;
}

QueldaDocumentVault::QueldaDocumentVault(QueldaDocument *document)
    : QAbstractListModel(document)
    , m_document(document)
{
    if (m_document)
        connect(m_document, &QueldaDocument::aboutToDelete, this, &QueldaDocumentVault::finalCopy);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &QueldaDocumentVault::finalCopy);

    QDir dir(ApplicationServices::appDataFolder());
    if (!dir.cd(QStringLiteral("vault")) && dir.mkpath(QStringLiteral("vault")))
        dir.cd(QStringLiteral("vault"));
    m_folder = dir.absolutePath();
    // Only the vault's copies bring back the files kept beside them.
    DocumentFileSystem::setCopyFolder(m_folder);

    updateModelFromFolder();

    m_folderWatcher = new QFileSystemWatcher(this);
    m_folderWatcher->addPath(m_folder);
    connect(m_folderWatcher, &QFileSystemWatcher::directoryChanged, this,
        &QueldaDocumentVault::updateModelFromFolderLater);

    m_copyText = new VaultCopyText(m_document, this);

    m_saveTimer = new QTimer(this);
    m_saveTimer->setObjectName(QStringLiteral("QueldaDocumentVault::saveTimer"));
    m_saveTimer->setSingleShot(true);
    m_saveTimer->setInterval(vaultSaveDelay);
    // Off this thread: the user is at work when it fires.
    connect(m_saveTimer, &QTimer::timeout, this,
        [this] { saveToVault(DocumentFileSystem::AsyncSave); });

    if (m_document) {
        const auto countChange = [this] {
            if (m_document) {
                ++m_changeCount;
                scheduleCopy();
            } else {
                m_saveTimer->stop();
            }
        };
        connect(m_document, &QueldaDocument::documentChanged, this, countChange);
        // Typing in a field that writes its text back later is a change all the same: the
        // copy writes it back first (saveToVault()).
        connect(PendingEdits::instance(), &PendingEdits::edited, this, countChange);
        // A background save that failed leaves its changes unsaved again.
        connect(m_document, &QueldaDocument::modifiedChanged, this, [this, countChange] {
            if (m_document && m_document->isModified())
                countChange();
        });
        connect(m_document, &QueldaDocument::aboutToReset, this, [this] { saveToVault(); });
        connect(m_document, &QueldaDocument::justReset, this, [this] {
            // The work of the document that went was settled before it went; its copy is no
            // longer this document's.
            clearSession();
            m_writtenCopy.clear();
            m_saves = QJsonArray();
            pauseSaveToVaultTimer(vaultPauseAfterLoad);
        });
        connect(m_document, &QueldaDocument::justLoaded, this,
            [this] { pauseSaveToVaultTimer(vaultPauseAfterLoad); });
        connect(m_document, &QueldaDocument::justSaved, this, &QueldaDocumentVault::onDocumentSaved);
        connect(
            m_document, &QueldaDocument::saveAskedFor, this, &QueldaDocumentVault::onSaveAskedFor);
        // A save holds the work only once it is written: the copy due is taken as it starts,
        // not after the user's pause, so that a crash while it writes costs nothing.
        connect(m_document, &QueldaDocument::savingChanged, this, [this] {
            if (m_document && m_document->isSaving() && m_changeCount > 0)
                saveToVault(DocumentFileSystem::AsyncSave);
        });
        connect(m_document, &QueldaDocument::documentIdChanged, this,
            &QueldaDocumentVault::updateModel);
        connect(
            m_document, &QueldaDocument::fileNameChanged, this, &QueldaDocumentVault::updateModel);
    }
    connect(this, &QAbstractItemModel::rowsInserted, this,
        &QueldaDocumentVault::documentCountChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this,
        &QueldaDocumentVault::documentCountChanged);
    connect(this, &QAbstractItemModel::modelReset, this,
        &QueldaDocumentVault::documentCountChanged);
    if (qApp)
        qApp->installEventFilter(this);

    std::unique_ptr<QSettings> ownStore;
    m_enabled = ApplicationServices::settingsStore(ownStore)->value(vaultEnabledKey, true).toBool();

    m_sessionFile = QDir(sessionFolder())
                        .filePath(QUuid::createUuid().toString(QUuid::WithoutBraces)
                            + QStringLiteral(".json"));
    collectUnsettledWork();

    pauseSaveToVaultTimer(vaultPauseAfterLoad);
}

QueldaDocumentVault::~QueldaDocumentVault()
{
    finalCopy();
}

void QueldaDocumentVault::setEnabled(bool value)
{
    if (m_enabled == value)
        return;
    m_enabled = value;
    emit enabledChanged();
    if (m_enabled)
        m_saveTimer->start();
    else
        m_saveTimer->stop();
    std::unique_ptr<QSettings> ownStore;
    ApplicationServices::settingsStore(ownStore)->setValue(vaultEnabledKey, m_enabled);
    updateModel();
}

void QueldaDocumentVault::clearAllDocuments()
{
    // Only the listed copies: the open document's own may be the one copy of unsaved work.
    for (const QueldaFileInfo &info : std::as_const(m_fileInfoList))
        removeCopy(info.filePath);
    ++m_changeCount;
    updateModelFromFolderLater();
}

QString QueldaDocumentVault::openFileKey() const
{
    const QString fileName = m_document ? m_document->fileName() : QString();
    if (fileName != m_keyedFileName || (m_fileKey.isEmpty() && !fileName.isEmpty())) {
        m_keyedFileName = fileName;
        m_fileKey = vaultFileKey(fileName);
    }
    return m_fileKey;
}

QString QueldaDocumentVault::vaultFilePath() const
{
    const QString documentId = m_document ? m_document->documentId() : QString();
    const QString fileName = m_document ? m_document->fileName() : QString();
    static const QRegularExpression bracedUuid(QStringLiteral(
        "^\\{[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}\\}$"));
    QString name = QStringLiteral("unknown");
    if (bracedUuid.match(documentId).hasMatch()) {
        name = documentId;
    } else if (!documentId.isEmpty()) {
        // An id from a file could name any path; only its digest is used.
        name = QString::fromLatin1(
            QCryptographicHash::hash(documentId.toUtf8(), QCryptographicHash::Sha256).toHex());
    }
    // Files may share an id (a file copied, or saved under a new name by older versions): each
    // file's work has a copy of its own.
    if (!fileName.isEmpty()) {
        const QByteArray digest
            = QCryptographicHash::hash(openFileKey().toUtf8(), QCryptographicHash::Sha256);
        name += QLatin1Char('-') + QString::fromLatin1(digest.toHex().left(16));
    }
    return confinedFilePath(m_folder, name + QStringLiteral(".quelda"));
}

int QueldaDocumentVault::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : documentCount();
}

QVariant QueldaDocumentVault::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= documentCount())
        return QVariant();
    const QueldaFileInfo &info = m_fileInfoList.at(index.row());
    const QDateTime time = info.fileInfo.lastModified();
    switch (role) {
    case TimestampRole:
        return time.toMSecsSinceEpoch();
    case TimestampAsStringRole:
        return time.toString(QStringLiteral("dd MMM yyyy @ hh:mm:ss"));
    case RelativeTimeRole:
        return Utils::TMath::relativeTime(time);
    case FileInfoRole:
        return QVariant::fromValue(info);
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> QueldaDocumentVault::roleNames() const
{
    return { { TimestampRole, QByteArrayLiteral("timestamp") },
        { TimestampAsStringRole, QByteArrayLiteral("timestampAsString") },
        { RelativeTimeRole, QByteArrayLiteral("relativeTime") },
        { FileInfoRole, QByteArrayLiteral("fileInfo") } };
}

bool QueldaDocumentVault::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
        // The copy waits until the user pauses, but typing holds it back only so long.
        postpone(false);
        break;
    case QEvent::Wheel:
        // A scroll in progress is not stalled by the copy.
        postpone(true);
        break;
    case QEvent::MouseMove:
        // A drag in progress counts as well; a pointer merely passing by does not.
        if (static_cast<QMouseEvent *>(event)->buttons() != Qt::NoButton)
            postpone(true);
        break;
    default:
        break;
    }
    return QAbstractListModel::eventFilter(watched, event);
}

void QueldaDocumentVault::postponeSave()
{
    postpone(true);
}

void QueldaDocumentVault::postpone(bool gesture)
{
    if (gesture)
        m_sinceGesture.start();
    if (m_saveTimer->isActive())
        scheduleCopy();
}

void QueldaDocumentVault::scheduleCopy()
{
    if (!m_pendingSince.isValid())
        m_pendingSince.start();
    // A drag changes the document at every step: while one goes on, so may the wait.
    const bool gestureUnderWay
        = m_sinceGesture.isValid() && m_sinceGesture.elapsed() < vaultSaveDelay;
    const qint64 longest = gestureUnderWay ? vaultLongestHold : vaultLongestWait;
    const qint64 left = longest - m_pendingSince.elapsed();
    qint64 wait = std::clamp<qint64>(left, 0, vaultSaveDelay);
    // Copies of a large document are spaced by what the last one took to write, so that they
    // take a small share of the machine's time, and of its disk, while the user types.
    if (m_copyClock.isValid() && !m_copyInFlight)
        wait = std::max(wait, m_lastCopyCost * vaultCopyCostFactor - m_copyClock.elapsed());
    m_saveTimer->start(int(std::min<qint64>(wait, std::numeric_limits<int>::max())));
}

bool QueldaDocumentVault::holdsUnsavedWork(const QueldaDocument *document)
{
    return document && !document->isEmpty() && !document->isFromVellaryn()
        && (document->fileName().isEmpty() || document->isModified());
}

void QueldaDocumentVault::saveToVault(DocumentFileSystem::SaveMode mode)
{
    PendingEdits::writeBackAll();
    m_saveTimer->stop();
    m_pendingSince.invalidate();
    if (m_changeCount <= 0 || !m_enabled)
        return;

    QueldaDocument *doc = m_document;
    const QString path = holdsUnsavedWork(doc) ? vaultFilePath() : QString();
    if (path.isEmpty()) {
        m_changeCount = 0;
        return;
    }
    const bool background = mode == DocumentFileSystem::AsyncSave;
    if (background && !m_endingNow) {
        // One copy at a time: the next follows when this one is written.
        if (m_copyInFlight) {
            m_copyWanted = true;
            return;
        }
        // The cards without text are written a few on each pass of the event loop, between
        // the user's key presses; the copy is taken once every card has its text.
        if (!m_copyText->prepare(vaultCardsPerPass)) {
            ExecLaterTimer::call("QueldaDocumentVault::prepareCopy", this,
                [this] { saveToVault(DocumentFileSystem::AsyncSave); });
            return;
        }
    } else {
        // The last copy before a reset or the end reads the whole document afresh.
        m_copyText->clear();
    }
    m_changeCount = 0;

    // A copy that an earlier run left under this name holds work of its own: it is set aside,
    // to be recovered, rather than written over.
    if (isUnsettledCopy(path))
        forgetUnsettledWork(path, false);

    // Recorded before the copy is written: a crash meanwhile leaves a record of the copy as
    // it was, or of none, which the next run drops. A copy under a new name (the document was
    // saved under another since) is recorded once written: until then the record names the
    // copy written before, which holds the work too.
    if (m_writtenCopy.isEmpty() || m_writtenCopy == path || !QFileInfo::exists(m_writtenCopy))
        recordSession();
    m_writtenCopy = path;
    // The document is read here, on its thread; only the writing goes elsewhere. Its cover
    // photo stays inside the copy, where the list of copies reads it.
    const quint64 request = ++m_copyRequests;
    QObjectSerializer::TextPieces header = m_copyText->pieces();
    // Which run's copy it is, and after how many of the writer's changes it was taken: by it
    // the next run tells whether the file that run saved holds it all (holdsMoreThanTheFile()).
    // The key goes first, before the file name the text begins with.
    QByteArray generation
        = QJsonDocument(QJsonObject { { QStringLiteral("$vaultCopy"),
                            QJsonObject { { QStringLiteral("run"), runId() },
                                { QStringLiteral("changes"), double(doc->changeCount()) } } } })
              .toJson(QJsonDocument::Compact);
    generation.chop(1);
    header.insert(1, generation.mid(1) + ',');
    const QFuture<QString> written = doc->fileSystem()->saveCopy(path,
        [header] { return header.text(); }, doc->hasCollaborators(), mode,
        { Screenplay::standardCoverPagePhotoPath() });
    if (!background) {
        onCopyWritten(path, written.result(), request);
        return;
    }
    m_copyInFlight = true;
    m_copyClock.start();
    auto *watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher, path, request] {
        watcher->deleteLater();
        m_copyInFlight = false;
        m_lastCopyCost = m_copyClock.elapsed();
        m_copyClock.start();
        onCopyWritten(path, watcher->result(), request);
        if (std::exchange(m_copyWanted, false) && m_changeCount > 0)
            scheduleCopy();
    });
    watcher->setFuture(written);
}

void QueldaDocumentVault::onCopyWritten(const QString &path, const QString &error, quint64 request)
{
    // A copy that a newer one replaced before it was written failed in nothing.
    if (!error.isEmpty() && request != m_copyRequests)
        return;
    // Saved while the copy was written: the file holds it all, and a copy that failed
    // meanwhile cost nothing.
    if (m_document && path == m_writtenCopy && !holdsUnsavedWork(m_document)) {
        removeCopy(path);
        m_writtenCopy.clear();
        clearSession();
        updateModelFromFolderLater();
        return;
    }
    if (!error.isEmpty()) {
        // Said once, as a failed save is, until a copy is written again: the next change
        // tries again, but until then the work is in no file at all.
        if (!m_copyFailureReported && m_document) {
            m_copyFailureReported = true;
            m_document->errorReport()->setErrorMessage(
                tr("Quelda could not keep a copy of your unsaved work in its vault, so a crash "
                   "or a power cut could cost it. Please save the document. (%1)")
                    .arg(error),
                QJsonObject { { QStringLiteral("revealOnDesktopRequest"), m_folder } });
        }
        return;
    }
    m_copyFailureReported = false;
    // A copy under a new name is recorded now (see saveToVault()).
    if (path == m_writtenCopy)
        recordSession();
    updateModelFromFolderLater();
}

void QueldaDocumentVault::finalCopy()
{
    if (!m_document)
        return;
    if (qApp)
        qApp->removeEventFilter(this);
    // The last chance: whatever the document holds that its file lacks is copied, changes
    // made during a pause after loading included.
    PendingEdits::writeBackAll();
    const bool unsaved = holdsUnsavedWork(m_document);
    if (unsaved)
        m_changeCount = qMax(m_changeCount, 1);
    saveToVault();
    // An end the user chose settled the work (the window asks to save it first); an end the
    // system asked for leaves it to be offered again, and so does an end after a save that
    // failed: that work is in no file.
    if (!m_endUnattended && !(unsaved && m_document->hasSaveFailed()))
        clearSession();
    m_document = nullptr;
}

void QueldaDocumentVault::copyChangesNow()
{
    PendingEdits::writeBackAll();
    if (!m_document || m_changeCount <= 0)
        return;
    // Written in the background, after a copy still under way, from the whole document as the
    // last copy before an end is: the end waits for them only a while, and a copy that does not
    // end by then leaves the one before it standing.
    m_endingNow = true;
    saveToVault(DocumentFileSystem::AsyncSave);
}

void QueldaDocumentVault::pauseSaveToVaultTimer(int msec)
{
    m_changeCount = -100000;
    ExecLaterTimer::call(
        "pauseSaveToVaultTimer", this, [this] { m_changeCount = 0; }, msec);
}

void QueldaDocumentVault::onSaveAskedFor(const QByteArray &headerDigest, quint64 changeCount)
{
    m_saves.append(
        QJsonObject { { QStringLiteral("header"), QString::fromLatin1(headerDigest.toHex()) },
            { QStringLiteral("changes"), double(changeCount) } });
    while (m_saves.size() > vaultSavesRecorded)
        m_saves.removeAt(1);
    // Recorded before the save can replace the file: a run that ends after the rename, before
    // the save's report has come back, leaves the record of what the file then holds.
    if (!m_sessionRecord.isEmpty())
        recordSession();
}

void QueldaDocumentVault::onDocumentSaved()
{
    // justSaved also follows a failed save, after which the copy may be the only one there is,
    // and a background save, after which changes made meanwhile are in the copy only: the
    // record says what the file holds, for the next run to tell that copy from one the file has.
    if (!m_document || !m_document->lastSaveSucceeded())
        return;
    // The file is this save now, or one asked for later: those asked for before are in none.
    const QJsonObject written { { QStringLiteral("header"),
                                    QString::fromLatin1(m_document->fileHeaderDigest().toHex()) },
        { QStringLiteral("changes"), double(m_document->savedChangeCount()) } };
    qsizetype at = m_saves.size() - 1;
    while (at >= 0 && m_saves.at(at).toObject() != written)
        --at;
    for (qsizetype i = 0; i < at; ++i)
        m_saves.removeFirst();
    if (at < 0)
        m_saves.prepend(written);
    if (holdsUnsavedWork(m_document)) {
        // Saved under another name, with work since: that work is copied under the new name
        // now, not at the writer's next change, which may never come.
        if (!m_writtenCopy.isEmpty() && m_writtenCopy != vaultFilePath()) {
            m_changeCount = std::max(m_changeCount, 1);
            saveToVault();
        } else if (!m_sessionRecord.isEmpty()) {
            recordSession();
        }
        return;
    }
    // The copy under the document's present name, and the one this run wrote under the name
    // it had before a save under another name; never a copy that an earlier run left to be
    // offered, which holds work that this save may lack.
    for (const QString &path : { vaultFilePath(), m_writtenCopy }) {
        if (!isUnsettledCopy(path))
            removeCopy(path);
    }
    // A copy still being written is deleted when it is done.
    if (!m_copyInFlight)
        m_writtenCopy.clear();
    m_saveTimer->stop();
    m_pendingSince.invalidate();
    clearSession();
    updateModelFromFolderLater();
}

QString QueldaDocumentVault::runId() const
{
    return QFileInfo(m_sessionFile).completeBaseName();
}

QString QueldaDocumentVault::sessionFolder() const
{
    return QDir(m_folder).filePath(QStringLiteral("sessions"));
}

void QueldaDocumentVault::recordSession()
{
    // A link in the folder's place would have the record and its lock written elsewhere.
    if (QFileInfo(sessionFolder()).isSymLink())
        QFile::remove(sessionFolder());
    QDir().mkpath(sessionFolder());
    // Held while the record stands, and let go by the system however this run ends: other runs
    // tell by it that this one still runs, whatever process-id namespace either runs in.
    if (!m_sessionLock.isHeld()) {
        HeldLock::writeFile(
            sessionLockPath(m_sessionFile), [](bool) { return QByteArray(); }, &m_sessionLock);
    }
    const qint64 pid = QCoreApplication::applicationPid();
    QJsonObject record { { QStringLiteral("host"), QSysInfo::machineHostName() },
        { QStringLiteral("boot"), FileLocker::bootId() }, { QStringLiteral("pid"), pid },
        { QStringLiteral("start"), FileLocker::processStartTime(pid) },
        { QStringLiteral("copy"), QFileInfo(vaultFilePath()).fileName() },
        { QStringLiteral("sourceFileName"), m_document ? m_document->fileName() : QString() },
        { QStringLiteral("documentId"), m_document ? m_document->documentId() : QString() } };
    if (!m_saves.isEmpty())
        record.insert(QStringLiteral("saves"), m_saves);
    FileLocker::addHolderIdentity(&record, m_sessionLock);
    if (record == m_sessionRecord)
        return;
    // Unbuffered, so that a write cut short (a full disk) is seen: QSaveFile commits a record
    // whose buffered bytes did not all reach it, which would leave no record of the work.
    QSaveFile file(m_sessionFile);
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
        && Utils::File::writeWhole(&file, QJsonDocument(record).toJson()) && file.commit())
        m_sessionRecord = record;
}

void QueldaDocumentVault::clearSession()
{
    if (!m_sessionRecord.isEmpty() || m_sessionLock.isHeld())
        removeSessionRecord(m_sessionFile);
    m_sessionRecord = QJsonObject();
    // Only once the record is gone: a record whose lock is free is offered as lost work.
    m_sessionLock.release();
}

void QueldaDocumentVault::collectUnsettledWork()
{
    // Records are deleted below: never through a link to another folder.
    if (QFileInfo(sessionFolder()).isSymLink())
        return;
    const QString host = QSysInfo::machineHostName();
    const QFileInfoList records = QDir(sessionFolder()).entryInfoList(
        { QStringLiteral("*.json") }, QDir::Files | QDir::NoSymLinks);
    for (const QFileInfo &entry : records) {
        const QJsonObject record = readSessionRecord(entry.filePath());
        // Another machine's run is not this one's to judge; a run of this machine has ended
        // when the machine started again since, or it no longer holds the lock it took (a
        // process id says little: every sandboxed run may get the same one).
        if (record.value(QStringLiteral("host")).toString() != host)
            continue;
        if (FileLocker::isHolderRunning(record, sessionLockPath(entry.filePath())))
            continue;
        const QString copy
            = confinedFilePath(m_folder, record.value(QStringLiteral("copy")).toString());
        QJsonObject header;
        if (copy.isEmpty() || !QFileInfo(copy).isFile()
            || !QueldaFileInfo::readSummary(QFileInfo(copy), &header)) {
            removeSessionRecord(entry.filePath());
            continue;
        }
        // The copy must still hold the work of the file and document the record names: a
        // copy named by the document id alone (as older runs named them) may have been
        // written over since by another file's work, which is offered by that run's record.
        const QString sourceFileName = record.value(QStringLiteral("sourceFileName")).toString();
        const QString documentId = header.value(QStringLiteral("documentId")).toString();
        const QString recordedId = record.value(QStringLiteral("documentId")).toString();
        if (!vaultSameFile(
                header.value(QStringLiteral("$sourceFileName")).toString(), sourceFileName)
            || (!recordedId.isEmpty() && recordedId != documentId)) {
            removeSessionRecord(entry.filePath());
            continue;
        }
        UnsettledWork work;
        work.copyPath = copy;
        work.sourceFileName = sourceFileName;
        work.documentId = documentId;
        work.recordPath = entry.filePath();
        // What the copy and the run's last save of the file held, where both are known.
        const QJsonObject generation = header.value(QStringLiteral("$vaultCopy")).toObject();
        if (generation.value(QStringLiteral("run")).toString() == entry.completeBaseName()
            && !sourceFileName.isEmpty()) {
            work.copyChanges = generation.value(QStringLiteral("changes")).toDouble(-1);
            const QJsonArray saves = record.value(QStringLiteral("saves")).toArray();
            for (const QJsonValue &value : saves) {
                const QByteArray digest
                    = QByteArray::fromHex(value[QStringLiteral("header")].toString().toLatin1());
                const qint64 changes = value[QStringLiteral("changes")].toDouble(-1);
                // Equal headers hold equal work: the file holds every change the latest held.
                if (!digest.isEmpty() && changes >= 0)
                    work.savedContents[digest]
                        = std::max(work.savedContents.value(digest, -1), changes);
            }
            // As older versions recorded their last save.
            const QJsonObject saved = record.value(QStringLiteral("saved")).toObject();
            if (!saved.isEmpty()
                && vaultSameFile(saved.value(QStringLiteral("file")).toString(), sourceFileName)) {
                work.savedChanges = saved.value(QStringLiteral("changes")).toDouble(-1);
                work.savedStamp = saved.value(QStringLiteral("stamp")).toString();
            }
        }
        m_unsettledWork.append(work);
    }
    // The lock files of runs that ended between taking their lock and writing their record.
    const QFileInfoList locks
        = QDir(sessionFolder()).entryInfoList({ QStringLiteral("*.lock") }, QDir::Files);
    for (const QFileInfo &lock : locks) {
        if (!QFileInfo::exists(
                lock.dir().filePath(lock.completeBaseName() + QStringLiteral(".json")))
            && HeldLock::stateOf(lock.filePath()) == HeldLock::Free)
            QFile::remove(lock.filePath());
    }
}

QJsonObject QueldaDocumentVault::unsavedWork() const
{
    if (!m_document || !m_enabled)
        return {};
    const QString fileName = m_document->fileName();
    if (fileName.isEmpty() && !m_document->isEmpty())
        return {};
    const QFileInfo file(fileName);

    const UnsettledWork *found = nullptr;
    QDateTime foundTime;
    for (const UnsettledWork &work : m_unsettledWork) {
        const QFileInfo copy(work.copyPath);
        if (!copy.isFile())
            continue;
        if (!fileName.isEmpty()) {
            // The open file's own work only: its path and its document both.
            if (work.sourceFileName.isEmpty() || !vaultSameFile(work.sourceFileName, fileName)
                || work.documentId != m_document->documentId())
                continue;
            if (!holdsMoreThanTheFile(work, copy, file, m_document->fileHeaderDigest()))
                continue;
        }
        if (!found || copy.lastModified() > foundTime) {
            found = &work;
            foundTime = copy.lastModified();
        }
    }
    if (!found)
        return {};

    QString title = QFileInfo(found->sourceFileName).completeBaseName();
    if (found->sourceFileName.isEmpty()) {
        title = QueldaFileInfo::load(found->copyPath).title;
        if (title.isEmpty())
            title = QStringLiteral("Untitled Screenplay");
    }
    return { { QStringLiteral("filePath"), found->copyPath },
        { QStringLiteral("sourceFileName"), found->sourceFileName },
        { QStringLiteral("title"), title },
        { QStringLiteral("timestamp"), double(foundTime.toMSecsSinceEpoch()) },
        { QStringLiteral("timestampAsString"),
            foundTime.toString(QStringLiteral("dd MMM yyyy @ hh:mm:ss")) } };
}

bool QueldaDocumentVault::holdsMoreThanTheFile(const UnsettledWork &work, const QFileInfo &copy,
    const QFileInfo &file, const QByteArray &fileHeader)
{
    // While the file is one of the run's saves (its header is that save's: the run may have
    // ended before the save, after its rename or after its report), the copy holds more when
    // it was taken after more of the writer's changes than that save held: a save in the
    // background writes the document as it was asked for, and a copy written while it ran,
    // older than the file, may hold what was typed meanwhile.
    const auto saved = work.savedContents.constFind(fileHeader);
    if (work.copyChanges >= 0 && !fileHeader.isEmpty() && saved != work.savedContents.cend())
        return work.copyChanges > saved.value();
    // The same, as older versions recorded their last save: by the file's stamp.
    if (work.copyChanges >= 0 && work.savedChanges >= 0 && !work.savedStamp.isEmpty()
        && vaultFileStamp(file.filePath()) == work.savedStamp)
        return work.copyChanges > work.savedChanges;
    // Otherwise (no such record, as older versions wrote, or a file written since by another
    // run or program) only the times tell, and a copy older than the file is taken to be in
    // it: a save after the copy holds its work already.
    return copy.lastModified() > file.lastModified();
}

bool QueldaDocumentVault::restoreUnsavedWork(const QString &copyPath)
{
    auto it = std::find_if(m_unsettledWork.cbegin(), m_unsettledWork.cend(),
        [&copyPath](const UnsettledWork &work) { return work.copyPath == copyPath; });
    if (it == m_unsettledWork.cend() || !m_document)
        return false;
    // Written into its file only while that file still holds the same document; else the work
    // comes back as a document never saved, and the file stays as it is.
    QString sourceFileName = it->sourceFileName;
    if (!sourceFileName.isEmpty() && !m_document->fileFolderAnswers(sourceFileName, true))
        return false;
    if (!sourceFileName.isEmpty()
        && QueldaFileInfo::load(sourceFileName).documentId != it->documentId)
        sourceFileName.clear();
    // What the document reports while it is replaced is not the user's work, and must not be
    // written over the copy that is being restored.
    pauseSaveToVaultTimer(vaultPauseAfterLoad);
    const bool restored = m_document->restoreUnsavedWork(copyPath, sourceFileName);
    forgetUnsettledWork(copyPath, restored);
    // Restored as a document never saved, the copy is that document's own again.
    if (restored && m_document && vaultFilePath() == copyPath && QFileInfo::exists(copyPath)) {
        recordSession();
        m_writtenCopy = copyPath;
    }
    return restored;
}

bool QueldaDocumentVault::isUnsettledCopy(const QString &path) const
{
    return std::any_of(m_unsettledWork.cbegin(), m_unsettledWork.cend(),
        [&path](const UnsettledWork &work) { return work.copyPath == path; });
}

void QueldaDocumentVault::keepUnsavedWork(const QString &copyPath)
{
    forgetUnsettledWork(copyPath, false);
}

void QueldaDocumentVault::forgetUnsettledWork(const QString &copyPath, bool restored)
{
    for (auto it = m_unsettledWork.begin(); it != m_unsettledWork.end();) {
        if (it->copyPath != copyPath) {
            ++it;
            continue;
        }
        removeSessionRecord(it->recordPath);
        // A copy of a file that is kept gets a name of its own: the next copy of that file
        // would take its place.
        if (!restored && !it->sourceFileName.isEmpty()) {
            const QString kept = confinedFilePath(m_folder,
                QFileInfo(copyPath).completeBaseName() + QLatin1Char('-')
                    + QString::number(QDateTime::currentMSecsSinceEpoch())
                    + QStringLiteral(".quelda"));
            if (!kept.isEmpty())
                renameCopy(copyPath, kept);
        }
        it = m_unsettledWork.erase(it);
    }
    updateModelFromFolderLater();
}

void QueldaDocumentVault::updateModelFromFolderLater()
{
    ExecLaterTimer::call("updateModelFromFolderLater", this, [this] { updateModelFromFolder(); });
}

void QueldaDocumentVault::updateModelFromFolder()
{
    setBusy(true);
    auto *watcher = new QFutureWatcher<QList<QueldaFileInfo>>(this);
    connect(watcher, &QFutureWatcher<QList<QueldaFileInfo>>::finished, this, [this, watcher] {
        m_allFileInfoList = watcher->result();
        updateModel();
        setBusy(false);
        watcher->deleteLater();
    });
    const QString folder = m_folder;
    const QList<QueldaFileInfo> known = m_allFileInfoList;
    const QString own = vaultFilePath();
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(),
        [folder, known, own] { return scanFolder(folder, known, own); }));
}

QList<QueldaFileInfo> QueldaDocumentVault::scanFolder(
    const QString &folder, const QList<QueldaFileInfo> &known, const QString &own)
{
    QList<QueldaFileInfo> result;
    // Files kept beside a copy that is gone, as a run that ended between deleting the two
    // leaves them. A young folder may be of a copy that another run is writing.
    const QString besideSuffix = DocumentFileSystem::besideFolder(QString());
    const QDateTime abandoned = QDateTime::currentDateTime().addDays(-1);
    // A link is not followed: what it leads to is not the vault's to delete.
    const QFileInfoList besides
        = QDir(folder).entryInfoList({ QStringLiteral("*.quelda") + besideSuffix },
            QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo &beside : besides) {
        if (!beside.isSymLink()
            && !QFileInfo::exists(beside.absoluteFilePath().chopped(besideSuffix.size()))
            && beside.lastModified() < abandoned)
            QDir(beside.absoluteFilePath()).removeRecursively();
    }
    const QFileInfoList files = QDir(folder).entryInfoList(
        { QStringLiteral("*.quelda") }, QDir::Files, QDir::Time);
    for (const QFileInfo &file : files) {
        // The open document's own copy is not listed, and changes with every copy: reading
        // its whole header each time would cost as much as writing it.
        if (QDir::cleanPath(file.absoluteFilePath()) == own) {
            result.append(QueldaFileInfo::quickLoad(file));
            continue;
        }
        auto it = std::find_if(known.cbegin(), known.cend(), [&file](const QueldaFileInfo &info) {
            return !info.title.isEmpty() && QueldaFileInfo::sameFile(info.fileInfo, file)
                && info.fileInfo.lastModified() == file.lastModified()
                && info.fileSize == file.size();
        });
        if (it != known.cend()) {
            result.append(*it);
            continue;
        }
        QueldaFileInfo info = QueldaFileInfo::load(file);
        if (info.title.isEmpty())
            info.title = QStringLiteral("Untitled Screenplay");
        result.append(info);
    }
    return result;
}

void QueldaDocumentVault::updateModel()
{
    beginResetModel();
    m_fileInfoList.clear();
    if (m_enabled) {
        // Only the open document's own copy is left out: copies of other files of the same
        // document, and its own work set aside, are the user's to recover.
        const QString own = vaultFilePath();
        bool unread = false;
        for (const QueldaFileInfo &info : std::as_const(m_allFileInfoList)) {
            if (QDir::cleanPath(info.filePath) == own)
                continue;
            // A copy that was the open document's own is listed once it has been read.
            if (info.title.isEmpty())
                unread = true;
            else
                m_fileInfoList.append(info);
        }
        if (unread)
            updateModelFromFolderLater();
    }
    endResetModel();
}

void QueldaDocumentVault::setBusy(bool value)
{
    if (m_busy == value)
        return;
    m_busy = value;
    emit busyChanged();
}
