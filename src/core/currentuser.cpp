#include "core/currentuser.h"

#include <QCoreApplication>
#include <QPointer>

CurrentUser::CurrentUser(QObject *parent)
    : QObject(parent)
{
}

CurrentUser::~CurrentUser() = default;

CurrentUser *CurrentUser::instance()
{
    static QPointer<CurrentUser> theInstance;
    if (theInstance.isNull())
        theInstance = new CurrentUser(QCoreApplication::instance());
    return theInstance;
}

void CurrentUser::setEmail(const QString &email)
{
    if (m_known && m_email == email)
        return;
    m_known = true;
    m_email = email;
    emit changed();
}

void CurrentUser::clear()
{
    if (!m_known)
        return;
    m_known = false;
    m_email.clear();
    emit changed();
}

#include "moc_currentuser.cpp"
