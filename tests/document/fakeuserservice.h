#pragma once

#include "../fakewebservice.h"

#include <QJsonArray>
#include <QStringList>

// The web service's "user/check" call on the shared loopback fake: answers with the record of
// the first known address asked for, an "error" object when none is known, or HTTP 500 while
// failing is set. While holding is set, requests wait until release().
class FakeUserService : public FakeWebService
{
public:
    FakeUserService()
    {
        handler = [this](const Request &request) { return check(request.json()); };
    }

    QString baseUrl() const { return address() + QStringLiteral("/api"); }

    void addUser(const QString &email, const QString &firstName, const QString &lastName)
    {
        m_users.insert(email,
            QJsonObject {
                { "email", email }, { "firstName", firstName }, { "lastName", lastName } });
    }

    bool failing = false;

private:
    Reply check(const QJsonObject &body) const
    {
        if (failing)
            return Reply { 500, QByteArray() };
        QStringList asked;
        if (body.contains("email"))
            asked.append(body.value("email").toString());
        const QJsonArray emails = body.value("emails").toArray();
        for (const QJsonValue &email : emails)
            asked.append(email.toString());
        QJsonObject reply;
        for (const QString &email : std::as_const(asked)) {
            if (m_users.contains(email)) {
                reply.insert("data", m_users.value(email));
                break;
            }
        }
        if (reply.isEmpty())
            reply.insert("error", QJsonObject { { "code", "E_UNKNOWN_USER" } });
        return Reply::json(reply);
    }

    QHash<QString, QJsonObject> m_users;
};
