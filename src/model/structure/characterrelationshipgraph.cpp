/*
 * Turns a structure's characters and relationships into laid-out nodes and edges. Setters for the
 * source objects, node size and margins only start a zero-delay timer; its tick runs build(),
 * which discards the old graph, picks the characters, groups them by relationship, lays out each
 * group, applies stored positions and fills the two models last. A shown character takes
 * precedence over a scene, and a scene over the whole structure, both for the title and for where
 * positions are stored. Some source changes rebuild by themselves, while others only raise the
 * dirty flag and wait for a reload(). Each build leaves through one closing step that clears the
 * busy and dirty flags and emits updated().
 */
#include "model/structure/characterrelationshipgraph.h"

#include "core/garbagecollector.h"
#include "model/modeldocument.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/screenplay.h"
#include "model/structure/character.h"
#include "model/structure/relationship.h"
#include "model/structure/structure.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QSet>
#include <QTimerEvent>

#include <cmath>

namespace {

// qFuzzyCompare() is relative, so it hardly ever matches when one side is 0, a usual value for
// margins. Adding 1 to both sides avoids that: 0 and 1e-13 compare as 1 and 1.0000000000001 and
// count as equal.
bool relationshipGraphFuzzyEqual(qreal a, qreal b)
{
    return qFuzzyCompare(a + 1, b + 1);
}

// A group of related characters' nodes and the edges between them.
struct RelationshipGraphGroup
{
    // Neither list owns its objects: nodes and edges are created as children of the graph and
    // leave through discardGraph().
    QList<CharacterRelationshipGraphNode *> nodes;
    QList<CharacterRelationshipGraphEdge *> edges;
};

// The group of characters that each character is related to, directly or
// through others, numbered in the order of the structure's characters; one
// pass over the characters and their relationships. Relationships come in
// pairs, so following them one way reaches what following them back does.
QHash<const Character *, int> relationshipComponents(const Structure *structure)
{
    // Doubles as the visited set. Characters without relationships get a number too: with A
    // related to B, C alone and D related to E, the result is A and B 0, C 1, D and E 2.
    QHash<const Character *, int> component;
    int next = 0;
    for (int i = 0; i < structure->characterCount(); ++i) {
        const Character *start = structure->characterAt(i);
        if (start == nullptr || component.contains(start))
            continue;
        const int id = next++;
        // A character is numbered before it is queued, here and below, so it enters the pending
        // list at most once and circular relationships still end the loop.
        component.insert(start, id);
        QList<const Character *> pending { start };
        while (!pending.isEmpty()) {
            const Character *from = pending.takeLast();
            for (int r = 0; r < from->relationshipCount(); ++r) {
                const Relationship *relationship = from->relationshipAt(r);
                const Character *to = relationship != nullptr ? relationship->with() : nullptr;
                if (to != nullptr && !component.contains(to)) {
                    component.insert(to, id);
                    pending.append(to);
                }
            }
        }
    }
    return component;
}

} // namespace

CharacterRelationshipGraph::CharacterRelationshipGraph(QObject *parent)
    : QObject(parent)
    , m_nodes(this)
    , m_edges(this)
{
    m_buildTimer.setObjectName(m_buildTimer.name());
    // Nodes change only within a build, and each build ends in updated(), so that signal is enough
    // to announce a possible change of emptiness.
    connect(this, &CharacterRelationshipGraph::updated, this,
        &CharacterRelationshipGraph::emptyChanged);
    connect(this, &CharacterRelationshipGraph::structureChanged, this,
        &CharacterRelationshipGraph::updateTitle);
    connect(this, &CharacterRelationshipGraph::sceneChanged, this,
        &CharacterRelationshipGraph::updateTitle);
    connect(this, &CharacterRelationshipGraph::characterChanged, this,
        &CharacterRelationshipGraph::updateTitle);
    updateTitle();
}

CharacterRelationshipGraph::~CharacterRelationshipGraph()
{
    // A pending build is dropped: running it here would make objects and
    // emit signals on a graph that is going away.
    m_buildTimer.stop();
}

QAbstractListModel *CharacterRelationshipGraph::nodes() const
{
    // The property type needs a non-const pointer, which a const getter cannot take from its
    // member. The model object stays the same for the graph's lifetime and only its rows change,
    // which is why the property can be constant.
    return const_cast<QObjectListModel<CharacterRelationshipGraphNode *> *>(&m_nodes);
}

QAbstractListModel *CharacterRelationshipGraph::edges() const
{
    return const_cast<QObjectListModel<CharacterRelationshipGraphEdge *> *>(&m_edges);
}

void CharacterRelationshipGraph::setNodeSize(const QSizeF &value)
{
    if (relationshipGraphFuzzyEqual(m_nodeSize.width(), value.width())
        && relationshipGraphFuzzyEqual(m_nodeSize.height(), value.height()))
        return;
    m_nodeSize = value;
    emit nodeSizeChanged();
    scheduleBuild();
}

void CharacterRelationshipGraph::setStructure(Structure *value)
{
    if (m_structure == value)
        return;
    // The old structure's connections go first, otherwise its later changes would still mark this
    // graph dirty.
    for (const QMetaObject::Connection &connection : std::as_const(m_structureConnections))
        disconnect(connection);
    m_structureConnections.clear();
    m_structure = value;
    // A changed character count only marks the graph dirty; the nodes shown stay as they are until
    // something schedules a build.
    if (value != nullptr)
        m_structureConnections << connect(
            value, &Structure::characterCountChanged, this, &CharacterRelationshipGraph::markDirty);
    emit structureChanged();
    scheduleBuild();
}

void CharacterRelationshipGraph::resetStructure()
{
    m_structureConnections.clear();
    m_structure = nullptr;
    scheduleBuild();
    emit structureChanged();
}

void CharacterRelationshipGraph::setScene(Scene *value)
{
    if (m_scene == value)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_sceneConnections))
        disconnect(connection);
    m_sceneConnections.clear();
    m_scene = value;
    // As with the structure, a change in the scene's names raises the dirty flag without
    // rebuilding.
    if (value != nullptr)
        m_sceneConnections << connect(
            value, &Scene::characterNamesChanged, this, &CharacterRelationshipGraph::markDirty);
    emit sceneChanged();
    scheduleBuild();
}

void CharacterRelationshipGraph::resetScene()
{
    m_sceneConnections.clear();
    m_scene = nullptr;
    scheduleBuild();
    emit sceneChanged();
}

void CharacterRelationshipGraph::setCharacter(Character *value)
{
    if (m_character == value)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_characterConnections))
        disconnect(connection);
    m_characterConnections.clear();
    m_character = value;
    // Unlike the structure and scene, the shown character triggers builds by itself. A new or
    // removed relationship keeps the arrangement. A rename goes through reset() and drops it,
    // since its entries are keyed by character name and one under the old name would no longer be
    // found.
    if (value != nullptr)
        m_characterConnections << connect(
            value, &Character::relationshipCountChanged, this, &CharacterRelationshipGraph::reload)
                               << connect(value, &Character::nameChanged, this,
                                      &CharacterRelationshipGraph::reset);
    emit characterChanged();
    scheduleBuild();
}

void CharacterRelationshipGraph::resetCharacter()
{
    m_characterConnections.clear();
    m_character = nullptr;
    scheduleBuild();
    emit characterChanged();
}

void CharacterRelationshipGraph::setMaxTime(int value)
{
    // Clamped before the comparison, so 5 is stored as 10 and 9000 as 5000, and repeating an
    // out-of-range value emits nothing. No build is scheduled: the new limit applies from the next
    // one.
    value = qBound(10, value, 5000);
    if (m_maxTime == value)
        return;
    m_maxTime = value;
    emit maxTimeChanged();
}

void CharacterRelationshipGraph::setMaxIterations(int value)
{
    if (m_maxIterations == value)
        return;
    // Like the time limit, this is read by the next build and does not start one.
    m_maxIterations = value;
    emit maxIterationsChanged();
}

// Defines one margin setter: ignore a nearly equal value, store, signal, schedule a build. A build
// is needed because the left and top margins set where the first group starts, and the right and
// bottom ones extend the bounding rectangle.
#define RELATIONSHIP_GRAPH_MARGIN_SETTER(Setter, member, signal)                                   \
    void CharacterRelationshipGraph::Setter(qreal value)                                           \
    {                                                                                              \
        if (relationshipGraphFuzzyEqual(member, value))                                            \
            return;                                                                                \
        member = value;                                                                            \
        emit signal();                                                                             \
        scheduleBuild();                                                                           \
    }

RELATIONSHIP_GRAPH_MARGIN_SETTER(setLeftMargin, m_leftMargin, leftMarginChanged)
RELATIONSHIP_GRAPH_MARGIN_SETTER(setTopMargin, m_topMargin, topMarginChanged)
RELATIONSHIP_GRAPH_MARGIN_SETTER(setRightMargin, m_rightMargin, rightMarginChanged)
RELATIONSHIP_GRAPH_MARGIN_SETTER(setBottomMargin, m_bottomMargin, bottomMarginChanged)

#undef RELATIONSHIP_GRAPH_MARGIN_SETTER

void CharacterRelationshipGraph::reload()
{
    // The work happens on the timer's tick, not inside the caller. build() connects this to the
    // aboutToDelete signals, so nodes and edges are not torn down while such a signal is still
    // being delivered.
    scheduleBuild();
}

void CharacterRelationshipGraph::reset()
{
    if (m_structure != nullptr) {
        // Only the arrangement of the object now shown is emptied. Resetting a scene's graph
        // leaves the positions stored for the structure or for a single character alone.
        if (QObject *target = arrangementTarget())
            target->setProperty("characterRelationshipGraph", QJsonObject());
    }
    scheduleBuild();
}

namespace {

// Constant-initialised: set before main() by the layer of the exporters.
QObject *(*characterGraphExporterFactory)(CharacterRelationshipGraph *) = nullptr;

} // namespace

void CharacterRelationshipGraph::setExporterFactory(
    QObject *(*factory)(CharacterRelationshipGraph *graph))
{
    characterGraphExporterFactory = factory;
}

QObject *CharacterRelationshipGraph::createExporterObject()
{
    return characterGraphExporterFactory != nullptr ? characterGraphExporterFactory(this) : nullptr;
}

void CharacterRelationshipGraph::saveNodeRect(CharacterRelationshipGraphNode *node)
{
    // Only nodes of the current graph may write, so a node already discarded by a rebuild cannot
    // overwrite the arrangement.
    if (m_structure == nullptr || node == nullptr || node->character() == nullptr
        || m_nodes.indexOf(node) < 0)
        return;
    QObject *target = arrangementTarget();
    if (target == nullptr)
        return;
    const QRectF rect = node->rect();
    // The whole object is read, changed and written back, which keeps the entries of other
    // characters. A node ANNA at (40, 60) sized 100 by 100 is stored under "ANNA" as x 40, y 60,
    // width 100, height 100; the next build finds it by that name and marks the node as placed.
    QJsonObject stored = arrangement();
    stored.insert(node->character()->name(),
        QJsonObject { { QStringLiteral("x"), rect.x() }, { QStringLiteral("y"), rect.y() },
            { QStringLiteral("width"), rect.width() },
            { QStringLiteral("height"), rect.height() } });
    target->setProperty("characterRelationshipGraph", stored);
}

void CharacterRelationshipGraph::classBegin()
{
    // The QML engine calls this before it assigns properties. The flag starts out true, so a graph
    // created from C++, where neither parser callback runs, can build at once.
    m_componentComplete = false;
}

void CharacterRelationshipGraph::componentComplete()
{
    m_componentComplete = true;
    scheduleBuild();
}

void CharacterRelationshipGraph::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_buildTimer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    // Stopped before building, not after: a listener may change a property during the build, and
    // the tick that this schedules must survive.
    m_buildTimer.stop();
    build();
}

void CharacterRelationshipGraph::scheduleBuild()
{
    // Callers share one timer, so setting structure, scene and margins in a row leads to a single
    // build with the final values.
    m_buildTimer.start(0, this);
}

void CharacterRelationshipGraph::markDirty()
{
    setDirty(true);
}

void CharacterRelationshipGraph::setDirty(bool value)
{
    if (m_dirty == value)
        return;
    m_dirty = value;
    emit dirtyChanged();
}

void CharacterRelationshipGraph::setBusy(bool value)
{
    if (m_busy == value)
        return;
    m_busy = value;
    emit busyChanged();
}

void CharacterRelationshipGraph::updateTitle()
{
    // The document or its screenplay may be absent; the title then shows an empty pair of quotes.
    const ModelDocument *document = ModelDocument::instance();
    const QString screenplayTitle = document != nullptr && document->screenplay() != nullptr
        ? document->screenplay()->title()
        : QString();
    const QString quoted = QLatin1Char('"') + screenplayTitle + QLatin1Char('"');

    QString title;
    // The order of the tests must match arrangementTarget(), so that the title names the object
    // whose arrangement is in use.
    if (m_character != nullptr)
        title = QStringLiteral("Relationships Of \"") + m_character->name()
            + QStringLiteral("\" in ") + quoted;
    else if (m_scene != nullptr)
        title = QStringLiteral("Characters In A Scene Of ") + quoted;
    else if (m_structure != nullptr)
        title = QStringLiteral("All Characters Of ") + quoted;
    else
        title = QStringLiteral("Character Relationship Graph");

    if (m_title == title)
        return;
    m_title = title;
    emit titleChanged();
}

QObject *CharacterRelationshipGraph::arrangementTarget() const
{
    // Character, scene and structure each keep an arrangement of their own, so the same person can
    // stand in different places in each view. The result is null when none of them is set.
    if (m_character != nullptr)
        return m_character;
    if (m_scene != nullptr)
        return m_scene;
    return m_structure;
}

QJsonObject CharacterRelationshipGraph::arrangement() const
{
    const QObject *target = arrangementTarget();
    // A property that is missing or holds no object converts to an empty one, which build() treats
    // as nothing arranged.
    return target != nullptr ? target->property("characterRelationshipGraph").toJsonObject()
                             : QJsonObject();
}

void CharacterRelationshipGraph::setGraphBoundingRect(const QRectF &rect)
{
    QRectF value = rect;
    // Without a width or height the area falls back to 500 by 500 at the same corner, so a graph
    // without a structure reports (0, 0, 500, 500).
    if (value.isEmpty())
        value.setSize(QSizeF(500, 500));
    if (m_graphBoundingRect == value)
        return;
    m_graphBoundingRect = value;
    emit graphBoundingRectChanged();
}

void CharacterRelationshipGraph::discardGraph()
{
    // Copies are taken because the models are emptied before the objects are handed on; views let
    // go of the rows first.
    const QList<CharacterRelationshipGraphEdge *> edges = m_edges.list();
    const QList<CharacterRelationshipGraphNode *> nodes = m_nodes.list();
    m_edges.clear();
    m_nodes.clear();
    for (CharacterRelationshipGraphEdge *edge : edges) {
        if (edge->relationship() != nullptr)
            disconnect(edge->relationship(), nullptr, this, nullptr);
        GarbageCollector::instance()->add(edge);
    }
    for (CharacterRelationshipGraphNode *node : nodes) {
        // Just this one signal is disconnected. The shown character is also connected to the graph
        // by setCharacter(), and a blanket disconnect, as used for relationships above, would cut
        // those connections too.
        if (node->character() != nullptr)
            disconnect(node->character(), &Character::aboutToDelete, this, nullptr);
        GarbageCollector::instance()->add(node);
    }
}

void CharacterRelationshipGraph::build()
{
    const bool cursorShown = QGuiApplication::instance() != nullptr;
    // Override cursors form a stack, so this call needs its matching restore in the closing step
    // below. Without an application object there is no cursor to set.
    if (cursorShown)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    setBusy(true);

    discardGraph();

    // Each way out of build() must go through here, or the graph would stay busy and the wait
    // cursor would remain. updated() comes after the other changes, so its listeners read the
    // final bounds and flags.
    const auto finish = [this, cursorShown](const QRectF &bounds) {
        setGraphBoundingRect(bounds);
        setBusy(false);
        setDirty(false);
        emit updated();
        if (cursorShown)
            QGuiApplication::restoreOverrideCursor();
    };

    Structure *structure = m_structure;
    // While QML is still assigning properties the graph ends up empty; componentComplete()
    // schedules the real build.
    if (structure == nullptr || !m_componentComplete) {
        finish(QRectF());
        return;
    }

    // The names matter for scenes only: they decide below who is taken and who is marked. With a
    // shown character, its relationships are asked directly instead.
    QStringList names;
    if (m_character != nullptr)
        names = QStringList { m_character->name() };
    else if (m_scene != nullptr)
        names = m_scene->characterNames();
    const QList<Character *> ofInterest = structure->findCharacters(names);
    const QJsonObject stored = arrangement();

    const QHash<const Character *, int> component = relationshipComponents(structure);
    // Characters without relationships are left out here, as each is a component of its own; they
    // are taken only if the scene names them.
    QSet<int> componentsOfInterest;
    for (const Character *character : ofInterest) {
        if (character->relationshipCount() > 0)
            componentsOfInterest.insert(component.value(character, -1));
    }

    // Nodes, sorted into groups of related characters as they are made;
    // group 0 holds the characters without relationships.
    QList<RelationshipGraphGroup> groups { RelationshipGraphGroup() };
    // Maps component numbers to positions in the group list. The two differ because lone or
    // skipped characters also use up numbers: if two loners hold 0 and 1, a pair with component 2
    // becomes group 1.
    QHash<int, qsizetype> groupOfComponent;
    QList<CharacterRelationshipGraphNode *> nodes;
    QHash<Character *, CharacterRelationshipGraphNode *> nodeOf;
    for (int i = 0; i < structure->characterCount(); ++i) {
        Character *character = structure->characterAt(i);
        if (character == nullptr)
            continue;
        if (m_scene != nullptr) {
            const bool taken = ofInterest.contains(character)
                || (character->relationshipCount() > 0
                    && componentsOfInterest.contains(component.value(character, -1)));
            if (!taken)
                continue;
        }
        // Keeps the shown character and those directly related to it; relations of relations are
        // left out.
        if (m_character != nullptr && character != m_character
            && m_character->findRelationship(character) == nullptr)
            continue;

        auto *node = new CharacterRelationshipGraphNode(this);
        node->setCharacter(character);
        // Each node starts at the origin with the default size. The grid or the layout moves it,
        // and a stored rectangle may later replace both position and size.
        node->setRect(QRectF(QPointF(0, 0), m_nodeSize));
        if (m_scene != nullptr)
            node->setMarked(ofInterest.contains(character));
        nodes.append(node);
        nodeOf.insert(character, node);

        if (character->relationshipCount() == 0) {
            groups.first().nodes.append(node);
            continue;
        }
        const int id = component.value(character, -1);
        qsizetype group = groupOfComponent.value(id, -1);
        if (group < 0) {
            group = groups.size();
            groupOfComponent.insert(id, group);
            groups.append(RelationshipGraphGroup());
        }
        groups[group].nodes.append(node);
    }

    // The unrelated characters in a grid, 1.5 node sizes between centres.
    {
        const QList<CharacterRelationshipGraphNode *> &grid = groups.first().nodes;
        // The square root rounded down gives a roughly square grid: 10 characters make 3 columns
        // with rows of 3, 3, 3 and 1. At a node size of 100 by 100 the fourth node starts the
        // second row at (0, 150).
        const int columns = qMax(1, int(std::floor(std::sqrt(qreal(grid.size())))));
        QPointF point(0, 0);
        for (qsizetype i = 0; i < grid.size(); ++i) {
            grid.at(i)->move(point);
            point.rx() += 1.5 * m_nodeSize.width();
            if ((i + 1) % columns == 0) {
                point.setX(0);
                point.ry() += 1.5 * m_nodeSize.height();
            }
        }
    }

    // One edge per relationship pair, from the owner of its forward half.
    QList<CharacterRelationshipGraphEdge *> edges;
    for (RelationshipGraphGroup &group : groups) {
        for (CharacterRelationshipGraphNode *node : std::as_const(group.nodes)) {
            Character *character = node->character();
            for (int r = 0; r < character->relationshipCount(); ++r) {
                Relationship *relationship = character->relationshipAt(r);
                // Both halves of a pair appear, one on each character. Taking only the forward one
                // keeps the pair from being drawn twice; the other half supplies the reverse label
                // below.
                if (relationship == nullptr || relationship->direction() != Relationship::OfWith)
                    continue;
                // The other character may not be shown, for instance when a relative of the shown
                // character is related to an outsider; such a relationship gets no edge. A null
                // partner finds no node either, so with() can be used from here on.
                CharacterRelationshipGraphNode *other = nodeOf.value(relationship->with());
                if (other == nullptr)
                    continue;
                auto *edge = new CharacterRelationshipGraphEdge(node, other, this);
                edge->setRelationship(relationship);
                edge->setForwardLabel(relationship->name());
                if (Relationship *back = relationship->with()->findRelationship(character))
                    edge->setReverseLabel(back->name());
                edges.append(edge);
                group.edges.append(edge);
            }
        }
    }

    // Each group of related characters is laid out on its own.
    const QFontMetricsF metrics(QGuiApplication::font());
    // Starts at 1 because group 0 already stands in its grid and has no edges.
    for (qsizetype g = 1; g < groups.size(); ++g) {
        const RelationshipGraphGroup &group = groups.at(g);
        if (group.nodes.isEmpty())
            continue;
        QString longest;
        for (const CharacterRelationshipGraphEdge *edge : group.edges) {
            for (const QString &label : { edge->forwardLabel(), edge->reverseLabel() }) {
                // Longest by number of characters, not by drawn width; the first of equals stays.
                if (label.length() > longest.length())
                    longest = label;
            }
        }
        GraphLayout::Graph graph;
        for (CharacterRelationshipGraphNode *node : group.nodes)
            graph.nodes.append(node);
        for (CharacterRelationshipGraphEdge *edge : group.edges)
            graph.edges.append(edge);
        GraphLayout::ForceDirectedLayout layout;
        // The limit applies to each group, not to the whole build: three groups at 100 ms may take
        // about 300 ms together.
        layout.maxTime = m_maxTime;
        layout.maxIterations = m_maxIterations;
        // Half the width of the longest label in the application font, so a label 180 wide asks
        // for edges of at least 90. A group without labels gets 0.
        layout.minimumEdgeLength = metrics.horizontalAdvance(longest) / 2;
        layout.layout(graph);
    }

    // Stored rectangles win; then the groups stand side by side.
    QRectF running(m_leftMargin, m_topMargin, 0, 0);
    QList<const RelationshipGraphGroup *> placedGroups;
    // Group 0 is empty when everyone has a relationship. Leaving empty groups out avoids a gap for
    // nothing and lets the last group be recognised below.
    for (const RelationshipGraphGroup &group : std::as_const(groups)) {
        if (!group.nodes.isEmpty())
            placedGroups.append(&group);
    }
    for (qsizetype g = 0; g < placedGroups.size(); ++g) {
        const RelationshipGraphGroup &group = *placedGroups.at(g);
        QRectF bounds;
        for (CharacterRelationshipGraphNode *node : group.nodes) {
            const QJsonObject item = stored.value(node->character()->name()).toObject();
            const QRectF rect(item.value(QStringLiteral("x")).toDouble(),
                item.value(QStringLiteral("y")).toDouble(),
                item.value(QStringLiteral("width")).toDouble(),
                item.value(QStringLiteral("height")).toDouble());
            // A character without an entry yields a rectangle of size 0 by 0, which is not valid,
            // so its node keeps the computed position.
            if (rect.isValid()) {
                node->setRect(rect);
                node->setPlaced(true);
            }
            bounds |= node->rect();
        }
        // Brings the group's top left corner to the top right of the area used so far. With that
        // at (300, 0) and the group starting at (-50, -20), the offset is (350, 20). Nodes with a
        // stored rectangle are not shifted.
        const QPointF offset = running.topRight() - bounds.topLeft();
        for (CharacterRelationshipGraphNode *node : group.nodes) {
            if (!node->isPlaced())
                node->setRect(node->rect().translated(offset));
        }
        running |= bounds.translated(offset);
        // A gap of 100 follows each group but the last, whose right edge is extended by the right
        // margin alone.
        if (g < placedGroups.size() - 1)
            running.setRight(running.right() + 100);
    }

    // These connections last until discardGraph() undoes them at the start of the next build.
    for (CharacterRelationshipGraphNode *node : std::as_const(nodes))
        connect(node->character(), &Character::aboutToDelete, this,
            &CharacterRelationshipGraph::reload);
    for (CharacterRelationshipGraphEdge *edge : std::as_const(edges)) {
        connect(edge->relationship(), &Relationship::aboutToDelete, this,
            &CharacterRelationshipGraph::reload);
        // Paths are evaluated only now, when the nodes have their final rectangles; before the
        // offsets were applied they would have joined outdated positions.
        edge->setPathEnabled(true);
        edge->evaluateEdge();
    }

    // The models are filled last, so views first see nodes and edges that are complete and in
    // place.
    m_nodes.assign(nodes);
    m_edges.assign(edges);

    running.setRight(running.right() + m_rightMargin);
    running.setBottom(running.bottom() + m_bottomMargin);
    finish(running);
}
