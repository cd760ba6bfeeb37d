/*
 * Keeps the wanted visibility of a text field's placeholder and passes each change on to the
 * placeholder item, which is searched for only while none is known.
 */
#include "core/placeholdervisibility.h"

#include "core/utilsobject.h"

#include <QQuickItem>

PlaceholderVisibility::PlaceholderVisibility(QObject *parent)
    : QObject(parent)
    , m_item(qobject_cast<QQuickItem *>(parent))
{
}

PlaceholderVisibility::~PlaceholderVisibility() = default;

PlaceholderVisibility *PlaceholderVisibility::qmlAttachedProperties(QObject *object)
{
    return new PlaceholderVisibility(object);
}

void PlaceholderVisibility::setVisible(bool value)
{
    if (m_visible == value)
        return;
    m_visible = value;
    // Both are QPointers: a placeholder that has been destroyed reads as null and is searched for
    // again.
    if (m_placeholder.isNull() && !m_item.isNull())
        m_placeholder = qobject_cast<QQuickItem *>(Utils::Object::firstChildByType(
            m_item, QStringLiteral("QQuickPlaceholderText")));
    if (QQuickItem *placeholder = m_placeholder)
        placeholder->setVisible(value);
    emit visibleChanged();
}

#include "moc_placeholdervisibility.cpp"
