/*
 * Splits a listing call into a shared part, which fixes the request type, builds the path and
 * keeps the result, and small subclasses that each supply just their last path segment. Another
 * listing needs only a subclass with its own endpoint().
 */
#pragma once

#include "app/restapicall.h"

#include <QJsonArray>
#include <QUrl>

// The online library's listing calls, "vellaryn/" + endpoint(): a GET whose response data
// holds the records ("records") and the address that relative record paths start from
// ("baseUrl").
class AbstractVellarynRestApiCall : public RestApiCall
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Base class of the library calls")

public:
    explicit AbstractVellarynRestApiCall(QObject *parent = nullptr);
    ~AbstractVellarynRestApiCall() override;

    Type type() const override { return GET; }
    // For the forms call this gives "vellaryn/forms". It relies on the subclass's endpoint(), so
    // it must not be called from this class's constructor or destructor, where that override is
    // not in effect.
    QString api() const override { return QStringLiteral("vellaryn/") + endpoint(); }
    virtual QString endpoint() const = 0;

    Q_PROPERTY(QUrl baseUrl READ baseUrl NOTIFY baseUrlChanged)
    QUrl baseUrl() const { return m_baseUrl; }
    Q_PROPERTY(QJsonArray records READ records NOTIFY recordsChanged)
    QJsonArray records() const { return m_records; }

signals:
    void baseUrlChanged();
    void recordsChanged();

protected:
    // Fills baseUrl and records from the reply before handing it on to RestApiCall.
    void setResponse(const QJsonObject &response) override;

private:
    // Both are empty until a reply arrives, and each later reply replaces them rather than adding
    // to them.
    QUrl m_baseUrl;
    QJsonArray m_records;
};

class VellarynFormsRestApiCall : public AbstractVellarynRestApiCall
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit VellarynFormsRestApiCall(QObject *parent = nullptr);
    ~VellarynFormsRestApiCall() override;
    QString endpoint() const override { return QStringLiteral("forms"); }
};

class VellarynScreenplaysRestApiCall : public AbstractVellarynRestApiCall
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit VellarynScreenplaysRestApiCall(QObject *parent = nullptr);
    ~VellarynScreenplaysRestApiCall() override;
    QString endpoint() const override { return QStringLiteral("screenplays"); }
};

class VellarynTemplatesRestApiCall : public AbstractVellarynRestApiCall
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit VellarynTemplatesRestApiCall(QObject *parent = nullptr);
    ~VellarynTemplatesRestApiCall() override;
    QString endpoint() const override { return QStringLiteral("templates"); }
};
