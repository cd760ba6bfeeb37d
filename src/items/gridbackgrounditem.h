#pragma once

#include <QColor>
#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// The border of a GridBackground, used as its grouped property "border".
class GridBackgroundItemBorder : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(qreal width READ width WRITE setWidth NOTIFY widthChanged)

public:
    explicit GridBackgroundItemBorder(QObject *parent = nullptr);
    ~GridBackgroundItemBorder() override;

    QColor color() const { return m_color; }
    void setColor(const QColor &value);

    // Clamped to [0, 10].
    qreal width() const { return m_width; }
    void setWidth(qreal value);

signals:
    void colorChanged();
    void widthChanged();

private:
    QColor m_color = QColor(QStringLiteral("blue"));
    qreal m_width = 2;
};

// Fills its rectangle with a background colour and draws a square grid of
// minor and major lines and a border, as scene-graph lines. The lines start
// at one tick distance from the origin; every majorTickStride-th is major.
// A tickDistance that is not a positive finite number draws no lines, and
// each direction has at most maximumLineCount() lines. The software renderer
// draws no such lines, so under it the item builds no nodes at all.
class GridBackgroundItem : public QQuickItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(GridBackground)
    Q_PROPERTY(qreal tickDistance READ tickDistance WRITE setTickDistance NOTIFY
                       tickDistanceChanged)
    Q_PROPERTY(int majorTickStride READ majorTickStride WRITE setMajorTickStride NOTIFY
                       majorTickStrideChanged)
    Q_PROPERTY(qreal minorTickLineWidth READ minorTickLineWidth WRITE setMinorTickLineWidth
                       NOTIFY minorTickLineWidthChanged)
    Q_PROPERTY(qreal majorTickLineWidth READ majorTickLineWidth WRITE setMajorTickLineWidth
                       NOTIFY majorTickLineWidthChanged)
    Q_PROPERTY(QColor minorTickColor READ minorTickColor WRITE setMinorTickColor NOTIFY
                       minorTickColorChanged)
    Q_PROPERTY(QColor majorTickColor READ majorTickColor WRITE setMajorTickColor NOTIFY
                       majorTickColorChanged)
    Q_PROPERTY(qreal tickColorOpacity READ tickColorOpacity WRITE setTickColorOpacity NOTIFY
                       tickColorOpacityChanged)
    Q_PROPERTY(bool gridIsVisible READ isGridVisible WRITE setGridVisible NOTIFY
                       gridIsVisibleChanged)
    Q_PROPERTY(GridBackgroundItemBorder *border READ border CONSTANT)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY
                       backgroundColorChanged)

public:
    explicit GridBackgroundItem(QQuickItem *parent = nullptr);
    ~GridBackgroundItem() override;

    static constexpr int maximumLineCount() { return 100000; }

    qreal tickDistance() const { return m_tickDistance; }
    void setTickDistance(qreal value);

    int majorTickStride() const { return m_majorTickStride; }
    void setMajorTickStride(int value);

    qreal minorTickLineWidth() const { return m_minorTickLineWidth; }
    void setMinorTickLineWidth(qreal value);

    qreal majorTickLineWidth() const { return m_majorTickLineWidth; }
    void setMajorTickLineWidth(qreal value);

    QColor minorTickColor() const { return m_minorTickColor; }
    void setMinorTickColor(const QColor &value);

    QColor majorTickColor() const { return m_majorTickColor; }
    void setMajorTickColor(const QColor &value);

    // Clamped to [0, 1].
    qreal tickColorOpacity() const { return m_tickColorOpacity; }
    void setTickColorOpacity(qreal value);

    bool isGridVisible() const { return m_gridIsVisible; }
    void setGridVisible(bool value);

    GridBackgroundItemBorder *border() const { return m_border; }

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &value);

signals:
    void tickDistanceChanged();
    void majorTickStrideChanged();
    void minorTickLineWidthChanged();
    void majorTickLineWidthChanged();
    void minorTickColorChanged();
    void majorTickColorChanged();
    void tickColorOpacityChanged();
    void gridIsVisibleChanged();
    void backgroundColorChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;

private:
    qreal m_tickDistance = 10;
    int m_majorTickStride = 10;
    qreal m_minorTickLineWidth = 1;
    qreal m_majorTickLineWidth = 2;
    QColor m_minorTickColor = QColor(QStringLiteral("lightsteelblue"));
    QColor m_majorTickColor = QColor(QStringLiteral("blue"));
    qreal m_tickColorOpacity = 1;
    bool m_gridIsVisible = true;
    GridBackgroundItemBorder *m_border = nullptr;
    QColor m_backgroundColor = Qt::transparent;
};
