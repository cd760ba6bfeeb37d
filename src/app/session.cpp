/*
 * Routes writes through set(), which updates the map first and then emits from the instances that
 * the constructor has listed and the destructor has not yet removed.
 */
#include "app/session.h"

#include <QList>
#include <QMap>

namespace {

QMap<QString, QVariant> &sessionValues()
{
    static QMap<QString, QVariant> values;
    return values;
}

QList<Session *> &sessionInstances()
{
    static QList<Session *> instances;
    return instances;
}

} // namespace

Session::Session(QObject *parent)
    : QObject(parent)
{
    sessionInstances().append(this);
}

Session::~Session()
{
    sessionInstances().removeOne(this);
}

void Session::set(const QString &name, const QVariant &value)
{
    QMap<QString, QVariant> &values = sessionValues();
    // An unknown name reads as an invalid QVariant, so unsetting a name that is not stored ends
    // here without a signal.
    if (values.value(name) == value)
        return;
    if (value.isValid())
        values.insert(name, value);
    else
        values.remove(name);

    const QList<Session *> instances = sessionInstances();
    for (Session *session : instances)
        emit session->changed(name, value);
}

QVariant Session::get(const QString &name) const
{
    return sessionValues().value(name);
}

void Session::unset(const QString &name)
{
    set(name, QVariant());
}

#include "moc_session.cpp"
