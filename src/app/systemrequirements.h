#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QProgressDialog;

// Checks the machine before the program's window exists. Two requirements are mandatory (two
// processor cores, and the web service not rejecting the running version): when one fails the
// user is told what the program needs and start-up ends. When only others fail the user is
// asked whether to go on, once per version ("Application/minReqCheckedOn"). Machine facts and
// prompts come from PlatformLayer. GUI thread only.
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

    // True when start-up goes on.
    bool check();

    // The failed ones of requirements (all when empty), in value order. The dialog, when
    // given, advances by one per tested requirement.
    static QList<Requirement> runChecks(
            const QList<Requirement> &requirements, QProgressDialog *dialog = nullptr);
    // The requirements' texts, in list order, one a line.
    static QString describe(const QList<Requirement> &requirements);
    static QString text(Requirement requirement);
    static bool isMandatory(Requirement requirement);
    static bool isNetworkAvailable();
    static QList<Requirement> all();

    static QString checkedOnSettingKey() { return QStringLiteral("Application/minReqCheckedOn"); }
    static QString downloadPageSettingKey() { return QStringLiteral("Services/downloadPageUrl"); }

private:
    static bool passes(Requirement requirement);
    static bool versionSupported();

    QList<Requirement> m_requirements;
};
