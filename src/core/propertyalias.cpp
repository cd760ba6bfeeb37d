/*
 * Forwards reads and writes to a named property of another object and relays its notify signal. A
 * change of the source or of the name drops the old connection and lets bind() connect the new
 * pair. No value is stored here: each read or write looks the property up by name.
 */
#include "core/propertyalias.h"

#include <QMetaMethod>
#include <QMetaProperty>

PropertyAlias::PropertyAlias(QObject *parent)
    : QObject(parent)
{
}

PropertyAlias::~PropertyAlias() = default;

void PropertyAlias::setSourceObject(QObject *value)
{
    // A destroyed source is written back as null after the pointer has already been cleared.
    if (m_sourceObject.data() == value && (value != nullptr || !m_hasSource))
        return;
    disconnect(m_connection);
    m_sourceObject = value;
    m_hasSource = value != nullptr;
    bind();
    emit sourceObjectChanged();
    // Emitted even when bind() connected nothing, as value() now reads from elsewhere.
    emit valueChanged();
}

void PropertyAlias::setSourceProperty(const QByteArray &value)
{
    if (m_sourceProperty == value)
        return;
    disconnect(m_connection);
    m_sourceProperty = value;
    bind();
    emit sourcePropertyChanged();
    emit valueChanged();
}

void PropertyAlias::bind()
{
    QObject *source = m_sourceObject;
    if (source == nullptr || m_sourceProperty.isEmpty())
        return;
    const QMetaObject *metaObject = source->metaObject();
    const int index = metaObject->indexOfProperty(m_sourceProperty.constData());
    // A name the class does not declare has no signal to relay, though value() can still read it
    // as a dynamic property.
    if (index < 0)
        return;
    const QMetaProperty property = metaObject->property(index);
    if (!property.hasNotifySignal())
        return;
    // valueChanged() takes no arguments, so those of the notify signal are dropped.
    m_connection = connect(source, property.notifySignal(), this,
        QMetaMethod::fromSignal(&PropertyAlias::valueChanged));
}

QVariant PropertyAlias::value() const
{
    QObject *source = m_sourceObject;
    if (source == nullptr || m_sourceProperty.isEmpty())
        return QVariant();
    return source->property(m_sourceProperty.constData());
}

void PropertyAlias::setValue(const QVariant &value)
{
    QObject *source = m_sourceObject;
    if (source == nullptr || m_sourceProperty.isEmpty())
        return;
    // Emits nothing itself: valueChanged() follows only if the source notifies.
    source->setProperty(m_sourceProperty.constData(), value);
}

#include "moc_propertyalias.cpp"
