#include "model/structure/structure.h"

#include "core/fuzzycompare.h"
#include "core/garbagecollector.h"
#include "document/queldadocument.h"
#include "model/notebook/attachments.h"
#include "model/notebook/notes.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/screenplay.h"
#include "model/structure/character.h"
#include "model/structure/structure_p.h"
#include "model/structure/structureelement.h"
#include "model/structure/structureelementstacks.h"

#include <QChildEvent>
#include <QEvent>
#include <QSet>

Structure::Structure(QObject *parent)
    : QObject(parent)
{
    m_notes = new Notes(this);
    m_elements = new StructureElementList(this);
    m_attachments = new Attachments(this);
    m_elementStacks = new StructureElementStacks(this);

    connect(this, &Structure::zoomLevelChanged, this, &Structure::structureChanged);
    connect(this, &Structure::groupsModelChanged, this, &Structure::structureChanged);
    connect(this, &Structure::indexCardFieldsChanged, this, &Structure::structureChanged);
    connect(this, &Structure::elementCountChanged, this, &Structure::structureChanged);
    connect(this, &Structure::currentElementIndexChanged, this, &Structure::structureChanged);
    connect(m_notes, &Notes::notesModified, this, &Structure::structureChanged);
    connect(m_attachments, &Attachments::attachmentsModified, this, &Structure::structureChanged);
}

Structure::~Structure()
{
    for (StructureElement *element : m_elements->list()) {
        disconnect(element, nullptr, this, nullptr);
        disconnect(element, nullptr, m_elements, nullptr);
    }
    emit aboutToDelete(this);
}

void Structure::setCanvasWidth(qreal value)
{
    if (Utils::fuzzyEqual(m_canvasWidth, value))
        return;
    m_canvasWidth = value;
    emit canvasWidthChanged();
}

void Structure::setCanvasHeight(qreal value)
{
    if (Utils::fuzzyEqual(m_canvasHeight, value))
        return;
    m_canvasHeight = value;
    emit canvasHeightChanged();
}

void Structure::setCanvasGridSize(qreal value)
{
    if (Utils::fuzzyEqual(m_canvasGridSize, value))
        return;
    m_canvasGridSize = value;
    emit canvasGridSizeChanged();
}

void Structure::setCanvasUIMode(CanvasUIMode value)
{
    // Stacks exist only on index cards.
    if (hasStackedElements())
        value = IndexCardUI;
    if (m_canvasUIMode == value)
        return;
    m_canvasUIMode = value;
    emit canvasUIModeChanged();
}

void Structure::setIndexCardContent(IndexCardContent value)
{
    if (m_indexCardContent == value)
        return;
    m_indexCardContent = value;
    emit indexCardContentChanged();
}

void Structure::setUndoRedoEnabled(bool value)
{
    if (m_undoRedoEnabled == value)
        return;
    m_undoRedoEnabled = value;
    emit undoRedoEnabledChanged();
}

QueldaDocument *Structure::queldaDocument() const
{
    return qobject_cast<QueldaDocument *>(parent());
}

QAbstractListModel *Structure::elementsModel() const
{
    return m_elements;
}

QQmlListProperty<StructureElement> Structure::elements()
{
    return QQmlListProperty<StructureElement>(this, nullptr, &Structure::elementsAppend,
        &Structure::elementsCount, &Structure::elementsAt, &Structure::elementsClear);
}

int Structure::elementCount() const
{
    return m_elements->size();
}

void Structure::elementsAppend(QQmlListProperty<StructureElement> *list, StructureElement *ptr)
{
    static_cast<Structure *>(list->object)->insertElement(ptr, -1);
}

qsizetype Structure::elementsCount(QQmlListProperty<StructureElement> *list)
{
    return static_cast<Structure *>(list->object)->elementCount();
}

StructureElement *Structure::elementsAt(QQmlListProperty<StructureElement> *list, qsizetype index)
{
    return static_cast<Structure *>(list->object)->elementAt(int(index));
}

void Structure::elementsClear(QQmlListProperty<StructureElement> *list)
{
    static_cast<Structure *>(list->object)->clearElements();
}

void Structure::setForceBeatBoardLayout(bool value)
{
    if (m_forceBeatBoardLayout == value)
        return;
    m_forceBeatBoardLayout = value;
    emit forceBeatBoardLayoutChanged();
}

void Structure::setCurrentElementIndex(int value)
{
    value = qBound(-1, value, elementCount() - 1);
    if (m_currentElementIndex == value)
        return;
    m_currentElementIndex = value;
    emit currentElementIndexChanged();
}

void Structure::setZoomLevel(qreal value)
{
    if (Utils::fuzzyEqual(m_zoomLevel, value))
        return;
    m_zoomLevel = value;
    emit zoomLevelChanged();
}

QStringList Structure::characterNames() const
{
    if (!m_characterNamesValid) {
        QSet<QString> names;
        for (const StructureElement *element : m_elements->list()) {
            if (const Scene *scene = element->scene()) {
                const QStringList sceneNames = scene->characterNames();
                names.unite(QSet<QString>(sceneNames.begin(), sceneNames.end()));
            }
        }
        m_characterNames = QStringList(names.begin(), names.end());
        m_characterNames.sort();
        m_characterNamesValid = true;
    }
    return m_characterNames;
}

void Structure::invalidateCharacterNames()
{
    m_characterNamesValid = false;
    emit characterNamesChanged();
}

void Structure::setIndexCardFields(const QJsonArray &value)
{
    if (m_indexCardFields == value)
        return;
    m_indexCardFields = value;
    emit indexCardFieldsChanged();
}

void Structure::setGroupsModel(const QJsonArray &value)
{
    if (m_groupsModel == value)
        return;
    m_groupsModel = value;
    emit groupsModelChanged();
}

void Structure::addElement(StructureElement *ptr)
{
    insertElement(ptr, -1);
}

void Structure::insertElement(StructureElement *ptr, int index)
{
    if (ptr == nullptr || m_elements->contains(ptr))
        return;

    const int row = index >= 0 && index < elementCount() ? index : elementCount();
    m_elements->insert(row, ptr);
    ptr->setParent(this);

    connect(ptr, &StructureElement::elementChanged, this, &Structure::structureChanged);
    connect(ptr, &StructureElement::aboutToDelete, this, &Structure::removeElement);
    connect(ptr, &StructureElement::geometryChanged, m_elements,
        [this, ptr] { m_elements->notifyChanged(ptr); });
    connect(ptr, &StructureElement::aboutToDelete, m_elements,
        [this](StructureElement *element) { m_elements->remove(element); });
    connect(ptr, &StructureElement::stackIdChanged, this, &Structure::elementStackingChanged);

    // The character names follow the scenes on the cards.
    const auto watchScene = [this, ptr] {
        if (Scene *scene = ptr->scene())
            connect(scene, &Scene::characterNamesChanged, this,
                &Structure::invalidateCharacterNames, Qt::UniqueConnection);
        invalidateCharacterNames();
    };
    connect(ptr, &StructureElement::sceneChanged, this, watchScene);
    watchScene();

    emit elementCountChanged();
    emit elementsChanged();

    if (const QueldaDocument *document = queldaDocument(); document && !document->isLoading())
        setCurrentElementIndex(index);
}

StructureElement *Structure::splitElement(
    StructureElement *element, SceneElement *paragraph, int textPosition)
{
    const int row = indexOfElement(element);
    if (row < 0 || element->scene() == nullptr)
        return nullptr;
    Scene *scene = element->scene()->splitScene(paragraph, textPosition, nullptr);
    if (scene == nullptr)
        return nullptr;

    auto *card = new StructureElement(this);
    card->setScene(scene);
    card->setX(element->x() + splitElementOffset().x());
    card->setY(element->y() + splitElementOffset().y());
    insertElement(card, row + 1);
    return card;
}

bool Structure::takeElement(StructureElement *element)
{
    if (element == nullptr || !m_elements->contains(element))
        return false;

    Scene *scene = element->scene();
    invalidateCharacterNames();

    emit aboutToRemoveElement(element);
    if (scene != nullptr)
        emit scene->aboutToRemoveScene(scene);

    m_elements->remove(element);
    // The scene's own connections stay: they end with the scene.
    disconnect(element, nullptr, this, nullptr);

    emit elementCountChanged();
    emit elementsChanged();

    if (element->parent() == this && !element->m_beingDestroyed)
        GarbageCollector::instance()->add(element);
    return true;
}

void Structure::removeElement(StructureElement *ptr)
{
    if (!takeElement(ptr))
        return;

    // Announced even when the number stays, since the current card changed.
    m_currentElementIndex
        = elementCount() == 0 ? -1 : qBound(0, m_currentElementIndex, elementCount() - 1);
    emit currentElementIndexChanged();
}

void Structure::removeElements(const QList<StructureElement *> &elements)
{
    if (elements.isEmpty())
        return;

    if (elements.contains(elementAt(m_currentElementIndex)))
        setCurrentElementIndex(-1);

    int first = -1;
    bool firstSet = false;
    for (StructureElement *element : elements) {
        const int row = indexOfElement(element);
        if (!firstSet || row < first) {
            first = row;
            firstSet = true;
        }
    }

    for (StructureElement *element : elements)
        takeElement(element);

    m_currentElementIndex = elementCount() == 0 ? -1 : qBound(0, first + 1, elementCount() - 1);
    emit currentElementIndexChanged();
}

void Structure::moveElement(StructureElement *ptr, int toRow)
{
    if (ptr == nullptr || toRow < 0 || toRow >= elementCount())
        return;
    const int fromRow = indexOfElement(ptr);
    if (fromRow < 0 || fromRow == toRow)
        return;

    m_elements->move(fromRow, toRow);
    emit elementsChanged();

    m_currentElementIndex = qBound(0, m_currentElementIndex, elementCount() - 1);
    emit currentElementIndexChanged();
}

StructureElement *Structure::elementAt(int index) const
{
    return m_elements->at(index);
}

void Structure::clearElements()
{
    while (elementCount() > 0)
        removeElement(elementAt(0));
}

int Structure::indexOfElement(StructureElement *element) const
{
    return m_elements->indexOf(element);
}

int Structure::indexOfScene(Scene *scene) const
{
    if (scene == nullptr)
        return -1;
    const QList<StructureElement *> &list = m_elements->list();
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i)->scene() == scene)
            return i;
    }
    return -1;
}

StructureElement *Structure::findElementBySceneID(const QString &id) const
{
    if (id.isEmpty())
        return nullptr;
    for (StructureElement *element : m_elements->list()) {
        if (element->scene() != nullptr && element->scene()->id() == id)
            return element;
    }
    return nullptr;
}

void Structure::placeElement(StructureElement *element, Screenplay *screenplay)
{
    if (element == nullptr || indexOfElement(element) < 0)
        return;

    // Cards get their size from the item that shows them; until then a typical card's width.
    constexpr qreal gap = 50.0;
    constexpr qreal typicalCardWidth = 350.0;
    const auto cardWidth = [](const StructureElement *card) {
        return card->width() > 0 ? card->width() : typicalCardWidth;
    };
    const auto cardOf = [this, element](const ScreenplayElement *entry) -> StructureElement * {
        Scene *scene = entry != nullptr ? entry->scene() : nullptr;
        StructureElement *card = scene != nullptr ? scene->structureElement() : nullptr;
        return card != element && indexOfElement(card) >= 0 ? card : nullptr;
    };

    const int row = screenplay != nullptr ? screenplay->firstIndexOfScene(element->scene()) : -1;
    if (row >= 0) {
        for (int i = row - 1; i >= 0; --i) {
            if (const StructureElement *before = cardOf(screenplay->elementAt(i))) {
                element->setPosition(
                    QPointF(before->x() + cardWidth(before) + gap, before->y()));
                return;
            }
        }
        for (int i = row + 1; i < screenplay->elementCount(); ++i) {
            if (const StructureElement *after = cardOf(screenplay->elementAt(i))) {
                const qreal x = after->x() - cardWidth(element) - gap;
                element->setPosition(QPointF(qMax(x, 0.0), after->y()));
                return;
            }
        }
    }

    for (int i = elementCount() - 1; i >= 0; --i) {
        const StructureElement *last = elementAt(i);
        if (last != element) {
            element->setPosition(QPointF(last->x() + cardWidth(last) + gap, last->y()));
            return;
        }
    }
    element->setPosition(QPointF(gap, gap));
}

bool Structure::hasStackedElements() const
{
    const QList<StructureElement *> &list = m_elements->list();
    return std::any_of(list.begin(), list.end(),
        [](const StructureElement *element) { return !element->stackId().isEmpty(); });
}

QStringList Structure::sortCharacterNames(const QStringList &names) const
{
    if (names.size() < 2)
        return names;
    QStringList sorted = names;
    sorted.sort();
    return sorted;
}

void Structure::scanForMuteCharacters()
{
    const QStringList names = characterNames();
    const QList<StructureElement *> list = m_elements->list();
    for (StructureElement *element : list) {
        if (Scene *scene = element->scene())
            scene->scanForMuteCharacters(names);
    }
}

QStringList Structure::standardLocationTypes()
{
    return { QStringLiteral("INT"), QStringLiteral("EXT"), QStringLiteral("I/E") };
}

QStringList Structure::standardMoments()
{
    return { QStringLiteral("DAY"), QStringLiteral("NIGHT"), QStringLiteral("MORNING"),
        QStringLiteral("AFTERNOON"), QStringLiteral("EVENING"), QStringLiteral("LATER"),
        QStringLiteral("MOMENTS LATER"), QStringLiteral("CONTINUOUS"),
        QStringLiteral("THE NEXT DAY"), QStringLiteral("EARLIER"),
        QStringLiteral("MOMENTS EARLIER"), QStringLiteral("THE PREVIOUS DAY"),
        QStringLiteral("DAWN"), QStringLiteral("DUSK") };
}

bool Structure::event(QEvent *event)
{
    // Cards learn of their structure here: plain QObjects get no
    // parent-change event of their own.
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved) {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (auto *card = qobject_cast<StructureElement *>(child)) {
            if (event->type() == QEvent::ChildAdded)
                card->connectStructure(this);
            else
                card->connectStructure(nullptr);
        }
    }
    return QObject::event(event);
}

Character *Structure::findCharacter(const QString &name) const
{
    // Character sheets are children of their structure.
    const QString wanted = name.trimmed().toUpper();
    const QList<Character *> characters = findChildren<Character *>(Qt::FindDirectChildrenOnly);
    for (Character *character : characters) {
        if (character->name() == wanted)
            return character;
    }
    return nullptr;
}

#include "moc_structure.cpp"
