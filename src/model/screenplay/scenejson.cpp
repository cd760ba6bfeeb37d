// The scene's part of the document JSON: the serializer hooks.

#include "model/screenplay/scene.h"
#include "model/screenplay/scene_p.h"

#include "model/notebook/attachments.h"
#include "model/notebook/notes.h"
#include "model/screenplay/scenedualdialogue.h"

#include <QHash>
#include <QJsonArray>
#include <QMetaProperty>
#include <QUuid>

namespace {

// A colour as the serializer writes a QColor property. The last one is kept per thread: scenes
// share few colours, and a save or load asks once per scene.
QJsonValue sceneColorJson(const QColor &color)
{
    struct Last
    {
        QColor color;
        QJsonValue json { QJsonValue::Undefined };
    };
    thread_local Last t_last;
    if (!t_last.json.isUndefined() && t_last.color == color)
        return t_last.json;
    const QVariant value = QVariant::fromValue(color);
    QJsonValue json;
    if (const QObjectSerializer::Helper *helper
        = QObjectSerializer::findHelper(value.metaType().id()))
        json = helper->toJson(value);
    else
        json = QJsonValue::fromVariant(value);
    t_last = { color, json };
    return json;
}

// What an empty list model writes of its own properties.
QJsonObject emptyListJson()
{
    static const QJsonObject json = [] {
        const Attachments empty;
        return QObjectSerializer::toJson(&empty);
    }();
    return json;
}

// What an empty list of notes of a scene of that colour writes, but for its id. The last one is
// kept per thread: building it costs several inserts, for every scene saved.
QJsonObject emptyNotesJson(const QColor &color)
{
    struct Last
    {
        QColor color;
        QJsonObject json;
        bool made = false;
    };
    thread_local Last t_last;
    if (!t_last.made || t_last.color != color) {
        QJsonObject json = emptyListJson();
        json.insert(QLatin1String("color"), sceneColorJson(color));
        t_last = { color, json, true };
    }
    return t_last.json;
}

// Whether the notes JSON is that of an empty list of a scene of that colour: an id, the colour,
// which the list shares with its scene, and what any empty list writes.
bool isEmptySceneNotesJson(const QJsonObject &notes, const QColor &sceneColor)
{
    const QJsonObject empty = emptyListJson();
    for (auto it = notes.constBegin(); it != notes.constEnd(); ++it) {
        const QString key = it.key();
        if (key == QLatin1String("id")) {
            if (!it.value().isString())
                return false;
        } else if (key == QLatin1String("color")) {
            if (it.value() != sceneColorJson(sceneColor))
                return false;
        } else {
            const auto expected = empty.constFind(key);
            if (expected == empty.constEnd() || expected.value() != it.value())
                return false;
        }
    }
    return true;
}

} // namespace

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

bool Scene::canSerialize(const QMetaObject *mo, const QMetaProperty &prop)
{
    Q_UNUSED(mo)
    // The notes and attachments are written and read by the hooks, which leave lists that were
    // never made unmade. Told apart by index: asked for every property of every scene.
    static const int notesIndex = Scene::staticMetaObject.indexOfProperty("notes");
    static const int attachmentsIndex = Scene::staticMetaObject.indexOfProperty("attachments");
    if (!prop.isValid())
        return true;
    const int index = prop.propertyIndex();
    return index != notesIndex && index != attachmentsIndex;
}

void Scene::serializeToJson(QJsonObject &json)
{
    if (m_notes != nullptr) {
        const QJsonObject notes = QObjectSerializer::toJson(m_notes);
        if (!notes.isEmpty())
            json.insert(QStringLiteral("notes"), notes);
    } else {
        // What an empty list writes: the scene's colour, which it shares, and its id.
        if (m_notesId.isEmpty())
            m_notesId = QUuid::createUuid().toString(QUuid::WithBraces);
        QJsonObject notes = emptyNotesJson(m_color);
        notes.insert(QLatin1String("id"), m_notesId);
        json.insert(QLatin1String("notes"), notes);
    }
    const QJsonObject attachments
        = m_attachments != nullptr ? QObjectSerializer::toJson(m_attachments) : emptyListJson();
    if (!attachments.isEmpty())
        json.insert(QStringLiteral("attachments"), attachments);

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
    // Keys are looked up as Latin-1: a document has a scene per card, and most keys are absent.
    const QJsonArray invisibleCharacters
        = json.value(QLatin1String("#invisibleCharacters")).toArray();
    if (!invisibleCharacters.isEmpty())
        (new AddInvisibleCharactersTimer(this, invisibleCharacters))->start();

    const QJsonValue notes = json.value(QLatin1String("notes"));
    if (notes.isArray()) {
        if (!notes.toArray().isEmpty())
            this->notes()->loadOldNotes(notes.toArray());
    } else if (notes.isObject()) {
        // An empty list is only remembered by its id until it is asked for.
        const QJsonObject object = notes.toObject();
        if (m_notes == nullptr && isEmptySceneNotesJson(object, m_color))
            m_notesId = object.value(QLatin1String("id")).toString();
        else
            QObjectSerializer::fromJson(object, this->notes());
    }

    // Attachments are made only for a list that holds some.
    const QJsonObject attachments = json.value(QLatin1String("attachments")).toObject();
    if (m_attachments != nullptr || !attachments.value(QLatin1String("#data")).toArray().isEmpty())
        QObjectSerializer::fromJson(attachments, this->attachments());

    const QJsonArray dualDialogues = json.value(QLatin1String("#dualDialogues")).toArray();
    if (!dualDialogues.isEmpty()) {
        // Found through one index: a search of the paragraphs for each pair made a
        // scene of many pairs quadratic to open.
        QHash<QString, SceneElement *> byId;
        byId.reserve(m_elements.size());
        for (SceneElement *element : std::as_const(m_elements)) {
            const QString elementId = element->id();
            if (!byId.contains(elementId))
                byId.insert(elementId, element);
        }
        for (const QJsonValue &id : dualDialogues) {
            if (SceneElement *element = byId.value(id.toString()))
                createDualDialogue(element);
        }
    }

    evaluateWordCountLater();

    const QJsonValue title = json.value(QLatin1String("title"));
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
    elements.reserve(objects.size());
    for (QObject *object : objects) {
        if (auto *element = qobject_cast<SceneElement *>(object))
            elements.append(element);
        else if (object != nullptr)
            object->deleteLater();
    }

    if (!m_elements.isEmpty() || elements.isEmpty())
        return;

    beginResetModel();
    m_elements.reserve(elements.size());
    for (SceneElement *element : std::as_const(elements)) {
        element->setParent(this);
        attachElement(element);
        m_elements.append(element);
    }
    SceneElementIndex::rebuild(m_elements, m_elementSet);
    noteRows();
    endResetModel();
    announce(&Scene::elementCountChanged);
}
