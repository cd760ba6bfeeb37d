/*
 * Defines what the service calls about releases, supported versions, the user guide and help tips
 * send, and how their answers are read. Most results are taken from the response data whenever
 * they are asked for, with two helpers supplying the fallback for an absent version or flag. The
 * newer release is instead worked out once, as the response arrives. Both setResponse overrides
 * also call the base class, but in a different order: the release is settled before that call,
 * while the guide's timestamp is read from the response data after it.
 */
#include "app/apprestapicalls.h"

#include "app/application.h"
#include "app/localstore.h"
#include "core/utilsplatform.h"

#include <QJsonArray>

namespace {

// An absent key and an unusable value differ: without the key the running version is returned, but
// a value that is not a string gives a null version.
QVersionNumber appRestApiCallVersion(const QJsonObject &data, const QString &key)
{
    const QJsonValue value = data.value(key);
    if (value.isUndefined())
        return Application::version();
    return QVersionNumber::fromString(value.toString());
}

// Just a JSON boolean is believed; an absent key, the number 0 or the string "false" all give
// true.
bool appRestApiCallFlag(const QJsonObject &data, const QString &key)
{
    const QJsonValue value = data.value(key);
    return value.isBool() ? value.toBool() : true;
}

} // namespace

AppLatestReleaseRestApiCall::AppLatestReleaseRestApiCall(QObject *parent)
    : RestApiCall(parent)
{
}

AppLatestReleaseRestApiCall::~AppLatestReleaseRestApiCall() = default;

QJsonObject AppLatestReleaseRestApiCall::data() const
{
    return QJsonObject { { QStringLiteral("platform"), Utils::Platform::typeString() } };
}

void AppLatestReleaseRestApiCall::setResponse(const QJsonObject &response)
{
    // Read from the argument, since the base class, which responseData() belongs to, has not been
    // given this response yet.
    const QJsonObject release = response.value(QStringLiteral("data")).toObject();
    const QVersionNumber version
        = QVersionNumber::fromString(release.value(QStringLiteral("version")).toString());
    // A version without segments, from a missing or unreadable string, is refused. If 1.2.0 is
    // running, 1.3.0 is kept and 1.2.0 gives an empty object, which also replaces the result of an
    // earlier response.
    m_update
        = version.segmentCount() > 0 && version > Application::version() ? release : QJsonObject();
    RestApiCall::setResponse(response);
}

AppMinimumVersionRestApiCall::AppMinimumVersionRestApiCall(QObject *parent)
    : RestApiCall(parent)
{
}

AppMinimumVersionRestApiCall::~AppMinimumVersionRestApiCall() = default;

QVersionNumber AppMinimumVersionRestApiCall::minimumVersion() const
{
    return appRestApiCallVersion(responseData(), QStringLiteral("minimumVersion"));
}

QVersionNumber AppMinimumVersionRestApiCall::currentVersion() const
{
    return appRestApiCallVersion(responseData(), QStringLiteral("currentVersion"));
}

bool AppMinimumVersionRestApiCall::isVersionSupported() const
{
    return appRestApiCallFlag(responseData(), QStringLiteral("versionSupported"));
}

AppUserGuideSearchIndexRestApiCall::AppUserGuideSearchIndexRestApiCall(QObject *parent)
    : RestApiCall(parent)
{
}

AppUserGuideSearchIndexRestApiCall::~AppUserGuideSearchIndexRestApiCall() = default;

QJsonObject AppUserGuideSearchIndexRestApiCall::data() const
{
    // Puts the marked key name "$userGuideSearchIndexTimestamp" into the data; the local store is
    // not read here.
    return QJsonObject { { QStringLiteral("timestamp"), QLatin1Char('$') + timestampKey() } };
}

QUrl AppUserGuideSearchIndexRestApiCall::userGuideBaseUrl() const
{
    return QUrl(responseData().value(QStringLiteral("baseUrl")).toString());
}

QUrl AppUserGuideSearchIndexRestApiCall::userGuideIndexUrl() const
{
    return QUrl(responseData().value(QStringLiteral("indexUrl")).toString());
}

QStringList AppUserGuideSearchIndexRestApiCall::userGuideSortOrder() const
{
    QStringList order;
    const QJsonArray array = responseData().value(QStringLiteral("sortOrder")).toArray();
    // Keeps the service's order and duplicates. An entry that is not a string becomes an empty
    // string, so later entries keep their positions.
    for (const QJsonValue &entry : array)
        order.append(entry.toString());
    return order;
}

bool AppUserGuideSearchIndexRestApiCall::isUpdateRequired() const
{
    return appRestApiCallFlag(responseData(), QStringLiteral("updateRequired"));
}

void AppUserGuideSearchIndexRestApiCall::setResponse(const QJsonObject &response)
{
    RestApiCall::setResponse(response);
    // Going through a variant accepts a string as well as a number, so 1700 is stored as "1700". A
    // response without a timestamp overwrites the stored one with an empty string.
    const QVariant timestamp = responseData().value(QStringLiteral("timestamp")).toVariant();
    LocalStore::setValue(timestampKey(), timestamp.isValid() ? timestamp.toString() : QString());
}

UserHelpTipsRestApiCall::UserHelpTipsRestApiCall(QObject *parent)
    : RestApiCall(parent)
{
}

UserHelpTipsRestApiCall::~UserHelpTipsRestApiCall() = default;

#include "moc_apprestapicalls.cpp"
