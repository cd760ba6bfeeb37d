#pragma once

#include "core/execlatertimer.h"
#include "core/qobjectproperty.h"
#include "core/qobjectserializer.h"
#include "core/documentfilesystem.h"
#include "document/queldadocumentbackups.h"
#include "document/structureelementconnectors.h"
#include "formatting/formatteddocument.h"

#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVersionNumber>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>

class AbstractExporter;
class AbstractImporter;
class AbstractReportGenerator;
class CurrentUser;
class ValueIndexLookup;
class ErrorReport;
struct QueldaDocumentFile;
class FileLocker;
class FileModificationTracker;
class FileSystemLook;
class Form;
class Forms;
class PageSetup;
class ProgressReport;
class Scene;
class Screenplay;
class ScreenplayElement;
class ScreenplayFormat;
class Structure;
Q_MOC_INCLUDE("formatting/pagesetup.h")
Q_MOC_INCLUDE("document/abstractexporter.h")
Q_MOC_INCLUDE("document/abstractimporter.h")
Q_MOC_INCLUDE("document/abstractreportgenerator.h")
Q_MOC_INCLUDE("formatting/screenplayformat.h")
Q_MOC_INCLUDE("model/notebook/form.h")
Q_MOC_INCLUDE("model/notebook/forms.h")
Q_MOC_INCLUDE("model/screenplay/scene.h")
Q_MOC_INCLUDE("model/screenplay/screenplay.h")
Q_MOC_INCLUDE("model/screenplay/screenplayelement.h")
Q_MOC_INCLUDE("model/structure/structure.h")

// The one open document of the process, parented to the application object. It owns the
// project's object tree (structure, screenplay, display and print formats, page setup, forms),
// the container of its stored files, the lock file and the watch on the document file, keeps
// the document-level flags (modified, empty, read-only, locked, busy, loading), runs auto-save
// and builds the window title. reset() turns out a fresh project with one blank scene; objects
// it replaces are deleted later, never at once. GUI thread only.
class QueldaDocument : public FormattedDocument, public QObjectSerializer::Interface
{
    Q_OBJECT
    Q_INTERFACES(QObjectSerializer::Interface)
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    // Created on first call as a child of the application object.
    static QueldaDocument *instance();
    // Emits aboutToDelete(this) first.
    ~QueldaDocument() override;

    // Set by loading when the file cannot be written; cleared by reset and by a save.
    Q_PROPERTY(bool readOnly READ isReadOnly NOTIFY readOnlyChanged)
    bool isReadOnly() const override { return m_readOnly; }
    void setReadOnly(bool value);

    Q_PROPERTY(bool locked READ isLocked WRITE setLocked NOTIFY lockedChanged)
    void setLocked(bool value);
    bool isLocked() const { return m_locked; }

    // True when the project holds nothing but a blank first scene.
    Q_PROPERTY(bool empty READ isEmpty NOTIFY emptyChanged)
    bool isEmpty() const;

    // A new UUID text with braces after every reset; loading takes the file's.
    Q_PROPERTY(QString documentId READ documentId NOTIFY documentIdChanged)
    QString documentId() const { return m_documentId; }

    Q_PROPERTY(bool fromVellaryn READ isFromVellaryn NOTIFY fromVellarynChanged)
    void setFromVellaryn(bool value);
    bool isFromVellaryn() const { return m_fromVellaryn; }

    Q_PROPERTY(bool fromTemplate READ isFromTemplate NOTIFY fromTemplateChanged)
    void setFromTemplate(bool value);
    bool isFromTemplate() const { return m_fromTemplate; }

    Q_PROPERTY(QString sessionId READ sessionId NOTIFY sessionIdChanged)
    QString sessionId() const { return m_sessionId; }

    // E-mail addresses; the first is the primary collaborator. Saved under its own key.
    Q_PROPERTY(QStringList collaborators READ collaborators WRITE setCollaborators NOTIFY
            collaboratorsChanged STORED false)
    QStringList collaborators() const { return m_collaborators; }

    // Auto-save is the user's preference, kept in the settings: a document file neither
    // carries it nor changes it.
    // Seconds between auto-saves, kept within 30 .. 3600.
    Q_PROPERTY(int autoSaveDurationInSeconds READ autoSaveDurationInSeconds WRITE
            setAutoSaveDurationInSeconds NOTIFY autoSaveDurationInSecondsChanged STORED false)
    void setAutoSaveDurationInSeconds(int value);
    int autoSaveDurationInSeconds() const { return m_autoSaveDurationInSeconds; }

    Q_PROPERTY(bool autoSave READ isAutoSave WRITE setAutoSave NOTIFY autoSaveChanged STORED false)
    void setAutoSave(bool value);
    bool isAutoSave() const { return m_autoSave; }

    // True exactly while busyMessage is not empty; the application shows a wait cursor then.
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged STORED false)
    bool isBusy() const { return m_busy; }

    Q_PROPERTY(QString busyMessage READ busyMessage NOTIFY busyMessageChanged STORED false)
    QString busyMessage() const { return m_busyMessage; }
    Q_INVOKABLE void setBusyMessage(const QString &val) override;
    Q_INVOKABLE void clearBusyMessage() { setBusyMessage(QString()); }

    Q_PROPERTY(
        QString documentWindowTitle READ documentWindowTitle NOTIFY documentWindowTitleChanged)
    QString documentWindowTitle() const { return m_documentWindowTitle; }

    // Stored properties are read in declaration order: forms before the notes that use them,
    // the structure's scenes before the screenplay entries that bind to them by id.
    Q_PROPERTY(Forms *forms READ forms NOTIFY formsChanged)
    Forms *forms() const override { return m_forms; }

    Q_PROPERTY(Structure *structure READ structure NOTIFY structureChanged)
    Structure *structure() const override { return m_structure; }

    Q_PROPERTY(Screenplay *screenplay READ screenplay NOTIFY screenplayChanged)
    Screenplay *screenplay() const override { return m_screenplay; }

    // The format the editors show; created by the first reset, reset to the user's defaults
    // by later ones.
    Q_PROPERTY(
        ScreenplayFormat *displayFormat READ formatting NOTIFY formattingChanged STORED false)
    Q_PROPERTY(ScreenplayFormat *formatting READ formatting NOTIFY formattingChanged)
    ScreenplayFormat *formatting() const { return m_formatting; }

    Q_PROPERTY(ScreenplayFormat *printFormat READ printFormat NOTIFY printFormatChanged)
    ScreenplayFormat *printFormat() const override { return m_printFormat; }

    // Words the spell checker accepts in this document; sorted, without duplicates.
    Q_PROPERTY(QStringList spellCheckIgnoreList READ spellCheckIgnoreList WRITE
            setSpellCheckIgnoreList NOTIFY spellCheckIgnoreListChanged)
    void setSpellCheckIgnoreList(const QStringList &value);
    QStringList spellCheckIgnoreList() const { return m_spellCheckIgnoreList; }
    Q_INVOKABLE void addToSpellCheckIgnoreList(const QString &word);

    // The process-wide list of library forms.
    Q_PROPERTY(Forms *globalForms READ globalForms CONSTANT STORED false)
    Forms *globalForms() const;

    // Replaced by every reset; starts with the user's saved page-setup defaults.
    Q_PROPERTY(PageSetup *pageSetup READ pageSetup NOTIFY pageSetupChanged)
    PageSetup *pageSetup() const override { return m_pageSetup; }

    Q_PROPERTY(bool modified READ isModified NOTIFY modifiedChanged)
    bool isModified() const { return m_modified; }

    // Empty until a save or a load names the file.
    Q_PROPERTY(QString fileName READ fileName NOTIFY fileNameChanged)
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &value);

    // True while a load runs or the user interface is blocked.
    Q_PROPERTY(bool loading READ isLoading NOTIFY loadingChanged STORED false)
    void setLoading(bool value);
    bool isLoading() const override { return m_loading; }
    Q_INVOKABLE void blockUI() { setLoading(true); }
    Q_INVOKABLE void unblockUI() { setLoading(false); }

    Q_PROPERTY(QJsonObject userData READ userData WRITE setUserData NOTIFY userDataChanged)
    void setUserData(const QJsonObject &value);
    QJsonObject userData() const { return m_userData; }
    // A view's record of how it shows this document, kept in userData under key and saved with
    // it, but no change of the writer's: the document does not count as modified for it. An
    // undefined or null record removes the key.
    Q_INVOKABLE void setViewRecord(const QString &key, const QJsonValue &record);

    // Entries {"type", "id"}, kept by the notebook.
    Q_PROPERTY(QJsonArray bookmarkedNotes READ bookmarkedNotes WRITE setBookmarkedNotes NOTIFY
            bookmarkedNotesChanged)
    void setBookmarkedNotes(const QJsonArray &value) override;
    QJsonArray bookmarkedNotes() const override { return m_bookmarkedNotes; }

    Q_PROPERTY(bool isCreatedOnThisComputer READ isCreatedOnThisComputer NOTIFY
            createdOnThisComputerChanged)
    bool isCreatedOnThisComputer() const { return m_isCreatedOnThisComputer; }
    void setCreatedOnThisComputer(bool value);

    // Backup copies kept beside the file. Set by the user, the value is also stored in the
    // settings as the default for new sessions; a value read from a document is not.
    Q_PROPERTY(
        int maxBackupCount READ maxBackupCount WRITE setMaxBackupCount NOTIFY maxBackupCountChanged)
    void setMaxBackupCount(int value);
    int maxBackupCount() const { return m_maxBackupCount; }

    // One row per pair of consecutive screenplay scenes that both have index cards.
    Q_PROPERTY(QAbstractListModel *structureElementConnectors READ structureElementConnectors
            CONSTANT STORED false)
    QAbstractListModel *structureElementConnectors() { return &m_structureElementConnectors; }
    StructureElementConnectors *connectors() { return &m_structureElementConnectors; }

    DocumentFileSystem *fileSystem() override { return &m_container; }
    FileLocker *fileLocker() const { return m_fileLocker; }
    FileModificationTracker *fileModificationTracker() const { return m_fileModificationTracker; }
    ErrorReport *errorReport() const { return m_errorReport; }
    ProgressReport *progressReport() const { return m_progressReport; }

    // Collaborators, value-index lookups and backups (queldadocumentextras.cpp).
    // Only the primary collaborator (or anyone, for an empty list) changes the list, and only
    // while a current user is known; whoever sets a non-empty list becomes its first entry.
    Q_INVOKABLE void setCollaborators(const QStringList &list);
    Q_PROPERTY(bool hasCollaborators READ hasCollaborators NOTIFY collaboratorsChanged)
    bool hasCollaborators() const { return !m_collaborators.isEmpty(); }

    // Whether the save that justSaved() last reported reached its file (justSaved() follows
    // failed saves too).
    bool lastSaveSucceeded() const { return m_lastSaveSucceeded; }
    // The writer's changes counted in this run so far (never fewer than before), and those
    // that the newest save written held: it holds every change up to that count.
    quint64 changeCount() const { return m_changeCount; }
    quint64 savedChangeCount() const { return m_savedChangeCount; }
    // What tells a header from any other (a digest of its bytes as the file holds them), and
    // that of the header the document's file holds as this run last read or wrote it: by it
    // the vault tells which of a run's saves a file is (see saveAskedFor()).
    static QByteArray headerDigest(const QByteArray &header);
    QByteArray fileHeaderDigest() const { return m_fileHeaderDigest; }
    Q_PROPERTY(QString primaryCollaborator READ primaryCollaborator NOTIFY collaboratorsChanged)
    QString primaryCollaborator() const;
    Q_PROPERTY(QStringList otherCollaborators READ otherCollaborators NOTIFY collaboratorsChanged)
    QStringList otherCollaborators() const;
    Q_PROPERTY(bool canModifyCollaborators READ canModifyCollaborators NOTIFY
            canModifyCollaboratorsChanged)
    Q_INVOKABLE bool canModifyCollaborators() const;
    Q_INVOKABLE void addCollaborator(const QString &email);
    Q_INVOKABLE void removeCollaborator(const QString &email);
    Q_INVOKABLE void enableCollaboration();
    Q_INVOKABLE void disableCollaboration();
    // Who uses the program; CurrentUser::instance() unless another was set (null restores it).
    void setCurrentUser(CurrentUser *user);
    CurrentUser *currentUser() const;
    // That user's address as the collaborator checks compare it; empty while nobody is
    // signed in.
    Q_PROPERTY(QString currentUserEmail READ currentUserEmail NOTIFY currentUserChanged
            STORED false)
    QString currentUserEmail() const;
    // For loading: takes the file's "collaborators" array (non-empty strings appended) and
    // checks that the current user is among them (no signal: loading emits
    // collaboratorsChanged() at its end). On refusal the list is emptied, collaboratorsChanged()
    // emitted and errorMessage says why.
    bool restoreCollaborators(const QJsonArray &collaborators, QString *errorMessage);

    // Value-index dictionaries, one per kind; null and no dictionary for an empty kind.
    Q_INVOKABLE QObject *fetchLookupDictionary(const QString &kind);
    Q_INVOKABLE int insertLookupValue(
        const QString &kind, const QString &key, int defaultValue = -1) override;
    Q_INVOKABLE int removeLookupValue(
        const QString &kind, const QString &key, int defaultValue = -1);
    // Makes no dictionary; defaultValue when there is none or it lacks the key.
    Q_INVOKABLE int lookupValue(
        const QString &kind, const QString &key, int defaultValue = -1) const;
    Q_INVOKABLE void pruneLookupValues(const QString &kind, const QStringList &keys) override;
    // For saving and loading the header: writes "#valueIndexLookups" (left out when no
    // dictionary has keys); appends the dictionaries stored there.
    void writeValueIndexLookups(QJsonObject &json) const;
    void readValueIndexLookups(const QJsonObject &json);
    QList<ValueIndexLookup *> lookupDictionaries() const { return m_lookupDictionaries; }

    Q_PROPERTY(QAbstractListModel *backupFilesModel READ backupFilesModel CONSTANT STORED false)
    QAbstractListModel *backupFilesModel() { return &m_backups; }
    QueldaDocumentBackups *backups() { return &m_backups; }
    Q_INVOKABLE static bool canBeBackupFileName(const QString &fileName);
    // For saving: copies the existing file fileName into its backups folder, rotating old
    // copies by maxBackupCount and replacing the newest copy when it is less than a minute
    // old and not kept, and has the backups model follow. keep makes the copy one that later
    // saves do not replace (QueldaDocumentBackups::takeBackup()). False when no copy was made.
    bool takeBackupCopy(const QString &fileName, bool keep = false);

    // Discards the current project and builds a new, empty one.
    Q_INVOKABLE void reset();

    // Adds a scene with a heading and an empty action paragraph, its index card and its
    // screenplay entry after the current one (fuzzyScreenplayInsert: after any breaks that
    // follow the last scene), and makes it current.
    Q_INVOKABLE Scene *createNewScene(bool fuzzyScreenplayInsert = true);

    // Use counting of the document's forms: requestForm() returns the document's form of that
    // id with one more use, copying it in from the library forms first when needed (null when
    // neither knows the id); releaseForm() takes one use away and removes the form (deleted
    // later) when none remains. Forms that are not the document's are ignored.
    Q_INVOKABLE Form *requestForm(const QString &id) override;
    Q_INVOKABLE void releaseForm(Form *form) override;

    // saveAs() writes the document to fileName and, on success, makes it the document's file;
    // save() writes to the current file (in the background during an auto-save). Failures go
    // to the error report; the file watch never reports these writes.
    Q_INVOKABLE void saveAs(const QString &fileName);
    Q_INVOKABLE void save();
    // As save() and saveAs(), but the backup of the previous file and the writing of the new
    // one run on the thread pool while the window goes on answering, as during an auto-save.
    // What is written is the document as it is at the call. A save counts as done only once
    // its file is written: until it reports, saving is true and the document stays modified;
    // edits made meanwhile are not in that file and keep it modified afterwards. A save under
    // another name makes that file the document's only once it is written; saves asked for
    // meanwhile go to that name. The outcome follows with justSaved() (lastSaveSucceeded(), and
    // on failure the error report, which keeps the usual message; the old file stays as it
    // was).
    Q_INVOKABLE void saveInBackground();
    Q_INVOKABLE void saveAsInBackground(const QString &fileName);

    // True from the start of a save in the background until it has reported.
    Q_PROPERTY(bool saving READ isSaving NOTIFY savingChanged STORED false)
    bool isSaving() const { return !m_pendingSaves.isEmpty() || m_savesAwaitingFolder > 0; }
    // Whether the document's last save failed (refused by the checks or the lock, or not
    // written) and none has succeeded since: its work is then in no file of its own. Cleared
    // when a project is reset or loaded.
    Q_PROPERTY(bool saveFailed READ hasSaveFailed NOTIFY saveFailedChanged STORED false)
    bool hasSaveFailed() const { return m_saveFailed; }
    // Waits for the saves and backups under way (writing on this thread what no thread of the
    // pool has taken up) and hands over their reports: for the end of the program, when the
    // event loop no longer turns.
    void finishBackgroundWork();

    // Checks a name to save under (not empty, no characters that file names cannot hold,
    // writable, in a writable folder, the document not locked to another computer); false
    // with the first problem on the error report.
    bool runSaveSanityChecks(const QString &fileName);
    // The same, and *target receives the file the name stands for, as saves tell files apart:
    // its canonical path, or for a file not there yet its folder's and its name. Asked of the
    // folder with the checks, off the window's thread.
    bool runSaveSanityChecks(const QString &fileName, QString *target);
    // The trimmed name ending in ".quelda"; for an existing folder, a new name inside it.
    static QString polishFileName(const QString &fileName);

    // Reads a document file (ZIP, legacy stream or binary JSON form) and, only when it is
    // readable, not locked by another instance, a document of this program and version and
    // open to the current user, replaces the project by its content. A refused file leaves
    // the project, its stored files and its file name as they were; the reason is on the error
    // report. anonymous suppresses the read-only notification. The open file itself (under
    // any spelling) is read after auto-save has saved the project into it; when that save
    // fails, nothing is read.
    bool load(const QString &fileName, bool anonymous = false);
    // Loads fileName and makes it the document's file (a backup copy opens unnamed). False
    // without change for the file already open.
    Q_INVOKABLE bool open(const QString &fileName);
    // Loads fileName as a new, unnamed document holding the file's content.
    Q_INVOKABLE bool openAnonymously(const QString &fileName);
    // Puts the work kept in copyPath (a copy of the document, as the vault keeps one) back:
    // with the copy's file fileName, that file is opened, its content replaced by the copy's
    // and saved at once (the previous content goes to its backups as at every save); without
    // one, or when that file is gone, the copy opens as a new, unnamed document. False, with
    // the reason on the error report and the open document left alone, when the copy or the
    // file cannot be opened; a failed save is reported as every save's.
    bool restoreUnsavedWork(const QString &copyPath, const QString &fileName);
    // Whether the folder of fileName, a file to be read now on this thread, answers a look
    // within a second: a folder that stalls (a network or FUSE folder whose server hangs) would
    // hold the window for as long. Else false, the error report saying so (as for a restore of
    // unsaved work with restoring); while a look is still out, false at once.
    bool fileFolderAnswers(const QString &fileName, bool restoring = false);
    // Opens a ".quelda" file; hands any other file to the first importer that accepts it.
    Q_INVOKABLE bool openOrImport(const QString &fileName);
    // Loads the document's file again after it changed on disk; a file that cannot be loaded
    // leaves everything as it was.
    Q_INVOKABLE void reload();
    // The user agreed to open fileName although it unpacks to far more than it takes, which a
    // load refuses on its own: the error report's details then hold the file as
    // "highlyPackedRequest" and how it was being opened as "openMode" ("open",
    // "openAnonymously" or "reload"). The next load of that file, and only that one, accepts
    // it.
    Q_INVOKABLE void acceptHighlyPacked(const QString &fileName);

    // Re-evaluates modified (an empty or read-only document is never modified; a loading
    // one always is) and emits documentChanged().
    void markAsModified();
    // Clears modified 250 ms from now; a later call replaces a pending one.
    void clearModifiedLater();
    // Clears modified unless the screenplay or the structure has elements.
    void clearModifiedIfEmpty();
    void updateDocumentWindowTitle();

    // QObjectSerializer::Interface
    void prepareForDeserialization() override;
    void serializeToJson(QJsonObject &json) override;
    void deserializeFromJson(const QJsonObject &json) override;

    // Import, export and report dispatch (queldadocumentdispatch.cpp). The lists come from the
    // process-wide registry (DeviceIOFactory), are built on first read and never change; keys
    // are compared exactly, lists are in ascending key order.
    Q_PROPERTY(QStringList supportedImportFormats READ supportedImportFormats CONSTANT STORED false)
    QStringList supportedImportFormats() const;
    Q_PROPERTY(QStringList importFileNameFilters READ importFileNameFilters CONSTANT STORED false)
    Q_INVOKABLE QStringList importFileNameFilters() const;
    Q_PROPERTY(QStringList supportedImportFileExtensions READ supportedImportFileExtensions
            CONSTANT STORED false)
    Q_INVOKABLE QStringList supportedImportFileExtensions() const;
    // {"className", "key", "category", "name", "description", "icon", "nameFilters",
    // "keywords"} per exporter.
    Q_PROPERTY(QJsonArray supportedExportFormats READ supportedExportFormats CONSTANT STORED false)
    QJsonArray supportedExportFormats() const;
    // {"className", "name", "description", "icon", "keywords"} per report.
    Q_PROPERTY(QJsonArray supportedReports READ supportedReports CONSTANT STORED false)
    QJsonArray supportedReports() const;
    Q_PROPERTY(QJsonObject characterReports READ characterReports CONSTANT STORED false)
    QJsonObject characterReports() const;
    Q_PROPERTY(QJsonObject sceneReports READ sceneReports CONSTANT STORED false)
    QJsonObject sceneReports() const;
    Q_PROPERTY(QJsonObject episodeReports READ episodeReports CONSTANT STORED false)
    QJsonObject episodeReports() const;
    Q_PROPERTY(QJsonObject keywordReports READ keywordReports CONSTANT STORED false)
    QJsonObject keywordReports() const;
    Q_PROPERTY(QJsonObject tagReports READ tagReports CONSTANT STORED false)
    QJsonObject tagReports() const;
    // {"propertyName", "reports"}: the reports whose class has that property (all for an empty
    // name), each with the "group" of the property's "<name>_FieldGroup" class info.
    Q_INVOKABLE QJsonObject reportsWithProperty(const QString &propertyName) const;
    // Computed afresh at every read from the system clipboard's text.
    Q_PROPERTY(bool canImportFromClipboard READ canImportFromClipboard NOTIFY
            canImportFromClipboardChanged STORED false)
    bool canImportFromClipboard() const;

    // The "NameFilters" of the importer registered under format; empty when unknown.
    Q_INVOKABLE QString importFormatFileSuffix(const QString &format) const;
    Q_INVOKABLE QString reportFileSuffix() const;

    // New objects of the class registered under the key, children of the document with the
    // document set; null for an unknown key. Exporters and reports get a default file name.
    Q_INVOKABLE AbstractImporter *createImporter(const QString &format);
    Q_INVOKABLE AbstractExporter *createExporter(const QString &format);
    Q_INVOKABLE AbstractReportGenerator *createReportGenerator(const QString &report);
    // Sets the document and, unless a file name is set, a default one in the last export
    // (report) folder or the downloads folder. Also for exporters made elsewhere.
    Q_INVOKABLE void setupExporter(AbstractExporter *exporter);
    Q_INVOKABLE void setupReportGenerator(AbstractReportGenerator *reportGenerator);

    // Synchronous runs under the wait cursor and the busy message. The document's error
    // report is cleared first and carries every failure, the object's own included.
    Q_INVOKABLE bool exportFile(const QString &fileName, const QString &format);
    Q_INVOKABLE bool importFile(const QString &fileName, const QString &format);
    // Runs one importer (which the caller still owns) on fileName, with loading set meanwhile.
    Q_INVOKABLE bool runImporter(AbstractImporter *importer, const QString &fileName);
    Q_INVOKABLE bool importFromClipboard();
    // Renders screenplay elements fromSceneIdx .. toSceneIdx (paragraphs from fromParaIdx of
    // the first, to toParaIdx of the last; negative: its last) in the print format at twice
    // the size into an image file of the format its suffix names.
    Q_INVOKABLE bool exportToImage(int fromSceneIdx, int fromParaIdx, int toSceneIdx,
        int toParaIdx, const QString &imageFileName);

signals:
    void aboutToDelete(QueldaDocument *doc);
    void readOnlyChanged();
    void lockedChanged();
    void emptyChanged();
    void documentIdChanged();
    void fromVellarynChanged();
    void fromTemplateChanged();
    void sessionIdChanged();
    void collaboratorsChanged();
    void canModifyCollaboratorsChanged();
    void currentUserChanged();
    void autoSaveDurationInSecondsChanged();
    void autoSaveChanged();
    void busyChanged();
    void busyMessageChanged();
    void documentWindowTitleChanged(const QString &val);
    void formsChanged();
    void structureChanged();
    void screenplayChanged();
    void formattingChanged();
    void printFormatChanged();
    void spellCheckIgnoreListChanged();
    void pageSetupChanged();
    void newSceneCreated(Scene *scene, int screenplayIndex);
    void modifiedChanged();
    void documentChanged();
    void fileNameChanged();
    void loadingChanged();
    void userDataChanged();
    void createdOnThisComputerChanged();
    void maxBackupCountChanged();
    void canImportFromClipboardChanged();
    void aboutToReset();
    void aboutToSave();
    void justSaved();
    // A save is about to be handed to the container: what it will write, the digest of its
    // header (headerDigest()) and the writer's changes it holds. Those who must know of it
    // before it replaces a file (the vault's record of the run) hear of it here.
    void saveAskedFor(const QByteArray &headerDigest, quint64 changeCount);
    void savingChanged();
    void saveFailedChanged();
    void openedAnonymously(const QString &fileName);
    void requiresReload();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    friend class tst_QueldaDocument;
    friend class tst_StalledFolder;
    friend class tst_QueldaDocumentVault;
    explicit QueldaDocument(QObject *parent = nullptr);

    void readSettings();
    void writeSetting(const QString &key, const QVariant &value) const;
    void applyAutoSaveTimer();
    void onAutoSaveTick();
    void clearModifiedNow();
    // Sets modified now and cancels the clearings a load has scheduled.
    void markModifiedNow();
    void setSessionId(const QString &value);
    void setDocumentId(const QString &value);
    void onFileModified(const QString &path);
    // Another instance took the open file's lock (queldadocumentlock.cpp).
    void onLockTakenByAnotherRun();
    void onAboutToQuit();
    void disconnectProjectObjects();
    void connectProjectObjects();
    QColor defaultSceneColor() const;

    // Coupling of the structure and the screenplay (queldadocumentscenes.cpp).
    void evaluateStructureElementSequenceLater();
    void structureElementIndexChanged();
    void screenplayElementIndexChanged();
    void screenplayAboutToMoveElements(int at);
    void screenplayElementMoved(ScreenplayElement *element, int from, int to);
    void screenplayElementRemoved(ScreenplayElement *element, int index);
    // Hands the header to the container and saves it, keeping the tracker from reporting
    // the program's own write; ownsTarget as DocumentFileSystem::save() takes it. The
    // container's result (true at once for a background save).
    bool writeContainer(
        const QString &fileName, bool encipherHeader, const std::function<bool()> &ownsTarget);
    // A save asked for and not yet reported: the file it writes (target: the file as saves
    // tell files apart, see runSaveSanityChecks(), and the name the container writes and
    // reports it by; fileName: as the document names it), the document id written into it,
    // the changes counted when it was asked for, whether it is an auto-save, and the digest
    // of the header it writes.
    struct PendingSave
    {
        QString target;
        QString fileName;
        QString documentId;
        quint64 changeCount = 0;
        bool autoSave = false;
        // Saves are numbered in the order asked for.
        quint64 number = 0;
        // The lock of another file that the document takes when the save succeeds.
        std::shared_ptr<FileLocker> lock;
        QByteArray headerDigest;
    };
    // The report of a save written in the background.
    void onBackgroundSaveFinished(bool success, const QString &target);
    // The end of a save: the document becomes that file's, and unmodified when the save holds
    // all there is; a failure is reported and leaves the work modified. An auto-save's
    // failure has a message of its own.
    void concludeSave(const PendingSave &save, bool success, const QString &reason);
    // Before the document takes another file's lock: its own file's lock is kept, apart from
    // the document, for as long as saves of that file are still to be written, since each
    // asks for the lock just before it replaces the file. Dropped with the last of them.
    void keepLockForPendingSaves(const QString &newTarget);
    void dropLocksOfFinishedSaves();
    // The file and id of the newest save under another name not yet reported; the
    // document's own when there is none: what saves asked for now write to.
    QString savingFileName() const;
    QString savingDocumentId() const;
    void setSaveFailed(bool value);
    // save() and saveInBackground(); keepBackup makes the backup of the previous file one that
    // later saves do not replace.
    void saveFile(bool inBackground, bool keepBackup);
    // What a look at a save's folder found: whether name can be written there, and the file it
    // names whatever its spelling.
    struct SaveFolderLook
    {
        QString name;
        int answer = 0;
        QString target;
    };
    static SaveFolderLook lookAtSaveFolder(const QString &name, const QString &folder);
    // Whether a save in the background into fileName's folder is taken care of here, its
    // caller returning at once: the folder is asked on a thread of its own and waited for only
    // a moment, and when it does not answer by then, save runs once it answers, or the save
    // fails after a few seconds, the document saving meanwhile; while an earlier look at the
    // folder is still out, the save is refused at once. False when the folder answered: the
    // caller goes on now, its checks taking that answer (m_answeredFolder).
    bool awaitSaveFolder(const QString &fileName, const std::function<void()> &save);
    // Goes on with the saves that waited for folder's answer, or gives them up.
    void onSaveFolderAnswered(const QString &folder, const SaveFolderLook &answer);
    void giveUpSavesAwaitingFolder(const QString &folder, quint64 wait);
    // Takes the backup of fileName on the thread pool, from a second name of the file as it
    // is, so that the save may replace the file meanwhile. False when the file system has no
    // such names: the backup is then to be taken at once.
    bool takeBackupCopyInBackground(const QString &fileName, bool keep);
    void warnOfMissingBackup(const QString &fileName);

    // Saving and loading (queldadocumentsave.cpp, queldadocumentload.cpp).
    void writeJsonCopy(const QString &fileName, const QByteArray &bytes) const;
    // openMode: how the file is being opened, for the question a highly packed file raises.
    bool readDocumentFile(
        const QString &fileName, QueldaDocumentFile &file, const QString &openMode);
    bool applyDocumentFile(QueldaDocumentFile &file, bool anonymous);
    // Whether fileName names the open document's file, whatever its spelling.
    bool isOpenFile(const QString &fileName) const;
    // The open file as saves tell files apart (PendingSave::target): as the load or the save
    // that gave the document its name found it, else the name's absolute path.
    QString openFileTarget() const;
    void runEarlyMigrations(const QVersionNumber &version);
    void remapSceneColors(const QVersionNumber &version);
    void runFormatMigrations(const QVersionNumber &version);
    void applyInstallationLock(const QJsonObject &meta);

    bool m_busy = false;
    bool m_locked = false;
    bool m_loading = false;
    bool m_modified = false;
    bool m_autoSave = true;
    bool m_readOnly = false;
    bool m_autoSaving = false;
    // The auto-save's look at its file, which a folder that stalls may hold.
    std::shared_ptr<FileSystemLook> m_autoSaveLook;
    // The look at the folder of a file about to be read (fileFolderAnswers()).
    std::shared_ptr<FileSystemLook> m_readLook;
    // By folder: the look at it for saves in the background, and the saves that wait for its
    // answer (see awaitSaveFolder()).
    struct SaveFolderWait;
    std::map<QString, std::shared_ptr<SaveFolderWait>> m_saveFolderWaits;
    int m_savesAwaitingFolder = 0;
    // The folder that has just answered the save under way, and its answer: that save asks it
    // nothing more.
    QString m_answeredFolder;
    SaveFolderLook m_folderAnswer;
    // Set while saveAs() starts a save that the container writes on the thread pool.
    bool m_savingInBackground = false;
    bool m_lastSaveSucceeded = false;
    bool m_saveFailed = false;
    // Changes of the writer's counted so far, so that a save knows whether it holds them all;
    // and those that the newest save written held.
    quint64 m_changeCount = 0;
    quint64 m_savedChangeCount = 0;
    QByteArray m_fileHeaderDigest;
    // The name m_fileTarget was found for (see openFileTarget()).
    QString m_targetedFileName;
    QString m_fileTarget;
    QList<PendingSave> m_pendingSaves;
    // By the file they lock, as PendingSave::target names it (see keepLockForPendingSaves()).
    QHash<QString, std::shared_ptr<FileLocker>> m_locksKeptForSaves;
    quint64 m_savesAskedFor = 0;
    // The number of the newest save that succeeded: an older one reported later changes
    // nothing of the document.
    quint64 m_newestSaved = 0;
    // The file the user agreed to open although it is highly packed (see acceptHighlyPacked()).
    QString m_highlyPackedAccepted;
    int m_maxBackupCount = 20;
    QString m_sessionId;
    bool m_fromVellaryn = false;
    bool m_fromTemplate = false;
    QString m_documentId;
    QJsonObject m_userData;
    QString m_fileName;
    QString m_busyMessage;
    QStringList m_collaborators;
    FileLocker *m_fileLocker = nullptr;
    bool m_creatingNewScene = false;
    bool m_isCreatedOnThisComputer = true;
    QJsonArray m_bookmarkedNotes;
    ExecLaterTimer m_autoSaveTimer { QStringLiteral("QueldaDocument.m_autoSaveTimer") };
    QString m_documentWindowTitle;
    ExecLaterTimer m_clearModifyTimer { QStringLiteral("QueldaDocument.m_clearModifyTimer") };
    FileModificationTracker *m_fileModificationTracker = nullptr;
    int m_autoSaveDurationInSeconds = 60;
    DocumentFileSystem m_container;
    QStringList m_spellCheckIgnoreList;
    QObjectProperty<Structure> m_structure { this, "structure" };
    StructureElementConnectors m_structureElementConnectors { this };
    QObjectProperty<Screenplay> m_screenplay { this, "screenplay" };
    QObjectProperty<ScreenplayFormat> m_formatting { this, "formatting" };
    QObjectProperty<ScreenplayFormat> m_printFormat { this, "printFormat" };
    QObjectProperty<Forms> m_forms { this, "forms" };
    QObjectProperty<PageSetup> m_pageSetup { this, "pageSetup" };
    ExecLaterTimer m_evaluateStructureElementSequenceTimer { QStringLiteral(
        "QueldaDocument.m_evaluateStructureElementSequenceTimer") };
    bool m_syncingCurrentIndexes = false;
    // Set while the serializer writes a document's values into this object.
    bool m_readingDocument = false;
    ErrorReport *m_errorReport = nullptr;
    ProgressReport *m_progressReport = nullptr;

    // Collaborators, value-index lookups and backups (queldadocumentextras.cpp).
    void initializeExtras();
    void clearLookupDictionaries();
    // Why the current user may not open a file that lists these collaborators (the non-empty
    // strings of the array); empty when the file is open to them.
    QString collaboratorsRefusal(const QJsonArray &collaborators) const;
    // Has the backups model list the backups folder again.
    void backupsFolderChanged();
    QueldaDocumentBackups m_backups;
    QList<ValueIndexLookup *> m_lookupDictionaries;
    QPointer<CurrentUser> m_currentUser;
};
