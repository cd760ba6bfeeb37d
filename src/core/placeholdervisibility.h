#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

// Attached to a text field: shows or hides the field's placeholder text. The placeholder is
// looked for among the field's descendants when visible changes, until it is found.
class PlaceholderVisibility : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Use as attached property.")
    QML_ATTACHED(PlaceholderVisibility)

public:
    explicit PlaceholderVisibility(QObject *parent = nullptr);
    ~PlaceholderVisibility() override;

    static PlaceholderVisibility *qmlAttachedProperties(QObject *object);

    Q_PROPERTY(bool visible READ isVisible WRITE setVisible NOTIFY visibleChanged)
    void setVisible(bool value);
    bool isVisible() const { return m_visible; }

signals:
    void visibleChanged();

private:
    bool m_visible = true;
    QPointer<QQuickItem> m_item;
    QPointer<QQuickItem> m_placeholder;
};
