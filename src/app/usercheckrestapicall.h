#pragma once

#include "app/restapicall.h"

#include <QStringList>

// The "user/check" call: asks the web service for the record of a registered user by e-mail
// address. One address is sent as a GET with the query item "email"; any other number as a
// POST of {"emails": [addresses]}. The response's "data" object is one user record ("email",
// "firstName", "lastName", ...).
class UserCheckRestApiCall : public RestApiCall
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit UserCheckRestApiCall(QObject *parent = nullptr);
    ~UserCheckRestApiCall() override;

    Q_PROPERTY(QStringList emails READ emails WRITE setEmails NOTIFY emailsChanged)
    void setEmails(const QStringList &value);
    QStringList emails() const { return m_emails; }

    Type type() const override { return m_emails.size() == 1 ? GET : POST; }
    QString api() const override { return QStringLiteral("user/check"); }
    QJsonObject data() const override;

signals:
    void emailsChanged();

private:
    QStringList m_emails;
};
