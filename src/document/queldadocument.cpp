#include "document/queldadocument.h"

#include "core/applicationservices.h"
#include "core/errorreport.h"
#include "core/garbagecollector.h"
#include "core/pendingedit.h"
#include "core/programchangescope.h"
#include "core/progressreport.h"
#include "core/undohub.h"
#include "core/utilsmousecursor.h"
#include "core/filelocker.h"
#include "core/filesystemlook.h"
#include "document/filemodificationtracker.h"
#include "formatting/pagesetup.h"
#include "formatting/screenplayformat.h"
#include "formatting/screenplaypagelayout.h"
#include "model/notebook/attachments.h"
#include "model/notebook/form.h"
#include "model/notebook/forms.h"
#include "model/notebook/notes.h"
#include "model/screenplay/screenplay.h"
#include "model/structure/structure.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QPointer>
#include <QSettings>
#include <QTimer>
#include <QTimerEvent>
#include <QUuid>

#include <algorithm>
#include <memory>

namespace {

const QString documentAutoSaveEnabledKey = QStringLiteral("AutoSave/autoSaveEnabled");
const QString documentAutoSaveIntervalKey = QStringLiteral("AutoSave/autoSaveInterval");
const QString documentMaxBackupCountKey = QStringLiteral("Installation/maxBackupCount");
const char documentClearModifiedTimerName[] = "QueldaDocument::clearModified";
constexpr int documentClearModifiedDelay = 250;
constexpr int documentMinimumAutoSaveInterval = 30;
constexpr int documentMaximumAutoSaveInterval = 3600;
// How long an auto-save holds the window for its file's folder to say whether the file can be
// written; an answer that comes later is followed by the save all the same.
constexpr int documentAutoSaveLookWait = 100;

// The application's settings when the application object exists, else a settings object of
// its own over the same file.
QSettings *documentSettingsStore(std::unique_ptr<QSettings> &ownStore)
{
    return ApplicationServices::settingsStore(ownStore);
}

int clampedAutoSaveInterval(int seconds)
{
    if (seconds > documentMaximumAutoSaveInterval)
        return documentMaximumAutoSaveInterval;
    if (seconds <= documentMinimumAutoSaveInterval)
        return documentMinimumAutoSaveInterval;
    return seconds;
}

// Ascending by UTF-16 code units, so upper-case letters come before lower-case ones.
QStringList sortedIgnoreListWords(QStringList words)
{
    words.removeDuplicates();
    std::sort(words.begin(), words.end());
    return words;
}

// Annotations and character sheets, and the preferred group category, are reached by name:
// the structure offers them once it holds those lists, and until then they count as none.
int structureCountByName(const QObject *object, const char *name)
{
    return object->property(name).toInt();
}

void connectStructureSignalByName(
    QObject *sender, const char *signal, QObject *receiver, const char *method)
{
    const QMetaObject *senderMeta = sender->metaObject();
    const QMetaObject *receiverMeta = receiver->metaObject();
    const int signalIndex = senderMeta->indexOfSignal(signal);
    const int methodIndex = receiverMeta->indexOfMethod(method);
    if (signalIndex >= 0 && methodIndex >= 0)
        QObject::connect(
            sender, senderMeta->method(signalIndex), receiver, receiverMeta->method(methodIndex));
}

} // namespace

// The model reaches the one document without knowing its class.
const bool queldaDocumentServesTheModel = [] {
    ModelDocument::setInstanceFunction([]() -> ModelDocument * { return QueldaDocument::instance(); });
    return true;
}();

QueldaDocument *QueldaDocument::instance()
{
    static QPointer<QueldaDocument> theInstance;
    if (theInstance.isNull())
        theInstance = new QueldaDocument(QCoreApplication::instance());
    return theInstance;
}

QueldaDocument::QueldaDocument(QObject *parent)
    : FormattedDocument(parent)
{
    // What runs that ended without cleaning up (a crash, a kill) left in the temporary folder.
    DocumentFileSystem::removeAbandonedFolders();

    m_errorReport = new ErrorReport(this);
    m_progressReport = new ProgressReport(this);
    m_fileLocker = new FileLocker(this);
    connect(m_fileLocker, &FileLocker::lockTakenByAnotherRun, this,
        &QueldaDocument::onLockTakenByAnotherRun);

    reset();
    updateDocumentWindowTitle();

    connect(this, &QueldaDocument::collaboratorsChanged, this, &QueldaDocument::markAsModified);
    connect(
        this, &QueldaDocument::spellCheckIgnoreListChanged, this, &QueldaDocument::markAsModified);
    connect(this, &QueldaDocument::userDataChanged, this, &QueldaDocument::markAsModified);
    connect(
        this, &QueldaDocument::modifiedChanged, this, &QueldaDocument::updateDocumentWindowTitle);
    connect(
        this, &QueldaDocument::fileNameChanged, this, &QueldaDocument::updateDocumentWindowTitle);
    connect(
        this, &QueldaDocument::readOnlyChanged, this, &QueldaDocument::updateDocumentWindowTitle);
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(gui->clipboard(), &QClipboard::dataChanged, this,
            &QueldaDocument::canImportFromClipboardChanged);
    }

    readSettings();

    connect(this, &QueldaDocument::collaboratorsChanged, this,
        &QueldaDocument::canModifyCollaboratorsChanged);
    QTimer::singleShot(0, this, &QueldaDocument::updateDocumentWindowTitle);
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &QueldaDocument::onAboutToQuit);

    connect(&m_container, &DocumentFileSystem::saveFinished, this,
        &QueldaDocument::onBackgroundSaveFinished);

    // The program's own saves are not changes from outside: tracking pauses from aboutToSave()
    // until the write has ended (writeContainer() resumes a synchronous save, saveFinished a
    // background one), however long the write takes.
    m_fileModificationTracker = new FileModificationTracker(this);
    connect(this, &QueldaDocument::aboutToSave, m_fileModificationTracker,
        [this] { m_fileModificationTracker->pauseTracking(-1); });
    connect(&m_container, &DocumentFileSystem::saveFinished, m_fileModificationTracker,
        &FileModificationTracker::resumeTracking);
    const auto followFileName = [this] { m_fileModificationTracker->setFilePath(m_fileName); };
    connect(this, &QueldaDocument::fileNameChanged, m_fileModificationTracker, followFileName);
    connect(this, &QueldaDocument::justLoaded, m_fileModificationTracker, followFileName);
    connect(this, &QueldaDocument::documentWindowTitleChanged, m_fileModificationTracker,
        followFileName);
    connect(m_fileModificationTracker, &FileModificationTracker::fileModified, this,
        &QueldaDocument::onFileModified);
    initializeExtras();
}

QueldaDocument::~QueldaDocument()
{
    emit aboutToDelete(this);

    // Model objects reach the document while they are torn down (a note gives its form back),
    // so the project goes while the document is still whole: the screenplay before the scenes
    // its entries show, the forms after the notes that use them.
    m_structureElementConnectors.clear();
    disconnectProjectObjects();
    delete m_screenplay.data();
    delete m_structure.data();
    delete m_forms.data();
    delete m_pageSetup.data();
    delete m_printFormat.data();
    delete m_formatting.data();
}

void QueldaDocument::readSettings()
{
    std::unique_ptr<QSettings> ownStore;
    const QSettings *settings = documentSettingsStore(ownStore);

    const QVariant enabled = settings->value(documentAutoSaveEnabledKey);
    if (enabled.isValid() && enabled.toBool() != m_autoSave)
        setAutoSave(enabled.toBool());

    // A stored interval that is not a number reads as 0 and so becomes the minimum.
    const QVariant interval = settings->value(documentAutoSaveIntervalKey);
    setAutoSaveDurationInSeconds(
        interval.isValid() ? interval.toInt() : m_autoSaveDurationInSeconds);

    m_autoSaveTimer.setRepeat(true);
    applyAutoSaveTimer();

    const QVariant backupCount = settings->value(documentMaxBackupCountKey);
    if (!backupCount.isNull())
        m_maxBackupCount = backupCount.toInt();
}

void QueldaDocument::writeSetting(const QString &key, const QVariant &value) const
{
    // Values that come with a document belong to that document, not to the user's defaults.
    if (m_readingDocument)
        return;
    std::unique_ptr<QSettings> ownStore;
    documentSettingsStore(ownStore)->setValue(key, value);
}

void QueldaDocument::reset()
{
    Utils::MouseCursor::setShape(Qt::WaitCursor);
    // What a field still holds is the project's, for the save and the copy below.
    PendingEdits::writeBackAll();

    // The saves of this project still under way end first, and say how they ended, while the
    // project they speak of is there.
    if (isSaving())
        m_container.finishPendingWork();
    if (m_autoSave && m_modified && !m_fileName.isEmpty())
        save();

    emit aboutToReset();

    m_structureElementConnectors.clear();
    disconnectProjectObjects();

    const bool undoWasDisabled = UndoHub::undoDisabled;
    UndoHub::undoDisabled = true;
    UndoHub::clearAllStacks();

    m_container.reset();

    setSessionId(QUuid::createUuid().toString());
    setDocumentId(QUuid::createUuid().toString());

    setFromVellaryn(false);
    setFromTemplate(false);
    setReadOnly(false);
    setLocked(false);

    m_collaborators.clear();
    emit collaboratorsChanged();

    clearLookupDictionaries();

    if (m_formatting) {
        m_formatting->resetToUserDefaults();
    } else {
        // The main window does not exist yet when the first reset runs; the display format
        // takes its screen from the window once the application shell hands it over.
        m_formatting = new ScreenplayFormat(this);
        emit formattingChanged();
    }

    if (m_printFormat) {
        m_printFormat->resetToUserDefaults();
    } else {
        m_printFormat = new ScreenplayFormat(this);
        emit printFormatChanged();
    }

    if (PageSetup *oldPageSetup = m_pageSetup) {
        oldPageSetup->disconnect(this);
        GarbageCollector::instance()->add(oldPageSetup);
    }
    m_pageSetup = new PageSetup(this);
    connect(m_pageSetup, &PageSetup::pageSetupChanged, this, &QueldaDocument::markAsModified);
    emit pageSetupChanged();

    if (Forms *oldForms = m_forms) {
        oldForms->disconnect(this);
        GarbageCollector::instance()->add(oldForms);
    }
    m_forms = new Forms(this);
    connect(m_forms, &Forms::formCountChanged, this, &QueldaDocument::markAsModified);
    emit formsChanged();

    // The old screenplay goes before the scenes its entries show.
    if (Screenplay *oldScreenplay = m_screenplay)
        GarbageCollector::instance()->add(oldScreenplay);
    m_screenplay = new Screenplay(this);
    m_screenplay->setObjectName(QStringLiteral("Document Screenplay"));
    emit screenplayChanged();

    if (Structure *oldStructure = m_structure)
        GarbageCollector::instance()->add(oldStructure);
    m_structure = new Structure(this);
    m_structure->setObjectName(QStringLiteral("Document Structure"));
    emit structureChanged();

    if (!m_bookmarkedNotes.isEmpty()) {
        m_bookmarkedNotes = QJsonArray();
        emit bookmarkedNotesChanged();
    }
    setSpellCheckIgnoreList(QStringList());
    setFileName(QString());
    m_fileHeaderDigest.clear();
    setSaveFailed(false);
    if (!m_userData.isEmpty()) {
        m_userData = QJsonObject();
        emit userDataChanged();
    }

    m_structureElementConnectors.reload();
    createNewScene(true);

    clearModifiedNow();
    clearModifiedLater();
    emit emptyChanged();

    const auto paperSize = ScreenplayPageLayout::PaperSize(m_pageSetup->paperSize());
    m_formatting->pageLayout()->setPaperSize(paperSize);
    m_printFormat->pageLayout()->setPaperSize(paperSize);

    connectProjectObjects();

    emit justReset();

    ExecLaterTimer::call(
        documentClearModifiedTimerName, this, [this] { clearModifiedNow(); },
        documentClearModifiedDelay);

    UndoHub::undoDisabled = undoWasDisabled;
    Utils::MouseCursor::unsetShape();
}

void QueldaDocument::disconnectProjectObjects()
{
    if (m_structure) {
        m_structure->disconnect(this);
        if (m_screenplay)
            m_structure->disconnect(m_screenplay);
    }
    if (m_screenplay)
        m_screenplay->disconnect(this);
    if (m_formatting)
        m_formatting->disconnect(this);
    if (m_printFormat)
        m_printFormat->disconnect(this);
}

void QueldaDocument::connectProjectObjects()
{
    connect(m_structure, &Structure::currentElementIndexChanged, this,
        &QueldaDocument::structureElementIndexChanged);
    connect(m_structure, &Structure::structureChanged, this, &QueldaDocument::markAsModified);
    connect(m_structure, &Structure::elementCountChanged, this, &QueldaDocument::emptyChanged);
    connectStructureSignalByName(m_structure, "annotationCountChanged()", this, "emptyChanged()");
    connect(m_structure->notes(), &Notes::notesModified, this, &QueldaDocument::emptyChanged);
    connect(m_structure, &Structure::groupsModelChanged, m_screenplay,
        &Screenplay::updateBreakTitlesLater);
    connectStructureSignalByName(
        m_structure, "preferredGroupCategoryChanged()", m_screenplay, "updateBreakTitlesLater()");

    connect(m_screenplay, &Screenplay::currentElementIndexChanged, this,
        &QueldaDocument::screenplayElementIndexChanged);
    connect(m_screenplay, &Screenplay::screenplayChanged, this, &QueldaDocument::markAsModified);
    connect(m_screenplay, &Screenplay::screenplayChanged, this,
        &QueldaDocument::evaluateStructureElementSequenceLater);
    connect(
        m_screenplay, &Screenplay::elementRemoved, this, &QueldaDocument::screenplayElementRemoved);
    connect(m_screenplay, &Screenplay::aboutToMoveElements, this,
        &QueldaDocument::screenplayAboutToMoveElements);
    connect(m_screenplay, &Screenplay::elementMoved, this, &QueldaDocument::screenplayElementMoved);
    connect(m_screenplay, &Screenplay::emptyChanged, this, &QueldaDocument::emptyChanged);
    connect(m_screenplay, &Screenplay::elementCountChanged, this, &QueldaDocument::emptyChanged);

    connect(m_formatting, &ScreenplayFormat::formatChanged, this, &QueldaDocument::markAsModified);
    connect(m_printFormat, &ScreenplayFormat::formatChanged, this, &QueldaDocument::markAsModified);
}

void QueldaDocument::setReadOnly(bool value)
{
    if (m_readOnly == value)
        return;
    m_readOnly = value;
    emit readOnlyChanged();
}

void QueldaDocument::setLocked(bool value)
{
    if (m_locked == value)
        return;
    m_locked = value;
    emit lockedChanged();
    markAsModified();
}

bool QueldaDocument::isEmpty() const
{
    // The blank first scene counts once in each of the two lists; past those two, anything
    // makes the document non-empty, and the screenplay's own test is the costly one.
    constexpr int blankScene = 2;
    int count = int(m_collaborators.size());
    if (m_screenplay)
        count += m_screenplay->elementCount();
    if (count > blankScene)
        return false;
    if (m_structure) {
        count += m_structure->elementCount();
        if (count > blankScene)
            return false;
        count += structureCountByName(m_structure, "annotationCount");
        count += structureCountByName(m_structure, "characterCount");
        count += m_structure->attachments()->attachmentCount();
        count += m_structure->notes()->noteCount();
    }
    if (m_screenplay && m_screenplay->isEmpty())
        count -= blankScene;
    return count <= 0;
}

void QueldaDocument::setFromVellaryn(bool value)
{
    if (m_fromVellaryn == value)
        return;
    m_fromVellaryn = value;
    emit fromVellarynChanged();
}

void QueldaDocument::setFromTemplate(bool value)
{
    if (m_fromTemplate == value)
        return;
    m_fromTemplate = value;
    emit fromTemplateChanged();
}

void QueldaDocument::setSessionId(const QString &value)
{
    if (m_sessionId == value)
        return;
    m_sessionId = value;
    emit sessionIdChanged();
}

void QueldaDocument::setDocumentId(const QString &value)
{
    if (m_documentId == value)
        return;
    m_documentId = value;
    emit documentIdChanged();
}

void QueldaDocument::setAutoSave(bool value)
{
    if (m_autoSave == value)
        return;
    m_autoSave = value;
    writeSetting(documentAutoSaveEnabledKey, value);
    applyAutoSaveTimer();
    emit autoSaveChanged();
}

void QueldaDocument::setAutoSaveDurationInSeconds(int value)
{
    value = clampedAutoSaveInterval(value);
    if (m_autoSaveDurationInSeconds == value)
        return;
    m_autoSaveDurationInSeconds = value;
    writeSetting(documentAutoSaveIntervalKey, value);
    applyAutoSaveTimer();
    emit autoSaveDurationInSecondsChanged();
}

void QueldaDocument::applyAutoSaveTimer()
{
    if (m_autoSave)
        m_autoSaveTimer.start(m_autoSaveDurationInSeconds * 1000, this);
    else
        m_autoSaveTimer.stop();
}

void QueldaDocument::onAutoSaveTick()
{
    // Text still in a field the writer is in is a change to save.
    PendingEdits::writeBackAll();
    // A save still being written may be held by a folder that stalls, and a look at that
    // folder would hold the window with it; the next tick saves what that save leaves.
    if (!m_modified || m_fileName.isEmpty() || isSaving())
        return;
    // Asked on a thread of its own, and waited for only a moment, for the same reason: a late
    // answer is followed by the save, if the document still wants it then. Until a look that
    // did not answer returns, no tick starts another.
    if (!m_autoSaveLook)
        m_autoSaveLook = std::make_shared<FileSystemLook>(this);
    const QString fileName = m_fileName;
    m_autoSaveLook->startAwhile(
        fileName, [](const QString &path) { return QFileInfo(path).isWritable(); },
        [this, fileName](bool writable) {
            if (!writable || !m_modified || m_fileName != fileName || isSaving())
                return;
            const bool wasAutoSaving = m_autoSaving;
            m_autoSaving = true;
            save();
            m_autoSaving = wasAutoSaving;
        },
        documentAutoSaveLookWait);
}

void QueldaDocument::onAboutToQuit()
{
    PendingEdits::writeBackAll();
    // Saves and backups under way in the background end and report first: the event loop that
    // would hand over their results turns no more, and a failure leaves the work unsaved, for
    // the vault to keep.
    finishBackgroundWork();
    // An unchanged document is left as it is on disk, and gets no further backup.
    if (m_autoSave && m_modified && !m_fileName.isEmpty())
        save();
}

void QueldaDocument::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_evaluateStructureElementSequenceTimer.timerId()) {
        m_evaluateStructureElementSequenceTimer.stop();
        m_structureElementConnectors.reload();
    } else if (event->timerId() == m_autoSaveTimer.timerId()) {
        onAutoSaveTick();
    } else if (event->timerId() == m_clearModifyTimer.timerId()) {
        m_clearModifyTimer.stop();
        clearModifiedNow();
    } else {
        QObject::timerEvent(event);
    }
}

void QueldaDocument::setBusyMessage(const QString &val)
{
    if (m_busyMessage == val)
        return;
    m_busyMessage = val;
    emit busyMessageChanged();

    const bool busy = !m_busyMessage.isEmpty();
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
    if (busy)
        Utils::MouseCursor::setShape(Qt::WaitCursor);
    else
        Utils::MouseCursor::unsetShape();
}

void QueldaDocument::updateDocumentWindowTitle()
{
    QString title;
    if (m_readOnly)
        title += QStringLiteral("READ ONLY: ");
    if (m_modified)
        title += QStringLiteral("* ");
    title += m_fileName.isEmpty() ? QStringLiteral("[noname]")
                                  : QFileInfo(m_fileName).completeBaseName();
    title += QStringLiteral(" - ");
    if (const QCoreApplication *app = QCoreApplication::instance())
        title += app->property("baseWindowTitle").toString();

    if (m_documentWindowTitle == title)
        return;
    m_documentWindowTitle = title;
    emit documentWindowTitleChanged(title);
}

void QueldaDocument::setSpellCheckIgnoreList(const QStringList &value)
{
    const QStringList list = sortedIgnoreListWords(value);
    if (m_spellCheckIgnoreList == list)
        return;
    m_spellCheckIgnoreList = list;
    emit spellCheckIgnoreListChanged();
}

void QueldaDocument::addToSpellCheckIgnoreList(const QString &word)
{
    if (word.isEmpty() || m_spellCheckIgnoreList.contains(word))
        return;
    m_spellCheckIgnoreList.append(word);
    std::sort(m_spellCheckIgnoreList.begin(), m_spellCheckIgnoreList.end());
    emit spellCheckIgnoreListChanged();
}

void QueldaDocument::setFileName(const QString &value)
{
    if (m_fileName == value)
        return;
    m_fileName = polishFileName(value);
    emit fileNameChanged();
    m_fileLocker->setFilePath(m_fileName);
}

void QueldaDocument::setLoading(bool value)
{
    if (m_loading == value)
        return;
    m_loading = value;
    emit loadingChanged();
}

void QueldaDocument::setUserData(const QJsonObject &value)
{
    if (m_userData == value)
        return;
    m_userData = value;
    emit userDataChanged();
}

void QueldaDocument::setBookmarkedNotes(const QJsonArray &value)
{
    if (m_bookmarkedNotes == value)
        return;
    m_bookmarkedNotes = value;
    emit bookmarkedNotesChanged();
}

void QueldaDocument::setCreatedOnThisComputer(bool value)
{
    if (m_isCreatedOnThisComputer == value)
        return;
    m_isCreatedOnThisComputer = value;
    emit createdOnThisComputerChanged();
}

void QueldaDocument::setMaxBackupCount(int value)
{
    if (m_maxBackupCount == value)
        return;
    m_maxBackupCount = value;
    emit maxBackupCountChanged();
    writeSetting(documentMaxBackupCountKey, value);
}

void QueldaDocument::markAsModified()
{
    bool candidate = m_loading || !isEmpty();
    if (m_readOnly)
        candidate = false;
    // The program's own changes leave the flag as the writer's changes set it.
    if (ProgramChangeScope::isActive())
        candidate = m_modified;
    else
        ++m_changeCount;
    if (candidate != m_modified && m_structure && m_screenplay) {
        m_modified = candidate;
        emit modifiedChanged();
    }
    emit documentChanged();
}

void QueldaDocument::clearModifiedNow()
{
    if (m_modified && m_structure && m_screenplay) {
        m_modified = false;
        emit modifiedChanged();
    }
}

void QueldaDocument::markModifiedNow()
{
    // The clearings that loading scheduled would undo it: the named one is replaced by one
    // that does nothing.
    m_clearModifyTimer.stop();
    ExecLaterTimer::call(documentClearModifiedTimerName, this, [] {});
    ++m_changeCount;
    if (!m_modified && m_structure && m_screenplay) {
        m_modified = true;
        emit modifiedChanged();
    }
}

void QueldaDocument::clearModifiedLater()
{
    ExecLaterTimer::call(
        documentClearModifiedTimerName, this, [this] { clearModifiedNow(); },
        documentClearModifiedDelay);
}

void QueldaDocument::clearModifiedIfEmpty()
{
    if (m_screenplay && m_screenplay->elementCount() > 0)
        return;
    if (m_structure && m_structure->elementCount() == 0)
        clearModifiedNow();
}

Forms *QueldaDocument::globalForms() const
{
    return Forms::global();
}

Form *QueldaDocument::requestForm(const QString &id)
{
    if (!m_forms)
        return nullptr;
    if (Form *form = m_forms->findForm(id)) {
        form->setUseCount(form->useCount() + 1);
        return form;
    }

    const Forms *library = Forms::global();
    const Form *libraryForm = library != nullptr ? library->findForm(id) : nullptr;
    if (libraryForm == nullptr)
        return nullptr;

    Form *form = m_forms->addForm(QObjectSerializer::toJson(libraryForm));
    if (form != nullptr)
        form->setUseCount(form->useCount() + 1);
    return form;
}

void QueldaDocument::releaseForm(Form *form)
{
    if (form == nullptr || !m_forms || m_forms->indexOf(form) < 0)
        return;
    form->setUseCount(form->useCount() - 1);
    if (form->useCount() > 0)
        return;
    m_forms->remove(form);
    form->deleteLater();
}

void QueldaDocument::onFileModified(const QString &path)
{
    if (!m_fileName.isEmpty() && m_fileName == path && QFileInfo(m_fileName).isWritable())
        emit requiresReload();
}

void QueldaDocument::prepareForDeserialization()
{
    m_readingDocument = true;
}

#include "moc_queldadocument.cpp"
