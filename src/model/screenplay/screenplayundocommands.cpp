#include "model/screenplay/screenplayundocommands.h"

#include "core/objectpropertyinfo.h"
#include "core/qobjectserializer.h"
#include "document/queldadocument.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplay_p.h"
#include "model/screenplay/screenplayelement.h"
#include "model/structure/structure.h"

#include <QJsonObject>
#include <QTimer>

using ScreenplayPrivate::UndoSwitchOff;
using ScreenplayPrivate::WaitCursor;

namespace {

QJsonArray entriesAsJson(const Screenplay *screenplay)
{
    QJsonArray entries;
    for (int row = 0; row < screenplay->elementCount(); ++row)
        entries.append(QObjectSerializer::toJson(screenplay->elementAt(row)));
    return entries;
}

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
    if (element->elementType() == ScreenplayElement::SceneElementType && element->scene() == nullptr
        && scene != nullptr && scene->id() == json.value(QStringLiteral("sceneID")).toString())
        element->setScene(scene);
    return element;
}

// Keeps the canvas in beat-board order when the structure asks for it.
void followBeatBoard(Screenplay *screenplay)
{
    const QueldaDocument *document = screenplay->queldaDocument();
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
    if (element->elementType() == ScreenplayElement::BreakElementType)
        return { element->breakType(), false };
    return { element->sceneID(), element->isSelected() };
}

} // namespace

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

bool ScreenplayElementsMoveCommand::applyOrder(const QList<QVariantList> &order, bool undoing)
{
    const WaitCursor waitCursor;
    Screenplay *screenplay = m_screenplay.data();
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
        if (selected && selectedRow < 0)
            selectedRow = int(newOrder.size());
        newOrder.append(*found);
        selection.append(selected);
        remaining.erase(found);
    }
    if (!remaining.isEmpty())
        return false;

    for (int i = 0; i < newOrder.size(); ++i)
        newOrder.at(i)->setSelected(selection.at(i));
    if (!screenplay->setElementOrder(newOrder))
        return false;

    if (selectedRow >= 0) {
        for (auto it = m_moves.constBegin(); it != m_moves.constEnd(); ++it) {
            if (screenplay->indexOfElement(it.key()) < 0)
                continue;
            const int from = undoing ? it.value().second : it.value().first;
            const int to = undoing ? it.value().first : it.value().second;
            emit screenplay->elementMoved(it.key(), from, to);
        }
        QPointer<Screenplay> guard(screenplay);
        QTimer::singleShot(50, screenplay, [guard, selectedRow] {
            if (guard.isNull())
                return;
            guard->setCurrentElementIndex(selectedRow);
            emit guard->requestEditorAt(selectedRow);
        });
    }
    return true;
}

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
    if (!m_redoneOnce) {
        m_redoneOnce = true;
        const WaitCursor waitCursor;
        m_entriesAfter = entriesAsJson(screenplay);
        m_indexAfter = screenplay->currentElementIndex();
        return;
    }

    const UndoSwitchOff undoOff;
    if (screenplay->elementCount() == m_entriesAfter.size()) {
        setObsolete(true);
        return;
    }
    QList<ScreenplayElement *> current;
    for (int row = 0; row < screenplay->elementCount(); ++row)
        current.append(screenplay->elementAt(row));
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
    if (screenplay->elementCount() == m_entriesBefore.size()) {
        setObsolete(true);
        return;
    }
    QList<ScreenplayElement *> current;
    for (int row = 0; row < screenplay->elementCount(); ++row)
        current.append(screenplay->elementAt(row));
    int next = 0;
    for (int i = 0; i < m_entriesBefore.size(); ++i) {
        const QJsonObject json = m_entriesBefore.at(i).toObject();
        const QString sceneId = json.value(QStringLiteral("sceneID")).toString();
        if (next < current.size() && current.at(next)->sceneID() == sceneId) {
            ++next;
            continue;
        }
        ScreenplayElement *element = recreateElement(screenplay, json, m_scenesBefore.value(i));
        screenplay->insertElementAt(element, i);
    }
    screenplay->setCurrentElementIndex(m_indexBefore);
    if (m_indexBefore >= 0)
        emit screenplay->requestEditorAt(m_indexBefore);
    followBeatBoard(screenplay);
}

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
    const bool wasLocked = info != nullptr && info->isLocked;
    if (info != nullptr)
        info->isLocked = true;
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
    for (int i = 0; i < m_entries.size(); ++i) {
        ScreenplayElement *element
            = recreateElement(screenplay, m_entries.at(i).toObject(), m_scenes.value(i));
        screenplay->insertElementAt(element, -1);
    }
    screenplay->setCurrentElementIndex(m_currentIndex);
    if (info != nullptr)
        info->isLocked = wasLocked;
}
