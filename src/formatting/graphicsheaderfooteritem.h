#pragma once

#include "formatting/headerfooter.h"

#include <QGraphicsItem>
#include <QMap>
#include <QSharedPointer>

// A graphics item that paints a header or footer line in its rectangle, as on page 1 of 1.
// Owns the HeaderFooter when it has no QObject parent.
class GraphicsHeaderFooterItem : public QGraphicsItem
{
public:
    using FieldValues = QMap<HeaderFooter::Field, QString>;

    GraphicsHeaderFooterItem(HeaderFooter *headerFooter,
        const QSharedPointer<FieldValues> &fieldValues, QGraphicsItem *parent = nullptr);
    ~GraphicsHeaderFooterItem() override;

    HeaderFooter *headerFooter() const { return m_headerFooter; }

    void setRect(const QRectF &rect);
    QRectF rect() const { return m_rect; }

    QRectF boundingRect() const override { return m_rect; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    HeaderFooter *m_headerFooter = nullptr;
    QSharedPointer<FieldValues> m_fieldValues;
    QRectF m_rect;
};
