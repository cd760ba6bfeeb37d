/*
 * Ties an object's registry entry to the life and name of its attached ObjectRegister.
 */
#include "utilsobjectregister.h"

#include "utilsobjectregistry.h"

namespace Utils {

ObjectRegister::ObjectRegister(QObject *parent)
    : QObject(parent)
{
}

ObjectRegister::~ObjectRegister()
{
    ObjectRegistry::remove(parent());
}

ObjectRegister *ObjectRegister::qmlAttachedProperties(QObject *object)
{
    return new ObjectRegister(object);
}

void ObjectRegister::setName(const QString &value)
{
    if (m_name == value)
        return;
    // Must precede add(): an attachee already registered as "a0" and renamed to "a0" would clash
    // with itself and become "a00".
    if (!m_name.isEmpty())
        ObjectRegistry::remove(parent());
    m_name = value;
    if (!m_name.isEmpty())
        ObjectRegistry::add(parent(), m_name);
    emit nameChanged();
}

} // namespace Utils

#include "moc_utilsobjectregister.cpp"
