#pragma once

#include "items/abstractshapeitem.h"

#include <QFont>
#include <QString>

// Draws the glyph outlines of a text in a font, with the text's baseline on
// y = 0 (ascenders at negative y).
class TextShapeItem : public AbstractShapeItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)

public:
    explicit TextShapeItem(QQuickItem *parent = nullptr);
    ~TextShapeItem() override;

    QString text() const { return m_text; }
    void setText(const QString &value);

    QFont font() const { return m_font; }
    void setFont(const QFont &value);

    QPainterPath shape() const override;

signals:
    void textChanged();
    void fontChanged();

private:
    QFont m_font;
    QString m_text;
};
