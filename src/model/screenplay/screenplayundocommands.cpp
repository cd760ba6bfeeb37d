/*
 * Holds the undo steps for moving, removing, clearing, splitting, merging and pasting screenplay
 * entries. Except for the pastes, the edit is made outside the command: snapshots are taken around
 * it, and the first redo(), which QUndoStack::push() runs at once, only records or checks. The
 * pastes do their work in redo() from the start. Later calls go by ids, rows and serialized
 * snapshots, because entries may have been deleted and made anew in between. Recording is held off
 * meanwhile, and a command that finds its objects or the expected state gone marks itself
 * obsolete, upon which the stack deletes it.
 */
#include "model/screenplay/screenplayundocommands.h"

#include "core/garbagecollector.h"
#include "core/objectpropertyinfo.h"
#include "core/qobjectfactory.h"
#include "core/qobjectserializer.h"
#include "core/documentfilesystem.h"
#include "model/modeldocument.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplay_p.h"
#include "model/screenplay/screenplayelement.h"
#include "model/structure/structure.h"
#include "model/structure/structureelement.h"

#include <QJsonObject>
#include <QTimer>

#include <utility>

using ScreenplayPrivate::UndoSwitchOff;
using ScreenplayPrivate::WaitCursor;

namespace {

// The array index is the row, which lets undo() insert each entry at the place it came from.
QJsonArray entriesAsJson(const Screenplay *screenplay)
{
    QJsonArray entries;
    for (int row = 0; row < screenplay->elementCount(); ++row)
        entries.append(QObjectSerializer::toJson(screenplay->elementAt(row)));
    return entries;
}

// Runs parallel to entriesAsJson(): position i belongs to entry i. An entry without a scene
// therefore still takes a place, with a null pointer. The pointers do not keep the scenes alive.
QList<QPointer<Scene>> scenesOf(const Screenplay *screenplay)
{
    QList<QPointer<Scene>> scenes;
    for (int row = 0; row < screenplay->elementCount(); ++row)
        scenes.append(screenplay->elementAt(row)->scene());
    return scenes;
}

// A new entry of the screenplay read from its JSON. Its id binds through the
// document's structure; failing that it shows the scene it showed before,
// when that still exists. Recording is switched off meanwhile.
ScreenplayElement *recreateElement(Screenplay *screenplay, const QJsonObject &json, Scene *scene)
{
    const UndoSwitchOff undoOff;
    auto *element = new ScreenplayElement(screenplay);
    QObjectSerializer::fromJson(json, element);
    // The fallback applies only when the remembered scene still has the id stored in the JSON, so
    // an entry is never bound to a different scene. If neither way works the entry is returned
    // without a scene.
    if (element->elementType() == ScreenplayElement::SceneElementType && element->scene() == nullptr
        && scene != nullptr && scene->id() == json.value(QStringLiteral("sceneID")).toString())
        element->setScene(scene);
    return element;
}

// Keeps the canvas in beat-board order when the structure asks for it.
void followBeatBoard(Screenplay *screenplay)
{
    // Both the property and the method are addressed by name, so the compiler does not notice a
    // rename in Structure. An unknown property would read as false, and an unknown method would
    // make the call fail without effect here.
    const ModelDocument *document = screenplay->queldaDocument();
    Structure *structure = document != nullptr ? document->structure() : nullptr;
    if (structure == nullptr || !structure->property("forceBeatBoardLayout").toBool())
        return;
    QMetaObject::invokeMethod(
        structure, "placeElementsInBeatBoardLayout", Q_ARG(Screenplay *, screenplay));
}

// An entry key: a break's type and false, or a scene element's id and its
// selection flag.
QVariantList entryKey(const ScreenplayElement *element)
{
    // The type of the first value tells the two kinds apart in applyOrder(): a string is a scene
    // id, anything else a break type. Breaks carry no selection.
    if (element->elementType() == ScreenplayElement::BreakElementType)
        return { element->breakType(), false };
    return { element->sceneID(), element->isSelected() };
}

} // namespace

// Has to be constructed before the entries are moved and pushed afterwards, since the order before
// is taken here and the order after in the first redo().
ScreenplayElementsMoveCommand::ScreenplayElementsMoveCommand(Screenplay *screenplay)
    : m_screenplay(screenplay)
{
    setText(QStringLiteral("Element Selection Move"));
    m_orderBefore = captureOrder();
    if (screenplay != nullptr)
        m_connection = QObject::connect(
            screenplay, &Screenplay::aboutToDelete, screenplay, [this] { setObsolete(true); });
}

ScreenplayElementsMoveCommand::~ScreenplayElementsMoveCommand()
{
    // The lambda holds a bare pointer to this command, while the connection belongs to the
    // screenplay. Without the disconnect, a screenplay deleted later would call into a destroyed
    // command.
    QObject::disconnect(m_connection);
}

QList<QVariantList> ScreenplayElementsMoveCommand::captureOrder() const
{
    QList<QVariantList> order;
    if (m_screenplay.isNull())
        return order;
    const WaitCursor waitCursor;
    for (int row = 0; row < m_screenplay->elementCount(); ++row)
        order.append(entryKey(m_screenplay->elementAt(row)));
    return order;
}

void ScreenplayElementsMoveCommand::redo()
{
    // The move has already happened when the command is pushed, so the first call only records its
    // result.
    if (!m_redoneOnce) {
        m_redoneOnce = true;
        if (m_screenplay.isNull())
            setObsolete(true);
        else
            m_orderAfter = captureOrder();
        return;
    }
    const UndoSwitchOff undoOff;
    if (m_screenplay.isNull() || !applyOrder(m_orderAfter, false))
        setObsolete(true);
}

void ScreenplayElementsMoveCommand::undo()
{
    const UndoSwitchOff undoOff;
    if (m_screenplay.isNull() || !applyOrder(m_orderBefore, true))
        setObsolete(true);
}

// Rearranges the entries the screenplay has now; none are created or deleted. It returns false
// when the keys and the entries do not pair off one to one, which the callers take as the end of
// this undo step.
bool ScreenplayElementsMoveCommand::applyOrder(const QList<QVariantList> &order, bool undoing)
{
    const WaitCursor waitCursor;
    Screenplay *screenplay = m_screenplay.data();
    // A working copy from which matched entries are taken out. Nothing in the screenplay is
    // touched until every key has found its entry, so a mismatch leaves order and selection as
    // they were.
    QList<ScreenplayElement *> remaining = screenplay->m_elements;
    if (remaining.size() != order.size())
        return false;

    QList<ScreenplayElement *> newOrder;
    QList<bool> selection;
    int selectedRow = -1;
    for (const QVariantList &key : order) {
        const QVariant &id = key.value(0);
        const bool selected = key.value(1).toBool();
        auto found = remaining.end();
        if (id.typeId() == QMetaType::QString) {
            const QString sceneId = id.toString();
            // Takes the first entry left with that id. A scene shown twice has two equal keys, and
            // because each match is erased from the copy, the second key gets the second entry.
            found = std::find_if(remaining.begin(), remaining.end(),
                [&sceneId](const ScreenplayElement *e) { return e->sceneID() == sceneId; });
        } else {
            const int breakType = id.toInt();
            found = std::find_if(
                remaining.begin(), remaining.end(), [breakType](const ScreenplayElement *e) {
                    return e->elementType() == ScreenplayElement::BreakElementType
                        && e->breakType() == breakType;
                });
        }
        if (found == remaining.end())
            return false;
        // Remembers the first selected row only; it becomes the current one below.
        if (selected && selectedRow < 0)
            selectedRow = int(newOrder.size());
        newOrder.append(*found);
        selection.append(selected);
        remaining.erase(found);
    }
    if (!remaining.isEmpty())
        return false;

    // Selection is applied by position in the new order, so of two entries with the same scene the
    // right one ends up selected.
    for (int i = 0; i < newOrder.size(); ++i)
        newOrder.at(i)->setSelected(selection.at(i));
    if (!screenplay->setElementOrder(newOrder))
        return false;

    if (selectedRow >= 0) {
        for (auto it = m_moves.constBegin(); it != m_moves.constEnd(); ++it) {
            if (screenplay->indexOfElement(it.key()) < 0)
                continue;
            // Moves are recorded in the direction of the original edit. One stored as 2 and 5 is
            // announced as 2 to 5 on redo and as 5 to 2 on undo.
            const int from = undoing ? it.value().second : it.value().first;
            const int to = undoing ? it.value().first : it.value().second;
            emit screenplay->elementMoved(it.key(), from, to);
        }
        QPointer<Screenplay> guard(screenplay);
        // Deferred so that the receivers of the signals above can finish before the current row
        // changes and the editor is asked for. Having the screenplay as context drops the call if
        // it is destroyed within those 50 ms.
        QTimer::singleShot(50, screenplay, [guard, selectedRow] {
            if (guard.isNull())
                return;
            guard->setCurrentElementIndex(selectedRow);
            emit guard->requestEditorAt(selectedRow);
        });
    }
    return true;
}

// Must be constructed while the entries are still there, as this is the only place where the state
// before the removal is recorded. The JSON restores an entry, the scene pointers help to bind it,
// and the index brings back the current row.
ScreenplayRemoveElementsUndoCommand::ScreenplayRemoveElementsUndoCommand(Screenplay *screenplay)
    : m_screenplay(screenplay)
{
    setText(QStringLiteral("Remove Scenes From Screenplay"));
    if (screenplay == nullptr)
        return;
    const WaitCursor waitCursor;
    m_entriesBefore = entriesAsJson(screenplay);
    m_scenesBefore = scenesOf(screenplay);
    m_indexBefore = screenplay->currentElementIndex();
}

ScreenplayRemoveElementsUndoCommand::~ScreenplayRemoveElementsUndoCommand() = default;

void ScreenplayRemoveElementsUndoCommand::redo()
{
    Screenplay *screenplay = m_screenplay.data();
    if (screenplay == nullptr) {
        setObsolete(true);
        return;
    }
    // The entries were removed before the push, so this call records what was left.
    if (!m_redoneOnce) {
        m_redoneOnce = true;
        const WaitCursor waitCursor;
        m_entriesAfter = entriesAsJson(screenplay);
        m_indexAfter = screenplay->currentElementIndex();
        return;
    }

    const UndoSwitchOff undoOff;
    // With the count already at the value expected after the removal there is nothing to take out,
    // so the step is given up.
    if (screenplay->elementCount() == m_entriesAfter.size()) {
        setObsolete(true);
        return;
    }
    // Copied first, because removing entries while walking the live list would shift the rows.
    QList<ScreenplayElement *> current;
    for (int row = 0; row < screenplay->elementCount(); ++row)
        current.append(screenplay->elementAt(row));
    // Walks the current entries against those that should remain and removes the ones that do not
    // match the next expected id. With A, B, C, D now and A, C expected, A matches, B goes, C
    // matches, and D goes because nothing is expected any more.
    int next = 0;
    for (ScreenplayElement *element : std::as_const(current)) {
        const QString keptId = next < m_entriesAfter.size()
            ? m_entriesAfter.at(next).toObject().value(QStringLiteral("sceneID")).toString()
            : QString();
        if (next < m_entriesAfter.size() && element->sceneID() == keptId)
            ++next;
        else
            screenplay->removeElement(element);
    }
    screenplay->setCurrentElementIndex(m_indexAfter);
    if (m_indexAfter >= 0)
        emit screenplay->requestEditorAt(m_indexAfter);
    followBeatBoard(screenplay);
}

void ScreenplayRemoveElementsUndoCommand::undo()
{
    Screenplay *screenplay = m_screenplay.data();
    if (screenplay == nullptr) {
        setObsolete(true);
        return;
    }
    const UndoSwitchOff undoOff;
    const WaitCursor waitCursor;
    // The counterpart of the check in redo(): a count that already equals the one before the
    // removal means nothing is missing.
    if (screenplay->elementCount() == m_entriesBefore.size()) {
        setObsolete(true);
        return;
    }
    QList<ScreenplayElement *> current;
    for (int row = 0; row < screenplay->elementCount(); ++row)
        current.append(screenplay->elementAt(row));
    // The same walk in reverse, over the entries as they were before the removal. With A, B, C, D
    // before and A, C now, A is passed, B is inserted at 1, C is passed and D is inserted at 3.
    // Going upwards means that everything before row i is already in place when i is used. current
    // was copied beforehand, so the insertions do not disturb next.
    int next = 0;
    for (int i = 0; i < m_entriesBefore.size(); ++i) {
        const QJsonObject json = m_entriesBefore.at(i).toObject();
        const QString sceneId = json.value(QStringLiteral("sceneID")).toString();
        if (next < current.size() && current.at(next)->sceneID() == sceneId) {
            ++next;
            continue;
        }
        // value() gives a null pointer when i is out of range, which recreateElement() accepts.
        ScreenplayElement *element = recreateElement(screenplay, json, m_scenesBefore.value(i));
        screenplay->insertElementAt(element, i);
    }
    screenplay->setCurrentElementIndex(m_indexBefore);
    if (m_indexBefore >= 0)
        emit screenplay->requestEditorAt(m_indexBefore);
    followBeatBoard(screenplay);
}

// The caller takes the snapshots before it clears the screenplay; entries and scenes are parallel
// lists, matched by index in undo().
UndoClearScreenplayCommand::UndoClearScreenplayCommand(Screenplay *screenplay,
    const QStringList &sceneIds, const QJsonArray &entries, const QList<QPointer<Scene>> &scenes,
    int currentIndex)
    : m_sceneIds(sceneIds)
    , m_entries(entries)
    , m_scenes(scenes)
    , m_currentIndex(currentIndex)
    , m_screenplay(screenplay)
{
    setText(QStringLiteral("Clear Screenplay"));
    if (screenplay != nullptr)
        m_connection = QObject::connect(
            screenplay, &QObject::destroyed, screenplay, [this] { setObsolete(true); });
}

UndoClearScreenplayCommand::~UndoClearScreenplayCommand()
{
    QObject::disconnect(m_connection);
}

void UndoClearScreenplayCommand::redo()
{
    // The screenplay was cleared by the caller, and the snapshots came in through the constructor,
    // so nothing is left to do at the push.
    if (!m_redoneOnce) {
        m_redoneOnce = true;
        return;
    }
    Screenplay *screenplay = m_screenplay.data();
    if (screenplay == nullptr) {
        setObsolete(true);
        return;
    }
    ObjectPropertyInfo *info = ObjectPropertyInfo::get(screenplay, QByteArrayLiteral("elements"));
    // Locks the "elements" property for the length of the loop and puts the former state back
    // afterwards, so that a lock set by someone else is not lifted here.
    const bool wasLocked = info != nullptr && info->isLocked;
    if (info != nullptr)
        info->isLocked = true;
    // Rows shift down with each removal, so row 0 is always the next one to go.
    while (screenplay->elementCount() > 0)
        screenplay->removeElement(screenplay->elementAt(0));
    if (info != nullptr)
        info->isLocked = wasLocked;
}

void UndoClearScreenplayCommand::undo()
{
    Screenplay *screenplay = m_screenplay.data();
    if (screenplay == nullptr) {
        setObsolete(true);
        return;
    }
    ObjectPropertyInfo *info = ObjectPropertyInfo::get(screenplay, QByteArrayLiteral("elements"));
    const bool wasLocked = info != nullptr && info->isLocked;
    if (info != nullptr)
        info->isLocked = true;
    // Expects the screenplay to be as empty as redo() or the original clearing left it; the
    // entries are added to whatever it holds.
    for (int i = 0; i < m_entries.size(); ++i) {
        ScreenplayElement *element
            = recreateElement(screenplay, m_entries.at(i).toObject(), m_scenes.value(i));
        screenplay->insertElementAt(element, -1);
    }
    screenplay->setCurrentElementIndex(m_currentIndex);
    if (info != nullptr)
        info->isLocked = wasLocked;
}

namespace {

// The document's busy message for one scope.
class BusyMessage
{
public:
    // Tied to a scope so that the message is taken down on every way out, early returns included.
    // Messages do not stack: the end of an inner scope also clears the message of an outer one.
    explicit BusyMessage(const QString &message)
    {
        if (ModelDocument *document = ModelDocument::instance())
            document->setBusyMessage(message);
    }
    ~BusyMessage()
    {
        if (ModelDocument *document = ModelDocument::instance())
            document->setBusyMessage(QString());
    }
    Q_DISABLE_COPY_MOVE(BusyMessage)
};

// Gives null both when no card has the id and when the card has no scene, so callers need a single
// check.
Scene *sceneOfCard(const Structure *structure, const QString &sceneId)
{
    const StructureElement *card = structure->findElementBySceneID(sceneId);
    return card != nullptr ? card->scene() : nullptr;
}

// A copy of json in which every stored file named by an "attachments" list
// (the scene's own and its notes') is duplicated in the document's
// container; entries whose file the container does not hold are dropped, so
// that no two scenes share one stored file.
QJsonValue withOwnStoredFiles(const QJsonValue &json, DocumentFileSystem *container)
{
    // Lists and objects are descended into, which is how attachments of nested notes are reached;
    // plain values come back unchanged.
    if (json.isArray()) {
        QJsonArray array = json.toArray();
        for (qsizetype i = 0; i < array.size(); ++i)
            array.replace(i, withOwnStoredFiles(array.at(i), container));
        return array;
    }
    if (!json.isObject())
        return json;

    QJsonObject object = json.toObject();
    const QString attachmentsKey = QStringLiteral("attachments");
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.key() != attachmentsKey || !it.value().isObject()) {
            it.value() = withOwnStoredFiles(it.value(), container);
            continue;
        }
        QJsonObject attachments = it.value().toObject();
        const QString dataKey = QStringLiteral("#data");
        QJsonArray kept;
        const QJsonArray items = attachments.value(dataKey).toArray();
        for (const QJsonValue &item : items) {
            QJsonObject attachment = item.toObject();
            const QString path = attachment.value(QStringLiteral("#filePath")).toString();
            const QString folder = path.section(u'/', 0, 0, QString::SectionSkipEmpty);
            // The copy stays in the top folder of its original: "notes/a.pdf" is duplicated into
            // "notes", and a bare "a.pdf" goes to "attachments". Without a container the copy is
            // empty and the entry is dropped below.
            const QString copy = container != nullptr
                ? container->duplicate(path,
                    path.contains(u'/') ? folder : QStringLiteral("attachments"))
                : QString();
            if (copy.isEmpty())
                continue;
            attachment.insert(QStringLiteral("#filePath"), copy);
            kept.append(attachment);
        }
        attachments.insert(dataKey, kept);
        it.value() = attachments;
    }
    return object;
}

// Makes the entries of data (and the scenes that structure lacks) and
// inserts them after row; what it made is appended to the two lists.
void pasteEntries(Structure *structure, Screenplay *screenplay, int row, const QJsonObject &scenes,
    const QJsonArray &data, QList<QPointer<Scene>> &createdScenes,
    QList<QPointer<ScreenplayElement>> &createdEntries)
{
    const UndoSwitchOff undoOff;
    QObjectFactory factory;
    // The scene's JSON contains paragraphs, and the reader needs the factory to create these
    // objects.
    factory.add(&SceneElement::staticMetaObject);
    DocumentFileSystem *container = ModelDocument::instance()->fileSystem();

    QList<ScreenplayElement *> entries;
    QList<StructureElement *> cards;
    for (const QJsonValue &value : data) {
        const QJsonObject item = value.toObject();
        const QString sceneId = item.value(QStringLiteral("sceneID")).toString();
        const QJsonObject sceneJson = scenes.value(sceneId).toObject();
        // Entries whose scene is not among the given scenes are skipped, which includes those that
        // carry no scene id.
        if (sceneJson.isEmpty())
            continue;

        // A scene the structure holds is shown as it stands: the clipboard's
        // copy may be older than the writer's latest edits.
        if (sceneOfCard(structure, sceneId) == nullptr) {
            // The scene is a child of its card, so deleting the card on failure also deletes the
            // scene. The id is checked as well, because the entry made below finds its scene by
            // that id.
            auto *card = new StructureElement(structure);
            auto *scene = new Scene(card);
            const QJsonObject json = withOwnStoredFiles(sceneJson, container).toObject();
            if (!QObjectSerializer::fromJson(json, scene, &factory) || scene->id() != sceneId) {
                delete card;
                continue;
            }
            card->setScene(scene);
            // Comes before the entry is read, since the entry's id is looked up in the structure.
            // If data names the same scene twice, the second pass finds this card and only adds
            // another entry.
            structure->addElement(card);
            createdScenes.append(scene);
            cards.append(card);
        }

        auto *entry = new ScreenplayElement(screenplay);
        if (!QObjectSerializer::fromJson(item, entry) || entry->scene() == nullptr) {
            delete entry;
            continue;
        }
        entries.append(entry);
        createdEntries.append(entry);
    }
    if (entries.isEmpty())
        return;

    // Inserted in one go behind row, so a row of 4 puts the first entry at 5 and a row of -1 puts
    // it at the top.
    screenplay->insertElementsAt(entries, row + 1);
    screenplay->setSelection(entries);
    screenplay->setCurrentElementIndex(screenplay->indexOfElement(entries.first()));
    // Cards are placed last, when the screenplay handed to placeElement() already contains the new
    // entries.
    for (StructureElement *card : std::as_const(cards))
        structure->placeElement(card, screenplay);
}

// Removes what a paste made, entries first.
void removePasted(Structure *structure, Screenplay *screenplay,
    QList<QPointer<Scene>> &createdScenes, QList<QPointer<ScreenplayElement>> &createdEntries)
{
    const UndoSwitchOff undoOff;
    // Pointers that have become null belong to entries deleted in the meantime and are passed
    // over. Entries go before cards so that none is left showing a scene whose card has been
    // removed.
    QList<ScreenplayElement *> entries;
    for (const QPointer<ScreenplayElement> &entry : std::as_const(createdEntries)) {
        if (!entry.isNull())
            entries.append(entry);
    }
    screenplay->removeElements(entries);
    createdEntries.clear();

    QList<StructureElement *> cards;
    for (const QPointer<Scene> &scene : std::as_const(createdScenes)) {
        if (!scene.isNull() && scene->structureElement() != nullptr)
            cards.append(scene->structureElement());
    }
    structure->removeElements(cards);
    // Both lists are emptied so that the next paste fills them with its own objects only.
    createdScenes.clear();
}

} // namespace

// Used in a fixed order: construct, prepare() before the split, complete() after it, then push.
// m_splitEntry is also the mark of the first redo(), which sets it to null.
SplitElementUndoCommand::SplitElementUndoCommand(ScreenplayElement *element)
    : m_splitEntry(element)
{
    setText(QStringLiteral("Split Element"));
}

SplitElementUndoCommand::~SplitElementUndoCommand() = default;

// Expects non-null arguments and the scene in its unsplit state. The scene is remembered by id,
// because undo and redo look up its card anew each time.
void SplitElementUndoCommand::prepare(Screenplay *screenplay, Structure *structure, Scene *scene)
{
    m_screenplay = screenplay;
    m_structure = structure;
    m_splitSceneId = scene->id();
    m_splitSceneBefore = scene->toByteArray();
    m_splitCursor = scene->cursorPosition();
}

// Takes the state after the split. A false result means that nothing usable was recorded, so the
// command should not be pushed.
bool SplitElementUndoCommand::complete(Scene *newScene)
{
    if (m_splitEntry.isNull() || newScene == nullptr || m_screenplay.isNull()
        || m_structure.isNull())
        return false;
    Scene *splitScene = sceneOfCard(m_structure, m_splitSceneId);
    if (splitScene == nullptr)
        return false;
    m_newSceneId = newScene->id();
    m_newSceneSnapshot = newScene->toByteArray();
    m_newHeadingEnabled = newScene->heading()->isEnabled();
    m_splitSceneAfter = splitScene->toByteArray();
    return true;
}

void SplitElementUndoCommand::redo()
{
    if (m_screenplay.isNull() || m_structure.isNull()) {
        setObsolete(true);
        return;
    }
    if (!m_splitEntry.isNull()) {
        // Collects the rows that show the new scene; there can be several when the split scene
        // appears more than once. Walking backwards and prepending leaves m_rows in ascending
        // order, which redo() and undo() depend on. If the entry died before this call, m_rows
        // stays empty and the check further down ends the step.
        for (int row = m_screenplay->elementCount() - 1; row >= 0; --row) {
            if (m_screenplay->elementAt(row)->sceneID() == m_newSceneId)
                m_rows.prepend(row);
        }
        m_splitEntry = nullptr;
        if (m_rows.isEmpty())
            setObsolete(true);
        return;
    }

    const UndoSwitchOff undoOff;
    StructureElement *splitCard = m_structure->findElementBySceneID(m_splitSceneId);
    // The split scene must still be there and the new id must be free, or two cards would end up
    // with the same scene id.
    if (m_rows.isEmpty() || splitCard == nullptr || splitCard->scene() == nullptr
        || m_structure->findElementBySceneID(m_newSceneId) != nullptr) {
        setObsolete(true);
        return;
    }

    const BusyMessage busy(QStringLiteral("Performing redo of split-scene operation..."));
    Scene *splitScene = splitCard->scene();
    auto *card = new StructureElement(m_structure);
    auto *scene = new Scene(card);
    // The recorded id is given back so that undo(), and commands recorded after this one, can find
    // the scene again.
    scene->setId(m_newSceneId);
    scene->resetFromByteArray(m_newSceneSnapshot);
    scene->heading()->setEnabled(m_newHeadingEnabled);
    scene->setUndoRedoEnabled(splitScene->isUndoRedoEnabled());
    card->setScene(scene);
    card->setPosition(splitCard->position() + Structure::splitElementOffset());
    // The new card goes directly after the split one in the structure's order.
    m_structure->insertElement(card, m_structure->indexOfElement(splitCard) + 1);

    // Cuts the original down to its first part only after the second part exists again.
    splitScene->resetFromByteArray(m_splitSceneAfter);

    // The rows are those of the finished screenplay, so they have to be filled in ascending order.
    // With 3 and 7, the insertion at 3 shifts the later entries and so makes 7 the correct place
    // for the second.
    for (const int row : std::as_const(m_rows)) {
        auto *entry = new ScreenplayElement(m_screenplay);
        entry->setElementType(ScreenplayElement::SceneElementType);
        entry->setScene(scene);
        m_screenplay->insertElementAt(entry, row);
    }
    // The writer goes on where the split was: at the start of the new scene.
    if (ScreenplayElement *entry = m_screenplay->elementAt(m_rows.constFirst()))
        entry->setCursorPositionHint(0);
    m_screenplay->setCurrentElementIndex(m_rows.constFirst());
}

void SplitElementUndoCommand::undo()
{
    if (m_screenplay.isNull() || m_structure.isNull()) {
        setObsolete(true);
        return;
    }
    const UndoSwitchOff undoOff;
    StructureElement *splitCard = m_structure->findElementBySceneID(m_splitSceneId);
    StructureElement *newCard = m_structure->findElementBySceneID(m_newSceneId);
    if (splitCard == nullptr || splitCard->scene() == nullptr || newCard == nullptr
        || newCard->scene() == nullptr) {
        setObsolete(true);
        return;
    }

    const BusyMessage busy(QStringLiteral("Performing undo of split-scene operation..."));
    // Goes from the last row to the first, so that a removal does not shift the rows still to
    // come. The id check spares an entry that has since taken over one of these rows.
    for (auto it = m_rows.crbegin(); it != m_rows.crend(); ++it) {
        ScreenplayElement *entry = m_screenplay->elementAt(*it);
        if (entry != nullptr && entry->sceneID() == m_newSceneId)
            m_screenplay->removeElement(entry);
    }
    GarbageCollector::instance()->add(newCard->scene());
    m_structure->removeElement(newCard);
    // The earlier snapshot holds the undivided text, so the new scene is dropped and not merged
    // back.
    splitCard->scene()->resetFromByteArray(m_splitSceneBefore);
    // The writer goes on where the two parts meet again, not wherever the removed rows left
    // the current row.
    const int splitRow = m_rows.isEmpty() ? -1 : m_rows.constFirst() - 1;
    if (ScreenplayElement *entry = m_screenplay->elementAt(splitRow)) {
        entry->setCursorPositionHint(m_splitCursor);
        m_screenplay->setCurrentElementIndex(splitRow);
    }
}

// Must be constructed before the merge, with two non-null entries that both have scenes, as the
// initializers read them unchecked. complete() follows after the merge and before the push.
MergeElementUndoCommand::MergeElementUndoCommand(
    Screenplay *screenplay, ScreenplayElement *element, ScreenplayElement *receiving)
    : m_row(screenplay->indexOfElement(element))
    , m_receivingRow(screenplay->indexOfElement(receiving))
    , m_entry(QObjectSerializer::toJson(element))
    , m_sceneBefore(element->scene()->toByteArray())
    , m_receivingBefore(receiving->scene()->toByteArray())
    , m_scene(element->scene())
    , m_receivingScene(receiving->scene())
    , m_screenplay(screenplay)
{
    setText(QStringLiteral("Merge Element"));
}

MergeElementUndoCommand::~MergeElementUndoCommand() = default;

void MergeElementUndoCommand::complete()
{
    if (!m_scene.isNull())
        m_sceneAfter = m_scene->toByteArray();
    if (!m_receivingScene.isNull())
        m_receivingAfter = m_receivingScene->toByteArray();
}

void MergeElementUndoCommand::redo()
{
    if (!m_redoneOnce) {
        m_redoneOnce = true;
        // An empty snapshot means that complete() did not run or that a scene was gone by then,
        // and the step could not be repeated.
        if (m_screenplay.isNull() || m_sceneAfter.isEmpty() || m_receivingAfter.isEmpty())
            setObsolete(true);
        return;
    }
    const UndoSwitchOff undoOff;
    ScreenplayElement *entry = m_screenplay.isNull() ? nullptr : m_screenplay->elementAt(m_row);
    const QString sceneId = m_entry.value(QStringLiteral("sceneID")).toString();
    // The entry is checked first and the snapshots are read only if it is the expected one. A null
    // result from either snapshot leaves the entry in the screenplay.
    if (entry == nullptr || entry->sceneID() != sceneId
        || Scene::fromByteArray(m_receivingAfter) == nullptr
        || Scene::fromByteArray(m_sceneAfter) == nullptr) {
        setObsolete(true);
        return;
    }
    m_screenplay->removeElement(entry);
    // m_receivingRow was taken before the merge and is used here after a removal. That holds while
    // the receiving entry comes first, as when row 4 is merged into row 3, because only later rows
    // shift.
    m_screenplay->setCurrentElementIndex(m_receivingRow);
}

void MergeElementUndoCommand::undo()
{
    const UndoSwitchOff undoOff;
    if (m_screenplay.isNull() || Scene::fromByteArray(m_receivingBefore) == nullptr) {
        setObsolete(true);
        return;
    }
    Scene *scene = Scene::fromByteArray(m_sceneBefore);
    if (scene == nullptr) {
        setObsolete(true);
        return;
    }
    // The restored scene is handed over as the fallback, in case the entry's id does not lead to
    // it by itself.
    ScreenplayElement *entry = recreateElement(m_screenplay, m_entry, scene);
    m_screenplay->insertElementAt(entry, m_row);
    m_screenplay->setCurrentElementIndex(m_row);
}

ScreenplayPasteUndoCommand::ScreenplayPasteUndoCommand(Structure *structure,
    Screenplay *screenplay, int row, const QJsonObject &scenes, const QJsonArray &data)
    : m_row(row)
    , m_scenes(scenes)
    , m_data(data)
    , m_structure(structure)
    , m_screenplay(screenplay)
{
    setText(QStringLiteral("Paste Paragraphs"));
}

ScreenplayPasteUndoCommand::~ScreenplayPasteUndoCommand() = default;

// Works the same way on the first call as on later ones. undo() deletes what was pasted, so each
// redo makes new objects from the stored JSON.
void ScreenplayPasteUndoCommand::redo()
{
    if (m_structure.isNull() || m_screenplay.isNull()) {
        setObsolete(true);
        return;
    }
    pasteEntries(
        m_structure, m_screenplay, m_row, m_scenes, m_data, m_createdScenes, m_createdEntries);
    // A paste that made nothing is no undo step.
    if (m_createdEntries.isEmpty())
        setObsolete(true);
}

void ScreenplayPasteUndoCommand::undo()
{
    if (m_structure.isNull() || m_screenplay.isNull()) {
        setObsolete(true);
        return;
    }
    removePasted(m_structure, m_screenplay, m_createdScenes, m_createdEntries);
    const UndoSwitchOff undoOff;
    // Returns to the row the paste was inserted after. removePasted() switches recording off only
    // for its own scope, so it is switched off again for this call.
    m_screenplay->setCurrentElementIndex(m_row);
}

ScreenplayPasteFromTextUndoCommand::ScreenplayPasteFromTextUndoCommand(
    Structure *structure, Screenplay *screenplay, int row)
    : m_row(row)
    , m_structure(structure)
    , m_screenplay(screenplay)
{
}

ScreenplayPasteFromTextUndoCommand::~ScreenplayPasteFromTextUndoCommand() = default;

void ScreenplayPasteFromTextUndoCommand::redo()
{
    if (m_structure.isNull() || m_screenplay.isNull()) {
        setObsolete(true);
        return;
    }
    // The first run creates the scenes from the text and keeps them as JSON; later runs paste that
    // JSON, so the text is not interpreted a second time.
    if (m_built)
        pasteEntries(m_structure, m_screenplay, m_row, m_scenes, m_data, m_createdScenes,
            m_createdEntries);
    else
        build();
    if (m_createdEntries.isEmpty())
        setObsolete(true);
}

// Makes a card, its scene and an entry for it. The card joins the structure right away, while the
// entry is only queued, so that build() can insert all of them together. The optional entry
// argument hands the new entry to the caller.
Scene *ScreenplayPasteFromTextUndoCommand::addScene(bool withHeading, ScreenplayElement **entry)
{
    auto *card = new StructureElement(m_structure);
    auto *scene = new Scene(card);
    card->setScene(scene);
    m_structure->addElement(card);
    scene->setUndoRedoEnabled(true);
    auto *sceneEntry = new ScreenplayElement(m_screenplay);
    sceneEntry->setScene(scene);
    if (!withHeading)
        scene->heading()->setEnabled(false);
    // The created lists last until undo() and watch their objects; the build lists hold plain
    // pointers and are used only within build().
    m_createdScenes.append(scene);
    m_createdEntries.append(sceneEntry);
    m_buildEntries.append(sceneEntry);
    m_buildCards.append(card);
    if (entry != nullptr)
        *entry = sceneEntry;
    return scene;
}

void ScreenplayPasteFromTextUndoCommand::addDualDialogueStart(SceneElement *left)
{
    // Only noted here; build() forms the pair once all paragraphs exist, including those that
    // follow left.
    m_buildDualDialogueStarts.append(left);
}

void ScreenplayPasteFromTextUndoCommand::build()
{
    const UndoSwitchOff undoOff;
    buildScenes();
    // Moves the queues into locals, so that no plain pointers remain in the command after this
    // call.
    const QList<ScreenplayElement *> entries = std::exchange(m_buildEntries, {});
    const QList<StructureElement *> cards = std::exchange(m_buildCards, {});
    const QList<SceneElement *> dualDialogueStarts = std::exchange(m_buildDualDialogueStarts, {});

    // Done before the scenes are serialized below, so that later redos get the dual dialogues from
    // the JSON.
    for (SceneElement *left : dualDialogueStarts) {
        if (Scene *owner = left->scene())
            owner->createDualDialogue(left);
    }
    if (!entries.isEmpty()) {
        m_screenplay->insertElementsAt(entries, m_row + 1);
        m_screenplay->setSelection(entries);
        for (StructureElement *card : cards)
            m_structure->placeElement(card, m_screenplay);
    }

    // Later redos make exactly these scenes and entries again, ids included,
    // so that the commands recorded after this one find them.
    for (const QPointer<Scene> &created : std::as_const(m_createdScenes))
        m_scenes.insert(created->id(), QObjectSerializer::toJson(created));
    for (const QPointer<ScreenplayElement> &created : std::as_const(m_createdEntries))
        m_data.append(QObjectSerializer::toJson(created));
    m_built = true;
}

void ScreenplayPasteFromTextUndoCommand::undo()
{
    if (m_structure.isNull() || m_screenplay.isNull()) {
        setObsolete(true);
        return;
    }
    removePasted(m_structure, m_screenplay, m_createdScenes, m_createdEntries);
}
