#pragma once

#include "core/qobjectserializer.h"
#include "model/screenplay/characterelementmap.h"
#include "model/screenplay/coalescingtimer.h"
#include "model/screenplay/modifiable.h"
#include "model/screenplay/sceneelement.h"

#include <QAbstractListModel>
#include <QColor>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QPointer>
#include <QQmlListProperty>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

class Attachments;
class Notes;
class ObjectPropertyUndoGuard;
class SceneDualDialogue;
class SceneHeading;
class SceneUndoCommand;
class ScreenplayElement;
class Structure;
class StructureElement;
class QTextCursor;
Q_MOC_INCLUDE("model/screenplay/scenedualdialogue.h")
Q_MOC_INCLUDE("model/screenplay/sceneheading.h")
Q_MOC_INCLUDE("model/structure/structureelement.h")
Q_MOC_INCLUDE("model/notebook/notes.h")
Q_MOC_INCLUDE("model/notebook/attachments.h")

// One scene: a heading, the ordered list of its paragraphs (the rows of this
// list model, role "sceneElement") and what index cards, editors and reports
// show beside the text. The QObject parent is the index card that holds the
// scene; heading, paragraphs, notes and attachments are children.
//
// Every change of its parts is relayed into sceneChanged. The word count and
// the summary follow 100 ms after the last change. Property edits and whole-
// scene captures are recorded on the undo hub once the scene was loaded or
// setUndoRedoEnabled(true) was called; paragraph insertions and removals are
// always recorded. GUI thread only.
class Scene : public QAbstractListModel, public QObjectSerializer::Interface, public Modifiable
{
    Q_OBJECT
    Q_INTERFACES(QObjectSerializer::Interface)
    QML_ELEMENT
    Q_CLASSINFO("Type.Standard:icon", "qrc:/icons/content/blank.png")
    Q_CLASSINFO("Type.Song:icon", "qrc:/icons/content/music.png")
    Q_CLASSINFO("Type.Action:icon", "qrc:/icons/content/fight.png")
    Q_CLASSINFO("Type.Montage:icon", "qrc:/icons/content/montage.png")

public:
    enum Type { Standard = 0, Song = 1, Action = 2, Montage = 3 };
    Q_ENUM(Type)

    enum SceneElementChangeType { ElementTypeChange = 0, ElementTextChange = 1 };

    enum Roles { SceneElementRole = Qt::UserRole };

    Q_INVOKABLE explicit Scene(QObject *parent = nullptr);
    ~Scene() override;

    Q_PROPERTY(StructureElement *structureElement READ structureElement NOTIFY
            structureElementChanged STORED false)
    StructureElement *structureElement() const { return m_structureElement; }
    // Makes element the scene's index card and QObject parent.
    void setStructureElement(StructureElement *element);

    // No notes, attachments, paragraph text or synopsis.
    Q_PROPERTY(bool empty READ isEmpty NOTIFY sceneChanged)
    bool isEmpty() const;

    Q_PROPERTY(bool hasContent READ hasContent NOTIFY sceneChanged)
    bool hasContent() const;

    // A braced UUID is assigned on first read; once set it never changes.
    Q_PROPERTY(QString id READ id WRITE setId NOTIFY idChanged)
    void setId(const QString &value);
    QString id() const;

    Q_PROPERTY(QString name READ name NOTIFY synopsisChanged)
    QString name() const;

    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY synopsisChanged STORED false)
    void setTitle(const QString &value) { setSynopsis(value); }
    QString title() const { return m_synopsis; }

    Q_PROPERTY(QString synopsis READ synopsis WRITE setSynopsis NOTIFY synopsisChanged)
    void setSynopsis(const QString &value);
    QString synopsis() const { return m_synopsis; }
    // Stores without undo.
    Q_INVOKABLE void setSynopsisDirectly(const QString &value);
    Q_INVOKABLE void trimSynopsis();
    // Fills an empty synopsis from the content: the first sentence of the
    // first action, else "NAME: " and the first sentence of the first
    // dialogue (or "NAME says something."), else the heading of a scene
    // without paragraphs, else "Empty Scene". No undo.
    Q_INVOKABLE void inferSynopsis();

    Q_PROPERTY(bool hasSynopsis READ hasSynopsis NOTIFY synopsisChanged)
    bool hasSynopsis() const { return !m_synopsis.isEmpty(); }

    // One value per index-card field of the structure, by position.
    Q_PROPERTY(QStringList indexCardFieldValues READ indexCardFieldValues WRITE
            setIndexCardFieldValues NOTIFY indexCardFieldValuesChanged)
    void setIndexCardFieldValues(const QStringList &values);
    QStringList indexCardFieldValues() const { return m_indexCardFieldValues; }

    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    void setColor(const QColor &value);
    QColor color() const { return m_color; }

    // The colour darkened when it is light.
    Q_PROPERTY(QColor highlightColor READ highlightColor NOTIFY colorChanged)
    QColor highlightColor() const;

    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)
    void setEnabled(bool value);
    bool isEnabled() const { return m_enabled; }

    Q_PROPERTY(Type type READ type WRITE setType NOTIFY typeChanged)
    void setType(Type value);
    Type type() const { return m_type; }

    Q_PROPERTY(QString comments READ comments WRITE setComments NOTIFY commentsChanged)
    void setComments(const QString &value);
    QString comments() const { return m_comments; }

    // True between sceneAboutToReset and sceneReset.
    Q_PROPERTY(bool isBeingReset READ isBeingReset NOTIFY resetStateChanged)
    bool isBeingReset() const { return m_beingReset; }
    // Emit sceneAboutToReset and sceneReset; every emission goes through these. The reset
    // state is set (cleared) and resetStateChanged emitted before any receiver of theirs runs.
    void emitSceneAboutToReset();
    void emitSceneReset(int cursorPosition, SceneElement *inElement = nullptr);

    Q_PROPERTY(bool undoRedoEnabled READ isUndoRedoEnabled WRITE setUndoRedoEnabled NOTIFY
            undoRedoEnabledChanged STORED false)
    void setUndoRedoEnabled(bool value);
    bool isUndoRedoEnabled() const { return m_undoRedoEnabled; }

    Q_PROPERTY(int cursorPosition READ cursorPosition WRITE setCursorPosition NOTIFY
            cursorPositionChanged STORED false)
    void setCursorPosition(int value);
    int cursorPosition() const { return m_cursorPosition; }

    Q_PROPERTY(SceneHeading *heading READ heading CONSTANT)
    SceneHeading *heading() const { return m_heading; }

    Q_PROPERTY(bool hasCharacters READ hasCharacters NOTIFY characterNamesChanged)
    bool hasCharacters() const { return !m_characterElementMap.isEmpty(); }

    Q_PROPERTY(QStringList characterNames READ characterNames NOTIFY characterNamesChanged)
    QStringList characterNames() const { return m_characterNames; }

    // Numbering and bookkeeping by the screenplay; not undoable.
    Q_PROPERTY(QString act READ act NOTIFY actChanged STORED false)
    QString act() const { return m_act; }
    void setAct(const QString &value);

    Q_PROPERTY(int actIndex READ actIndex NOTIFY actIndexChanged STORED false)
    int actIndex() const { return m_actIndex; }
    void setActIndex(int value);

    Q_PROPERTY(int episodeIndex READ episodeIndex NOTIFY episodeIndexChanged)
    int episodeIndex() const { return m_episodeIndex; }
    void setEpisodeIndex(int value);

    Q_PROPERTY(QString episode READ episode NOTIFY episodeChanged)
    QString episode() const { return m_episode; }
    void setEpisode(const QString &value);

    Q_PROPERTY(QList<int> screenplayElementIndexList READ screenplayElementIndexList NOTIFY
            screenplayElementIndexListChanged STORED false)
    QList<int> screenplayElementIndexList() const { return m_screenplayElementIndexList; }
    void setScreenplayElementIndexList(const QList<int> &value);

    Q_PROPERTY(bool addedToScreenplay READ isAddedToScreenplay NOTIFY addedToScreenplayChanged)
    bool isAddedToScreenplay() const { return !m_screenplayElementIndexList.isEmpty(); }

    Q_PROPERTY(QStringList groups READ groups WRITE setGroups NOTIFY groupsChanged)
    void setGroups(const QStringList &value);
    QStringList groups() const { return m_groups; }
    Q_INVOKABLE void addToGroup(const QString &group);
    Q_INVOKABLE void removeFromGroup(const QString &group);
    Q_INVOKABLE bool isInGroup(const QString &group) const;
    // Keeps only the groups that the structure's groups model still names.
    void verifyGroups(const QJsonArray &groupsModel);

    // Sorted, without empty entries.
    Q_PROPERTY(QStringList tags READ tags WRITE setTags NOTIFY tagsChanged)
    void setTags(const QStringList &value);
    QStringList tags() const { return m_tags; }
    Q_INVOKABLE void addTag(const QString &tag);
    Q_INVOKABLE void removeTag(const QString &tag);
    Q_INVOKABLE bool hasTag(const QString &tag) const;

    Q_PROPERTY(int wordCount READ wordCount NOTIFY wordCountChanged)
    int wordCount() const { return m_wordCount; }

    Q_PROPERTY(QQmlListProperty<SceneElement> elements READ elements NOTIFY elementCountChanged)
    QQmlListProperty<SceneElement> elements();

    Q_PROPERTY(int elementCount READ elementCount NOTIFY elementCountChanged)
    int elementCount() const { return int(m_elements.size()); }

    Q_PROPERTY(QList<SceneDualDialogue *> dualDialogues READ dualDialogues NOTIFY
            dualDialoguesChanged STORED false)
    QList<SceneDualDialogue *> dualDialogues() const { return m_dualDialogues; }

    Q_PROPERTY(bool hasDualDialogues READ hasDualDialogues NOTIFY dualDialoguesChanged)
    bool hasDualDialogues() const { return !m_dualDialogues.isEmpty(); }

    // Made when first asked for, as are the attachments: most scenes never have
    // either, and a list that was never made is saved as an empty one is.
    Q_PROPERTY(Notes *notes READ notes CONSTANT)
    Notes *notes() const;
    // The notes if they were made, else null: for readers that would only find
    // an empty list.
    Notes *existingNotes() const { return m_notes; }
    // The notes of this scene if their id is id, made now when need be; else null.
    Notes *notesWithId(const QString &id) const;

    Q_PROPERTY(bool inUndoCapture READ isInUndoCapture NOTIFY inUndoCaptureChanged)
    bool isInUndoCapture() const { return m_undoCapture != nullptr; }

    // One line about the scene: card title, synopsis or the first text.
    Q_PROPERTY(QString summary READ summary NOTIFY summaryChanged)
    QString summary() const { return m_summary; }

    Q_PROPERTY(QJsonObject characterRelationshipGraph READ characterRelationshipGraph WRITE
            setCharacterRelationshipGraph NOTIFY characterRelationshipGraphChanged)
    void setCharacterRelationshipGraph(const QJsonObject &value);
    QJsonObject characterRelationshipGraph() const { return m_characterRelationshipGraph; }

    Q_PROPERTY(Attachments *attachments READ attachments CONSTANT)
    Attachments *attachments() const;
    Attachments *existingAttachments() const { return m_attachments; }

    // Paragraphs.
    Q_INVOKABLE SceneElement *appendElement(const QString &text, int type = SceneElement::Action);
    Q_INVOKABLE void addElement(SceneElement *ptr);
    Q_INVOKABLE void insertElementAfter(SceneElement *ptr, SceneElement *after);
    Q_INVOKABLE void insertElementBefore(SceneElement *ptr, SceneElement *before);
    Q_INVOKABLE void insertElementAt(SceneElement *ptr, int index);
    Q_INVOKABLE void removeElement(SceneElement *ptr);
    Q_INVOKABLE int indexOfElement(SceneElement *ptr) const { return rowOf(ptr); }
    Q_INVOKABLE SceneElement *elementAt(int index) const;
    Q_INVOKABLE SceneElement *findElementById(const QString &id) const;
    Q_INVOKABLE void clearElements();
    Q_INVOKABLE void removeLastElementIfEmpty();
    // Replaces the list as one model reset (the editor binding's rebuild).
    void setElements(const QList<SceneElement *> &list);
    // While held, changes of the scene make one report when the last hold is released,
    // instead of one each: a paste tidies thousands of paragraphs.
    void holdChangeReports() { ++m_changeReportHolds; }
    void releaseChangeReports();

    // Characters.
    Q_INVOKABLE bool hasCharacter(const QString &name) const;
    Q_INVOKABLE int characterPresence(const QString &name) const;
    Q_INVOKABLE void addMuteCharacter(const QString &characterName);
    Q_INVOKABLE void removeMuteCharacter(const QString &characterName);
    Q_INVOKABLE bool isCharacterMute(const QString &name) const;
    Q_INVOKABLE bool isCharacterVisible(const QString &name) const;
    QHash<QString, QList<SceneElement *>> dialogueElements() const;
    void scanForMuteCharacters(const QStringList &characterNames = QStringList());
    void renameCharacter(const QString &from, const QString &to);

    // A new scene (parent parent) with element and every paragraph after it,
    // which leave this scene; paragraphs keep their alignment and format
    // ranges, and dual dialogues that move whole are made again there. The
    // new heading repeats this one's location with the moment "LATER", unless
    // element is an action line that reads as a heading or as a location in
    // capitals, which then becomes the new heading. Synopses become "1st Part
    // Of …" and "2nd Part Of …". Null, changing nothing, for a null element,
    // one not in this scene, a heading or a parenthetical. textPosition is
    // only passed on through sceneReset.
    Scene *splitScene(SceneElement *element, int textPosition, QObject *parent);
    // A new scene (parent parent) with copies of the paragraphs (alignment
    // and format ranges too), synopsis + " [Copy]", colour, heading texts,
    // groups, comments, index-card values, relationship graph and mute
    // characters of its own.
    Scene *clone(QObject *parent) const;
    // Appends an action "--" and then copies of all paragraphs of this scene
    // to previous, which leave this scene; dual dialogues that move whole are
    // made again there. previous's cursor goes to the first moved paragraph.
    // False, changing nothing, for a null previous or this scene itself.
    bool mergeInto(Scene *previous);

    // Whole-scene undo around compound edits.
    Q_INVOKABLE void beginUndoCapture(bool allowMerging = true);
    Q_INVOKABLE void endUndoCapture();

    // Whole-scene text rules, each one undo step (a capture, unless one is
    // already open); true when something changed.
    Q_INVOKABLE bool polishText(Scene *previousScene = nullptr);
    Q_INVOKABLE bool capitalizeSentences();

    // What writeToTextCursor writes; every part is off unless set.
    struct WriteOptions
    {
        int headingLevel = 0;
        bool includeFeaturedImage = false;
        bool includeSynopsis = false;
        bool includeIndexCardFields = false;
        bool includeComments = false;
        bool includeContent = false;
        bool includeTextNotes = false;
        bool includeFormNotes = false;
        bool includeTitle = false;
    };
    // Writes the chosen parts for a report at the cursor, each its own block,
    // table, image or frame, and leaves the cursor after them (scenereport.cpp).
    // Nothing at all for a scene without synopsis, comments and notes.
    void writeToTextCursor(QTextCursor &cursor, const WriteOptions &options) const;

    // Binary snapshot of the editable content, for undo.
    QByteArray toByteArray() const;
    bool resetFromByteArray(const QByteArray &snapshot);
    static Scene *fromByteArray(const QByteArray &snapshot);

    // Dual dialogues.
    QList<SceneElement *> characterDialogueRun(SceneElement *element) const;
    SceneDualDialogue *findDualDialogue(SceneElement *element) const;
    bool canCreateDualDialogue(SceneElement *element, QString *reason = nullptr) const;
    bool canToggleDualDialogue(SceneElement *element, QString *reason = nullptr) const;
    SceneDualDialogue *createDualDialogue(SceneElement *element);
    bool dissolveDualDialogue(SceneElement *element);
    struct DualDialogueToggleResult
    {
        int kind = 3; // 1 created, 2 dissolved, 3 refused
        SceneDualDialogue *dualDialogue = nullptr;
        QString reason;
    };
    DualDialogueToggleResult toggleDualDialogue(SceneElement *element);
    // Whether the paragraphs can all take type and leave every dual dialogue they belong to
    // standing, as the scene would keep it: a paragraph at the end of a pair may leave it,
    // but a cue may not, nor a line whose change would part the two runs or empty one.
    bool typeChangeKeepsDualDialogues(
        const QList<SceneElement *> &elements, SceneElement::Type type) const;
    Q_INVOKABLE bool typeChangeKeepsDualDialogue(SceneElement *element, int type) const;

    // QAbstractItemModel
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // QObjectSerializer::Interface
    bool canSerialize(const QMetaObject *mo, const QMetaProperty &prop) override;
    void serializeToJson(QJsonObject &json) override;
    void deserializeFromJson(const QJsonObject &json) override;
    bool canSetPropertyFromObjectList(const QString &propName) override;
    void setPropertyFromObjectList(
        const QString &propName, const QList<QObject *> &objects) override;

public slots:
    // Restarts the 100 ms word-count delay.
    void evaluateWordCountLater();
    void trimIndexCardFieldValues();
    void updateSummary();

signals:
    void aboutToDelete(Scene *scene);
    void aboutToRemoveScene(Scene *scene);
    void structureElementChanged();
    void idChanged();
    void synopsisChanged();
    void indexCardFieldValuesChanged();
    void colorChanged();
    void enabledChanged();
    void typeChanged();
    void commentsChanged();
    void resetStateChanged();
    void undoRedoEnabledChanged();
    void cursorPositionChanged();
    void characterNamesChanged();
    void actChanged();
    void actIndexChanged();
    void episodeIndexChanged();
    void episodeChanged();
    void screenplayElementIndexListChanged();
    void addedToScreenplayChanged();
    void groupsChanged();
    void tagsChanged();
    void wordCountChanged();
    void elementCountChanged();
    void dualDialoguesChanged();
    void hasDualDialoguesChanged();
    void sceneElementChanged(SceneElement *element, Scene::SceneElementChangeType type);
    void aboutToRemoveSceneElement(SceneElement *element);
    void sceneChanged();
    void sceneRefreshed();
    void sceneAboutToReset();
    void sceneReset(int cursorPosition, SceneElement *inElement = nullptr);
    void inUndoCaptureChanged();
    void summaryChanged();
    void characterRelationshipGraphChanged();

protected:
    bool event(QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    friend class AddInvisibleCharactersTimer;
    friend class SceneDualDialogue;
    friend class SceneElement;
    friend class SceneGroup;
    friend class SceneHeading;
    friend class ScreenplayElement;
    friend class Structure;
    friend class StructureElement;

    // What the screenplay entries bound to the scene hear of it.
    enum EntryRelay {
        TypeRelay,
        TagsRelay,
        GroupsRelay,
        WordCountRelay,
        ContentRelay,
        ElementRelay,
        HeadingEnabledRelay,
        HeadingTextRelay
    };
    // Passes a change just signalled to the bound entries, as a connection of
    // each entry would have; sceneElement for ElementRelay. Nothing while the
    // signals of the scene (of the heading, for heading relays) are blocked.
    void relayToEntries(EntryRelay relay, SceneElement *sceneElement = nullptr);
    // Tells the bound cards of a change of a part of the heading, about to be signalled.
    void relayHeadingToCards(bool locationChanged);

    // Kinds of work on the scene's one deferred-work timer.
    enum DeferredWork { ElementChangeWork, WordCountWork, SummaryWork };

    // Follows a parent change: a scene without a card takes its new parent.
    void parentChanged();
    // A property undo guard when this edit is to be recorded, else null.
    std::unique_ptr<ObjectPropertyUndoGuard> undoGuard(const char *property);
    // The scene changed: marks it modified, plans its summary and emits
    // sceneChanged.
    void noteSceneChange();
    // Emits changed, a change of one of the scene's parts, after the change
    // of the scene it implies; the element signals after the scene's own
    // bookkeeping, as every receiver has always seen them.
    void announce(void (Scene::*changed)());
    void announceElementChange(SceneElement *element, SceneElementChangeType type);
    void announceElementRemoval(SceneElement *element);
    void attachElement(SceneElement *ptr);
    void detachElement(SceneElement *ptr);
    // The paragraph's row, -1 when it is not listed. A single insert or removal
    // before it leaves its last found row at most one off; anything else is searched.
    int rowOf(const SceneElement *element) const;
    // Every paragraph's row, after the list changed wholesale.
    void noteRows() const;
    void onSceneElementChanged(SceneElement *element, Scene::SceneElementChangeType type);
    // A paragraph with pending change reports; they are delivered, paragraph
    // by paragraph in the order of their first change, on the next turn of
    // the event loop.
    void queueElementChange(SceneElement *element);
    void deliverElementChanges();
    // A paragraph that ends or leaves the scene gives up its places in the queues.
    void unqueueElementChanges(SceneElement *element);
    void evaluateWordCount();
    void onAboutToRemoveSceneElement(SceneElement *element);
    void onDualDialogueAboutToDelete(SceneDualDialogue *dd);
    // The pairs watch the paragraphs through the scene, which asks only about
    // the pairs an edit can reach, so that an edit costs the same however
    // many pairs the scene has.
    //
    // After any change of the paragraph list or of a paragraph's type: the
    // pairs' runs are measured again on the next look-up.
    void dualDialogueParagraphsChanged();
    // Measures every pair's runs in one pass and indexes their paragraphs.
    void refreshDualDialogueIndex() const;
    // Dissolves the pairs that an edit of the paragraph at index may have
    // broken: those whose cue it is, or whose cue is the nearest one before
    // it. leaving is a paragraph about to leave the list, taken as gone.
    void recheckDualDialoguesNear(int index, const SceneElement *leaving = nullptr);
    // Dissolves every pair whose runs no longer stand as they were made.
    void recheckAllDualDialogues();
    // Paragraphs taken as being of another type, to ask about a change before it is made.
    struct TypeOverride
    {
        QSet<const SceneElement *> elements;
        SceneElement::Type type = SceneElement::Action;
        SceneElement::Type typeOf(const SceneElement *element) const
        {
            return elements.contains(element) ? type : element->type();
        }
    };
    bool isDualDialogueIntact(const SceneDualDialogue *dd, const SceneElement *leaving,
        const QHash<const SceneElement *, int> *positions = nullptr,
        const TypeOverride *override = nullptr) const;
    // The run that the cue at index starts, leaving skipped; empty when it is
    // no run (Scene::characterDialogueRun). end receives the index after it.
    // With override, the paragraphs it names count as of its type.
    QList<SceneElement *> dialogueRunAt(int index, const SceneElement *leaving = nullptr,
        int *end = nullptr, const TypeOverride *override = nullptr) const;
    // Takes the pair out of the list and deletes it later, as one recorded
    // step; a pair that broke forgets its cues at once.
    void dissolvePair(SceneDualDialogue *dd, bool broken);
    void indexDualDialogue(SceneDualDialogue *dd) const;
    void unindexDualDialogue(SceneDualDialogue *dd);
    void updateCharacterNames();
    // splitScene's work, recording nothing.
    Scene *splitSceneQuietly(SceneElement *element, int index, int textPosition, QObject *parent);
    // A new paragraph without parent with source's type, text, alignment and
    // format ranges, and an id of its own.
    static SceneElement *copyOfParagraph(const SceneElement *source);
    // The left cues of the valid dual dialogues that start at index or later.
    QList<SceneElement *> dualDialogueStartsFrom(int index) const;

    static void elementsAppend(QQmlListProperty<SceneElement> *list, SceneElement *ptr);
    static qsizetype elementsCount(QQmlListProperty<SceneElement> *list);
    static SceneElement *elementsAt(QQmlListProperty<SceneElement> *list, qsizetype index);
    static void elementsClear(QQmlListProperty<SceneElement> *list);

    int m_actIndex = -1;
    int m_cursorPosition = -1;
    int m_episodeIndex = -1;
    int m_wordCount = 0;
    Type m_type = Standard;
    bool m_enabled = true;
    bool m_inSetElements = false;
    bool m_beingReset = false;
    int m_changeReportHolds = 0;
    bool m_changeReportHeld = false;
    bool m_undoRedoEnabled = false;
    QString m_act;
    QString m_comments;
    QString m_episode;
    QString m_summary;
    QString m_synopsis;
    mutable QString m_id;
    QStringList m_groups;
    QStringList m_indexCardFieldValues;
    QStringList m_characterNames;
    // The index stamp m_characterNames was read at, when it is the index's names unsorted.
    quint64 m_characterNamesStamp = NoCharacterNamesStamp;
    static constexpr quint64 NoCharacterNamesStamp = ~quint64(0);
    QStringList m_tags;
    QColor m_color = Qt::white;
    CoalescingTimer m_deferred { this };
    // The paragraphs with reports to deliver, in the order of their first change. Plain
    // pointers, where guarded ones cost each paragraph of an import an allocation: a paragraph
    // that ends or leaves clears its places, here and in the queues being delivered.
    QList<SceneElement *> m_changedElements;
    struct ElementChangeDelivery;
    ElementChangeDelivery *m_elementChangeDelivery = nullptr; // innermost first
    QJsonObject m_characterRelationshipGraph;
    QList<int> m_screenplayElementIndexList;
    CharacterElementMap m_characterElementMap;
    mutable Attachments *m_attachments = nullptr;
    mutable Notes *m_notes = nullptr;
    // The id the notes take when they are made: the one they were saved with.
    mutable QString m_notesId;
    SceneUndoCommand *m_undoCapture = nullptr;
    SceneHeading *m_heading = nullptr;
    StructureElement *m_structureElement = nullptr;
    // The screenplay entries bound to the scene, in the order they were bound: they hear of
    // its changes by direct calls, where a dozen connections each cost an import of a
    // feature film more than the rest of making its scenes.
    QList<ScreenplayElement *> m_entries;
    // The index cards bound to the scene (StructureElement::setScene), told of its changes,
    // of the changes of its heading's parts and of its end.
    QList<StructureElement *> m_cards;
    // The structures that follow the scene's paragraphs for their indexes of names (every
    // structure that listed a card of the scene), told of each paragraph's change.
    QList<QPointer<Structure>> m_structures;
    QList<SceneElement *> m_elements;
    // The members of m_elements once they are many, else empty (SceneElementIndex).
    QSet<const SceneElement *> m_elementSet;
    QList<SceneDualDialogue *> m_dualDialogues;
    // The pair of each cue, left or right.
    QHash<const SceneElement *, SceneDualDialogue *> m_dualDialogueCues;
    // The pair of each cue and run paragraph, for the current epoch; pairs
    // with an empty run are asked on a miss.
    mutable QHash<const SceneElement *, SceneDualDialogue *> m_dualDialogueIndex;
    mutable QList<SceneDualDialogue *> m_dualDialoguesWithGaps;
    mutable bool m_dualDialogueIndexStale = true;
    quint64 m_dualDialogueEpoch = 1;
};
