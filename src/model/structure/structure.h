#pragma once

#include "core/qobjectserializer.h"

#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QQmlListProperty>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class Attachments;
class Character;
class Notes;
class QAbstractListModel;
class QueldaDocument;
class Scene;
class SceneElement;
class Screenplay;
class StructureElement;
class StructureElementList;
class StructureElementStacks;
Q_MOC_INCLUDE("model/screenplay/screenplay.h")
Q_MOC_INCLUDE("model/structure/structureelement.h")
Q_MOC_INCLUDE("model/structure/structureelementstacks.h")
Q_MOC_INCLUDE("model/structure/character.h")
Q_MOC_INCLUDE("model/notebook/notes.h")
Q_MOC_INCLUDE("model/notebook/attachments.h")
Q_MOC_INCLUDE("document/queldadocument.h")

// The structure canvas of a document: the ordered list of index cards, each
// holding one scene, with the canvas size, grid, zoom and the current card,
// and the structure's own notes and attachments. Inserting, removing and
// moving cards records no undo command; a card's own position changes are
// recorded while undoRedoEnabled is set here and on the card.
//
// structureChanged is the one signal that reports a change of stored content.
// Cards become children of the structure; a removed card whose parent is the
// structure is deleted later. GUI thread only.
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
    Q_PROPERTY(QueldaDocument *queldaDocument READ queldaDocument CONSTANT STORED false)
    QueldaDocument *queldaDocument() const;

    Q_PROPERTY(Notes *notes READ notes CONSTANT)
    Notes *notes() const { return m_notes; }

    Q_PROPERTY(QAbstractListModel *elementsModel READ elementsModel CONSTANT STORED false)
    QAbstractListModel *elementsModel() const;

    Q_PROPERTY(QQmlListProperty<StructureElement> elements READ elements NOTIFY elementsChanged)
    QQmlListProperty<StructureElement> elements();

    Q_PROPERTY(int elementCount READ elementCount NOTIFY elementCountChanged)
    int elementCount() const;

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

    // The sorted names of the characters that the cards' scenes use.
    Q_PROPERTY(QStringList characterNames READ characterNames NOTIFY characterNamesChanged)
    QStringList characterNames() const;

    // One {"name", "description"} object per index-card field.
    Q_PROPERTY(QJsonArray indexCardFields READ indexCardFields WRITE setIndexCardFields NOTIFY
            indexCardFieldsChanged)
    void setIndexCardFields(const QJsonArray &value);
    QJsonArray indexCardFields() const { return m_indexCardFields; }

    // The groups scenes can belong to: {"name", "act", "category", "desc", "label", "type"}.
    Q_PROPERTY(
        QJsonArray groupsModel READ groupsModel WRITE setGroupsModel NOTIFY groupsModelChanged)
    void setGroupsModel(const QJsonArray &value);
    QJsonArray groupsModel() const { return m_groupsModel; }

    Q_PROPERTY(Attachments *attachments READ attachments CONSTANT)
    Attachments *attachments() const { return m_attachments; }

    // The cards grouped by their stack ids.
    Q_PROPERTY(StructureElementStacks *elementStacks READ elementStacks CONSTANT STORED false)
    StructureElementStacks *elementStacks() const { return m_elementStacks; }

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
    // The first card whose scene has the id; null for an empty id or no match.
    Q_INVOKABLE StructureElement *findElementBySceneID(const QString &id) const;
    // The character sheet of the structure whose name is name trimmed and
    // upper-cased; null when there is none.
    Q_INVOKABLE Character *findCharacter(const QString &name) const;

    // Places a newly added card beside the card of the nearest earlier scene of the
    // screenplay (to its right), else of the nearest later one (to its left), else to the
    // right of the last other card; the first card of an empty canvas goes near its origin.
    Q_INVOKABLE void placeElement(StructureElement *element, Screenplay *screenplay);

    // Splits the card's scene at paragraph (Scene::splitScene) and inserts a
    // card for the second part right after the card, offset by
    // splitElementOffset from its top-left corner. Null, changing nothing,
    // when the card is not listed or its scene refuses the split. Records
    // nothing for undo itself.
    StructureElement *splitElement(
        StructureElement *element, SceneElement *paragraph, int textPosition);
    static QPointF splitElementOffset() { return QPointF(300, 80); }

    // Names by character priority, then by name. Without character sheets
    // every character has the same priority.
    QStringList sortCharacterNames(const QStringList &names) const;
    void scanForMuteCharacters();

    static QStringList standardLocationTypes();
    static QStringList standardMoments();

protected:
    bool event(QEvent *event) override;

signals:
    void aboutToDelete(Structure *structure);
    void canvasWidthChanged();
    void canvasHeightChanged();
    void canvasGridSizeChanged();
    void canvasUIModeChanged();
    void indexCardContentChanged();
    void undoRedoEnabledChanged();
    void captureStructureAsImageRequest(const QString &fileName);
    void elementCountChanged();
    void elementsChanged();
    void elementStackingChanged();
    void aboutToRemoveElement(StructureElement *element);
    void forceBeatBoardLayoutChanged();
    void currentElementIndexChanged();
    void zoomLevelChanged();
    void characterNamesChanged();
    void indexCardFieldsChanged();
    void groupsModelChanged();
    void structureChanged();

private:
    bool takeElement(StructureElement *element);
    bool hasStackedElements() const;
    void invalidateCharacterNames();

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
    Notes *m_notes = nullptr;
    StructureElementList *m_elements = nullptr;
    Attachments *m_attachments = nullptr;
    StructureElementStacks *m_elementStacks = nullptr;
    QJsonArray m_indexCardFields;
    QJsonArray m_groupsModel;
    mutable QStringList m_characterNames;
    mutable bool m_characterNamesValid = false;
};
