/*
 * Holds the addresses of a user check and shapes the request's JSON by the same count that type()
 * uses to choose GET or POST, so the two must change together.
 */
#include "app/usercheckrestapicall.h"

#include <QJsonArray>

UserCheckRestApiCall::UserCheckRestApiCall(QObject *parent)
    : RestApiCall(parent)
{
}

UserCheckRestApiCall::~UserCheckRestApiCall() = default;

void UserCheckRestApiCall::setEmails(const QStringList &value)
{
    if (m_emails == value)
        return;
    m_emails = value;
    emit emailsChanged();
}

QJsonObject UserCheckRestApiCall::data() const
{
    // An empty list is not one address either, so it yields an empty "emails" array.
    if (m_emails.size() == 1)
        return QJsonObject { { QStringLiteral("email"), m_emails.constFirst() } };
    return QJsonObject { { QStringLiteral("emails"), QJsonArray::fromStringList(m_emails) } };
}

#include "moc_usercheckrestapicall.cpp"
