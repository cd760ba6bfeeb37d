#pragma once

#include "app/restapicall.h"

#include <QStringList>

// The "user/check" call: asks the web service for the records of registered users by e-mail
// address. One address is posted as {"email": address}, several as {"emails": [addresses]};
// the response's "data" object is one user record ("email", "firstName", "lastName", ...).
class UserCheckRestApiCall : public RestApiCall
{
    Q_OBJECT

public:
    explicit UserCheckRestApiCall(QObject *parent = nullptr);
    ~UserCheckRestApiCall() override;

    Q_PROPERTY(QStringList emails READ emails WRITE setEmails NOTIFY emailsChanged)
    void setEmails(const QStringList &value);
    QStringList emails() const { return m_emails; }

    QString api() const override;
    QJsonObject data() const override;

signals:
    void emailsChanged();

private:
    QStringList m_emails;
};
