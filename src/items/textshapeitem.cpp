/*
 * Builds the glyph path of a text; a setter given a new value stores it, emits its signal and
 * calls update().
 */
#include "textshapeitem.h"

TextShapeItem::TextShapeItem(QQuickItem *parent) : AbstractShapeItem(parent)
{
    setOutlineColor(QColor(0, 0, 0, 128));
}

TextShapeItem::~TextShapeItem() = default;

void TextShapeItem::setText(const QString &value)
{
    if (m_text == value)
        return;
    m_text = value;
    emit textChanged();
    update();
}

void TextShapeItem::setFont(const QFont &value)
{
    if (m_font == value)
        return;
    m_font = value;
    emit fontChanged();
    update();
}

QPainterPath TextShapeItem::shape() const
{
    QPainterPath path;
    // An empty text gives an empty path.
    if (!m_text.isEmpty())
        path.addText(QPointF(0, 0), m_font, m_text);
    return path;
}
