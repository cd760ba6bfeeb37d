#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// A vertical cursor line down the middle of the item, with a filled triangle
// at each end pointing inwards when the item is at least twice as high as wide.
class TimelineCursorItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(qreal lineWidth READ lineWidth WRITE setLineWidth NOTIFY lineWidthChanged)

public:
    explicit TimelineCursorItem(QQuickItem *parent = nullptr);
    ~TimelineCursorItem() override;

    QColor color() const { return m_color; }
    void setColor(const QColor &value);

    qreal lineWidth() const { return m_lineWidth; }
    void setLineWidth(qreal value);

    void paint(QPainter *painter) override;

signals:
    void colorChanged();
    void lineWidthChanged();

private:
    QColor m_color = Qt::black;
    qreal m_lineWidth = 2;
};
