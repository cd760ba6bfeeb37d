#pragma once

#include "core/execlatertimer.h"
#include "core/qobjectproperty.h"
#include "items/abstractshapeitem.h"

#include <QPainterPath>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

class BoundingBoxEvaluator;
class Scene;
class StructureElement;
Q_MOC_INCLUDE("items/boundingboxevaluator.h")
Q_MOC_INCLUDE("model/structure/structureelement.h")

// The arrow on the structure canvas from one index card to the next, with a
// label point along it. Its path is a straight centre-to-centre segment or a
// curved arrow computed, and measured, off the GUI thread; any number of card
// moves in one event-loop turn make one path update, and a newer curve request
// makes the older one's result be dropped. A path that two cards moving
// together only shifted moves the item without painting it again. Its colour
// is the cards' scene colours mixed, darkened when light, shown for the colour
// scheme in force.
class StructureElementConnector : public AbstractShapeItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit StructureElementConnector(QQuickItem *parent = nullptr);
    ~StructureElementConnector() override;

    enum LineType { StraightLine = 0, CurvedLine = 1 };
    Q_ENUM(LineType)

    // Applies at the next path update.
    Q_PROPERTY(LineType lineType READ lineType WRITE setLineType NOTIFY lineTypeChanged)
    void setLineType(LineType value);
    LineType lineType() const { return m_lineType; }

    // Clears itself when the card is destroyed.
    Q_PROPERTY(StructureElement *fromElement READ fromElement WRITE setFromElement RESET
            resetFromElement NOTIFY fromElementChanged)
    void setFromElement(StructureElement *value);
    StructureElement *fromElement() const { return m_fromElement; }
    void resetFromElement();

    Q_PROPERTY(StructureElement *toElement READ toElement WRITE setToElement RESET resetToElement
            NOTIFY toElementChanged)
    void setToElement(StructureElement *value);
    StructureElement *toElement() const { return m_toElement; }
    void resetToElement();

    // Distance wanted between the arrow's midpoint and the label.
    Q_PROPERTY(qreal arrowAndLabelSpacing READ arrowAndLabelSpacing WRITE setArrowAndLabelSpacing
            NOTIFY arrowAndLabelSpacingChanged)
    void setArrowAndLabelSpacing(qreal value);
    qreal arrowAndLabelSpacing() const { return m_arrowAndLabelSpacing; }

    // The midpoint of the painted path, in the parent's coordinates like the path.
    Q_PROPERTY(QPointF arrowPosition READ arrowPosition NOTIFY arrowPositionChanged)
    QPointF arrowPosition() const { return m_arrowPosition; }

    // Where the label should be centred, in the parent's coordinates.
    Q_PROPERTY(QPointF suggestedLabelPosition READ suggestedLabelPosition NOTIFY
            suggestedLabelPositionChanged)
    QPointF suggestedLabelPosition() const { return m_suggestedLabelPosition; }

    // Both cards set and not in one stack.
    Q_PROPERTY(bool canBeVisible READ canBeVisible NOTIFY canBeVisibleChanged)
    bool canBeVisible() const;

    // The part of the canvas in view, in the parent's coordinates. The item is visible
    // while it can be and its content meets this rectangle; an empty one hides it.
    Q_PROPERTY(QRectF viewportRect READ viewportRect WRITE setViewportRect NOTIFY
            viewportRectChanged)
    void setViewportRect(const QRectF &value);
    QRectF viewportRect() const { return m_viewportRect; }

    // When set, its viewport rectangle is the one in view, in place of viewportRect: a pan
    // or zoom step then reaches every connector through one call each, not a binding each.
    Q_PROPERTY(BoundingBoxEvaluator *viewportSource READ viewportSource WRITE setViewportSource
            NOTIFY viewportSourceChanged)
    void setViewportSource(BoundingBoxEvaluator *value);
    BoundingBoxEvaluator *viewportSource() const;

    // Whether rect meets the two cards' area; true for an invalid rect, false
    // while a card is missing.
    Q_INVOKABLE bool intersects(const QRectF &rect) const;

    // A cubic arrow from one box to the other, leaving and entering near the
    // facing edges, with an arrow head of the given size at its end. Falls
    // back to a straight centre-to-centre segment when the curve script
    // fails. Safe on any thread.
    static QPainterPath curvedArrowPath(
        const QRectF &from, const QRectF &to, qreal arrowSize, bool closedArrowHead);

    QPainterPath shape() const override { return m_path; }

signals:
    void lineTypeChanged();
    void fromElementChanged();
    void toElementChanged();
    void arrowAndLabelSpacingChanged();
    void arrowPositionChanged();
    void suggestedLabelPositionChanged();
    void canBeVisibleChanged();
    void viewportRectChanged();
    void viewportSourceChanged();

protected:
    void timerEvent(QTimerEvent *event) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    // Where along a path its arrow and its label go, for a given spacing. Measuring a curve
    // takes longer than making it, so a curve comes measured from the worker.
    struct Measure
    {
        QPainterPath path;
        qreal spacing = 0;
        qreal length = 0;
        QPointF arrow;
        QPointF label;
    };
    static Measure measure(const QPainterPath &path, qreal spacing);

    QList<QMetaObject::Connection> connectElement(StructureElement *element);
    void disconnectElement(QList<QMetaObject::Connection> &connections);
    void updateLater();
    void updatePath();
    void pickElementColor();
    void computeArrowAndLabelPositions();
    void updateVisibility();

    QPainterPath m_path;
    LineType m_lineType = StraightLine;
    QPointF m_arrowPosition;
    qreal m_arrowAndLabelSpacing = 30;
    ExecLaterTimer m_updateTimer { QStringLiteral("StructureElementConnector.m_updateTimer") };
    QObjectProperty<StructureElement> m_toElement { this, "toElement" };
    QObjectProperty<StructureElement> m_fromElement { this, "fromElement" };
    QList<QMetaObject::Connection> m_toConnections;
    QList<QMetaObject::Connection> m_fromConnections;
    QPointF m_suggestedLabelPosition;
    Measure m_measure;
    QRectF m_viewportRect;
    QPointer<BoundingBoxEvaluator> m_viewportSource;
    QMetaObject::Connection m_viewportConnection;
};
