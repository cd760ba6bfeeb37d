// The read path of QueldaDocument. A file is first read and checked in scratch state (its own
// container, lock probe and parsed header) while the open project stays untouched; only a file
// that passes every check replaces the project. Then the object serializer fills the fresh
// project and deserializeFromJson() brings documents of older versions up to date.

#include "document/queldadocument.h"
#include "document/queldadocument_p.h"

#include "core/applicationservices.h"
#include "core/errorreport.h"
#include "core/filesystemlook.h"
#include "core/fuzzycompare.h"
#include "core/jsonparts.h"
#include "core/notification.h"
#include "core/pendingedit.h"
#include "core/progressreport.h"
#include "core/scenecolors.h"
#include "core/undohub.h"
#include "core/utilsmousecursor.h"
#include "document/deviceiofactory.h"
#include "document/queldadocumentbackups.h"
#include "document/queldadocumentvault.h"
#include "core/filelocker.h"
#include "formatting/pagesetup.h"
#include "formatting/sceneelementformat.h"
#include "formatting/screenplayformat.h"
#include "formatting/screenplaypagelayout.h"
#include "document/abstractimporter.h"
#include "model/notebook/note.h"
#include "model/notebook/notes.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay.h"
#include "model/structure/character.h"
#include "model/structure/structure.h"
#include "model/structure/structureelement.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSet>
#include <QSysInfo>
#include <QTimer>
#include <QUuid>

#include <memory>
#include <utility>

namespace {

constexpr int documentLoadClearModifiedDelay = 100;
constexpr int documentLoadAnonymousSignalDelay = 500;
// How long a read waits for the file's folder to answer, as the auto-save's look does.
constexpr int readFolderWait = 1000;
constexpr int documentLoadElementTypeCount = 7;
constexpr int documentLoadTransitionType = 5;

// Undo recording off and every stack empty for the lifetime of the object; the previous
// recording state comes back at the end.
class DocumentLoadUndoBlocker
{
public:
    DocumentLoadUndoBlocker()
        : m_wasDisabled(UndoHub::undoDisabled)
    {
        UndoHub::undoDisabled = true;
        UndoHub::clearAllStacks();
    }
    ~DocumentLoadUndoBlocker() { UndoHub::undoDisabled = m_wasDisabled; }
    DocumentLoadUndoBlocker(const DocumentLoadUndoBlocker &) = delete;
    DocumentLoadUndoBlocker &operator=(const DocumentLoadUndoBlocker &) = delete;

private:
    bool m_wasDisabled = false;
};

class DocumentLoadWaitCursor
{
public:
    DocumentLoadWaitCursor() { Utils::MouseCursor::setShape(Qt::WaitCursor); }
    ~DocumentLoadWaitCursor() { Utils::MouseCursor::unsetShape(); }
    DocumentLoadWaitCursor(const DocumentLoadWaitCursor &) = delete;
    DocumentLoadWaitCursor &operator=(const DocumentLoadWaitCursor &) = delete;
};

// A migration step runs for documents of its threshold version and older; a document without
// a version is older than all of them.
bool documentLoadNeedsStep(const QVersionNumber &version, int major, int minor, int micro)
{
    return QVersionNumber::compare(version, QVersionNumber(major, minor, micro)) <= 0;
}

QColor documentLoadRemappedColor(
    const QColor &color, const QList<QColor> &oldPalette, const QList<QColor> &newPalette)
{
    const qsizetype index = oldPalette.indexOf(color);
    if (index < 0)
        return newPalette.constLast();
    return newPalette.at(index % newPalette.size());
}

void documentLoadRemapNoteColors(
    Notes *notes, const QList<QColor> &oldPalette, const QList<QColor> &newPalette)
{
    if (notes == nullptr)
        return;
    for (int i = 0; i < notes->noteCount(); ++i) {
        if (Note *note = notes->noteAt(i))
            note->setColor(documentLoadRemappedColor(note->color(), oldPalette, newPalette));
    }
}

} // namespace

bool QueldaDocument::readDocumentFile(
    const QString &fileName, QueldaDocumentFile &file, const QString &openMode)
{
    // The user's consent holds for one load of the file it was given for.
    const QString accepted = std::exchange(m_highlyPackedAccepted, QString());

    m_errorReport->clear();
    const QString revealKey = QStringLiteral("revealOnDesktopRequest");
    const QJsonObject details { { revealKey, fileName } };
    const QString notADocument = tr("%1 is not a Quelda document.").arg(fileName);

    const QFileInfo info(fileName);
    QString unopenable;
    if (!info.exists())
        unopenable = tr("%1 does not exist.").arg(fileName);
    else if (info.isDir())
        unopenable = tr("%1 is a folder, not a Quelda document.").arg(fileName);
    else if (!info.isFile())
        unopenable
            = tr("%1 is not a regular file, so it cannot be a Quelda document.").arg(fileName);
    else if (!info.isReadable())
        unopenable = tr("Cannot open %1 for reading.").arg(fileName);
    if (!unopenable.isEmpty()) {
        m_errorReport->setErrorMessage(unopenable, details);
        return false;
    }

    // The document's own lock answers for its own file; any other file is probed by a lock of
    // its own, which removes the lock file it may have written when it goes.
    QString foreignLockFilePath;
    const QString canonicalPath = info.canonicalFilePath();
    if (!canonicalPath.isEmpty() && m_fileLocker->filePath() == canonicalPath) {
        if (m_fileLocker->claimed() && !m_fileLocker->canRead())
            foreignLockFilePath = m_fileLocker->lockFilePath();
        file.lockBlocked = m_fileLocker->lockBlocked();
    } else {
        auto probe = std::make_unique<FileLocker>();
        probe->setStrategy(m_fileLocker->strategy());
        probe->setFilePath(fileName);
        if (probe->claimed() && !probe->canRead())
            foreignLockFilePath = probe->lockFilePath();
        file.staleLockTakenOver = probe->tookOverStaleLock();
        file.lockBlocked = probe->lockBlocked();
        file.lockProbe = std::move(probe);
    }
    if (!foreignLockFilePath.isEmpty()) {
        m_errorReport->setErrorMessage(
            tr("File '%1' is locked by another Quelda instance on this computer or elsewhere. "
               "Please close other Quelda instances using this file, or manually delete the "
               "lock file.")
                .arg(fileName),
            QJsonObject { { revealKey, foreignLockFilePath } });
        return false;
    }

    file.fileName = fileName;
    file.target = canonicalPath;
    file.container = std::make_unique<DocumentFileSystem>();
    DocumentFileSystem::Format format = DocumentFileSystem::UnknownFormat;
    const bool acceptHighlyPacked = !accepted.isEmpty() && accepted == canonicalPath;
    file.container->setTakesFilesBeside(QueldaDocumentBackups::canBeBackupFileName(fileName)
        && !QFileInfo(fileName).isSymLink());
    if (!file.container->load(fileName, &format, acceptHighlyPacked)) {
        // A real file may be packed so tightly (a blank scan kept as a bitmap): the user, asked,
        // may have it opened.
        if (file.container->highlyPacked()) {
            m_errorReport->setErrorMessage(
                tr("%1 Large blank pictures do that, but so do files made to fill the disk: open "
                   "it only if you trust where it came from.")
                    .arg(file.container->errorMessage()),
                QJsonObject { { QStringLiteral("highlyPackedRequest"), fileName },
                    { QStringLiteral("openMode"), openMode } });
            return false;
        }
        // A document that cannot be unpacked (damaged, too large, no room in the temporary
        // folder) says what happened; only a file that is none is called no document.
        m_errorReport->setErrorMessage(
            file.container->notADocument() ? notADocument : file.container->errorMessage(),
            details);
        return false;
    }

    file.leftOut = file.container->loadWarnings();
    // The cards hold nearly all of a document's text, and the screenplay's entries most of
    // the rest; they are read in parts on several cores.
    file.json = format == DocumentFileSystem::ZipFormat
        ? JsonParts::parseObject(file.container->header(),
            { { QByteArrayLiteral("structure"), QByteArrayLiteral("elements") },
                { QByteArrayLiteral("screenplay"), QByteArrayLiteral("elements") } })
        : DocumentFileSystem::headerJson(file.container->header(), format);
    if (file.json.isEmpty()) {
        m_errorReport->setErrorMessage(notADocument, details);
        return false;
    }

    const QJsonObject meta = file.json.value(QStringLiteral("meta")).toObject();
    if (meta.value(QStringLiteral("appName")).toString().toLower()
        != QCoreApplication::applicationName().toLower()) {
        m_errorReport->setErrorMessage(
            tr("Quelda document '%1' was created using an unrecognised app.").arg(fileName),
            details);
        return false;
    }

    const QVersionNumber documentVersion
        = QVersionNumber::fromString(meta.value(QStringLiteral("appVersion")).toString());
    if (ApplicationServices::version() < documentVersion) {
        m_errorReport->setErrorMessage(
            tr("Quelda document '%1' was created using an updated version.").arg(fileName),
            details);
        return false;
    }

    // Checked here, before anything changes, so that a refusal leaves the shown document and
    // its own collaborators as they are.
    const QString refusal
        = collaboratorsRefusal(file.json.value(QStringLiteral("collaborators")).toArray());
    if (!refusal.isEmpty()) {
        m_errorReport->setErrorMessage(refusal);
        return false;
    }
    return true;
}

bool QueldaDocument::applyDocumentFile(QueldaDocumentFile &file, bool anonymous)
{
    const DocumentLoadUndoBlocker undoBlocker;

    QString refusal;
    if (!restoreCollaborators(
            file.json.value(QStringLiteral("collaborators")).toArray(), &refusal)) {
        m_errorReport->setErrorMessage(refusal);
        return false;
    }

    m_container.swapContent(*file.container);
    file.container.reset();

    m_fileName = file.fileName;
    if (!anonymous) {
        m_targetedFileName = file.fileName;
        m_fileTarget = file.target;
        m_fileHeaderDigest = headerDigest(m_container.header());
    }
    emit fileNameChanged();
    if (file.lockProbe)
        m_fileLocker->takeLockFrom(*file.lockProbe);
    else
        m_fileLocker->setFilePath(file.fileName);
    file.lockProbe.reset();
    // An anonymous copy is a new, unnamed document: the source file's permissions do not
    // make it read-only, or edits to a read-only backup copy could never be saved. A file
    // that cannot be locked is kept from being written as one locked by another instance.
    const bool writable = QFileInfo(file.fileName).permission(QFileDevice::WriteUser);
    setReadOnly(!anonymous && (!writable || file.lockBlocked));
    clearModifiedNow();

    m_progressReport->start();
    setLoading(true);

    const bool filled = QObjectSerializer::fromJson(file.json, this);
    JsonParts::releaseLater(std::move(file.json));

    if (m_screenplay->currentElementIndex() == 0)
        m_screenplay->setCurrentElementIndex(-1);
    m_clearModifyTimer.start(documentLoadClearModifiedDelay, this);

    if (file.lockBlocked && !anonymous) {
        const QString lockFilePath = m_fileLocker->lockFilePath().isEmpty()
            ? file.fileName + QStringLiteral(".lock")
            : m_fileLocker->lockFilePath();
        Notification::post(this, tr("Document cannot be locked."),
            tr("Quelda keeps other programs from writing to an open document with a lock file "
               "beside it, but '%1' is in the way: %2. The document is opened read-only; to edit "
               "it, remove '%1', or save a copy elsewhere with Save As.")
                .arg(lockFilePath,
                    QFileInfo(lockFilePath).isDir() ? tr("it is a folder")
                                                    : tr("it cannot be read")));
    } else if (m_readOnly && !anonymous) {
        Notification::post(this, tr("File only has read permission."),
            tr("This document is being opened in read only mode.\n"
               "To edit this document, please apply write-permissions for the file in your "
               "computer."));
    }

    // What such a run left of the work that the file lacks is offered back by the vault,
    // which says so itself.
    const auto *vault = findChild<QueldaDocumentVault *>(QString(), Qt::FindDirectChildrenOnly);
    const bool workOffered = vault != nullptr && !vault->unsavedWork().isEmpty();
    if (file.staleLockTakenOver && !anonymous && !workOffered) {
        Notification::post(this, tr("Document was not closed properly."),
            tr("This document was still marked as open by a program that no longer runs, "
               "perhaps after a crash or a power cut. It has been opened normally; please check "
               "that your latest changes are in it."));
    }

    if (!file.leftOut.isEmpty()) {
        Notification::post(this, tr("Some files of the document were left out."),
            file.leftOut.join(QLatin1Char('\n')));
    }

    emit collaboratorsChanged();
    emit justLoaded();

    m_progressReport->finish();
    setLoading(false);

    if (!filled) {
        // Nothing of the file reached the project: show an empty document, not a named one.
        // The name goes first, or the reset would save the empty project over the file.
        const QString fileName = file.fileName;
        m_fileLocker->setFilePath(QString());
        m_fileName.clear();
        emit fileNameChanged();
        reset();
        m_errorReport->setErrorMessage(tr("%1 is not a Quelda document.").arg(fileName),
            QJsonObject { { QStringLiteral("revealOnDesktopRequest"), fileName } });
        return false;
    }
    return true;
}

bool QueldaDocument::fileFolderAnswers(const QString &fileName, bool restoring)
{
    const QString folder = QFileInfo(fileName).absolutePath();
    if (!m_readLook)
        m_readLook = std::make_shared<FileSystemLook>(this);
    const FileSystemLook::Outcome outcome = m_readLook->startAwhile(
        folder,
        [fileName](const QString &) {
            // Opened and read, as the load does: a folder's server may have answered a look at
            // the file's name long ago, and the system answers that from its cache. Only a
            // file: the load refuses anything else, and a pipe's open waits for a writer.
            if (!QFileInfo(fileName).isFile())
                return false;
            QFile file(fileName);
            return file.open(QIODevice::ReadOnly) && !file.read(1).isEmpty();
        },
        [](bool) {}, readFolderWait);
    if (outcome == FileSystemLook::Answered)
        return true;
    const QString shown = QDir::toNativeSeparators(folder);
    m_errorReport->setErrorMessage(restoring
            ? tr("The folder '%1' does not answer, so the unsaved work was not restored: it "
                 "stays in the vault. Please try again once the folder can be reached.")
                  .arg(shown)
            : tr("The folder '%1' does not answer, so '%2' was not opened. Please try again "
                 "once the folder can be reached.")
                  .arg(shown, QFileInfo(fileName).fileName()));
    return false;
}

bool QueldaDocument::load(const QString &fileName, bool anonymous)
{
    // Asked before anything else: every step below reads the file or its folder here.
    if (!fileFolderAnswers(fileName))
        return false;
    // A file is read as the saves under way leave it; they end before the project is replaced
    // all the same.
    if (isSaving())
        m_container.finishPendingWork();
    PendingEdits::writeBackAll();
    // The open file, under whatever spelling, is read as it is once the save that reset()
    // would make has reached it; otherwise the older file would replace the newer project.
    const bool openFile = isOpenFile(fileName);
    if (openFile && m_autoSave && m_modified) {
        save();
        if (m_modified)
            return false;
    }

    QueldaDocumentFile file;
    if (!readDocumentFile(fileName, file,
            anonymous ? QStringLiteral("openAnonymously") : QStringLiteral("open")))
        return false;

    // The file is good: the open project (saved first when auto-save is on) makes way.
    if (openFile)
        m_fileName.clear();
    reset();
    return applyDocumentFile(file, anonymous);
}

bool QueldaDocument::isOpenFile(const QString &fileName) const
{
    if (m_fileName.isEmpty() || fileName.isEmpty())
        return false;
    // The other name first: a file that is not there is not the open one, and the open file's
    // folder, which may stall under a save into it, is then not asked (a Save As elsewhere).
    const QString other = QFileInfo(fileName).canonicalFilePath();
    return !other.isEmpty() && other == QFileInfo(m_fileName).canonicalFilePath();
}

bool QueldaDocument::open(const QString &fileName)
{
    if (canBeBackupFileName(fileName)) {
        // A backup copy is never written to: it opens as a new, unnamed document.
        const bool loaded = openAnonymously(fileName);
        if (loaded) {
            QTimer::singleShot(documentLoadAnonymousSignalDelay, this,
                [this, fileName] { emit openedAnonymously(fileName); });
        }
        return loaded;
    }

    if (fileName == m_fileName)
        return false;

    const DocumentLoadWaitCursor waitCursor;
    setBusyMessage(
        tr("Loading ") + QFileInfo(fileName).completeBaseName() + QStringLiteral(" ..."));
    const bool loaded = load(fileName, false);
    if (loaded) {
        setFileName(fileName);
        clearModifiedNow();
        clearModifiedLater();
    }
    clearBusyMessage();
    return loaded;
}

bool QueldaDocument::openAnonymously(const QString &fileName)
{
    const DocumentLoadWaitCursor waitCursor;
    setBusyMessage(tr("Loading ..."));
    const bool loaded = load(fileName, true);
    clearBusyMessage();
    if (loaded) {
        // A failed load left the open document alone, its modified flag included.
        clearModifiedNow();
        m_fileLocker->setFilePath(QString());
        m_fileName.clear();
        emit fileNameChanged();
    }
    return loaded;
}

bool QueldaDocument::restoreUnsavedWork(const QString &copyPath, const QString &fileName)
{
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile()) {
        if (!openAnonymously(copyPath))
            return false;
        // The work is in no file: quitting must ask to save it.
        markModifiedNow();
        return true;
    }
    if (!isOpenFile(fileName) && !open(fileName))
        return false;

    // The file is let go without being written again: the copy's work replaces its content.
    const QString openName = m_fileName;
    const QString openId = m_documentId;
    setFileName(QString());
    if (!openAnonymously(copyPath)) {
        // Only a document that still holds the file's content takes its name again.
        if (m_documentId == openId)
            setFileName(openName);
        return false;
    }
    setFileName(openName);
    // The copy's work is in no file until the save below has written it: should that fail
    // (a file or folder that can no longer be written), it stays unsaved work, kept in the
    // vault and offered again.
    markModifiedNow();
    // The file as it was goes to its backups, where no later save replaces it. A large file
    // takes long to write: the window answers meanwhile.
    saveFile(true, true);
    return true;
}

bool QueldaDocument::openOrImport(const QString &fileName)
{
    if (fileName.isEmpty())
        return false;

    const QFileInfo info(fileName);
    if (info.suffix() == QStringLiteral("quelda"))
        return open(info.absoluteFilePath());

    const QObjectFactory &factory = DeviceIOFactory::instance().importerFactory();
    QSet<const QMetaObject *> asked;
    const QList<QByteArray> keys = factory.keys();
    for (const QByteArray &key : keys) {
        const QMetaObject *importerClass = factory.find(key);
        if (importerClass == nullptr || asked.contains(importerClass))
            continue;
        asked.insert(importerClass);

        std::unique_ptr<QObject> object(factory.create(key, this));
        auto *importer = qobject_cast<AbstractImporter *>(object.get());
        if (importer == nullptr || !importer->canImport(info.absoluteFilePath()))
            continue;
        const DocumentLoadWaitCursor waitCursor;
        m_errorReport->clear();
        return runImporter(importer, fileName);
    }
    return false;
}

void QueldaDocument::reload()
{
    if (isSaving())
        m_container.finishPendingWork();
    const QString fileName = m_fileName;
    QueldaDocumentFile file;
    if (!readDocumentFile(fileName, file, QStringLiteral("reload")))
        return;

    // The file on disk is newer than the project, so the reset must not save over it; the
    // project then starts afresh, without the collaborators and lookups of the old one.
    m_fileName.clear();
    reset();
    applyDocumentFile(file, false);
}

void QueldaDocument::acceptHighlyPacked(const QString &fileName)
{
    m_highlyPackedAccepted = QFileInfo(fileName).canonicalFilePath();
}

void QueldaDocument::deserializeFromJson(const QJsonObject &json)
{
    QString documentId = json.value(QStringLiteral("documentId")).toString();
    if (documentId.isEmpty()) {
        documentId = QUuid::createUuid().toString();
        QTimer::singleShot(0, this, [this] {
            if (!m_fileName.isEmpty())
                save();
        });
    }
    m_documentId = documentId;
    emit documentIdChanged();

    const QJsonObject meta = json.value(QStringLiteral("meta")).toObject();
    const QJsonObject system = meta.value(QStringLiteral("system")).toObject();
    setCreatedOnThisComputer(system.value(QStringLiteral("machineUniqueId")).toString()
        == QString::fromLatin1(QSysInfo::machineUniqueId()));

    const QVersionNumber version
        = QVersionNumber::fromString(meta.value(QStringLiteral("appVersion")).toString());
    runEarlyMigrations(version);

    if (m_screenplay->currentElementIndex() < 0) {
        if (m_screenplay->elementCount() == 0 && m_structure->elementCount() > 0)
            m_structure->setCurrentElementIndex(0);
        else if (m_screenplay->elementCount() > 0)
            m_screenplay->setCurrentElementIndex(0);
    }

    remapSceneColors(version);
    if (documentLoadNeedsStep(version, 0, 3, 9)) {
        m_formatting->resetToFactoryDefaults();
        m_printFormat->resetToFactoryDefaults();
    }

    applyInstallationLock(meta);
    runFormatMigrations(version);

    readValueIndexLookups(json);

    const auto paperSize = ScreenplayPageLayout::PaperSize(m_pageSetup->paperSize());
    m_formatting->pageLayout()->setPaperSize(paperSize);
    m_printFormat->pageLayout()->setPaperSize(paperSize);

    // Every stored property has been written by now; setters reach the settings again.
    m_readingDocument = false;
}

void QueldaDocument::runEarlyMigrations(const QVersionNumber &version)
{
    const bool moveCards = documentLoadNeedsStep(version, 0, 1, 9);
    const bool renameLocationTypes = documentLoadNeedsStep(version, 0, 2, 6);
    if (!moveCards && !renameLocationTypes)
        return;

    for (int i = 0; i < m_structure->elementCount(); ++i) {
        StructureElement *element = m_structure->elementAt(i);
        if (element == nullptr)
            continue;
        if (moveCards) {
            element->setX(element->x() - 130);
            element->setY(element->y() - 22);
        }
        if (!renameLocationTypes || element->scene() == nullptr)
            continue;
        SceneHeading *heading = element->scene()->heading();
        const QString type = heading->locationType();
        if (type == QStringLiteral("INTERIOR"))
            heading->setLocationType(QStringLiteral("INT"));
        else if (type == QStringLiteral("EXTERIOR"))
            heading->setLocationType(QStringLiteral("EXT"));
        else if (type == QStringLiteral("BOTH"))
            heading->setLocationType(QStringLiteral("I/E"));
    }
}

void QueldaDocument::remapSceneColors(const QVersionNumber &version)
{
    const QList<QColor> oldPalette = Utils::SceneColors::paletteForVersion(version);
    const QList<QColor> newPalette = Utils::SceneColors::paletteForVersion(QVersionNumber());
    if (oldPalette == newPalette || newPalette.isEmpty())
        return;

    for (int i = 0; i < m_structure->elementCount(); ++i) {
        const StructureElement *element = m_structure->elementAt(i);
        Scene *scene = element != nullptr ? element->scene() : nullptr;
        if (scene == nullptr)
            continue;
        scene->setColor(documentLoadRemappedColor(scene->color(), oldPalette, newPalette));
        documentLoadRemapNoteColors(scene->existingNotes(), oldPalette, newPalette);
    }
    documentLoadRemapNoteColors(m_structure->notes(), oldPalette, newPalette);

    for (int i = 0; i < m_structure->characterCount(); ++i)
        documentLoadRemapNoteColors(m_structure->characterAt(i)->notes(), oldPalette, newPalette);
}

void QueldaDocument::runFormatMigrations(const QVersionNumber &version)
{
    if (documentLoadNeedsStep(version, 0, 4, 7)) {
        for (int type = 0; type < documentLoadElementTypeCount; ++type) {
            SceneElementFormat *display = m_formatting->elementFormat(type);
            SceneElementFormat *print = m_printFormat->elementFormat(type);
            if (display == nullptr || print == nullptr)
                continue;
            if (Utils::fuzzyEqual(display->lineHeight(), 1.0))
                display->setLineHeight(0.85);
            print->setLineHeight(display->lineHeight());
        }
    }

    if (documentLoadNeedsStep(version, 0, 5, 1)) {
        for (ScreenplayFormat *format : { m_formatting.data(), m_printFormat.data() }) {
            if (SceneElementFormat *transition = format->elementFormat(documentLoadTransitionType))
                transition->setTextAlignment(Qt::AlignRight);
        }
    }

    if (documentLoadNeedsStep(version, 0, 5, 2))
        m_structure->setCanvasUIMode(Structure::SynopsisEditorUI);
}

void QueldaDocument::applyInstallationLock(const QJsonObject &meta)
{
    if (!m_locked || m_readOnly)
        return;
    const QString lockedBy
        = meta.value(QStringLiteral("installation")).toObject().value(QStringLiteral("id")).toString();
    const QString thisInstallation = ApplicationServices::installationId();
    if (lockedBy.isEmpty() || thisInstallation.isEmpty())
        return;

    setReadOnly(lockedBy != thisInstallation);
    if (m_readOnly) {
        Notification::post(this, tr("Document is locked for edit."),
            tr("This document is being opened in read only mode.\n"
               "You cannot edit this document on your computer, because it has been locked for "
               "edit on another computer.\n"
               "You can however save a copy using the 'Save As' option and edit the copy on your "
               "computer."));
    }
}
