#include "model/screenplay/scene.h"
#include "model/screenplay/scene_p.h"

#include "core/color.h"
#include "core/garbagecollector.h"
#include "core/objectpropertyinfo.h"
#include "core/objectpropertyundoguard.h"
#include "core/undohub.h"
#include "model/notebook/attachments.h"
#include "model/notebook/notes.h"
#include "model/screenplay/abstractsceneundocommand.h"
#include "model/screenplay/scenedualdialogue.h"
#include "model/screenplay/sceneelementundocommands.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/sceneundocommand.h"
#include "model/screenplay/screenplayelement.h"
#include "model/structure/structure.h"
#include "model/structure/structureelement.h"

#include <QChildEvent>
#include <QEvent>
#include <QScopeGuard>
#include <QTimerEvent>
#include <QUuid>

#include <algorithm>
#include <utility>

namespace {

// Tells each of a scene's bound listeners of a change. What a listener's receivers do may
// unbind or delete listeners, or the scene: those bound when the change was signalled hear
// of it as long as they stay bound. False when the scene went meanwhile.
template <typename Listener, typename Tell>
bool tellBoundListeners(Scene *scene, const QList<Listener *> &bound, Tell tell)
{
    const QPointer<Scene> alive(scene);
    const QList<Listener *> listeners = bound;
    for (Listener *listener : listeners) {
        if (alive.isNull())
            return false;
        if (bound.contains(listener))
            tell(listener);
    }
    return !alive.isNull();
}

} // namespace

// A queue taken out for delivery; deliveries that nest (through a receiver's event loop) each
// take the queue as it then is.
struct Scene::ElementChangeDelivery
{
    QList<SceneElement *> elements;
    ElementChangeDelivery *outer = nullptr;
};

Scene::Scene(QObject *parent)
    : QAbstractListModel(parent)
{
    m_heading = new SceneHeading(this);

    // The structure trims the index-card values of its scenes when its fields change.
    if (auto *card = qobject_cast<StructureElement *>(parent)) {
        m_structureElement = card;
        emit structureElementChanged();
    }

    // What a change of the scene's own parts implies is done where the change
    // is announced (announce, noteSceneChange), not through connections of
    // the scene to itself: a feature film has hundreds of scenes.
    evaluateWordCountLater();
}

Scene::~Scene()
{
    // The paragraphs go after the scene: none may look for its queues.
    for (SceneElement *element : std::as_const(m_changedElements)) {
        if (element != nullptr)
            element->m_queuedPlaces = 0;
    }
    for (ElementChangeDelivery *delivery = m_elementChangeDelivery; delivery != nullptr;
        delivery = delivery->outer) {
        for (SceneElement *element : std::as_const(delivery->elements)) {
            if (element != nullptr)
                element->m_queuedPlaces = 0;
        }
    }
    for (SceneElement *element : std::as_const(m_elements))
        detachElement(element);
    for (SceneDualDialogue *dd : std::as_const(m_dualDialogues))
        disconnect(dd, nullptr, this, nullptr);
    // The children go after this object is gone: nothing of theirs may reach it.
    for (QObject *child : children()) {
        disconnect(child, nullptr, this, nullptr);
        if (auto *element = qobject_cast<SceneElement *>(child))
            detachElement(element);
    }

    // The cards bound to the scene hear of its end before anything else does. With the
    // scene's signals blocked they are not told, but must not keep a pointer to it.
    for (StructureElement *card : std::exchange(m_cards, {})) {
        if (signalsBlocked())
            card->m_scene = nullptr;
        else
            card->onSceneDeleted(this);
    }
    emit aboutToDelete(this);

    delete m_undoCapture;
    m_undoCapture = nullptr;

    // The entries still bound (those listed in their screenplay keep the scene through
    // aboutToDelete) forget it last, as when they followed its destruction.
    const bool blocked = signalsBlocked();
    for (ScreenplayElement *entry : std::exchange(m_entries, {}))
        entry->forgetEndingScene(!blocked);
}

void Scene::emitSceneAboutToReset()
{
    // Kept as when the scene was the first receiver of its own signal: a feature film has
    // hundreds of scenes, each of which made two connections to itself.
    if (!signalsBlocked()) {
        m_beingReset = true;
        emit resetStateChanged();
    }
    emit sceneAboutToReset();
}

void Scene::emitSceneReset(int cursorPosition, SceneElement *inElement)
{
    if (!signalsBlocked()) {
        m_beingReset = false;
        emit resetStateChanged();
    }
    emit sceneReset(cursorPosition, inElement);
}

void Scene::noteSceneChange()
{
    // Blocked signals once kept the scene's own receivers from running too.
    if (signalsBlocked())
        return;
    if (m_changeReportHolds > 0) {
        m_changeReportHeld = true;
        return;
    }
    markAsModified();
    m_deferred.schedule(SummaryWork, 100);
    // The cards hear first, as when they were the first receivers of sceneChanged.
    const auto tellCard = [](StructureElement *card) { card->emitElementChanged(); };
    if (!m_cards.isEmpty() && !tellBoundListeners(this, m_cards, tellCard))
        return;
    emit sceneChanged();
}

void Scene::releaseChangeReports()
{
    if (m_changeReportHolds == 0 || --m_changeReportHolds > 0)
        return;
    if (std::exchange(m_changeReportHeld, false))
        noteSceneChange();
}

void Scene::relayHeadingToCards(bool locationChanged)
{
    if (m_cards.isEmpty())
        return;
    tellBoundListeners(this, m_cards, [locationChanged](StructureElement *card) {
        card->onSceneHeadingChanged(locationChanged);
    });
}

void Scene::announce(void (Scene::*changed)())
{
    noteSceneChange();
    emit(this->*changed)();
    if (changed == &Scene::elementCountChanged)
        relayToEntries(ContentRelay);
    else if (changed == &Scene::groupsChanged)
        relayToEntries(GroupsRelay);
}

void Scene::announceElementChange(SceneElement *element, SceneElementChangeType type)
{
    if (!signalsBlocked()) {
        onSceneElementChanged(element, type);
        // The structures hear first, as when they were the first receivers of the signal.
        if (!m_structures.isEmpty()) {
            const QList<QPointer<Structure>> structures = m_structures;
            for (const QPointer<Structure> &structure : structures) {
                if (!structure.isNull())
                    structure->onSceneElementChanged(element);
            }
        }
    }
    emit sceneElementChanged(element, type);
    relayToEntries(ElementRelay, element);
}

void Scene::relayToEntries(EntryRelay relay, SceneElement *sceneElement)
{
    if (m_entries.isEmpty())
        return;
    const bool fromHeading = relay == HeadingEnabledRelay || relay == HeadingTextRelay;
    if (fromHeading ? m_heading->signalsBlocked() : signalsBlocked())
        return;

    const auto tell = [relay, sceneElement](ScreenplayElement *entry) {
        switch (relay) {
        case TypeRelay:
            entry->relaySceneTypeChanged();
            break;
        case TagsRelay:
            entry->emitSceneTagsChanged();
            break;
        case GroupsRelay:
            entry->emitSceneGroupsChanged();
            break;
        case WordCountRelay:
            entry->emitWordCountChanged();
            break;
        case ContentRelay:
            entry->relaySceneContentChanged();
            break;
        case ElementRelay:
            entry->relaySceneElementChanged(sceneElement);
            break;
        case HeadingEnabledRelay:
            entry->relayHeadingEnabledChanged();
            break;
        case HeadingTextRelay:
            entry->relaySceneHeadingChanged();
            break;
        }
    };
    if (m_entries.size() == 1) {
        tell(m_entries.first());
        return;
    }
    tellBoundListeners(this, m_entries, tell);
}

void Scene::announceElementRemoval(SceneElement *element)
{
    if (!signalsBlocked())
        onAboutToRemoveSceneElement(element);
    emit aboutToRemoveSceneElement(element);
}

void Scene::setStructureElement(StructureElement *element)
{
    if (m_structureElement == element)
        return;
    m_structureElement = element;
    setParent(element);
    emit structureElementChanged();
}

Notes *Scene::notes() const
{
    if (m_notes == nullptr) {
        auto *self = const_cast<Scene *>(this);
        m_notes = new Notes(self);
        if (!m_notesId.isEmpty())
            m_notes->setId(std::exchange(m_notesId, QString()));
        connect(m_notes, &Notes::notesModified, self, &Scene::noteSceneChange);
    }
    return m_notes;
}

Notes *Scene::notesWithId(const QString &id) const
{
    if (id.isEmpty())
        return nullptr;
    if (m_notes != nullptr)
        return Notes::findById(id) == m_notes ? m_notes : nullptr;
    return m_notesId == id ? notes() : nullptr;
}

Attachments *Scene::attachments() const
{
    if (m_attachments == nullptr) {
        auto *self = const_cast<Scene *>(this);
        m_attachments = new Attachments(self);
        connect(m_attachments, &Attachments::attachmentsModified, self, &Scene::noteSceneChange);
    }
    return m_attachments;
}

bool Scene::isEmpty() const
{
    if (m_notes != nullptr && m_notes->objectCount() > 0)
        return false;
    if (m_attachments != nullptr && m_attachments->attachmentCount() > 0)
        return false;
    if (hasContent())
        return false;
    return m_synopsis.isEmpty();
}

bool Scene::hasContent() const
{
    return std::any_of(m_elements.begin(), m_elements.end(),
        [](const SceneElement *element) { return !element->text().isEmpty(); });
}

void Scene::setId(const QString &value)
{
    if (!m_id.isEmpty() || m_id == value)
        return;
    m_id = value;
    emit idChanged();
}

QString Scene::id() const
{
    if (m_id.isEmpty())
        m_id = QUuid::createUuid().toString();
    return m_id;
}

QString Scene::name() const
{
    if (m_synopsis.length() < 16)
        return QStringLiteral("Scene: %1").arg(m_synopsis);
    return QStringLiteral("Scene: %1...").arg(m_synopsis.left(13));
}

std::unique_ptr<ObjectPropertyUndoGuard> Scene::undoGuard(const char *property)
{
    // Asked first: looking the property up registers it, which a scene that
    // records nothing (one being built or imported) need not pay for.
    if (!m_undoRedoEnabled)
        return nullptr;
    ObjectPropertyInfo *info = ObjectPropertyInfo::get(this, property);
    if (info == nullptr || info->isLocked)
        return nullptr;
    return std::make_unique<ObjectPropertyUndoGuard>(this, info->property, true);
}

void Scene::setSynopsis(const QString &value)
{
    if (m_synopsis == value)
        return;
    const auto guard = undoGuard("title");
    m_synopsis = value;
    announce(&Scene::synopsisChanged);
}

void Scene::setSynopsisDirectly(const QString &value)
{
    if (m_synopsis == value)
        return;
    m_synopsis = value;
    announce(&Scene::synopsisChanged);
}

void Scene::trimSynopsis()
{
    setSynopsisDirectly(m_synopsis.trimmed());
}

void Scene::setIndexCardFieldValues(const QStringList &values)
{
    if (m_indexCardFieldValues == values)
        return;
    m_indexCardFieldValues = values;
    announce(&Scene::indexCardFieldValuesChanged);
}

void Scene::trimIndexCardFieldValues()
{
    if (m_indexCardFieldValues.isEmpty())
        return;
    Structure *structure
        = m_structureElement != nullptr ? m_structureElement->structure() : nullptr;
    const qsizetype fieldCount = structure != nullptr ? structure->indexCardFields().size() : 0;
    if (m_indexCardFieldValues.size() <= fieldCount)
        return;
    while (m_indexCardFieldValues.size() > fieldCount)
        m_indexCardFieldValues.removeLast();
    announce(&Scene::indexCardFieldValuesChanged);
}

void Scene::setColor(const QColor &value)
{
    if (m_color == value)
        return;
    const auto guard = undoGuard("color");
    m_color = value;
    announce(&Scene::colorChanged);
}

QColor Scene::highlightColor() const
{
    return Utils::Color::isLight(m_color) ? m_color.darker(200) : m_color;
}

void Scene::setEnabled(bool value)
{
    if (m_enabled == value)
        return;
    m_enabled = value;
    announce(&Scene::enabledChanged);
}

void Scene::setType(Type value)
{
    if (m_type == value)
        return;
    const auto guard = undoGuard("type");
    m_type = value;
    announce(&Scene::typeChanged);
    relayToEntries(TypeRelay);
}

void Scene::setComments(const QString &value)
{
    if (m_comments == value)
        return;
    const auto guard = undoGuard("comments");
    m_comments = value;
    announce(&Scene::commentsChanged);
}

void Scene::setUndoRedoEnabled(bool value)
{
    if (m_undoRedoEnabled == value)
        return;
    m_undoRedoEnabled = value;
    emit undoRedoEnabledChanged();
}

void Scene::setCursorPosition(int value)
{
    if (m_cursorPosition == value)
        return;
    m_cursorPosition = value;
    emit cursorPositionChanged();
}

void Scene::setAct(const QString &value)
{
    // The name held is upper case already: the same name again needs no case mapping.
    if (m_act == value)
        return;
    const QString upper = value.toUpper();
    if (m_act == upper)
        return;
    m_act = upper;
    emit actChanged();
}

void Scene::setActIndex(int value)
{
    if (m_actIndex == value)
        return;
    m_actIndex = value;
    emit actIndexChanged();
}

void Scene::setEpisodeIndex(int value)
{
    if (m_episodeIndex == value)
        return;
    m_episodeIndex = value;
    emit episodeIndexChanged();
}

void Scene::setEpisode(const QString &value)
{
    if (m_episode == value)
        return;
    m_episode = value;
    emit episodeChanged();
}

void Scene::setScreenplayElementIndexList(const QList<int> &value)
{
    if (m_screenplayElementIndexList == value)
        return;
    const bool wasAdded = isAddedToScreenplay();
    m_screenplayElementIndexList = value;
    emit screenplayElementIndexListChanged();
    if (wasAdded != isAddedToScreenplay())
        emit addedToScreenplayChanged();
}

void Scene::setCharacterRelationshipGraph(const QJsonObject &value)
{
    if (m_characterRelationshipGraph == value)
        return;
    m_characterRelationshipGraph = value;
    announce(&Scene::characterRelationshipGraphChanged);
}

// Paragraphs

QQmlListProperty<SceneElement> Scene::elements()
{
    return QQmlListProperty<SceneElement>(this, nullptr, &Scene::elementsAppend,
        &Scene::elementsCount, &Scene::elementsAt, &Scene::elementsClear);
}

void Scene::elementsAppend(QQmlListProperty<SceneElement> *list, SceneElement *ptr)
{
    auto *scene = static_cast<Scene *>(list->object);
    scene->insertElementAt(ptr, scene->elementCount());
}

qsizetype Scene::elementsCount(QQmlListProperty<SceneElement> *list)
{
    return static_cast<Scene *>(list->object)->elementCount();
}

SceneElement *Scene::elementsAt(QQmlListProperty<SceneElement> *list, qsizetype index)
{
    return static_cast<Scene *>(list->object)->elementAt(int(index));
}

void Scene::elementsClear(QQmlListProperty<SceneElement> *list)
{
    static_cast<Scene *>(list->object)->clearElements();
}

SceneElement *Scene::appendElement(const QString &text, int type)
{
    auto *element = new SceneElement(this);
    element->setType(SceneElement::Type(type));
    element->setText(text);
    insertElementAt(element, elementCount());
    return element;
}

void Scene::addElement(SceneElement *ptr)
{
    insertElementAt(ptr, elementCount());
}

void Scene::insertElementAfter(SceneElement *ptr, SceneElement *after)
{
    const int index = indexOfElement(after);
    if (index >= 0)
        insertElementAt(ptr, index + 1);
}

void Scene::insertElementBefore(SceneElement *ptr, SceneElement *before)
{
    const int index = indexOfElement(before);
    if (index >= 0)
        insertElementAt(ptr, index);
}

// A listed paragraph reports its changes and its end to the scene directly:
// two connections for each of a film's thousands of paragraphs cost more
// memory than the paragraphs themselves.
void Scene::attachElement(SceneElement *ptr)
{
    // A paragraph is listed by one scene at a time.
    if (Scene *previous = ptr->m_listedIn; previous != nullptr && previous != this)
        previous->removeElement(ptr);
    ptr->m_listedIn = this;
}

void Scene::detachElement(SceneElement *ptr)
{
    if (ptr->m_listedIn == this)
        ptr->m_listedIn = nullptr;
}

int Scene::rowOf(const SceneElement *element) const
{
    if (element == nullptr)
        return -1;
    const int count = int(m_elements.size());
    const int hint = element->m_rowHint;
    for (const int row : { hint, hint + 1, hint - 1 }) {
        if (row >= 0 && row < count && m_elements.at(row) == element)
            return row;
    }
    if (!SceneElementIndex::contains(m_elements, m_elementSet, element))
        return -1;
    const int row = int(m_elements.indexOf(element));
    element->m_rowHint = row;
    return row;
}

void Scene::noteRows() const
{
    for (int row = 0; row < m_elements.size(); ++row)
        m_elements.at(row)->m_rowHint = row;
}

void Scene::insertElementAt(SceneElement *ptr, int index)
{
    if (ptr == nullptr || SceneElementIndex::contains(m_elements, m_elementSet, ptr) || index < 0
        || index > m_elements.size())
        return;

    const bool mayPush = AbstractSceneUndoCommand::recording(this);
    auto *command = mayPush ? new SceneInsertElementUndoCommand(this, ptr, index) : nullptr;

    if (!m_inSetElements)
        beginInsertRows(QModelIndex(), index, index);
    ptr->setParent(this);
    m_elements.insert(index, ptr);
    ptr->m_rowHint = index;
    SceneElementIndex::added(m_elements, m_elementSet, ptr);
    attachElement(ptr);
    if (!m_inSetElements)
        endInsertRows();

    // A wholesale change announces its count once, at its end.
    if (!m_inSetElements) {
        dualDialogueParagraphsChanged();
        recheckDualDialoguesNear(index);
        announce(&Scene::elementCountChanged);
    }
    // A paragraph counted before it came carries no news of its words.
    evaluateWordCountLater();

    if (ptr->type() == SceneElement::Character)
        announceElementChange(ptr, ElementTypeChange);

    AbstractSceneUndoCommand::pushOrDelete(command, mayPush);
}

void Scene::removeElement(SceneElement *ptr)
{
    const int index = indexOfElement(ptr);
    if (ptr == nullptr || index < 0)
        return;

    const bool mayPush = AbstractSceneUndoCommand::recording(this);
    auto *command = mayPush ? new SceneRemoveElementUndoCommand(this, ptr, index) : nullptr;

    if (!m_inSetElements)
        beginRemoveRows(QModelIndex(), index, index);
    announceElementRemoval(ptr);
    m_elements.removeAt(index);
    SceneElementIndex::removed(m_elements, m_elementSet, ptr);
    detachElement(ptr);
    // Changes it made before it went are no news of the scene: delivered later, a cue would
    // be filed again and stay in the indexes past its deletion.
    unqueueElementChanges(ptr);
    ptr->m_pendingChanges = 0;
    if (!m_inSetElements)
        endRemoveRows();

    dualDialogueParagraphsChanged();
    announce(&Scene::elementCountChanged);
    evaluateWordCountLater();

    if (ptr->parent() == this)
        GarbageCollector::instance()->add(ptr);

    AbstractSceneUndoCommand::pushOrDelete(command, mayPush);
}

SceneElement *Scene::elementAt(int index) const
{
    return index >= 0 && index < m_elements.size() ? m_elements.at(index) : nullptr;
}

SceneElement *Scene::findElementById(const QString &id) const
{
    for (SceneElement *element : m_elements) {
        if (element->id() == id)
            return element;
    }
    return nullptr;
}

void Scene::clearElements()
{
    while (!m_elements.isEmpty())
        removeElement(m_elements.first());
}

void Scene::removeLastElementIfEmpty()
{
    if (m_elements.isEmpty() || !m_elements.last()->text().isEmpty())
        return;
    emitSceneAboutToReset();
    removeElement(m_elements.last());
    emitSceneReset(-1, nullptr);
}

void Scene::setElements(const QList<SceneElement *> &list)
{
    const bool savedFlag = m_inSetElements;
    m_inSetElements = true;
    const auto restore = qScopeGuard([&] { m_inSetElements = savedFlag; });

    for (SceneElement *element : list) {
        if (element == nullptr || element->scene() != this)
            return;
    }
    if (list == m_elements)
        return;

    const QList<SceneElement *> oldList = m_elements;
    // Looked up in a set: a search of the old list for each paragraph made a paste of
    // many paragraphs quadratic.
    QSet<SceneElement *> remaining(oldList.cbegin(), oldList.cend());
    const int oldCount = elementCount();
    // Announced once below, for the inserts as well, which do not announce themselves here.
    bool paragraphsCameOrWent = false;
    beginResetModel();
    m_elements.clear();
    m_elementSet = QSet<const SceneElement *>();

    for (SceneElement *element : list) {
        if (remaining.remove(element)) {
            m_elements.append(element);
            element->m_rowHint = int(m_elements.size()) - 1;
            SceneElementIndex::added(m_elements, m_elementSet, element);
        } else {
            insertElementAt(element, elementCount());
            paragraphsCameOrWent = true;
        }
        if (element->type() == SceneElement::Character)
            m_characterElementMap.include(element);
    }

    for (SceneElement *element : oldList) {
        if (!remaining.contains(element))
            continue;
        paragraphsCameOrWent = true;
        announceElementRemoval(element);
        if (element->type() == SceneElement::Character)
            m_characterElementMap.remove(element);
        detachElement(element);
        GarbageCollector::instance()->add(element);
    }

    endResetModel();
    dualDialogueParagraphsChanged();
    recheckAllDualDialogues();
    evaluateWordCountLater();
    if (elementCount() != oldCount || paragraphsCameOrWent)
        announce(&Scene::elementCountChanged);
    noteSceneChange();
    emit sceneRefreshed();
}

// Undo capture

void Scene::beginUndoCapture(bool allowMerging)
{
    if (m_undoCapture != nullptr)
        return;
    if (AbstractSceneUndoCommand::current == nullptr && UndoHub::active() != nullptr
        && m_undoRedoEnabled)
        m_undoCapture = new SceneUndoCommand(this, allowMerging, QStringLiteral("Scene Capture"));
    emit inUndoCaptureChanged();
}

void Scene::endUndoCapture()
{
    if (m_undoCapture == nullptr)
        return;
    SceneUndoCommand *command = m_undoCapture;
    m_undoCapture = nullptr;
    if (QUndoStack *stack = UndoHub::active())
        stack->push(command);
    else
        delete command;
    emit inUndoCaptureChanged();
}

// Word count and summary

void Scene::evaluateWordCountLater()
{
    m_deferred.schedule(WordCountWork, 100);
}

void Scene::evaluateWordCount()
{
    m_heading->refreshWordCount();
    int count = m_heading->isEnabled() ? m_heading->wordCount() : 0;
    for (SceneElement *element : std::as_const(m_elements)) {
        element->refreshWordCount();
        count += element->wordCount();
    }
    if (count != m_wordCount) {
        m_wordCount = count;
        emit wordCountChanged();
        relayToEntries(WordCountRelay);
    }
}

void Scene::queueElementChange(SceneElement *element)
{
    element->m_queuedAt = m_changedElements.size();
    m_changedElements.append(element);
    ++element->m_queuedPlaces;
    m_deferred.schedule(ElementChangeWork, 0);
}

void Scene::unqueueElementChanges(SceneElement *element)
{
    const int places = std::exchange(element->m_queuedPlaces, 0);
    if (places == 0)
        return;
    // A paragraph mostly holds one place, the last one it took: found without a search, so
    // that many paragraphs ending before a long queue is delivered cost no more than one.
    const qsizetype at = element->m_queuedAt;
    const auto takeBack = [element, at](QList<SceneElement *> &queue) {
        if (at >= queue.size() || queue.at(at) != element)
            return false;
        queue[at] = nullptr;
        return true;
    };
    if (places == 1) {
        if (takeBack(m_changedElements))
            return;
        for (ElementChangeDelivery *delivery = m_elementChangeDelivery; delivery != nullptr;
            delivery = delivery->outer) {
            if (takeBack(delivery->elements))
                return;
        }
    }
    SceneElement *const none = nullptr;
    std::replace(m_changedElements.begin(), m_changedElements.end(), element, none);
    for (ElementChangeDelivery *delivery = m_elementChangeDelivery; delivery != nullptr;
        delivery = delivery->outer)
        std::replace(delivery->elements.begin(), delivery->elements.end(), element, none);
}

void Scene::deliverElementChanges()
{
    ElementChangeDelivery delivery { std::exchange(m_changedElements, {}),
        m_elementChangeDelivery };
    m_elementChangeDelivery = &delivery;
    const QPointer<Scene> alive(this);
    const QList<SceneElement *> &queue = delivery.elements;
    for (qsizetype i = 0; i < queue.size(); ++i) {
        // A paragraph keeps its place until its reports are out: one that ends or leaves
        // the scene meanwhile has cleared it.
        SceneElement *element = queue.at(i);
        if (element == nullptr)
            continue;
        const int kinds = std::exchange(element->m_pendingChanges, 0);
        if (kinds & (1 << ElementTypeChange)) {
            announceElementChange(element, ElementTypeChange);
            if (alive.isNull())
                return;
        }
        if ((kinds & (1 << ElementTextChange)) && queue.at(i) == element) {
            announceElementChange(element, ElementTextChange);
            if (alive.isNull())
                return;
        }
        if (queue.at(i) == element) {
            delivery.elements[i] = nullptr;
            --element->m_queuedPlaces;
        }
    }
    m_elementChangeDelivery = delivery.outer;
}

void Scene::timerEvent(QTimerEvent *event)
{
    if (!m_deferred.owns(event)) {
        QAbstractListModel::timerEvent(event);
        return;
    }
    const quint32 due = m_deferred.takeDueWork();
    if (due & (1u << ElementChangeWork))
        deliverElementChanges();
    if (due & (1u << WordCountWork))
        evaluateWordCount();
    if (due & (1u << SummaryWork))
        updateSummary();
}

void Scene::updateSummary()
{
    QString text = m_structureElement != nullptr ? m_structureElement->nativeTitle() : QString();
    if (text.isEmpty())
        text = m_synopsis;
    if (text.isEmpty() && !m_elements.isEmpty()) {
        int index = int(m_elements.size()) - 1;
        for (int i = 0; i < m_elements.size(); ++i) {
            if (!m_elements.at(i)->text().isEmpty()) {
                index = i;
                break;
            }
        }
        const SceneElement *element = m_elements.at(index);
        text = element->text();
        if (element->type() == SceneElement::Character && index + 1 < m_elements.size())
            text += QStringLiteral(": ") + m_elements.at(index + 1)->text();
    }
    if (text.isEmpty())
        text = QStringLiteral("Empty scene");
    if (m_summary == text)
        return;
    m_summary = text;
    emit summaryChanged();
}

// Whole-scene text rules

bool Scene::polishText(Scene *previousScene)
{
    // One undo step for the whole scene; the paragraphs' own polishing
    // records no text command.
    const bool capture = !isInUndoCapture();
    if (capture)
        beginUndoCapture(false);
    bool changed = false;
    for (SceneElement *element : std::as_const(m_elements))
        changed |= element->polishText(previousScene);
    if (capture)
        endUndoCapture();
    if (changed)
        emit sceneRefreshed();
    return changed;
}

bool Scene::capitalizeSentences()
{
    const bool capture = !isInUndoCapture();
    if (capture)
        beginUndoCapture(false);
    bool changed = false;
    for (SceneElement *element : std::as_const(m_elements))
        changed |= element->capitalizeSentences();
    if (capture)
        endUndoCapture();
    if (changed)
        emit sceneRefreshed();
    return changed;
}

// List model

int Scene::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : elementCount();
}

QVariant Scene::data(const QModelIndex &index, int role) const
{
    if (role != SceneElementRole || !index.isValid())
        return QVariant();
    return QVariant::fromValue(elementAt(index.row()));
}

QHash<int, QByteArray> Scene::roleNames() const
{
    return { { SceneElementRole, QByteArrayLiteral("sceneElement") } };
}

bool Scene::event(QEvent *event)
{
    // Plain QObjects get no parent-change event of their own; a parent learns
    // of its children's moves through child events and tells its paragraphs.
    switch (event->type()) {
    case QEvent::ParentChange:
        parentChanged();
        break;
    case QEvent::ChildAdded:
        if (auto *element
            = qobject_cast<SceneElement *>(static_cast<QChildEvent *>(event)->child()))
            element->resolveScene();
        break;
    case QEvent::ChildRemoved:
        if (auto *element
            = qobject_cast<SceneElement *>(static_cast<QChildEvent *>(event)->child()))
            element->leaveScene(this);
        break;
    default:
        break;
    }
    return QAbstractListModel::event(event);
}

void Scene::parentChanged()
{
    if (m_structureElement != nullptr)
        return;
    m_structureElement = qobject_cast<StructureElement *>(parent());
    emit structureElementChanged();
}

#include "moc_scene.cpp"
