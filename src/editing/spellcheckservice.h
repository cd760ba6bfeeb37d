#pragma once

#include "model/screenplay/modifiable.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The spell checker of one text. This first form keeps the text and the
// checking options that paragraphs hand it; the checking itself, on its own
// thread pool, joins it with the editor's services.
class SpellCheckService : public QObject, public Modifiable
{
    Q_OBJECT
    QML_ELEMENT

public:
    enum Method { Automatic = 0, OnDemand = 1 };
    Q_ENUM(Method)

    explicit SpellCheckService(QObject *parent = nullptr);
    ~SpellCheckService() override;

    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    void setText(const QString &value);
    QString text() const { return m_text; }

    // Automatic checks after every text change; OnDemand only when asked.
    Q_PROPERTY(Method method READ method WRITE setMethod NOTIFY methodChanged)
    void setMethod(Method value);
    Method method() const { return m_method; }

    // Whether checks run on the service's thread pool instead of the caller's thread.
    Q_PROPERTY(
        bool asynchronous READ isAsynchronous WRITE setAsynchronous NOTIFY asynchronousChanged)
    void setAsynchronous(bool value);
    bool isAsynchronous() const { return m_asynchronous; }

signals:
    void textChanged();
    void methodChanged();
    void asynchronousChanged();

private:
    QString m_text;
    Method m_method = OnDemand;
    bool m_asynchronous = true;
};
