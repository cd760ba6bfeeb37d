// The scene's part of the document JSON: the serializer hooks.

#include "model/screenplay/scene.h"
#include "model/screenplay/scene_p.h"

#include "model/notebook/notes.h"
#include "model/screenplay/scenedualdialogue.h"

#include <QJsonArray>

AddInvisibleCharactersTimer::AddInvisibleCharactersTimer(Scene *scene, const QJsonArray &names)
    : QTimer(scene)
    , m_scene(scene)
    , m_names(names)
{
    setInterval(100);
    setSingleShot(true);
    connect(this, &QTimer::timeout, this, &AddInvisibleCharactersTimer::addCharacters);
}

AddInvisibleCharactersTimer::~AddInvisibleCharactersTimer() = default;

QStringList AddInvisibleCharactersTimer::pendingNames() const
{
    QStringList names;
    for (const QJsonValue &value : std::as_const(m_names)) {
        const QStringList parts = value.toString().split(u',', Qt::SkipEmptyParts);
        for (const QString &part : parts) {
            const QString name = part.trimmed();
            if (!name.isEmpty())
                names.append(name);
        }
    }
    return names;
}

void AddInvisibleCharactersTimer::addCharacters()
{
    if (!m_scene.isNull()) {
        for (const QJsonValue &name : std::as_const(m_names))
            m_scene->addMuteCharacter(name.toString());
    }
    deleteLater();
}

void Scene::serializeToJson(QJsonObject &json)
{
    QStringList invisibleCharacters;
    const QStringList names = m_characterElementMap.characterNames();
    for (const QString &name : names) {
        if (isCharacterMute(name))
            invisibleCharacters.append(name);
    }
    // A scene saved right after loading still waits for its mute characters.
    // Its cues may not have entered the index yet either.
    const QList<AddInvisibleCharactersTimer *> timers
        = findChildren<AddInvisibleCharactersTimer *>(Qt::FindDirectChildrenOnly);
    for (const AddInvisibleCharactersTimer *timer : timers) {
        if (!timer->isActive())
            continue;
        for (const QString &name : timer->pendingNames()) {
            const QString upper = name.toUpper();
            const bool hasCue = std::any_of(
                m_elements.begin(), m_elements.end(), [&upper](const SceneElement *element) {
                    return element->type() == SceneElement::Character
                        && CharacterElementMap::nameOf(element, SceneElement::Character) == upper;
                });
            if (!hasCue && m_characterElementMap.characterElements(name).isEmpty()
                && !invisibleCharacters.contains(name, Qt::CaseInsensitive))
                invisibleCharacters.append(name);
        }
    }
    invisibleCharacters.sort();
    if (!invisibleCharacters.isEmpty())
        json.insert(QStringLiteral("#invisibleCharacters"),
            QJsonArray::fromStringList(invisibleCharacters));

    QJsonArray dualDialogues;
    for (SceneDualDialogue *dd : std::as_const(m_dualDialogues)) {
        if (SceneElement *left = dd->leftCharacter())
            dualDialogues.append(left->id());
    }
    if (!dualDialogues.isEmpty())
        json.insert(QStringLiteral("#dualDialogues"), dualDialogues);
}

void Scene::deserializeFromJson(const QJsonObject &json)
{
    const QJsonArray invisibleCharacters
        = json.value(QStringLiteral("#invisibleCharacters")).toArray();
    if (!invisibleCharacters.isEmpty())
        (new AddInvisibleCharactersTimer(this, invisibleCharacters))->start();

    const QJsonValue notes = json.value(QStringLiteral("notes"));
    if (notes.isArray())
        m_notes->loadOldNotes(notes.toArray());

    const QJsonArray dualDialogues = json.value(QStringLiteral("#dualDialogues")).toArray();
    for (const QJsonValue &id : dualDialogues) {
        if (SceneElement *element = findElementById(id.toString()))
            createDualDialogue(element);
    }

    evaluateWordCountLater();

    const QJsonValue title = json.value(QStringLiteral("title"));
    if (!title.isUndefined())
        setSynopsis(title.toString());

    setUndoRedoEnabled(true);
}

bool Scene::canSetPropertyFromObjectList(const QString &propName)
{
    return propName == QStringLiteral("elements") && m_elements.isEmpty();
}

void Scene::setPropertyFromObjectList(const QString &propName, const QList<QObject *> &objects)
{
    if (propName != QStringLiteral("elements"))
        return;

    QList<SceneElement *> elements;
    for (QObject *object : objects) {
        if (auto *element = qobject_cast<SceneElement *>(object))
            elements.append(element);
        else if (object != nullptr)
            object->deleteLater();
    }

    if (!m_elements.isEmpty() || elements.isEmpty())
        return;

    beginResetModel();
    for (SceneElement *element : std::as_const(elements)) {
        element->setParent(this);
        attachElement(element);
        m_elements.append(element);
    }
    SceneElementIndex::rebuild(m_elements, m_elementSet);
    endResetModel();
    emit elementCountChanged();
}
