#pragma once

#include "app/versionsupportcheck.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QProgressDialog;

// Checks the machine before the program's window exists. Two requirements are mandatory (two
// processor cores, and the web service not rejecting the running version): when one fails the
// user is told what the program needs and start-up ends. When only others fail the user is
// asked whether to go on, once per version ("Application/minReqCheckedOn"). Machine facts and
// prompts come from PlatformLayer.
//
// At start-up (check()) the machine is checked at once and the web service is not waited for:
// its answer about the version comes later through versionCheck(), and a rejection then gets
// the same message as any failed mandatory requirement. GUI thread only.
class SystemRequirements
{
    Q_GADGET

public:
    enum Requirement {
        CpuCores,
        ScreenResolution,
        MemorySize,
        FreeDiskSpace,
        OpenGLSupport,
        WindowsVersion,
        MinimumVersion
    };
    Q_ENUM(Requirement)

    // An empty list stands for all requirements.
    explicit SystemRequirements(const QList<Requirement> &requirements = {});

    // True when start-up goes on. When the version is to be checked, its check is left
    // running (versionCheck()).
    bool check();
    // The version check that check() left running, a child of the application object; null
    // when none was started.
    VersionSupportCheck *versionCheck() const { return m_versionCheck; }

    // The failed ones of requirements (all when empty), in value order. The dialog, when
    // given, advances by one per tested requirement. Waits for the web service's answer
    // about the version (at most its call's deadline).
    static QList<Requirement> runChecks(
            const QList<Requirement> &requirements, QProgressDialog *dialog = nullptr);
    // The requirements' texts, in list order, one a line.
    static QString describe(const QList<Requirement> &requirements);
    static QString text(Requirement requirement);
    static bool isMandatory(Requirement requirement);
    static bool isNetworkAvailable();
    // The requirements of this system, in value order: the Windows version only on Windows.
    static QList<Requirement> all();

    static QString checkedOnSettingKey() { return QStringLiteral("Application/minReqCheckedOn"); }
    static QString downloadPageSettingKey() { return QStringLiteral("Services/downloadPageUrl"); }

private:
    static bool passes(Requirement requirement);
    static bool versionSupported();
    // Asks whether to go on although the other requirements failed, once per version.
    static bool goOnDespite(const QList<Requirement> &failed);
    // Tells the user which mandatory requirements failed, and offers the download page when
    // the version is among them.
    static void reportMandatoryFailure(
        const QList<Requirement> &failed, const QList<Requirement> &requirements);

    QList<Requirement> m_requirements;
    QPointer<VersionSupportCheck> m_versionCheck;
};
