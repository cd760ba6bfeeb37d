#pragma once

#include "../fakewebservice.h"

#include <QJsonArray>
#include <QStringList>

// The web service's "user/check" call on the shared loopback fake: answers with a response
// carrying the record of the first known address asked for, an error when none is known, or
// HTTP 500 while failing is set. While holding is set, requests wait until release().
class FakeUserService : public FakeWebService
{
public:
    FakeUserService()
    {
        handler = [this](const Request &request) { return check(asked(request)); };
    }

    QString baseUrl() const { return address() + QStringLiteral("/api"); }

    void addUser(const QString &email, const QString &firstName, const QString &lastName)
    {
        m_users.insert(email,
            QJsonObject {
                { "email", email }, { "firstName", firstName }, { "lastName", lastName } });
    }

    bool failing = false;

    // What a request asked for: {"email": address} from a GET's query, else the POST's body.
    static QJsonObject asked(const Request &request)
    {
        if (request.method == "GET")
            return QJsonObject { { "email",
                request.query.queryItemValue("email", QUrl::FullyDecoded) } };
        return request.json();
    }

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
        for (const QString &email : std::as_const(asked)) {
            if (m_users.contains(email))
                return Reply::json(QJsonObject { { "response",
                    QJsonObject {
                        { "code", "OK" }, { "text", "" }, { "data", m_users.value(email) } } } });
        }
        return Reply::json(QJsonObject { { "error",
            QJsonObject { { "code", "E_UNKNOWN_USER" }, { "text", "Unknown user." } } } });
    }

    QHash<QString, QJsonObject> m_users;
};
