#pragma once

#include "core/qobjectproperty.h"
#include "model/structure/graphlayout.h"

#include <QObject>
#include <QPainterPath>
#include <QPointF>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class CharacterRelationshipGraphNode;
class Relationship;
Q_MOC_INCLUDE("model/structure/relationship.h")

// One relationship pair of a relationship graph: a curved arrow from the node
// of the relationship's owner to the node of the other character, labelled
// with both halves' names. The curve is computed on the thread pool; a newer
// request cancels an older one.
class CharacterRelationshipGraphEdge : public QObject, public GraphLayout::AbstractEdge
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    CharacterRelationshipGraphEdge(CharacterRelationshipGraphNode *from,
        CharacterRelationshipGraphNode *to, QObject *parent = nullptr);
    ~CharacterRelationshipGraphEdge() override;

    Q_PROPERTY(Relationship *relationship READ relationship NOTIFY relationshipChanged RESET
            resetRelationship)
    Relationship *relationship() const { return m_relationship; }
    void setRelationship(Relationship *value);
    void resetRelationship();

    Q_PROPERTY(QString forwardLabel READ forwardLabel NOTIFY forwardLabelChanged)
    QString forwardLabel() const { return m_forwardLabel; }
    void setForwardLabel(const QString &value);

    Q_PROPERTY(QString reverseLabel READ reverseLabel NOTIFY reverseLabelChanged)
    QString reverseLabel() const { return m_reverseLabel; }
    void setReverseLabel(const QString &value);

    Q_PROPERTY(QPainterPath path READ path NOTIFY pathChanged)
    QPainterPath path() const { return m_path; }

    Q_PROPERTY(QString pathString READ pathString NOTIFY pathChanged)
    QString pathString() const;

    Q_PROPERTY(QPointF labelPosition READ labelPosition NOTIFY pathChanged)
    QPointF labelPosition() const { return m_labelPosition; }

    Q_PROPERTY(qreal labelAngle READ labelAngle NOTIFY pathChanged)
    qreal labelAngle() const { return 0; }

    // Off until the build has made every edge, so that the many moves of a
    // build start no curve computations.
    void setPathEnabled(bool value) { m_pathEnabled = value; }

    // GraphLayout::AbstractEdge
    GraphLayout::AbstractNode *node1() const override;
    GraphLayout::AbstractNode *node2() const override;
    void evaluateEdge() override;
    QObject *containerObject() override { return this; }
    const QObject *containerObject() const override { return this; }

signals:
    void relationshipChanged();
    void forwardLabelChanged();
    void reverseLabelChanged();
    void pathChanged();

private:
    void setPath(const QPainterPath &path);

    QPointer<CharacterRelationshipGraphNode> m_node1;
    QPointer<CharacterRelationshipGraphNode> m_node2;
    QObjectProperty<Relationship> m_relationship { this, "relationship" };
    QString m_forwardLabel;
    QString m_reverseLabel;
    QPainterPath m_path;
    QPointF m_labelPosition;
    bool m_pathEnabled = false;
};
