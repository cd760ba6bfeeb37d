/*
 * Offers the move, line, curve, arc and close steps to QML under short names such as MoveTo, each
 * a small object with its parameters as bindable properties. An element appended to a PainterPath
 * is watched through its updated() signal and asked to draw through apply() at the next build. No
 * element stores its starting point, because that is wherever the previous step ended; reordering
 * the list therefore changes the shape.
 */
#pragma once

#include "items/abstractpathelement.h"

#include <QPointF>
#include <QRectF>

// The path elements QML declares inside a PainterPath. Doubles change by Qt's
// fuzzy comparison, points and rectangles by fuzzy equality per coordinate.

class MoveToElement : public AbstractPathElement
{
    Q_OBJECT
    QML_NAMED_ELEMENT(MoveTo)
    Q_PROPERTY(qreal x READ x WRITE setX NOTIFY xChanged)
    Q_PROPERTY(qreal y READ y WRITE setY NOTIFY yChanged)

public:
    explicit MoveToElement(QObject *parent = nullptr);
    ~MoveToElement() override;

    qreal x() const { return m_x; }
    // Setting x and then y announces two changes, yet costs a single build if the path is not
    // asked for in between.
    void setX(qreal value);

    qreal y() const { return m_y; }
    void setY(qreal value);

    // Adds to the path built so far, in place. PainterPath skips the call for a disabled element,
    // so the next step then continues from the one before.
    void apply(QPainterPath &path) override;

signals:
    void xChanged();
    void yChanged();

private:
    qreal m_x = 0;
    qreal m_y = 0;
};

// Derives from MoveToElement to share x and y with their setters and signals. A cast to
// MoveToElement therefore also succeeds for a LineTo; code that tells them apart must test for
// this type first.
class LineToElement : public MoveToElement
{
    Q_OBJECT
    QML_NAMED_ELEMENT(LineTo)

public:
    explicit LineToElement(QObject *parent = nullptr);
    ~LineToElement() override;

    // Must not call the base version: that would move to (x, y) first and leave a line of no
    // length.
    void apply(QPainterPath &path) override;
};

// A cubic Bézier curve from the current position to endPoint. The control points bend it, and it
// generally does not pass through them.
class CubicToElement : public AbstractPathElement
{
    Q_OBJECT
    QML_NAMED_ELEMENT(CubicTo)
    Q_PROPERTY(QPointF controlPoint1 READ controlPoint1 WRITE setControlPoint1 NOTIFY
                       controlPoint1Changed)
    Q_PROPERTY(QPointF controlPoint2 READ controlPoint2 WRITE setControlPoint2 NOTIFY
                       controlPoint2Changed)
    Q_PROPERTY(QPointF endPoint READ endPoint WRITE setEndPoint NOTIFY endPointChanged)

public:
    explicit CubicToElement(QObject *parent = nullptr);
    ~CubicToElement() override;

    QPointF controlPoint1() const { return m_controlPoint1; }
    void setControlPoint1(const QPointF &value);

    QPointF controlPoint2() const { return m_controlPoint2; }
    void setControlPoint2(const QPointF &value);

    QPointF endPoint() const { return m_endPoint; }
    void setEndPoint(const QPointF &value);

    void apply(QPainterPath &path) override;

signals:
    void controlPoint1Changed();
    void controlPoint2Changed();
    void endPointChanged();

private:
    // All three start at (0, 0), so a control point left unset pulls the curve towards the origin.
    QPointF m_controlPoint1;
    QPointF m_controlPoint2;
    QPointF m_endPoint;
};

// A Bézier curve with a single control point. From (0, 0) with control point (50, 100) and end
// point (100, 0), its middle lies at (50, 50), half way to the control point.
class QuadToElement : public AbstractPathElement
{
    Q_OBJECT
    QML_NAMED_ELEMENT(QuadTo)
    Q_PROPERTY(QPointF controlPoint READ controlPoint WRITE setControlPoint NOTIFY
                       controlPointChanged)
    Q_PROPERTY(QPointF endPoint READ endPoint WRITE setEndPoint NOTIFY endPointChanged)

public:
    explicit QuadToElement(QObject *parent = nullptr);
    ~QuadToElement() override;

    QPointF controlPoint() const { return m_controlPoint; }
    void setControlPoint(const QPointF &value);

    QPointF endPoint() const { return m_endPoint; }
    void setEndPoint(const QPointF &value);

    void apply(QPainterPath &path) override;

signals:
    void controlPointChanged();
    void endPointChanged();

private:
    QPointF m_controlPoint;
    QPointF m_endPoint;
};

// Angles in degrees, Qt's conventions (counter-clockwise, 0 at three o'clock).
class ArcToElement : public AbstractPathElement
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ArcTo)
    Q_PROPERTY(QRectF rectangle READ rectangle WRITE setRectangle NOTIFY rectangleChanged)
    Q_PROPERTY(qreal startAngle READ startAngle WRITE setStartAngle NOTIFY startAngleChanged)
    Q_PROPERTY(qreal sweepLength READ sweepLength WRITE setSweepLength NOTIFY sweepLengthChanged)

public:
    explicit ArcToElement(QObject *parent = nullptr);
    ~ArcToElement() override;

    QRectF rectangle() const { return m_rectangle; }
    // The rectangle bounds the whole ellipse the arc is cut from, not just the part drawn.
    void setRectangle(const QRectF &value);

    qreal startAngle() const { return m_startAngle; }
    void setStartAngle(qreal value);

    qreal sweepLength() const { return m_sweepLength; }
    // The sign gives the direction: a negative sweep runs clockwise.
    void setSweepLength(qreal value);

    void apply(QPainterPath &path) override;

signals:
    void rectangleChanged();
    void startAngleChanged();
    void sweepLengthChanged();

private:
    // The defaults describe a full circle of radius 50 around (50, 50), beginning and ending at
    // (100, 50).
    QRectF m_rectangle = QRectF(0, 0, 100, 100);
    qreal m_startAngle = 0;
    qreal m_sweepLength = 360;
};

// Has no parameters of its own: the enabled elements before it decide which point it closes to.
class CloseSubpathElement : public AbstractPathElement
{
    Q_OBJECT
    QML_NAMED_ELEMENT(CloseSubpath)

public:
    explicit CloseSubpathElement(QObject *parent = nullptr);
    ~CloseSubpathElement() override;

    void apply(QPainterPath &path) override;
};
