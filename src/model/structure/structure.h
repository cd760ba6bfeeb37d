#pragma once

#include "core/qobjectserializer.h"

#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QQmlListProperty>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class Scene;
class StructureElement;
Q_MOC_INCLUDE("model/structure/structureelement.h")

// The structure canvas of a document: the ordered list of index cards, each
// holding one scene. This first form offers the card list, the current card,
// the characters the scenes use, the index-card fields and the groups model;
// characters, annotations, stacks and layout join it with the canvas.
// GUI thread only.
class Structure : public QObject, public QObjectSerializer::Interface
{
    Q_OBJECT
    Q_INTERFACES(QObjectSerializer::Interface)
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    enum CanvasUIMode { SynopsisEditorUI = 0, IndexCardUI = 1 };
    Q_ENUM(CanvasUIMode)

    Q_INVOKABLE explicit Structure(QObject *parent = nullptr);
    ~Structure() override;

    Q_PROPERTY(CanvasUIMode canvasUIMode READ canvasUIMode WRITE setCanvasUIMode NOTIFY
            canvasUIModeChanged)
    void setCanvasUIMode(CanvasUIMode value);
    CanvasUIMode canvasUIMode() const { return m_canvasUIMode; }

    Q_PROPERTY(QQmlListProperty<StructureElement> elements READ elements NOTIFY elementsChanged)
    QQmlListProperty<StructureElement> elements();

    Q_PROPERTY(int elementCount READ elementCount NOTIFY elementCountChanged)
    int elementCount() const { return int(m_elements.size()); }

    // Clamped to -1 .. elementCount - 1.
    Q_PROPERTY(int currentElementIndex READ currentElementIndex WRITE setCurrentElementIndex NOTIFY
            currentElementIndexChanged STORED false)
    void setCurrentElementIndex(int value);
    int currentElementIndex() const { return m_currentElementIndex; }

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

    // The first card whose scene has the id; null for an empty id or no match.
    Q_INVOKABLE StructureElement *findElementBySceneID(const QString &id) const;
    Q_INVOKABLE int indexOfElement(StructureElement *element) const;
    Q_INVOKABLE int indexOfScene(Scene *scene) const;
    Q_INVOKABLE StructureElement *elementAt(int row) const;

    // The structure owns the cards added to it.
    Q_INVOKABLE void addElement(StructureElement *element);
    Q_INVOKABLE void insertElement(StructureElement *element, int index);
    // Announces the card's scene through its aboutToRemoveScene, then
    // removes the card and deletes it later.
    Q_INVOKABLE void removeElement(StructureElement *element);
    void removeElements(const QList<StructureElement *> &elements);

    // Names by character priority, then by name. Without character sheets
    // every character has the same priority.
    QStringList sortCharacterNames(const QStringList &names) const;
    void scanForMuteCharacters();

    static QStringList standardLocationTypes();
    static QStringList standardMoments();

signals:
    void canvasUIModeChanged();
    void elementsChanged();
    void elementCountChanged();
    void currentElementIndexChanged();
    void characterNamesChanged();
    void indexCardFieldsChanged();
    void groupsModelChanged();
    void elementStackingChanged();
    void structureChanged();

private:
    void takeElement(StructureElement *element);
    void invalidateCharacterNames();

    static void elementsAppend(QQmlListProperty<StructureElement> *list, StructureElement *ptr);
    static qsizetype elementsCount(QQmlListProperty<StructureElement> *list);
    static StructureElement *elementsAt(QQmlListProperty<StructureElement> *list, qsizetype index);
    static void elementsClear(QQmlListProperty<StructureElement> *list);

    CanvasUIMode m_canvasUIMode = IndexCardUI;
    int m_currentElementIndex = -1;
    QList<StructureElement *> m_elements;
    QJsonArray m_indexCardFields;
    QJsonArray m_groupsModel;
    mutable QStringList m_characterNames;
    mutable bool m_characterNamesValid = false;
};
