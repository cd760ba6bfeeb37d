#pragma once

#include "core/execlatertimer.h"
#include "core/qobjectlistmodel.h"
#include "core/qobjectproperty.h"
#include "model/structure/characterrelationshipgraphedge.h"
#include "model/structure/characterrelationshipgraphnode.h"

#include <QJsonObject>
#include <QObject>
#include <QQmlParserStatus>
#include <QRectF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

class Character;
class Scene;
class Structure;
Q_MOC_INCLUDE("model/screenplay/scene.h")
Q_MOC_INCLUDE("model/structure/character.h")
Q_MOC_INCLUDE("model/structure/structure.h")

// The characters of a structure (all, those of one scene with everyone
// related to them, or one character with its relations) as nodes on a canvas
// and their relationship pairs as curved edges. Nodes are laid out by the
// force-directed layout per group of related characters; unrelated ones
// stand in a grid. Positions the user arranged are kept in the shown
// object's "characterRelationshipGraph". Builds are coalesced to one per
// event-loop turn. GUI thread only.
class CharacterRelationshipGraph : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

public:
    explicit CharacterRelationshipGraph(QObject *parent = nullptr);
    ~CharacterRelationshipGraph() override;

    Q_PROPERTY(QAbstractListModel *nodes READ nodes CONSTANT)
    QAbstractListModel *nodes() const;

    Q_PROPERTY(QAbstractListModel *edges READ edges CONSTANT)
    QAbstractListModel *edges() const;

    const QList<CharacterRelationshipGraphNode *> &nodeList() const { return m_nodes.list(); }
    const QList<CharacterRelationshipGraphEdge *> &edgeList() const { return m_edges.list(); }

    Q_PROPERTY(bool empty READ isEmpty NOTIFY emptyChanged)
    bool isEmpty() const { return m_nodes.size() == 0; }

    Q_PROPERTY(QSizeF nodeSize READ nodeSize WRITE setNodeSize NOTIFY nodeSizeChanged)
    void setNodeSize(const QSizeF &value);
    QSizeF nodeSize() const { return m_nodeSize; }

    Q_PROPERTY(Structure *structure READ structure WRITE setStructure RESET resetStructure NOTIFY
            structureChanged)
    void setStructure(Structure *value);
    Structure *structure() const { return m_structure; }
    void resetStructure();

    Q_PROPERTY(Scene *scene READ scene WRITE setScene RESET resetScene NOTIFY sceneChanged)
    void setScene(Scene *value);
    Scene *scene() const { return m_scene; }
    void resetScene();

    Q_PROPERTY(Character *character READ character WRITE setCharacter RESET resetCharacter NOTIFY
            characterChanged)
    void setCharacter(Character *value);
    Character *character() const { return m_character; }
    void resetCharacter();

    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    QString title() const { return m_title; }

    // Milliseconds per layout run, 10 to 5000.
    Q_PROPERTY(int maxTime READ maxTime WRITE setMaxTime NOTIFY maxTimeChanged)
    void setMaxTime(int value);
    int maxTime() const { return m_maxTime; }

    // Layout iterations; 0 or less: no limit.
    Q_PROPERTY(
        int maxIterations READ maxIterations WRITE setMaxIterations NOTIFY maxIterationsChanged)
    void setMaxIterations(int value);
    int maxIterations() const { return m_maxIterations; }

    Q_PROPERTY(QRectF graphBoundingRect READ graphBoundingRect NOTIFY graphBoundingRectChanged)
    QRectF graphBoundingRect() const { return m_graphBoundingRect; }

    Q_PROPERTY(qreal leftMargin READ leftMargin WRITE setLeftMargin NOTIFY leftMarginChanged)
    void setLeftMargin(qreal value);
    qreal leftMargin() const { return m_leftMargin; }

    Q_PROPERTY(qreal topMargin READ topMargin WRITE setTopMargin NOTIFY topMarginChanged)
    void setTopMargin(qreal value);
    qreal topMargin() const { return m_topMargin; }

    Q_PROPERTY(qreal rightMargin READ rightMargin WRITE setRightMargin NOTIFY rightMarginChanged)
    void setRightMargin(qreal value);
    qreal rightMargin() const { return m_rightMargin; }

    Q_PROPERTY(
        qreal bottomMargin READ bottomMargin WRITE setBottomMargin NOTIFY bottomMarginChanged)
    void setBottomMargin(qreal value);
    qreal bottomMargin() const { return m_bottomMargin; }

    // The source changed since the last build.
    Q_PROPERTY(bool dirty READ isDirty NOTIFY dirtyChanged)
    bool isDirty() const { return m_dirty; }

    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)
    bool isBusy() const { return m_busy; }

    Q_INVOKABLE void reload();
    // Forgets the arranged positions and builds afresh.
    Q_INVOKABLE void reset();
    // A new exporter of this graph, a child of it, prepared by the document; null while
    // the program has no such exporter. The exporters live above the model: their layer
    // sets the factory as the program starts.
    Q_INVOKABLE QObject *createExporterObject();
    static void setExporterFactory(QObject *(*factory)(CharacterRelationshipGraph *graph));

    // Stores a node's rectangle in the shown object's arrangement.
    void saveNodeRect(CharacterRelationshipGraphNode *node);

    // QQmlParserStatus
    void classBegin() override;
    void componentComplete() override;

signals:
    void emptyChanged();
    void nodeSizeChanged();
    void structureChanged();
    void sceneChanged();
    void characterChanged();
    void titleChanged();
    void maxTimeChanged();
    void maxIterationsChanged();
    void graphBoundingRectChanged();
    void leftMarginChanged();
    void topMarginChanged();
    void rightMarginChanged();
    void bottomMarginChanged();
    void dirtyChanged();
    void busyChanged();
    void updated();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void scheduleBuild();
    void markDirty();
    void setDirty(bool value);
    void setBusy(bool value);
    void updateTitle();
    void build();
    void discardGraph();
    void setGraphBoundingRect(const QRectF &rect);
    // The object whose "characterRelationshipGraph" holds the arrangement.
    QObject *arrangementTarget() const;
    QJsonObject arrangement() const;

    QObjectProperty<Structure> m_structure { this, "structure" };
    QObjectProperty<Scene> m_scene { this, "scene" };
    QObjectProperty<Character> m_character { this, "character" };
    QList<QMetaObject::Connection> m_structureConnections;
    QList<QMetaObject::Connection> m_sceneConnections;
    QList<QMetaObject::Connection> m_characterConnections;

    QObjectListModel<CharacterRelationshipGraphNode *> m_nodes;
    QObjectListModel<CharacterRelationshipGraphEdge *> m_edges;
    QSizeF m_nodeSize { 100, 100 };
    QString m_title;
    int m_maxTime = 100;
    int m_maxIterations = -1;
    QRectF m_graphBoundingRect { 0, 0, 500, 500 };
    qreal m_leftMargin = 0;
    qreal m_topMargin = 0;
    qreal m_rightMargin = 0;
    qreal m_bottomMargin = 0;
    bool m_dirty = false;
    bool m_busy = false;
    bool m_componentComplete = true;
    ExecLaterTimer m_buildTimer;
};
