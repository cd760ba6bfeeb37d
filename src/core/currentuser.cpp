/*
 * Holds one signed-in state, a flag plus an address, and emits a single signal when either
 * changes. Free text goes through addressIn() first, which decides between signing in and signing
 * out. Both fields are updated before the signal, so listeners read a consistent pair.
 */
#include "core/currentuser.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

CurrentUser::CurrentUser(QObject *parent)
    : QObject(parent)
{
}

CurrentUser::~CurrentUser() = default;

CurrentUser *CurrentUser::instance()
{
    // The application object deletes its child, and the QPointer then turns null instead of
    // dangling; a later call creates a fresh instance.
    static QPointer<CurrentUser> theInstance;
    if (theInstance.isNull())
        theInstance = new CurrentUser(QCoreApplication::instance());
    return theInstance;
}

void CurrentUser::setEmail(const QString &email)
{
    // The flag is compared as well, so signing in with an empty address still counts as a change
    // from nobody.
    if (m_known && m_email == email)
        return;
    m_known = true;
    m_email = email;
    emit changed();
}

void CurrentUser::setEmailFrom(const QString &text)
{
    const QString address = addressIn(text);
    // Text without a usable address signs out rather than leaving the previous person in place.
    if (address.isEmpty())
        clear();
    else
        setEmail(address);
}

QString CurrentUser::addressIn(const QString &text)
{
    const QString address = text.trimmed();
    // The last at sign divides the parts, since a quoted local part may contain others. A result
    // of -1 means there is none, 0 that nothing precedes it.
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    if (at <= 0)
        return QString();
    const QStringView local = QStringView(address).left(at);
    const QStringView domain = QStringView(address).mid(at + 1);
    const auto hasBlank = [](QStringView part) {
        return std::any_of(part.begin(), part.end(), [](QChar c) { return c.isSpace(); });
    };
    const bool quoted = local.size() > 2 && local.startsWith(u'"') && local.endsWith(u'"');
    if (!quoted && (hasBlank(local) || local.contains(u'@')))
        return QString();
    // The first dot must have something before it: "a.b" gives 1 and passes, ".b" gives 0 and
    // "host" gives -1, and both are refused.
    const qsizetype dot = domain.indexOf(u'.');
    if (hasBlank(domain) || dot <= 0 || domain.endsWith(u'.'))
        return QString();
    return address;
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
