#include "model/structure/structure.h"

#include "core/garbagecollector.h"
#include "model/screenplay/scene.h"
#include "model/structure/structureelement.h"

#include <QSet>

Structure::Structure(QObject *parent)
    : QObject(parent)
{
    connect(this, &Structure::elementCountChanged, this, &Structure::structureChanged);
    connect(this, &Structure::currentElementIndexChanged, this, &Structure::structureChanged);
    connect(this, &Structure::indexCardFieldsChanged, this, &Structure::structureChanged);
    connect(this, &Structure::groupsModelChanged, this, &Structure::structureChanged);
}

Structure::~Structure() = default;

void Structure::setCanvasUIMode(CanvasUIMode value)
{
    if (m_canvasUIMode == value)
        return;
    m_canvasUIMode = value;
    emit canvasUIModeChanged();
}

QQmlListProperty<StructureElement> Structure::elements()
{
    return QQmlListProperty<StructureElement>(this, nullptr, &Structure::elementsAppend,
        &Structure::elementsCount, &Structure::elementsAt, &Structure::elementsClear);
}

void Structure::elementsAppend(QQmlListProperty<StructureElement> *list, StructureElement *ptr)
{
    static_cast<Structure *>(list->object)->addElement(ptr);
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
    auto *structure = static_cast<Structure *>(list->object);
    structure->removeElements(structure->m_elements);
}

void Structure::setCurrentElementIndex(int value)
{
    value = qBound(-1, value, elementCount() - 1);
    if (m_currentElementIndex == value)
        return;
    m_currentElementIndex = value;
    emit currentElementIndexChanged();
}

QStringList Structure::characterNames() const
{
    if (!m_characterNamesValid) {
        QSet<QString> names;
        for (const StructureElement *element : m_elements) {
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

StructureElement *Structure::findElementBySceneID(const QString &id) const
{
    if (id.isEmpty())
        return nullptr;
    for (StructureElement *element : m_elements) {
        if (element->scene() != nullptr && element->scene()->id() == id)
            return element;
    }
    return nullptr;
}

int Structure::indexOfElement(StructureElement *element) const
{
    return int(m_elements.indexOf(element));
}

int Structure::indexOfScene(Scene *scene) const
{
    if (scene == nullptr)
        return -1;
    for (int i = 0; i < m_elements.size(); ++i) {
        if (m_elements.at(i)->scene() == scene)
            return i;
    }
    return -1;
}

StructureElement *Structure::elementAt(int row) const
{
    return row >= 0 && row < m_elements.size() ? m_elements.at(row) : nullptr;
}

void Structure::addElement(StructureElement *element)
{
    insertElement(element, elementCount());
}

void Structure::insertElement(StructureElement *element, int index)
{
    if (element == nullptr || m_elements.contains(element))
        return;
    if (index < 0 || index > m_elements.size())
        index = elementCount();

    element->setParent(this);
    element->connectGroups();
    m_elements.insert(index, element);

    const auto watchScene = [this, element] {
        if (Scene *scene = element->scene())
            connect(scene, &Scene::characterNamesChanged, this,
                &Structure::invalidateCharacterNames, Qt::UniqueConnection);
        invalidateCharacterNames();
    };
    connect(element, &StructureElement::sceneChanged, this, watchScene);
    connect(element, &StructureElement::elementChanged, this, &Structure::structureChanged);
    watchScene();

    if (m_currentElementIndex >= index)
        setCurrentElementIndex(m_currentElementIndex + 1);

    emit elementsChanged();
    emit elementCountChanged();
}

void Structure::takeElement(StructureElement *element)
{
    if (Scene *scene = element->scene()) {
        emit scene->aboutToRemoveScene(scene);
        disconnect(scene, nullptr, this, nullptr);
    }
    disconnect(element, nullptr, this, nullptr);
    m_elements.removeOne(element);
    GarbageCollector::instance()->add(element);
}

void Structure::removeElement(StructureElement *element)
{
    const int index = indexOfElement(element);
    if (index < 0)
        return;
    takeElement(element);
    if (m_currentElementIndex >= elementCount())
        setCurrentElementIndex(elementCount() - 1);
    invalidateCharacterNames();
    emit elementsChanged();
    emit elementCountChanged();
}

void Structure::removeElements(const QList<StructureElement *> &elements)
{
    bool removed = false;
    for (StructureElement *element : elements) {
        if (indexOfElement(element) < 0)
            continue;
        takeElement(element);
        removed = true;
    }
    if (!removed)
        return;
    if (m_currentElementIndex >= elementCount())
        setCurrentElementIndex(elementCount() - 1);
    invalidateCharacterNames();
    emit elementsChanged();
    emit elementCountChanged();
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
    for (StructureElement *element : std::as_const(m_elements)) {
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

#include "moc_structure.cpp"
