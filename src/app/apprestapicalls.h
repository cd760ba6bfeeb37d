#pragma once

#include "app/restapicall.h"

#include <QStringList>
#include <QUrl>
#include <QVersionNumber>

// The web service's calls about the application itself. Each fixes its method, path and
// data, and reads its results from the "data" object of the response; after an error or an
// empty response the results are their fallbacks.

// "app/latestRelease": the newest published release for this platform.
class AppLatestReleaseRestApiCall : public RestApiCall
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit AppLatestReleaseRestApiCall(QObject *parent = nullptr);
    ~AppLatestReleaseRestApiCall() override;

    Type type() const override { return GET; }
    QString api() const override { return QStringLiteral("app/latestRelease"); }
    QJsonObject data() const override;

    // The release described by the response.
    Q_PROPERTY(QJsonObject latestRelease READ latestRelease NOTIFY responseChanged)
    QJsonObject latestRelease() const { return responseData(); }
    // The release when its "version" is newer than the running program's, else empty.
    Q_PROPERTY(QJsonObject update READ update NOTIFY responseChanged)
    QJsonObject update() const { return m_update; }

protected:
    void setResponse(const QJsonObject &response) override;

private:
    QJsonObject m_update;
};

// "app/minimumVersion": whether the service still supports the running version. Native only.
class AppMinimumVersionRestApiCall : public RestApiCall
{
    Q_OBJECT

public:
    explicit AppMinimumVersionRestApiCall(QObject *parent = nullptr);
    ~AppMinimumVersionRestApiCall() override;

    Type type() const override { return GET; }
    QString api() const override { return QStringLiteral("app/minimumVersion"); }

    // "minimumVersion" and "currentVersion"; the running version when absent.
    Q_PROPERTY(QVersionNumber minimumVersion READ minimumVersion NOTIFY responseChanged)
    QVersionNumber minimumVersion() const;
    Q_PROPERTY(QVersionNumber currentVersion READ currentVersion NOTIFY responseChanged)
    QVersionNumber currentVersion() const;
    // "versionSupported"; true unless it is the boolean false.
    Q_PROPERTY(bool isVersionSupported READ isVersionSupported NOTIFY responseChanged)
    bool isVersionSupported() const;
};

// "app/userGuideSearchIndex": where the user guide and its search index live, and whether
// the index changed since the timestamp sent (the local store's
// "userGuideSearchIndexTimestamp", which a response updates).
class AppUserGuideSearchIndexRestApiCall : public RestApiCall
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit AppUserGuideSearchIndexRestApiCall(QObject *parent = nullptr);
    ~AppUserGuideSearchIndexRestApiCall() override;

    static QString timestampKey() { return QStringLiteral("userGuideSearchIndexTimestamp"); }

    Type type() const override { return GET; }
    QString api() const override { return QStringLiteral("app/userGuideSearchIndex"); }
    QJsonObject data() const override;

    Q_PROPERTY(QUrl userGuideBaseUrl READ userGuideBaseUrl NOTIFY responseChanged)
    QUrl userGuideBaseUrl() const;
    Q_PROPERTY(QUrl userGuideIndexUrl READ userGuideIndexUrl NOTIFY responseChanged)
    QUrl userGuideIndexUrl() const;
    Q_PROPERTY(QStringList userGuideSortOrder READ userGuideSortOrder NOTIFY responseChanged)
    QStringList userGuideSortOrder() const;
    // "updateRequired"; true unless it is the boolean false (so also after a failure).
    Q_PROPERTY(bool isUpdateRequired READ isUpdateRequired NOTIFY responseChanged)
    bool isUpdateRequired() const;

protected:
    void setResponse(const QJsonObject &response) override;
};

// "user/helpTips": the help tips of the user interface, keyed by tip name.
class UserHelpTipsRestApiCall : public RestApiCall
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit UserHelpTipsRestApiCall(QObject *parent = nullptr);
    ~UserHelpTipsRestApiCall() override;

    Type type() const override { return GET; }
    QString api() const override { return QStringLiteral("user/helpTips"); }

    Q_PROPERTY(QJsonObject helpTips READ helpTips NOTIFY responseChanged)
    QJsonObject helpTips() const { return responseData(); }
};
