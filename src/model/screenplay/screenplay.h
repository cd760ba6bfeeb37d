#pragma once

#include "core/qobjectproperty.h"
#include "core/qobjectserializer.h"
#include "model/screenplay/coalescingtimer.h"
#include "model/screenplay/modifiable.h"
#include "model/screenplay/screenplaybreakinfo.h"
#include "model/screenplay/screenplayelement.h"

#include <QAbstractListModel>
#include <QFont>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QQmlListProperty>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>

class ModelDocument;
class Scene;
class SceneElement;
class SceneHeading;
class SceneGroup;
Q_MOC_INCLUDE("model/screenplay/scenegroup.h")
Q_MOC_INCLUDE("model/modeldocument.h")
Q_MOC_INCLUDE("model/screenplay/scene.h")
Q_MOC_INCLUDE("model/screenplay/sceneheading.h")

// The ordered list of a document's screenplay entries (ScreenplayElement):
// scene elements that show scenes of the structure, and act, episode and
// interval breaks. A list model for the views; it keeps the current element,
// the active scene, the selection, derived counts, the title page, the scene
// numbering and the break titles. Numbering, titles and counts are
// re-evaluated on deferred timers after the list changes.
//
// The document creates its screenplay as its child; only that screenplay
// records undo commands for list edits and assigns scene numbers. Others
// (private copies with another parent) do neither. GUI thread only.
class QTextCursor;

class Screenplay : public QAbstractListModel, public Modifiable, public QObjectSerializer::Interface
{
    Q_OBJECT
    Q_INTERFACES(QObjectSerializer::Interface)
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    enum BreakType { Act = 0, Episode = 1, Chapter = Episode, Interval = 2 };
    Q_ENUM(BreakType)
    enum OmitStatus { Omitted = 0, NotOmitted = 1, PartiallyOmitted = 2 };
    Q_ENUM(OmitStatus)
    enum CoverPagePhotoSize { SmallCoverPhoto = 0, MediumCoverPhoto = 1, LargeCoverPhoto = 2 };
    Q_ENUM(CoverPagePhotoSize)

    // What writeToTextCursor writes: nothing while both notes flags are off.
    struct WriteOptions
    {
        bool includeTextNotes = true;
        bool includeFormNotes = true;
        bool actsOnNewPage = false;
        bool episodesOnNewPage = false;
    };

    enum Roles {
        SceneIDRole = Qt::UserRole,
        ScreenplayElementRole,
        ScreenplayElementTypeRole,
        DelegateKindRole,
        BreakTypeRole,
        SceneRole
    };

    explicit Screenplay(QObject *parent = nullptr);
    ~Screenplay() override;

    // The parent when it is the document, else null.
    Q_PROPERTY(ModelDocument *queldaDocument READ queldaDocument CONSTANT STORED false)
    ModelDocument *queldaDocument() const;

    // Title page (screenplaytitlepage.cpp).
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    void setTitle(const QString &value);
    QString title() const { return m_title; }
    Q_PROPERTY(QString subtitle READ subtitle WRITE setSubtitle NOTIFY subtitleChanged)
    void setSubtitle(const QString &value);
    QString subtitle() const { return m_subtitle; }
    Q_PROPERTY(QString logline READ logline WRITE setLogline NOTIFY loglineChanged)
    void setLogline(const QString &value);
    QString logline() const { return m_logline; }
    Q_PROPERTY(QString loglineComments READ loglineComments WRITE setLoglineComments NOTIFY
            loglineCommentsChanged)
    void setLoglineComments(const QString &value);
    QString loglineComments() const { return m_loglineComments; }
    Q_PROPERTY(QString basedOn READ basedOn WRITE setBasedOn NOTIFY basedOnChanged)
    void setBasedOn(const QString &value);
    QString basedOn() const { return m_basedOn; }
    Q_PROPERTY(QString contact READ contact WRITE setContact NOTIFY contactChanged)
    void setContact(const QString &value);
    QString contact() const { return m_contact; }
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY addressChanged)
    void setAddress(const QString &value);
    QString address() const { return m_address; }
    Q_PROPERTY(QString phoneNumber READ phoneNumber WRITE setPhoneNumber NOTIFY phoneNumberChanged)
    void setPhoneNumber(const QString &value);
    QString phoneNumber() const { return m_phoneNumber; }
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    void setEmail(const QString &value);
    QString email() const { return m_email; }
    Q_PROPERTY(QString website READ website WRITE setWebsite NOTIFY websiteChanged)
    void setWebsite(const QString &value);
    QString website() const { return m_website; }
    Q_PROPERTY(QString version READ version WRITE setVersion NOTIFY versionChanged)
    void setVersion(const QString &value);
    QString version() const { return m_version; }
    // The author as the user set it; author reads the host name when empty.
    Q_PROPERTY(QString authorValue READ authorValue WRITE setAuthor NOTIFY authorChanged)
    QString authorValue() const { return m_author; }
    Q_PROPERTY(QString author READ author WRITE setAuthor NOTIFY authorChanged)
    void setAuthor(const QString &value);
    QString author() const;
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY emptyChanged)
    bool isEmpty() const;
    Q_PROPERTY(
        bool heightHintsAvailable READ heightHintsAvailable NOTIFY heightHintsAvailableChanged)
    bool heightHintsAvailable() const { return m_heightHintsAvailable; }
    // Absolute path of the photo in the document's container; empty for none.
    Q_PROPERTY(QString coverPagePhoto READ coverPagePhoto NOTIFY coverPagePhotoChanged STORED false)
    QString coverPagePhoto() const { return m_coverPagePhoto; }
    Q_PROPERTY(CoverPagePhotoSize coverPagePhotoSize READ coverPagePhotoSize WRITE
            setCoverPagePhotoSize NOTIFY coverPagePhotoSizeChanged)
    void setCoverPagePhotoSize(CoverPagePhotoSize value);
    CoverPagePhotoSize coverPagePhotoSize() const { return m_coverPagePhotoSize; }
    Q_PROPERTY(bool titlePageIsCentered READ isTitlePageIsCentered WRITE setTitlePageIsCentered
            NOTIFY titlePageIsCenteredChanged)
    void setTitlePageIsCentered(bool value);
    bool isTitlePageIsCentered() const { return m_titlePageIsCentered; }
    Q_PROPERTY(bool hasTitlePageAttributes READ hasTitlePageAttributes NOTIFY
            hasTitlePageAttributesChanged)
    bool hasTitlePageAttributes() const { return m_hasTitlePageAttributes; }
    Q_INVOKABLE void setCoverPagePhoto(const QString &path);
    Q_INVOKABLE void clearCoverPagePhoto() { setCoverPagePhoto(QString()); }
    static QString standardCoverPagePhotoPath();

    Q_PROPERTY(
        bool hasNonStandardScenes READ hasNonStandardScenes NOTIFY hasNonStandardScenesChanged)
    bool hasNonStandardScenes() const { return m_hasNonStandardScenes; }

    Q_PROPERTY(bool hasSelectedElements READ hasSelectedElements NOTIFY selectionChanged)
    bool hasSelectedElements() const;
    Q_PROPERTY(int selectedElementsCount READ selectedElementsCount NOTIFY selectionChanged)
    int selectedElementsCount() const;

    Q_PROPERTY(bool restartEpisodeScenesAtOne READ isRestartEpisodeScenesAtOne WRITE
            setRestartEpisodeScenesAtOne NOTIFY restartEpisodeScenesAtOneChanged)
    void setRestartEpisodeScenesAtOne(bool value);
    bool isRestartEpisodeScenesAtOne() const { return m_restartEpisodeScenesAtOne; }

    Q_PROPERTY(OmitStatus selectedElementsOmitStatus READ selectedElementsOmitStatus WRITE
            setSelectedElementsOmitStatus NOTIFY selectedElementsOmitStatusChanged)
    void setSelectedElementsOmitStatus(OmitStatus value);
    OmitStatus selectedElementsOmitStatus() const;

    Q_PROPERTY(QQmlListProperty<ScreenplayElement> elements READ elements NOTIFY elementsChanged)
    QQmlListProperty<ScreenplayElement> elements();
    Q_PROPERTY(int elementCount READ elementCount NOTIFY elementCountChanged)
    int elementCount() const { return int(m_elements.size()); }

    Q_PROPERTY(int sceneCount READ sceneCount NOTIFY sceneCountChanged)
    int sceneCount() const { return m_sceneCount; }
    Q_PROPERTY(int actCount READ actCount NOTIFY actCountChanged)
    int actCount() const { return m_actCount; }
    Q_PROPERTY(int episodeCount READ episodeCount NOTIFY episodeCountChanged)
    int episodeCount() const { return m_episodeCount; }
    Q_PROPERTY(
        QList<ScreenplayBreakInfo> episodeInfoList READ episodeInfoList NOTIFY episodeCountChanged)
    QList<ScreenplayBreakInfo> episodeInfoList() const;

    Q_PROPERTY(int currentElementIndex READ currentElementIndex WRITE setCurrentElementIndex NOTIFY
            currentElementIndexChanged STORED false)
    void setCurrentElementIndex(int index);
    int currentElementIndex() const { return m_currentElementIndex; }

    Q_PROPERTY(Scene *activeScene READ activeScene WRITE setActiveScene RESET resetActiveScene
            NOTIFY activeSceneChanged STORED false)
    void setActiveScene(Scene *scene);
    Scene *activeScene() const { return m_activeScene; }
    void resetActiveScene();

    Q_PROPERTY(int minimumParagraphCount READ minimumParagraphCount NOTIFY paragraphCountChanged)
    int minimumParagraphCount() const { return m_minimumParagraphCount; }
    Q_PROPERTY(int maximumParagraphCount READ maximumParagraphCount NOTIFY paragraphCountChanged)
    int maximumParagraphCount() const { return m_maximumParagraphCount; }
    Q_PROPERTY(int averageParagraphCount READ averageParagraphCount NOTIFY paragraphCountChanged)
    int averageParagraphCount() const { return m_averageParagraphCount; }
    Q_PROPERTY(int wordCount READ wordCount NOTIFY wordCountChanged)
    int wordCount() const { return m_wordCount; }

    // Whether the clipboard holds screenplay JSON this program can paste.
    Q_PROPERTY(bool canPaste READ canPaste NOTIFY canPasteChanged)
    bool canPaste() const;

    // Element list (screenplay.cpp).
    Q_INVOKABLE void addElement(ScreenplayElement *ptr) { insertElementAt(ptr, -1); }
    Q_INVOKABLE void addScene(Scene *scene);
    // Whether the screenplay may take the scenes (cards of the structure, each added once)
    // and stay within what it may hold; when not, a notice tells why.
    Q_INVOKABLE bool canTakeScenes(const QList<QObject *> &scenes);
    Q_INVOKABLE void insertElementAt(ScreenplayElement *ptr, int index);
    void insertElementsAt(const QList<ScreenplayElement *> &elements, int row);
    Q_INVOKABLE void removeElement(ScreenplayElement *ptr);
    void removeElements(const QList<ScreenplayElement *> &elements);
    Q_INVOKABLE void moveElement(ScreenplayElement *ptr, int toRow);
    Q_INVOKABLE void moveSelectedElements(int toRow);
    Q_INVOKABLE void removeSelectedElements();
    Q_INVOKABLE void clearElements();
    // True when the list now is in this order; false (nothing changed) unless
    // it holds exactly the current entries.
    bool setElementOrder(const QList<ScreenplayElement *> &elements);

    Q_INVOKABLE ScreenplayElement *elementAt(int index) const;

    // Writes the notes of the whole screenplay for the notebook report at the
    // cursor: each break as a heading with its summary and notes, each scene
    // that is not omitted as its number and title followed by its notes
    // (screenplayreport.cpp).
    void writeToTextCursor(QTextCursor &cursor, const WriteOptions &options) const;
    Q_INVOKABLE ScreenplayElement *elementWithIndex(int index) const;
    Q_INVOKABLE int indexOfElement(ScreenplayElement *element) const;
    Q_INVOKABLE int indexOfSerialNumber(int serialNumber) const;
    Q_INVOKABLE QList<int> sceneElementIndexes(Scene *scene, int max = -1) const;
    Q_INVOKABLE int firstIndexOfScene(Scene *scene) const;
    QList<ScreenplayElement *> sceneElements(Scene *scene, int max = -1) const;
    Q_INVOKABLE int firstSceneElementIndex() const;
    Q_INVOKABLE int lastSceneElementIndex() const;
    Q_INVOKABLE int previousSceneElementIndex() const;
    Q_INVOKABLE int nextSceneElementIndex() const;
    QList<ScreenplayElement *> getFilteredElements(
        const std::function<bool(ScreenplayElement *)> &filter) const;
    int dialogueCount() const;
    Q_INVOKABLE QList<int> selectedElementIndexes() const;

    Q_INVOKABLE void clearSelection();
    // Empties the group, then adds the scene of every selected element in screenplay order;
    // breaks add nothing.
    Q_INVOKABLE void gatherSelectedScenes(SceneGroup *into) const;
    void setSelection(const QList<ScreenplayElement *> &elements);
    Q_INVOKABLE void omitSelectedElements();
    Q_INVOKABLE void includeSelectedElements();

    // Breaks and numbering (screenplaynumbering.cpp).
    void evaluateSceneNumbers(bool minorAlso = false);
    Q_INVOKABLE void reevaluateSceneNumbers();
    Q_INVOKABLE void removeUserSceneNumbers();
    Q_INVOKABLE void updateBreakTitles();
    Q_INVOKABLE void addBreakElement(Screenplay::BreakType type) { insertBreakElement(type, -1); }
    Q_INVOKABLE void addBreakElementI(int type) { insertBreakElement(BreakType(type), -1); }
    Q_INVOKABLE void insertBreakElement(Screenplay::BreakType type, int index);
    Q_INVOKABLE void insertBreakElementI(int type, int index)
    {
        insertBreakElement(BreakType(type), index);
    }
    Q_INVOKABLE QList<int> sceneElementsInBreak(ScreenplayElement *element) const;

    // Scene ids of scene elements that no scene of the structure carries, as
    // found by the last numbering; such entries stay in the list unbound.
    Q_PROPERTY(QStringList unboundSceneIds READ unboundSceneIds NOTIFY unboundSceneIdsChanged)
    QStringList unboundSceneIds() const { return m_unboundSceneIds; }

    // Clipboard (screenplayclipboard.cpp). The selection goes to the
    // clipboard as "quelda/screenplay" JSON with Fountain text beside it.
    Q_INVOKABLE void copySelection();
    // Pastes the clipboard's entries after row index as one undo step;
    // plain text is read as Fountain when the paste settings allow it.
    Q_INVOKABLE void pasteAfter(int index);
    static int fountainCopyOptions();
    static int fountainPasteOptions();
    static bool readScreenplayClipboard(QJsonObject &json);

    // Splitting and merging (screenplaysplitmerge.cpp), each one undo step.
    // Splits ptr's scene at element (the structure splits its card) and shows
    // the second part after every entry that shows the scene; the new entry
    // after ptr, or null when nothing was split.
    Q_INVOKABLE ScreenplayElement *splitElement(
        ScreenplayElement *ptr, SceneElement *element, int textPosition);
    // Moves the paragraphs of ptr's scene to the end of the scene shown
    // before it (breaks are passed over) and removes ptr; the receiving
    // entry, or null when nothing was merged. Scenes that together would pass what one scene
    // may hold (ScreenplayBudget) are not merged; a notice tells why.
    Q_INVOKABLE ScreenplayElement *mergeElementWithPrevious(ScreenplayElement *ptr);
    // Whether mergeElementWithPrevious would merge ptr: a scene not omitted stands before it,
    // and that scene is not ptr's own.
    Q_INVOKABLE bool canMergeElementWithPrevious(ScreenplayElement *ptr) const;

    // Text operations over every scene (screenplaytextoperations.cpp).
    Q_INVOKABLE QJsonArray search(const QString &text, int flags = 0) const;
    // Replaces every match of text in the scenes; the number of replacements. Nothing is
    // replaced, and a notice tells why, when the screenplay or a scene would grow past what it
    // may hold (ScreenplayBudget).
    Q_INVOKABLE int replace(const QString &text, const QString &replacementText, int flags = 0);
    Q_INVOKABLE bool polishText();
    Q_INVOKABLE bool capitalizeSentences();
    Q_INVOKABLE void resetTextAlignment(Qt::Alignment newAlignment = Qt::Alignment());
    Q_INVOKABLE QFont partEditorFont(const QFont &reference) const;

    // QAbstractItemModel
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // QObjectSerializer::Interface
    void serializeToJson(QJsonObject &json) override;
    void deserializeFromJson(const QJsonObject &json) override;
    bool canSetPropertyFromObjectList(const QString &propertyName) override;
    void setPropertyFromObjectList(
        const QString &propertyName, const QList<QObject *> &objects) override;

public slots:
    // Restarts the 100 ms word-count delay.
    void evaluateWordCountLater();
    // Restarts the break-title timer.
    void updateBreakTitlesLater();
    void removeSceneElements(Scene *scene);

signals:
    void aboutToDelete(Screenplay *ptr);
    void titleChanged();
    void subtitleChanged();
    void loglineChanged();
    void loglineCommentsChanged();
    void basedOnChanged();
    void contactChanged();
    void addressChanged();
    void phoneNumberChanged();
    void emailChanged();
    void websiteChanged();
    void versionChanged();
    void authorChanged();
    void emptyChanged();
    void heightHintsAvailableChanged();
    void coverPagePhotoChanged();
    void coverPagePhotoSizeChanged();
    void titlePageIsCenteredChanged();
    void hasTitlePageAttributesChanged();
    void hasNonStandardScenesChanged();
    void selectionChanged();
    void restartEpisodeScenesAtOneChanged();
    void selectedElementsOmitStatusChanged();
    void elementsChanged();
    void elementCountChanged();
    void sceneCountChanged();
    void actCountChanged();
    void episodeCountChanged();
    void currentElementIndexChanged(int index);
    void activeSceneChanged();
    void paragraphCountChanged();
    void wordCountChanged();
    void canPasteChanged();
    void unboundSceneIdsChanged();
    void elementInserted(ScreenplayElement *element, int index);
    void elementRemoved(ScreenplayElement *element, int index);
    void elementMoved(ScreenplayElement *element, int from, int to);
    void elementOmitted(ScreenplayElement *element, int index);
    void elementIncluded(ScreenplayElement *element, int index);
    void elementSceneContentChanged(ScreenplayElement *element, Scene *scene);
    void elementSceneHeadingChanged(ScreenplayElement *element, SceneHeading *sceneHeading);
    void elementSceneElementChanged(ScreenplayElement *element, SceneElement *sceneElement);
    void aboutToMoveElements(int at);
    // The selection has been moved row by row (rowsMoved for each); those who rebuild
    // everything on a reset rebuild once here.
    void elementsReordered();
    void elementTagsChanged(ScreenplayElement *ptr);
    void elementSceneGroupsChanged(ScreenplayElement *ptr);
    void breakTitleChanged();
    void screenplayChanged();
    void requestEditorAt(int index);
    void sceneReset(int sceneIndex, int sceneElementIndex);

protected:
    bool event(QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    friend class ScreenplayElementsMoveCommand;
    friend class ScreenplayElement;

    bool isDocumentScreenplay() const;
    void wireElement(ScreenplayElement *element);
    // Whether element is in this screenplay's list.
    bool isListed(ScreenplayElement *element) const;
    void unwireElement(ScreenplayElement *element);
    // Clears act, episode and row placement of the element's scene, for the
    // document's screenplay only: other screenplays show the same scenes
    // without owning their placement.
    void clearScenePlacement(ScreenplayElement *element);
    void validateCurrentElementIndex();
    void followCurrentElement();
    void evaluateParagraphCounts();
    void evaluateWordCount();
    void evaluateHeightHints();
    void setUnboundSceneIds(const QStringList &ids);
    // Gives each scene of sceneRows (scene, row) pairs in row order its rows, scenes in the
    // order of their first rows; reorders sceneRows.
    void setSceneRows(QList<std::pair<Scene *, int>> &sceneRows);
    void numberSceneElement(ScreenplayElement *element, int &major, int &minor, bool setSceneNumber,
        bool rewriteLettered, bool rewriteOther);
    void updateHasTitlePageAttributes();
    void onClaimCoverPhoto(const QString &path, int *claims);
    // The entry that would take ptr's paragraphs in a merge; null when none can.
    ScreenplayElement *mergeTarget(ScreenplayElement *ptr) const;
    void readTitlePageSettings();

    // Element wiring: each handler is given its element.
    void onElementChanged(ScreenplayElement *element);
    void onElementAboutToDelete(ScreenplayElement *element);
    void onElementSceneReset(ScreenplayElement *element, int elementIndex);
    void onElementOmittedChanged(ScreenplayElement *element);
    void startSceneNumberTimer();
    void evaluateSceneNumbersLaterWork() { evaluateSceneNumbers(false); }
    void startHeightHintTimer();

    static void elementsAppend(QQmlListProperty<ScreenplayElement> *list, ScreenplayElement *ptr);
    static qsizetype elementsCount(QQmlListProperty<ScreenplayElement> *list);
    static ScreenplayElement *elementsAt(QQmlListProperty<ScreenplayElement> *list, qsizetype i);
    static void elementsClear(QQmlListProperty<ScreenplayElement> *list);

    QString m_title, m_subtitle, m_logline, m_loglineComments, m_basedOn;
    QString m_author, m_contact, m_address, m_phoneNumber, m_email, m_website;
    QString m_version;
    QString m_coverPagePhoto;
    CoverPagePhotoSize m_coverPagePhotoSize = LargeCoverPhoto;
    bool m_titlePageIsCentered = true;
    bool m_hasTitlePageAttributes = false;
    bool m_hasNonStandardScenes = false;
    bool m_restartEpisodeScenesAtOne = false;
    bool m_heightHintsAvailable = false;
    // Set while a user's renumbering rewrites lettered numbers: the rewrites
    // are then recorded inside its undo macro.
    bool m_recordRenumbering = false;
    int m_currentElementIndex = -1;
    int m_minimumParagraphCount = 0;
    int m_maximumParagraphCount = 0;
    int m_averageParagraphCount = 0;
    int m_wordCount = 0;
    int m_sceneCount = 0;
    int m_actCount = 0;
    int m_episodeCount = 0;
    QStringList m_unboundSceneIds;
    QList<ScreenplayElement *> m_elements;
    QObjectProperty<Scene> m_activeScene;
    // The deferred work of the screenplay, each kind on the one timer.
    CoalescingTimer m_deferred { this };
    CoalescingTimer::Work m_sceneNumberTimer { m_deferred, 0 };
    CoalescingTimer::Work m_breakTitleTimer { m_deferred, 1 };
    CoalescingTimer::Work m_paragraphCountTimer { m_deferred, 2 };
    CoalescingTimer::Work m_wordCountTimer { m_deferred, 3 };
    CoalescingTimer::Work m_heightHintTimer { m_deferred, 4 };
    CoalescingTimer::Work m_omitStatusTimer { m_deferred, 5 };
};
