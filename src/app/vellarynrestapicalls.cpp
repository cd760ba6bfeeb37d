/*
 * Unpacks a listing reply once, in the shared base, so that the concrete calls at the end add no
 * response handling of their own. The base class receives the reply last, after both fields hold
 * their new values.
 */
#include "app/vellarynrestapicalls.h"

AbstractVellarynRestApiCall::AbstractVellarynRestApiCall(QObject *parent)
    : RestApiCall(parent)
{
}

AbstractVellarynRestApiCall::~AbstractVellarynRestApiCall() = default;

void AbstractVellarynRestApiCall::setResponse(const QJsonObject &response)
{
    // A reply without a "data" object reads as an empty one, which clears both fields; each signal
    // fires only if its value really changed.
    const QJsonObject data = response.value(QStringLiteral("data")).toObject();
    const QUrl baseUrl(data.value(QStringLiteral("baseUrl")).toString());
    if (baseUrl != m_baseUrl) {
        m_baseUrl = baseUrl;
        emit baseUrlChanged();
    }
    // Stored after the base address, so a recordsChanged() handler already reads the address
    // belonging to these records.
    const QJsonArray records = data.value(QStringLiteral("records")).toArray();
    if (records != m_records) {
        m_records = records;
        emit recordsChanged();
    }
    RestApiCall::setResponse(response);
}

VellarynFormsRestApiCall::VellarynFormsRestApiCall(QObject *parent)
    : AbstractVellarynRestApiCall(parent)
{
}

VellarynFormsRestApiCall::~VellarynFormsRestApiCall() = default;

VellarynScreenplaysRestApiCall::VellarynScreenplaysRestApiCall(QObject *parent)
    : AbstractVellarynRestApiCall(parent)
{
}

VellarynScreenplaysRestApiCall::~VellarynScreenplaysRestApiCall() = default;

VellarynTemplatesRestApiCall::VellarynTemplatesRestApiCall(QObject *parent)
    : AbstractVellarynRestApiCall(parent)
{
}

VellarynTemplatesRestApiCall::~VellarynTemplatesRestApiCall() = default;

#include "moc_vellarynrestapicalls.cpp"
