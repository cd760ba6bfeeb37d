#pragma once

#include <QObject>
#include <QString>

// Who is using the program: the e-mail address the application holds for the signed-in
// person, or nobody. The process-wide instance is what the document asks by default; whoever
// signs a person in or out sets it, and tests may hand the document an object of their own.
// GUI thread only.
class CurrentUser : public QObject
{
    Q_OBJECT

public:
    explicit CurrentUser(QObject *parent = nullptr);
    ~CurrentUser() override;

    // Created on first call as a child of the application object.
    static CurrentUser *instance();

    // True while somebody is signed in (the address may still be empty).
    Q_PROPERTY(bool known READ isKnown NOTIFY changed)
    bool isKnown() const { return m_known; }

    // Kept exactly as given; empty when nobody is signed in.
    Q_PROPERTY(QString email READ email NOTIFY changed)
    QString email() const { return m_email; }

    // Signs a person in under the given address.
    void setEmail(const QString &email);
    // Signs in under the address in text when there is one, else signs out.
    void setEmailFrom(const QString &text);
    // Nobody is signed in any more.
    void clear();

    // The address in text, trimmed, or empty when text is none: a local part, one at sign
    // outside quotes, and a domain with a dot inside it, without white space outside quotes.
    // Only an obviously malformed address is refused; the address is taken on trust.
    static QString addressIn(const QString &text);

signals:
    void changed();

private:
    bool m_known = false;
    QString m_email;
};
