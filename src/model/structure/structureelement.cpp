#include "model/structure/structureelement.h"

#include "core/fuzzycompare.h"
#include "core/execlatertimer.h"
#include "core/objectpropertyinfo.h"
#include "core/objectpropertyundoguard.h"
#include "core/programchangescope.h"
#include "core/qobjectfactory.h"
#include "core/qobjectserializer.h"
#include "core/smath.h"
#include "core/undohub.h"
#include "model/modeldocument.h"
#include "model/screenplay/abstractsceneundocommand.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay.h"
#include "model/structure/structure.h"

#include <QChildEvent>
#include <QEvent>
#include <QJsonObject>
#include <QMetaProperty>
#include <QPointer>
#include <QQuickItem>
#include <QScopedValueRollback>
#include <QUndoCommand>

#include <memory>

StructureElement::StructureElement(QObject *parent)
    : QObject(parent)
{
    joinStructure(structure());
}

StructureElement::~StructureElement()
{
    m_beingDestroyed = true;
    if (m_scene != nullptr)
        m_scene->m_cards.removeOne(this);
    // The structure that lists the card hears first, as its connection once did.
    if (Structure *owner = m_listedIn; owner != nullptr && !signalsBlocked())
        owner->onElementAboutToDelete(this);
    emit aboutToDelete(this);
}

Structure *StructureElement::structure() const
{
    return qobject_cast<Structure *>(parent());
}

void StructureElement::setX(qreal value)
{
    if (Utils::fuzzyEqual(m_x, value))
        return;
    recordPlacement();

    const std::unique_ptr<ObjectPropertyUndoGuard> guard = positionUndoGuard();
    m_x = value;
    emitElementChanged();
    emit positionChanged();
    emit xfChanged();
    emit geometryChanged();
    emit xChanged();
}

void StructureElement::setY(qreal value)
{
    if (Utils::fuzzyEqual(m_y, value))
        return;
    recordPlacement();

    const std::unique_ptr<ObjectPropertyUndoGuard> guard = positionUndoGuard();
    m_y = value;
    emitElementChanged();
    emit positionChanged();
    emit yfChanged();
    emit geometryChanged();
    emit yChanged();
}

std::unique_ptr<ObjectPropertyUndoGuard> StructureElement::positionUndoGuard()
{
    if (!isUndoRedoEnabled())
        return nullptr;
    ObjectPropertyInfo *info = ObjectPropertyInfo::get(this, "position");
    if (info == nullptr || info->isLocked)
        return nullptr;
    return std::make_unique<ObjectPropertyUndoGuard>(this, info->property, m_placed);
}

void StructureElement::recordPlacement()
{
    // The move that gives a fresh card its first place is never recorded.
    if (!m_placed && qAbs(m_x) > 1e-12 && qAbs(m_y) > 1e-12)
        m_placed = true;
}

void StructureElement::setWidth(qreal value)
{
    if (Utils::fuzzyEqual(m_width, value))
        return;
    m_width = value;
    emitElementChanged();
    emit geometryChanged();
    emit widthChanged();
}

void StructureElement::setHeight(qreal value)
{
    if (Utils::fuzzyEqual(m_height, value))
        return;
    m_height = value;
    emitElementChanged();
    emit geometryChanged();
    emit heightChanged();
}

void StructureElement::setFollow(QQuickItem *item)
{
    if (m_follow == item)
        return;

    for (const QMetaObject::Connection &connection : std::as_const(m_followConnections))
        disconnect(connection);
    m_followConnections.clear();

    m_follow = item;
    if (item != nullptr) {
        copyFollowSize();
        m_followConnections
            << connect(item, &QQuickItem::xChanged, this, &StructureElement::syncWithFollowItem)
            << connect(item, &QQuickItem::yChanged, this, &StructureElement::syncWithFollowItem)
            << connect(item, &QQuickItem::widthChanged, this, &StructureElement::syncWithFollowItem)
            << connect(
                   item, &QQuickItem::heightChanged, this, &StructureElement::syncWithFollowItem);
    }
    emit followChanged();

    ExecLaterTimer::call(
        "StructureElement::setSyncWithFollow", this, [this] { setSyncWithFollow(true); }, 250);
}

void StructureElement::resetFollow()
{
    // The item may already be gone: never return early here.
    for (const QMetaObject::Connection &connection : std::as_const(m_followConnections))
        disconnect(connection);
    m_followConnections.clear();
    m_follow = nullptr;
    emit followChanged();
}

void StructureElement::copyFollowSize()
{
    if (m_follow.isNull())
        return;
    // The card's size comes from how its item lays the card out, not from the writer.
    const ProgramChangeScope programChange;
    setWidth(m_follow->width());
    setHeight(m_follow->height());
}

void StructureElement::syncWithFollowItem()
{
    if (m_follow.isNull() || !m_syncWithFollow)
        return;
    setX(m_follow->x());
    setY(m_follow->y());
    copyFollowSize();
}

void StructureElement::setUndoRedoEnabled(bool value)
{
    if (m_undoRedoEnabled == value)
        return;
    m_undoRedoEnabled = value;
    emit undoRedoEnabledChanged();
}

bool StructureElement::isUndoRedoEnabled() const
{
    const Structure *owner = structure();
    return m_undoRedoEnabled && (owner == nullptr || owner->isUndoRedoEnabled());
}

void StructureElement::setSyncWithFollow(bool value)
{
    if (m_syncWithFollow == value)
        return;
    m_syncWithFollow = value;
    emit syncWithFollowChanged();
    if (value)
        syncWithFollowItem();
}

void StructureElement::setXf(qreal value)
{
    const Structure *owner = structure();
    if (owner == nullptr)
        return;
    setX(qBound(0.0, value, 1.0) * owner->canvasWidth());
}

qreal StructureElement::xf() const
{
    const Structure *owner = structure();
    if (owner == nullptr || qFuzzyIsNull(owner->canvasWidth()))
        return 0;
    return m_x / owner->canvasWidth();
}

void StructureElement::setYf(qreal value)
{
    const Structure *owner = structure();
    if (owner == nullptr)
        return;
    setY(qBound(0.0, value, 1.0) * owner->canvasHeight());
}

qreal StructureElement::yf() const
{
    const Structure *owner = structure();
    if (owner == nullptr || qFuzzyIsNull(owner->canvasHeight()))
        return 0;
    return m_y / owner->canvasHeight();
}

void StructureElement::setPosition(const QPointF &value)
{
    if (Utils::fuzzyEqual(m_x, value.x()) && Utils::fuzzyEqual(m_y, value.y()))
        return;
    setX(value.x());
    setY(value.y());
}

void StructureElement::setScene(Scene *scene)
{
    if (m_scene != nullptr || scene == nullptr)
        return;

    m_scene = scene;
    m_scene->setStructureElement(this);

    // The scene tells the cards bound to it of its changes, of its heading's and of its end
    // itself (Scene::noteSceneChange, relayHeadingToCards and its destructor): a feature film
    // makes hundreds of cards.
    m_scene->m_cards.append(this);

    if (m_listedIn != nullptr && !signalsBlocked())
        m_listedIn->onStructureElementSceneChanged(this);
    emit sceneChanged();
}

QString StructureElement::title() const
{
    if (!m_nativeTitle.isEmpty())
        return m_nativeTitle;
    if (m_scene != nullptr && m_scene->heading()->isEnabled())
        return m_scene->heading()->text();
    return QString();
}

// A title written on a card as one step. The text may have gone into the scene's heading
// instead of the card's own name, so both are recorded; the heading's setters record
// nothing while the title is being written or the command applies. Each title is a step of
// its own: the commands do not merge.
class CardTitleUndoCommand : public AbstractSceneUndoCommand
{
public:
    explicit CardTitleUndoCommand(StructureElement *card)
        : AbstractSceneUndoCommand(card->scene())
        , m_old(capture(card))
    {
        setText(QStringLiteral("Index Card Title"));
    }

    // Whether writing the title changed anything; asked before the push.
    bool changes(const StructureElement *card) const { return !(capture(card) == m_old); }

    void undoChange() override { apply(m_old); }

    void redoChange() override
    {
        // The push comes after the title was written.
        if (!m_initialized) {
            Scene *s = scene();
            m_initialized = true;
            if (s != nullptr && s->structureElement() != nullptr)
                m_new = capture(s->structureElement());
            return;
        }
        apply(m_new);
    }

private:
    struct State
    {
        QString nativeTitle;
        QString locationType;
        QString location;
        QString moment;

        bool operator==(const State &other) const
        {
            return nativeTitle == other.nativeTitle && locationType == other.locationType
                && location == other.location && moment == other.moment;
        }
    };

    static State capture(const StructureElement *card)
    {
        State state;
        state.nativeTitle = card->nativeTitle();
        if (const Scene *scene = card->scene()) {
            state.locationType = scene->heading()->locationType();
            state.location = scene->heading()->location();
            state.moment = scene->heading()->moment();
        }
        return state;
    }

    void apply(const State &state)
    {
        Scene *s = scene();
        StructureElement *card = s != nullptr ? s->structureElement() : nullptr;
        if (card == nullptr) {
            setObsolete(true);
            return;
        }
        const Applying applying(this);
        // A recorded name of the card's own never read as a heading, so it is kept as it is.
        card->setTitle(state.nativeTitle);
        // The texts as they were stored: the writers would upper-case the default location.
        s->heading()->restoreTexts(state.locationType, state.location, state.moment);
        makeSceneCurrent();
    }

    State m_old;
    State m_new;
    bool m_initialized = false;
};

void StructureElement::setTitle(const QString &value)
{
    if (m_nativeTitle == value)
        return;

    // Recorded under the rule of the heading's own changes, which a title may make.
    std::unique_ptr<CardTitleUndoCommand> command;
    if (m_scene != nullptr && AbstractSceneUndoCommand::recording(m_scene))
        command = std::make_unique<CardTitleUndoCommand>(this);
    {
        const QScopedValueRollback<AbstractSceneUndoCommand *> oneStep(
            AbstractSceneUndoCommand::current);
        if (command)
            AbstractSceneUndoCommand::current = command.get();
        m_nativeTitle = value;

        if (m_scene != nullptr && m_scene->heading()->isEnabled()) {
            QString locationType, location, moment;
            if (SceneHeading::parse(value, locationType, location, moment, true)) {
                SceneHeading *heading = m_scene->heading();
                heading->setLocationType(locationType);
                heading->setLocation(location);
                heading->setMoment(moment);
                m_nativeTitle.clear();
            }
        }
        emitTitleChanged();
    }
    if (command && command->changes(this))
        AbstractSceneUndoCommand::pushOrDelete(command.release(), true);
}

// The change signals raise their aggregates here rather than through
// connections of the element to itself: an import makes thousands of cards.
void StructureElement::emitTitleChanged()
{
    emitElementChanged();
    emit titleChanged();
}

void StructureElement::emitElementChanged()
{
    if (m_listedIn != nullptr && !signalsBlocked())
        emit m_listedIn->structureChanged();
    emit elementChanged();
}

void StructureElement::onSceneHeadingChanged(bool locationChanged)
{
    if (m_nativeTitle.isEmpty())
        emitTitleChanged();
    emit sceneHeadingChanged();
    if (locationChanged) {
        if (m_listedIn != nullptr && !signalsBlocked())
            m_listedIn->updateLocationHeadingMapLater();
        emit sceneLocationChanged();
    }
}

void StructureElement::onSceneDeleted(Scene *scene)
{
    if (m_scene != scene)
        return;
    m_scene = nullptr;
    deleteLater();
}

void StructureElement::setSelected(bool value)
{
    if (m_selected == value)
        return;
    m_selected = value;
    emit selectedChanged();
}

void StructureElement::setStackId(const QString &value)
{
    QString id = value;
    if (!id.isEmpty()) {
        // A card whose scene is not in the screenplay cannot be stacked. The screenplay is
        // asked, not the scene: a scene learns its rows only at the next renumbering.
        const Structure *owner = structure();
        const ModelDocument *document = owner != nullptr ? owner->queldaDocument() : nullptr;
        const Screenplay *screenplay = document != nullptr ? document->screenplay() : nullptr;
        if (screenplay != nullptr && !document->isLoading()
            && screenplay->firstIndexOfScene(m_scene) < 0)
            id.clear();
    }
    if (m_stackId == id)
        return;
    m_stackId = id;
    if (m_stackLeader) {
        m_stackLeader = false;
        emit stackLeaderChanged();
    }
    emitElementChanged();
    if (m_listedIn != nullptr && !signalsBlocked())
        m_listedIn->onElementStackIdChanged();
    emit stackIdChanged();
}

void StructureElement::setStackLeader(bool value)
{
    if (m_stackLeader == value)
        return;
    m_stackLeader = value;
    emit stackLeaderChanged();
}

namespace {

// A duplicated card as one step: undo takes the card out of the structure,
// redo reads it back from its JSON, with the ids of its scene and paragraphs,
// so that later steps still find them.
class DuplicateElementUndoCommand : public QUndoCommand
{
public:
    DuplicateElementUndoCommand(Structure *structure, StructureElement *card)
        : m_structure(structure)
        , m_card(card)
        , m_row(structure->indexOfElement(card))
        , m_sceneId(card->scene() != nullptr ? card->scene()->id() : QString())
        , m_sceneRecords(card->scene() != nullptr && card->scene()->isUndoRedoEnabled())
    {
        setText(QStringLiteral("Duplicate Scene"));
    }

    void undo() override
    {
        StructureElement *card = this->card();
        if (card == nullptr) {
            setObsolete(true);
            return;
        }
        const QScopedValueRollback<bool> undoOff(UndoHub::undoDisabled, true);
        m_row = m_structure->indexOfElement(card);
        m_json = QObjectSerializer::toJson(card);
        m_structure->removeElement(card);
        m_card = nullptr;
    }

    void redo() override
    {
        // The push comes after the card was made.
        if (m_json.isEmpty())
            return;
        if (m_structure.isNull()) {
            setObsolete(true);
            return;
        }
        const QScopedValueRollback<bool> undoOff(UndoHub::undoDisabled, true);
        auto *card = new StructureElement(m_structure);
        QObjectFactory factory;
        factory.add(&StructureElement::staticMetaObject);
        factory.add(&Scene::staticMetaObject);
        if (!QObjectSerializer::fromJson(m_json, card, &factory) || card->scene() == nullptr) {
            delete card;
            setObsolete(true);
            return;
        }
        card->scene()->setUndoRedoEnabled(m_sceneRecords);
        m_structure->insertElement(card, m_row);
        m_card = card;
        m_json = QJsonObject();
    }

private:
    StructureElement *card() const
    {
        if (m_structure.isNull())
            return nullptr;
        if (!m_sceneId.isEmpty())
            return m_structure->findElementBySceneID(m_sceneId);
        return m_card;
    }

    QPointer<Structure> m_structure;
    QPointer<StructureElement> m_card;
    int m_row = -1;
    QString m_sceneId;
    bool m_sceneRecords = false;
    QJsonObject m_json;
};

} // namespace

StructureElement *StructureElement::duplicate()
{
    Structure *owner = structure();
    if (owner == nullptr)
        return nullptr;
    const int row = owner->indexOfElement(this);

    StructureElement *card = nullptr;
    {
        // One step for the whole copy, recorded below.
        const QScopedValueRollback<bool> undoOff(UndoHub::undoDisabled, true);
        card = new StructureElement(owner);
        if (m_scene != nullptr)
            card->setScene(m_scene->clone(card));
        card->setX(m_x);
        card->setY(m_height > 0 ? m_y + m_height + 100 : m_y + 200);
        owner->insertElement(card, row + 1);
    }
    if (QUndoStack *stack = UndoHub::active())
        stack->push(new DuplicateElementUndoCommand(owner, card));
    return card;
}

void StructureElement::unstack()
{
    if (m_stackId.isEmpty())
        return;

    if (Structure *owner = structure()) {
        QList<StructureElement *> stack;
        for (int i = 0; i < owner->elementCount(); ++i) {
            StructureElement *element = owner->elementAt(i);
            if (element->stackId() == m_stackId)
                stack.append(element);
        }
        const qsizetype row = stack.indexOf(this);
        if (row > 0 && row < stack.size() - 1) {
            const auto restack = [](const QList<StructureElement *> &group) {
                // A group of one card is no stack.
                const QString id = group.size() > 1 ? Utils::SMath::createUniqueId() : QString();
                for (StructureElement *element : group)
                    element->setStackId(id);
            };
            restack(stack.mid(0, row));
            restack(stack.mid(row + 1));
        }
    }
    setStackId(QString());
}

bool StructureElement::canWriteProperty(const QMetaProperty &prop)
{
    if (qstrcmp(prop.name(), "title") != 0)
        return true;
    if (m_scene == nullptr || m_scene->heading() == nullptr || !m_scene->heading()->isEnabled())
        return true;
    return title() != m_scene->heading()->text();
}

bool StructureElement::event(QEvent *event)
{
    // A scene that moves in learns of it here: plain QObjects get no
    // parent-change event of their own.
    if (event->type() == QEvent::ChildAdded) {
        if (auto *scene = qobject_cast<Scene *>(static_cast<QChildEvent *>(event)->child()))
            scene->parentChanged();
    }
    return QObject::event(event);
}

void StructureElement::joinStructure(Structure *owner)
{
    if (owner == nullptr)
        return;
    emit xfChanged();
    emit yfChanged();
}

#include "moc_structureelement.cpp"
