#pragma once

#include "core/execlatertimer.h"
#include "core/qobjectserializer.h"
#include "model/screenplay/characterelementmap.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointF>
#include <QQmlListProperty>
#include <QRectF>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

class Annotation;
class AnnotationList;
class Attachments;
class Character;
class CharacterList;
class ModelAggregator;
class Notes;
class QAbstractListModel;
class QTextCursor;
class ModelDocument;
class Scene;
class SceneElement;
class SceneHeading;
class Screenplay;
class ScreenplayElement;
class StructureElement;
class StructureElementList;
class StructureElementStacks;
Q_MOC_INCLUDE("model/screenplay/screenplay.h")
Q_MOC_INCLUDE("model/screenplay/screenplayelement.h")
Q_MOC_INCLUDE("model/structure/structureelement.h")
Q_MOC_INCLUDE("model/structure/structureelementstacks.h")
Q_MOC_INCLUDE("model/structure/character.h")
Q_MOC_INCLUDE("model/structure/annotation.h")
Q_MOC_INCLUDE("model/notebook/notes.h")
Q_MOC_INCLUDE("model/notebook/attachments.h")
Q_MOC_INCLUDE("model/modeldocument.h")

// The structure canvas of a document: the ordered list of index cards, each
// holding one scene, with the canvas size, grid, zoom and the current card,
// the document's character sheets, and the structure's own notes and
// attachments. Inserting, removing and moving cards or characters records no
// undo command; a card's own position changes are recorded while
// undoRedoEnabled is set here and on the card.
//
// The name lists that editors offer (characters, shots, transitions, tags) and
// the location index are derived: paragraph indexes follow every scene of
// every card, and the lists are rebuilt at the next turn of the event loop
// after a change, however many changes arrive.
//
// structureChanged is the one signal that reports a change of stored content.
// Cards and characters become children of the structure; a removed one whose
// parent is the structure is deleted later. GUI thread only.
class Structure : public QObject, public QObjectSerializer::Interface
{
    Q_OBJECT
    Q_INTERFACES(QObjectSerializer::Interface)
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    enum CanvasUIMode { SynopsisEditorUI = 0, IndexCardUI = 1 };
    Q_ENUM(CanvasUIMode)

    enum IndexCardContent { Synopsis = 0, FeaturedPhoto = 1 };
    Q_ENUM(IndexCardContent)

    enum LayoutType {
        HorizontalLayout = 0,
        VerticalLayout = 1,
        FlowHorizontalLayout = 2,
        FlowVerticalLayout = 3
    };
    Q_ENUM(LayoutType)

    struct WriteOptions
    {
        bool includeTextNotes = true;
        bool includeFormNotes = true;
        // The characters section instead of the story notes.
        bool includeCharacters = false;
    };

    Q_INVOKABLE explicit Structure(QObject *parent = nullptr);
    ~Structure() override;

    // Canvas pixels; compared fuzzily, no range checks.
    Q_PROPERTY(qreal canvasWidth READ canvasWidth WRITE setCanvasWidth NOTIFY canvasWidthChanged)
    void setCanvasWidth(qreal value);
    qreal canvasWidth() const { return m_canvasWidth; }

    Q_PROPERTY(
        qreal canvasHeight READ canvasHeight WRITE setCanvasHeight NOTIFY canvasHeightChanged)
    void setCanvasHeight(qreal value);
    qreal canvasHeight() const { return m_canvasHeight; }

    // May be 0; never used as a divisor.
    Q_PROPERTY(qreal canvasGridSize READ canvasGridSize WRITE setCanvasGridSize NOTIFY
            canvasGridSizeChanged)
    void setCanvasGridSize(qreal value);
    qreal canvasGridSize() const { return m_canvasGridSize; }

    // Stays IndexCardUI while any card is stacked.
    Q_PROPERTY(CanvasUIMode canvasUIMode READ canvasUIMode WRITE setCanvasUIMode NOTIFY
            canvasUIModeChanged)
    void setCanvasUIMode(CanvasUIMode value);
    CanvasUIMode canvasUIMode() const { return m_canvasUIMode; }

    Q_PROPERTY(IndexCardContent indexCardContent READ indexCardContent WRITE setIndexCardContent
            NOTIFY indexCardContentChanged)
    void setIndexCardContent(IndexCardContent value);
    IndexCardContent indexCardContent() const { return m_indexCardContent; }

    // Cards record their own position changes only while this is set too.
    Q_PROPERTY(bool undoRedoEnabled READ isUndoRedoEnabled WRITE setUndoRedoEnabled NOTIFY
            undoRedoEnabledChanged)
    void setUndoRedoEnabled(bool value);
    bool isUndoRedoEnabled() const { return m_undoRedoEnabled; }

    // The parent when it is a document.
    Q_PROPERTY(ModelDocument *queldaDocument READ queldaDocument CONSTANT STORED false)
    ModelDocument *queldaDocument() const;

    Q_PROPERTY(QAbstractListModel *charactersModel READ charactersModel CONSTANT STORED false)
    QAbstractListModel *charactersModel() const;

    // The character sheets, in the order they were added; no name twice.
    Q_PROPERTY(QQmlListProperty<Character> characters READ characters NOTIFY characterCountChanged)
    QQmlListProperty<Character> characters();

    Q_PROPERTY(int characterCount READ characterCount NOTIFY characterCountChanged)
    int characterCount() const;

    Q_PROPERTY(Notes *notes READ notes CONSTANT)
    Notes *notes() const { return m_notes; }

    // The annotations, back to front: the first is drawn at the back.
    Q_PROPERTY(QQmlListProperty<Annotation> annotations READ annotations NOTIFY
            annotationCountChanged)
    QQmlListProperty<Annotation> annotations();

    Q_PROPERTY(QAbstractListModel *annotationsModel READ annotationsModel CONSTANT STORED false)
    QAbstractListModel *annotationsModel() const;

    Q_PROPERTY(int annotationCount READ annotationCount NOTIFY annotationCountChanged)
    int annotationCount() const;

    // The union of all annotations' rectangles; follows them at the next event-loop turn.
    Q_PROPERTY(QRectF annotationsBoundingBox READ annotationsBoundingBox NOTIFY
            annotationsBoundingBoxChanged)
    QRectF annotationsBoundingBox() const;

    Q_PROPERTY(QAbstractListModel *elementsModel READ elementsModel CONSTANT STORED false)
    QAbstractListModel *elementsModel() const;

    // The union of all cards' rectangles; follows them at the next event-loop turn.
    Q_PROPERTY(
        QRectF elementsBoundingBox READ elementsBoundingBox NOTIFY elementsBoundingBoxChanged)
    QRectF elementsBoundingBox() const;

    // The cards grouped by their stack ids.
    Q_PROPERTY(StructureElementStacks *elementStacks READ elementStacks CONSTANT STORED false)
    StructureElementStacks *elementStacks() const { return m_elementStacks; }

    Q_PROPERTY(QQmlListProperty<StructureElement> elements READ elements NOTIFY elementsChanged)
    QQmlListProperty<StructureElement> elements();

    Q_PROPERTY(int elementCount READ elementCount NOTIFY elementCountChanged)
    int elementCount() const;

    // Keeps the cards in the beat-board layout: turning it on lays them out
    // a moment later, and changes that disturb the rows lay them out again.
    Q_PROPERTY(bool forceBeatBoardLayout READ isForceBeatBoardLayout WRITE setForceBeatBoardLayout
            NOTIFY forceBeatBoardLayoutChanged)
    void setForceBeatBoardLayout(bool value);
    bool isForceBeatBoardLayout() const { return m_forceBeatBoardLayout; }

    // Clamped to -1 .. elementCount - 1.
    Q_PROPERTY(int currentElementIndex READ currentElementIndex WRITE setCurrentElementIndex NOTIFY
            currentElementIndexChanged STORED false)
    void setCurrentElementIndex(int value);
    int currentElementIndex() const { return m_currentElementIndex; }

    Q_PROPERTY(qreal zoomLevel READ zoomLevel WRITE setZoomLevel NOTIFY zoomLevelChanged)
    void setZoomLevel(qreal value);
    qreal zoomLevel() const { return m_zoomLevel; }

    // Every name of a character cue and of a character sheet, by priority,
    // then by UTF-16 code units.
    Q_PROPERTY(QStringList characterNames READ characterNames NOTIFY characterNamesChanged)
    QStringList characterNames() const { return m_characterNames; }

    // The default transitions and shots, then (sorted) with those the
    // scenes use.
    Q_PROPERTY(QStringList transitions READ transitions NOTIFY transitionsChanged)
    QStringList transitions() const { return m_transitions; }

    Q_PROPERTY(QStringList shots READ shots NOTIFY shotsChanged)
    QStringList shots() const { return m_shots; }

    // Each tag of a character sheet, and of a card's scene, once.
    Q_PROPERTY(QStringList characterTags READ characterTags NOTIFY characterTagsChanged)
    QStringList characterTags() const { return m_characterTags; }

    Q_PROPERTY(QStringList sceneTags READ sceneTags NOTIFY sceneTagsChanged)
    QStringList sceneTags() const { return m_sceneTags; }

    // The user's copy of the story-beat templates, "storybeats.lst" beside the
    // settings file.
    Q_PROPERTY(QString defaultGroupsDataFile READ defaultGroupsDataFile CONSTANT)
    static QString defaultGroupsDataFile();

    // The story-beat template text, kept in its normalised form: per
    // category a "[Label]: description" line, then per group a line
    // "- <ACT>Label: description" ("- " for a sub-beat, "<ACT>" when the
    // group has an act), and an empty line.
    Q_PROPERTY(QString groupsData READ groupsData WRITE setGroupsData NOTIFY groupsDataChanged)
    void setGroupsData(const QString &value);
    QString groupsData() const { return m_groupsData; }

    // The groups scenes can belong to, one object per group: {"name":
    // "CATEGORY/GROUP", "label", "desc", "type" (0 beat, 1 sub-beat), "act",
    // "category": the category's label}.
    Q_PROPERTY(QJsonArray groupsModel READ groupsModel NOTIFY groupsModelChanged)
    QJsonArray groupsModel() const { return m_groupsModel; }

    // The category names (upper case), in order.
    Q_PROPERTY(QStringList groupCategories READ groupCategories NOTIFY groupsModelChanged)
    QStringList groupCategories() const { return m_groupCategories; }

    // Category name to the act names its groups use, each once, in order.
    Q_PROPERTY(QVariantMap categoryActNames READ categoryActNames NOTIFY groupsModelChanged)
    QVariantMap categoryActNames() const { return m_categoryActNames; }

    // The category whose groups the canvas boxes: empty for acts, "{NONE}"
    // for no boxes.
    Q_PROPERTY(QString preferredGroupCategory READ preferredGroupCategory WRITE
            setPreferredGroupCategory NOTIFY preferredGroupCategoryChanged)
    void setPreferredGroupCategory(const QString &value);
    QString preferredGroupCategory() const { return m_preferredGroupCategory; }

    // One {"name", "description"} object per index-card field. Setting drops
    // what is not an object with a name that is non-empty once trimmed; the
    // rest is kept as given.
    Q_PROPERTY(QJsonArray indexCardFields READ indexCardFields WRITE setIndexCardFields NOTIFY
            indexCardFieldsChanged)
    void setIndexCardFields(const QJsonArray &value);
    QJsonArray indexCardFields() const { return m_indexCardFields; }

    // The user's preferred fields, which every new structure starts with;
    // kept in "index_card_fields.json" in the program's data folder, which
    // setting rewrites.
    Q_PROPERTY(QJsonArray defaultIndexCardFields READ defaultIndexCardFields WRITE
            setDefaultIndexCardFields NOTIFY defaultIndexCardFieldsChanged STORED false)
    void setDefaultIndexCardFields(const QJsonArray &value);
    QJsonArray defaultIndexCardFields() const { return m_defaultIndexCardFields; }
    static QString defaultIndexCardFieldsFile();

    // The stored layout of the relationship graph of all characters.
    Q_PROPERTY(QJsonObject characterRelationshipGraph READ characterRelationshipGraph WRITE
            setCharacterRelationshipGraph NOTIFY characterRelationshipGraphChanged)
    void setCharacterRelationshipGraph(const QJsonObject &value);
    QJsonObject characterRelationshipGraph() const { return m_characterRelationshipGraph; }

    Q_PROPERTY(Attachments *attachments READ attachments CONSTANT)
    Attachments *attachments() const { return m_attachments; }

    // The card list. Null cards and cards already listed are ignored.
    Q_INVOKABLE void addElement(StructureElement *ptr);
    // index outside 0 .. elementCount - 1 appends. With a document that is
    // not loading, the current index becomes index (clamped), so an append
    // leaves no current card.
    Q_INVOKABLE void insertElement(StructureElement *ptr, int index);
    // Announces the card (aboutToRemoveElement, then its scene's
    // aboutToRemoveScene), takes it out and deletes it later when the
    // structure is its parent.
    Q_INVOKABLE void removeElement(StructureElement *ptr);
    Q_INVOKABLE void removeElements(const QList<StructureElement *> &elements);
    // Moves the card's row; the current index keeps its number.
    Q_INVOKABLE void moveElement(StructureElement *ptr, int toRow);
    Q_INVOKABLE StructureElement *elementAt(int index) const;
    Q_INVOKABLE void clearElements();
    Q_INVOKABLE int indexOfElement(StructureElement *element) const;
    Q_INVOKABLE int indexOfScene(Scene *scene) const;
    // Each scene's row as indexOfScene gives it, for all cards in one pass: callers that ask
    // for every scene of a long screenplay use this rather than a search for each.
    QHash<const Scene *, int> sceneRows() const;
    // The card whose scene has the id; null for an empty id or no match.
    Q_INVOKABLE StructureElement *findElementBySceneID(const QString &id) const;
    // The location texts of the enabled scene headings, ascending; as of the
    // last rebuild of the location index.
    Q_INVOKABLE QStringList allLocations() const { return m_locationHeadingsMap.keys(); }

    // Canvas geometry, in canvas units. The value rounded half up to the
    // grid; 0 for a negative value, unchanged without a usable grid.
    Q_INVOKABLE qreal snapToGrid(qreal val) const;
    // Places a card just added: beside or below its neighbour in its act, a
    // new act's only card below everything; without a screenplay right of
    // everything. The only card goes to (5000, 5000).
    Q_INVOKABLE void placeElement(StructureElement *element, Screenplay *screenplay);
    // Lines up the selected cards (all when none is) in screenplay order,
    // one place per stack; the rectangle they cover, null when fewer than two.
    Q_INVOKABLE QRectF layoutElements(Structure::LayoutType layoutType);
    // One row per act from (5000, 5000), in screenplay order, a stack in one
    // place, extra space where an episode starts; the rectangle covered.
    Q_INVOKABLE QRectF placeElementsInBeatBoardLayout(Screenplay *screenplay);

    // Scene groups. The acts (empty category) or the story-beat groups of a
    // category, each with its cards, and the episodes, as boxes for the
    // canvas: {"groupBoxes": [{"name", "sceneIndexes", "sceneCount",
    // "geometry"}], "episodeBoxes": [{"name", "sceneCount", "geometry"}]}.
    Q_INVOKABLE QJsonObject evaluateEpisodeAndGroupBoxes(
        Screenplay *screenplay, const QString &category) const;
    // Takes the user's copy of the templates (made from the shipped one when
    // missing) and follows it until other groups data is set.
    Q_INVOKABLE void loadDefaultGroupsData();
    // Whether the name is one of the shipped templates' groups.
    Q_INVOKABLE static bool isBuiltInGroup(const QString &name);
    // "<b>Category:</b> Group, Group<br/>..." for a scene's groups.
    Q_INVOKABLE static QString presentableGroupNames(const QStringList &groups);
    // The groups a groups-data text describes, in the form groupsModel
    // gives them.
    static QJsonArray groupsModelOf(const QString &groupsData);
    // groupsData with each category of addition added, in place of the
    // category of the same name when there is one; in the normalised form.
    static QString mergedGroupsData(const QString &groupsData, const QString &addition);

    // Splits the card's scene at paragraph (Scene::splitScene) and inserts a
    // card for the second part right after the card, offset by
    // splitElementOffset from its top-left corner. Null, changing nothing,
    // when the card is not listed or its scene refuses the split. Records
    // nothing for undo itself.
    StructureElement *splitElement(
        StructureElement *element, SceneElement *paragraph, int textPosition);
    static QPointF splitElementOffset() { return QPointF(300, 80); }

    // Annotations. A new annotation of the type, child of the structure and
    // not yet listed; an empty type leaves it untyped.
    Q_INVOKABLE Annotation *createAnnotation(const QString &type);
    // Null and listed annotations are ignored. A removed one is deleted
    // later when the structure is its parent.
    Q_INVOKABLE void addAnnotation(Annotation *ptr);
    Q_INVOKABLE void removeAnnotation(Annotation *ptr);
    Q_INVOKABLE Annotation *annotationAt(int index) const;
    Q_INVOKABLE void clearAnnotations();
    Q_INVOKABLE bool canBringToFront(Annotation *ptr) const;
    Q_INVOKABLE bool canSendToBack(Annotation *ptr) const;
    Q_INVOKABLE void bringToFront(Annotation *ptr);
    Q_INVOKABLE void sendToBack(Annotation *ptr);

    // The canvas clipboard: one card or annotation at a time under
    // "quelda/structure", readable only by this program name and version.
    // Pasting also turns an outside image, URL or text into an annotation.
    // Nothing is pasted into a read-only document.
    Q_PROPERTY(bool canPaste READ canPaste NOTIFY canPasteChanged STORED false)
    bool canPaste() const { return m_canPaste; }

    static QString clipboardMimeType() { return QStringLiteral("quelda/structure"); }

    // Cards and annotations only; anything else is ignored.
    Q_INVOKABLE void copy(QObject *elementOrAnnotation);
    // An annotation is centred on the position, a card's top-left put there;
    // (0, 0) means no position: a card lands 50 right and down of the copied
    // one, an annotation at a free place beside the cards.
    Q_INVOKABLE void paste(const QPointF &position);
    Q_INVOKABLE void paste() { paste(QPointF()); }

    // The object's JSON to paste, empty when there is nothing; className,
    // when given, receives its class name.
    QJsonObject fetchPasteDataFromClipboard(QString *className = nullptr) const;

    // A place of rect's size beside the cards that no annotation covers.
    QRectF pasteGeometryForAnnotation(const QRectF &rect) const;

    // Characters. A character added as an object needs a name no other
    // sheet has; one refused is deleted later when the structure owns it.
    Q_INVOKABLE void addCharacter(Character *ptr);
    // The sheet of the normalised name (upper-cased, white space simplified),
    // made when missing; null for an empty name.
    Q_INVOKABLE Character *addCharacter(const QString &name);
    Q_INVOKABLE void addCharacters(const QStringList &names);
    Q_INVOKABLE void removeCharacter(Character *ptr);
    Q_INVOKABLE Character *characterAt(int index) const;
    Q_INVOKABLE int indexOfCharacter(Character *ptr) const;
    Q_INVOKABLE void clearCharacters();
    // The sheet whose name is name trimmed and upper-cased; null when none.
    Q_INVOKABLE Character *findCharacter(const QString &name) const;
    Q_INVOKABLE QStringList allCharacterNames() const { return m_characterNames; }
    // {"name", "added"} per character name: whether it has a sheet.
    Q_INVOKABLE QJsonArray detectCharacters() const;
    // Has every scene record the known names it mentions without a cue.
    Q_INVOKABLE void scanForMuteCharacters();
    // Mute characters live in the scenes; the structure keeps no list of them.
    Q_INVOKABLE QStringList lookupMuteCharacters() const { return QStringList(); }
    Q_INVOKABLE void pruneCharacters(const QStringList &names) { Q_UNUSED(names) }
    // Higher priority first, then by UTF-16 code units.
    Q_INVOKABLE QStringList sortCharacterNames(const QStringList &names) const;

    // The sheets of the names, in order; names without one are skipped, or
    // stand as null with keepNulls.
    QList<Character *> findCharacters(const QStringList &names, bool keepNulls = false) const;
    QList<Character *> sortedCharacters(
        const std::function<bool(const Character *, const Character *)> &lessThan) const;
    // Renames a character name in every card title, scene and structure note
    // (title-cased in text). The sheet's own name is its caller's business.
    // On failure errorMessage says why.
    bool renameCharacter(const QString &from, const QString &to, QString *errorMessage = nullptr);

    // Scene headings.
    Q_INVOKABLE static QStringList standardLocationTypes();
    Q_INVOKABLE static QStringList standardMoments();
    // The transitions and shots every new structure starts with.
    static QStringList defaultTransitions();
    static QStringList defaultShots();
    // Gives every enabled heading at location (exact text) the new location,
    // upper-cased and trimmed; the number of headings changed.
    Q_INVOKABLE int renameLocation(const QString &location, const QString &newLocation);

    // The cards of the scenes a break covers, up to the next break of its
    // level: {"indexes": card rows, "boundingBox": their union}. Empty for
    // anything but a break of a screenplay.
    Q_INVOKABLE QJsonObject queryBreakElements(ScreenplayElement *breakElement) const;

    // A new exporter of the whole canvas to PDF, a child of the structure,
    // prepared by the structure's document (else the application's); null while
    // the program has no such exporter. The exporters live above the model: their
    // layer sets the factory as the program starts.
    Q_INVOKABLE QObject *createExporterObject();
    static void setExporterFactory(QObject *(*factory)(Structure *structure));

    // Writes, for a report (defined with the reports), the story notes, or the characters section: a
    // numbered list of characterNames, then each character's profile on a
    // page of its own, in locale-aware name order. Nothing without a kind of
    // notes selected. The cursor ends after what was written.
    void writeToTextCursor(QTextCursor &cursor, const WriteOptions &options) const;

    // The screenplay of the structure's document, else of the application's.
    Screenplay *documentScreenplay() const;

    // Deferred rebuilds of the derived lists, each at the next event-loop turn.
    void updateLocationHeadingMapLater();
    void updateSceneTagsLater();
    void updateCharacterNamesShotsTransitionsAndTagsLater();

    // Brings the character names, shots and transitions up to date at once,
    // for readers such as exporters that cannot wait for the deferred
    // refresh after a bulk change like an import.
    void updateCharacterNamesShotsTransitionsAndTagsNow();

    // A load empties the index-card fields first (a document without them has
    // none), takes card and character lists over whole when there are none
    // yet, and finishes with partners, legacy values and the beat board.
    void prepareForDeserialization() override;
    void deserializeFromJson(const QJsonObject &json) override;
    bool canSetPropertyFromObjectList(const QString &propertyName) override;
    void setPropertyFromObjectList(
        const QString &propertyName, const QList<QObject *> &objects) override;

protected:
    bool event(QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

signals:
    void aboutToDelete(Structure *structure);
    void canvasWidthChanged();
    void canvasHeightChanged();
    void canvasGridSizeChanged();
    void canvasUIModeChanged();
    void indexCardContentChanged();
    void undoRedoEnabledChanged();
    void captureStructureAsImageRequest(const QString &fileName);
    void characterCountChanged();
    void elementsBoundingBoxChanged();
    void annotationCountChanged();
    void annotationsBoundingBoxChanged();
    void elementCountChanged();
    void elementsChanged();
    void elementStackingChanged();
    void aboutToRemoveElement(StructureElement *element);
    void forceBeatBoardLayoutChanged();
    void currentElementIndexChanged();
    void zoomLevelChanged();
    void characterNamesChanged();
    void transitionsChanged();
    void shotsChanged();
    void characterTagsChanged();
    void sceneTagsChanged();
    void groupsDataChanged();
    void groupsModelChanged();
    void preferredGroupCategoryChanged();
    void indexCardFieldsChanged();
    void defaultIndexCardFieldsChanged();
    void structureChanged();
    void characterRelationshipGraphChanged();
    void canPasteChanged();

private:
    friend class Scene;
    friend class StructureElement;

    // A name and its cards, in the order they are shown.
    using ElementGroup = QPair<QString, QList<StructureElement *>>;

    bool takeElement(StructureElement *element);
    // The undo of a paste: takes the pasted card out; the current card stays, or, when it was
    // the pasted one, currentBefore becomes current again (none when it is gone).
    void removePastedElement(StructureElement *pasted, StructureElement *currentBefore);
    // Calls f for every card that is a child of this structure, in the order they joined; a
    // card that f deletes is skipped.
    template<typename F>
    void forEachCard(F f);
    // Children, signal relays and paragraph indexes of a card joining the list.
    void wireElement(StructureElement *ptr);
    // Partners resolved by name, mirrored halves tied, unpaired ones dropped.
    void resolveRelationships();
    // The cards by acts (empty category) or by the category's story-beat
    // groups, then the cards not in the screenplay.
    QList<ElementGroup> groupElements(Screenplay *screenplay, const QString &category) const;
    void stopFollowingDefaultGroupsData();
    void evaluateCanPaste();
    void loadDefaultIndexCardFields();

    // The paragraph indexes follow the scenes of the cards.
    void onStructureElementSceneChanged(StructureElement *element);
    // What a listed card tells of its end and of its new stack.
    void onElementAboutToDelete(StructureElement *element);
    void onElementStackIdChanged();
    void onSceneElementChanged(SceneElement *element);
    void onAboutToRemoveSceneElement(SceneElement *element);
    // Whether an index changed; the caller schedules the update of the lists.
    bool includeSceneElement(SceneElement *element);
    bool withdrawSceneElement(SceneElement *element);
    void withdrawScene(Scene *scene);
    void updateLocationHeadingMap();
    void updateCharacterNamesShotsTransitionsAndTags();
    void updateSceneTags();
    bool takeCharacter(Character *ptr);

    static void charactersAppend(QQmlListProperty<Character> *list, Character *ptr);
    static qsizetype charactersCount(QQmlListProperty<Character> *list);
    static Character *charactersAt(QQmlListProperty<Character> *list, qsizetype index);
    static void charactersClear(QQmlListProperty<Character> *list);

    void wireAnnotation(Annotation *ptr);
    void unwireAnnotation(Annotation *ptr);

    static void annotationsAppend(QQmlListProperty<Annotation> *list, Annotation *ptr);
    static qsizetype annotationsCount(QQmlListProperty<Annotation> *list);
    static Annotation *annotationsAt(QQmlListProperty<Annotation> *list, qsizetype index);
    static void annotationsClear(QQmlListProperty<Annotation> *list);

    static void elementsAppend(QQmlListProperty<StructureElement> *list, StructureElement *ptr);
    static qsizetype elementsCount(QQmlListProperty<StructureElement> *list);
    static StructureElement *elementsAt(QQmlListProperty<StructureElement> *list, qsizetype index);
    static void elementsClear(QQmlListProperty<StructureElement> *list);

    qreal m_canvasWidth = 120000.0;
    qreal m_canvasHeight = 120000.0;
    qreal m_canvasGridSize = 10.0;
    CanvasUIMode m_canvasUIMode = IndexCardUI;
    IndexCardContent m_indexCardContent = Synopsis;
    bool m_undoRedoEnabled = false;
    bool m_forceBeatBoardLayout = false;
    int m_currentElementIndex = -1;
    qreal m_zoomLevel = 1.0;
    CharacterList *m_characters = nullptr;
    Notes *m_notes = nullptr;
    StructureElementList *m_elements = nullptr;
    // The row after the card findElementBySceneID() found last, where it looks first.
    mutable int m_sceneSearchStart = 0;
    Attachments *m_attachments = nullptr;
    StructureElementStacks *m_elementStacks = nullptr;
    QJsonArray m_indexCardFields;
    QJsonArray m_defaultIndexCardFields;
    QString m_groupsData;
    QJsonArray m_groupsModel;
    QStringList m_groupCategories;
    QVariantMap m_categoryActNames;
    QString m_preferredGroupCategory;
    QJsonObject m_characterRelationshipGraph;
    bool m_canPaste = false;
    // -1 settled, 1 loading, 0 finishing a load.
    int m_loadPhase = -1;
    // The union of the cards' rectangles, kept at the next event-loop turn.
    ModelAggregator *m_elementsBoundingBox = nullptr;
    AnnotationList *m_annotations = nullptr;
    ModelAggregator *m_annotationsBoundingBox = nullptr;

    // Character, Transition and Shot paragraphs of every card's scene.
    CharacterElementMap m_characterElementMap;
    CharacterElementMap m_transitionElementMap;
    CharacterElementMap m_shotElementMap;
    QMap<QString, QList<SceneHeading *>> m_locationHeadingsMap;
    ExecLaterTimer m_locationHeadingsMapTimer { QStringLiteral(
        "Structure.m_locationHeadingsMapTimer") };
    ExecLaterTimer m_updateCharacterNamesShotsTransitionsAndTagsTimer;
    ExecLaterTimer m_sceneTagsTimer;
    QStringList m_characterNames;
    QStringList m_transitions;
    QStringList m_shots;
    QStringList m_characterTags;
    QStringList m_sceneTags;
};
