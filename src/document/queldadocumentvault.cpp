#include "document/queldadocumentvault.h"

#include "core/applicationservices.h"
#include "core/execlatertimer.h"
#include "core/qobjectserializer.h"
#include "core/utilstmath.h"
#include "document/queldadocument.h"
#include "core/zipfunctions.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileSystemWatcher>
#include <QFutureWatcher>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSettings>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace {

const QString vaultEnabledKey = QStringLiteral("Installation/vaultEnabled");
// Loading and resetting report many changes; none of them is the user's work.
constexpr int vaultPauseAfterLoad = 2100;
constexpr int vaultSaveDelay = 2000;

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

    updateModelFromFolder();

    m_folderWatcher = new QFileSystemWatcher(this);
    m_folderWatcher->addPath(m_folder);
    connect(m_folderWatcher, &QFileSystemWatcher::directoryChanged, this,
        &QueldaDocumentVault::updateModelFromFolderLater);

    m_saveTimer = new QTimer(this);
    m_saveTimer->setObjectName(QStringLiteral("QueldaDocumentVault::saveTimer"));
    m_saveTimer->setSingleShot(true);
    m_saveTimer->setInterval(vaultSaveDelay);
    connect(m_saveTimer, &QTimer::timeout, this, &QueldaDocumentVault::saveToVault);

    if (m_document) {
        connect(m_document, &QueldaDocument::documentChanged, this, [this] {
            if (m_document) {
                ++m_changeCount;
                m_saveTimer->start();
            } else {
                m_saveTimer->stop();
            }
        });
        connect(m_document, &QueldaDocument::aboutToReset, this, &QueldaDocumentVault::saveToVault);
        connect(m_document, &QueldaDocument::justReset, this,
            [this] { pauseSaveToVaultTimer(vaultPauseAfterLoad); });
        connect(m_document, &QueldaDocument::justLoaded, this,
            [this] { pauseSaveToVaultTimer(vaultPauseAfterLoad); });
        connect(m_document, &QueldaDocument::justSaved, this, &QueldaDocumentVault::onDocumentSaved);
        connect(m_document, &QueldaDocument::documentIdChanged, this,
            &QueldaDocumentVault::updateModel);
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
        QFile::remove(info.filePath);
    ++m_changeCount;
    updateModelFromFolderLater();
}

QString QueldaDocumentVault::vaultFilePath() const
{
    static const QRegularExpression bracedUuid(QStringLiteral(
        "^\\{[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}\\}$"));
    const QString id = m_document ? m_document->documentId() : QString();
    QString name = QStringLiteral("unknown");
    if (bracedUuid.match(id).hasMatch()) {
        name = id;
    } else if (!id.isEmpty()) {
        // An id from a file could name any path; only its digest is used.
        name = QString::fromLatin1(
            QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Sha256).toHex());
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
    case QEvent::Wheel:
        // The copy waits until the user pauses: written on this thread, it would stall a
        // scroll in progress.
        postponeSave();
        break;
    case QEvent::MouseMove:
        // A drag in progress counts as well; a pointer merely passing by does not.
        if (static_cast<QMouseEvent *>(event)->buttons() != Qt::NoButton)
            postponeSave();
        break;
    default:
        break;
    }
    return QAbstractListModel::eventFilter(watched, event);
}

void QueldaDocumentVault::postponeSave()
{
    if (m_saveTimer->isActive())
        m_saveTimer->start();
}

void QueldaDocumentVault::saveToVault()
{
    m_saveTimer->stop();
    if (m_changeCount <= 0 || !m_enabled)
        return;
    m_changeCount = 0;

    QueldaDocument *doc = m_document;
    if (!doc || doc->isEmpty() || doc->isFromVellaryn()
        || (!doc->fileName().isEmpty() && doc->isAutoSave()))
        return;
    const QString path = vaultFilePath();
    if (path.isEmpty())
        return;

    QJsonObject json = QObjectSerializer::toJson(doc);
    json.insert(QStringLiteral("$sourceFileName"), doc->fileName());
    DocumentFileSystem *container = doc->fileSystem();
    container->setHeader(QJsonDocument(json).toJson(QJsonDocument::Indented));
    // A copy that cannot be written is not reported: the next change tries again.
    container->save(path, doc->hasCollaborators(), DocumentFileSystem::SyncSave);
    updateModelFromFolderLater();
}

void QueldaDocumentVault::finalCopy()
{
    if (!m_document)
        return;
    if (qApp)
        qApp->removeEventFilter(this);
    saveToVault();
    m_document = nullptr;
}

void QueldaDocumentVault::pauseSaveToVaultTimer(int msec)
{
    m_changeCount = -100000;
    ExecLaterTimer::call(
        "pauseSaveToVaultTimer", this, [this] { m_changeCount = 0; }, msec);
}

void QueldaDocumentVault::onDocumentSaved()
{
    // justSaved also follows a failed save, after which the copy may be the only one there is.
    if (!m_document || !m_document->lastSaveSucceeded())
        return;
    const QString path = vaultFilePath();
    if (!path.isEmpty())
        QFile::remove(path);
    m_saveTimer->stop();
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
    watcher->setFuture(QtConcurrent::run(
        QThreadPool::globalInstance(), [folder, known] { return scanFolder(folder, known); }));
}

QList<QueldaFileInfo> QueldaDocumentVault::scanFolder(
    const QString &folder, const QList<QueldaFileInfo> &known)
{
    QList<QueldaFileInfo> result;
    const QFileInfoList files = QDir(folder).entryInfoList(
        { QStringLiteral("*.quelda") }, QDir::Files, QDir::Time);
    for (const QFileInfo &file : files) {
        auto it = std::find_if(known.cbegin(), known.cend(), [&file](const QueldaFileInfo &info) {
            return QueldaFileInfo::sameFile(info.fileInfo, file)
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
        const QString openId = m_document ? m_document->documentId() : QString();
        for (const QueldaFileInfo &info : std::as_const(m_allFileInfoList)) {
            if (info.documentId != openId)
                m_fileInfoList.append(info);
        }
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
