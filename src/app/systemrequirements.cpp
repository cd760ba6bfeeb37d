/*
 * Tests the machine against a list of requirements and decides whether start-up may go on. check()
 * shows a progress window, runs the machine's tests through runChecks() and passes(), and turns
 * their failures into either a final message or a question. The version test is kept apart:
 * check() starts it and returns, while runChecks() waits for it in an event loop when asked for
 * it. An empty list means all requirements throughout, so code that filters a list must take care
 * not to hand on an empty one.
 */
#include "app/systemrequirements.h"

#include "app/application.h"
#include "app/platformlayer.h"
#include "app/versionsupportcheck.h"

#include <QCoreApplication>
#include <QUrl>
#include <QEventLoop>
#include <QLabel>
#include <QProgressDialog>
#include <QSettings>

#include <algorithm>
#include <memory>

namespace {

// 1073741824 bytes. The 64-bit constant matters, as ten of them, 10737418240, do not fit in 32
// bits.
constexpr qint64 requirementGiB = Q_INT64_C(1) << 30;

// Translations must be filed under this fixed context; a text without one comes back as written in
// the source.
QString requirementsTr(const char *text)
{
    return QCoreApplication::translate("SystemRequirements", text);
}

} // namespace

SystemRequirements::SystemRequirements(const QList<Requirement> &requirements)
    : m_requirements(requirements)
{
}

QList<SystemRequirements::Requirement> SystemRequirements::all()
{
    QList<Requirement> requirements { CpuCores, ScreenResolution, MemorySize, FreeDiskSpace,
        OpenGLSupport };
#ifdef Q_OS_WIN
    // Elsewhere there is no Windows version to require, nor to list.
    requirements.append(WindowsVersion);
#endif
    requirements.append(MinimumVersion);
    return requirements;
}

QString SystemRequirements::text(Requirement requirement)
{
    // Without a default case a compiler can point out a requirement that was added to the
    // enumeration but has no text here.
    switch (requirement) {
    case CpuCores:
        return requirementsTr("At least 2 CPU Cores");
    case ScreenResolution:
        return requirementsTr("Screen resolution of at least 1366x768");
    case MemorySize:
        return requirementsTr("At least 8 GB of RAM");
    case FreeDiskSpace:
        return requirementsTr("At least 10 GB of free disk space");
    case OpenGLSupport:
        return requirementsTr("OpenGL 2.1 or higher support");
    case WindowsVersion:
        return requirementsTr("Windows 10 or later");
    case MinimumVersion:
        return requirementsTr("Support for Quelda version ") + Application::versionAsString();
    }
    return QString();
}

bool SystemRequirements::isMandatory(Requirement requirement)
{
    return requirement == CpuCores || requirement == MinimumVersion;
}

QString SystemRequirements::describe(const QList<Requirement> &requirements)
{
    QStringList texts;
    for (Requirement requirement : requirements)
        texts.append(text(requirement));
    return texts.join(QLatin1Char('\n'));
}

bool SystemRequirements::isNetworkAvailable()
{
    return PlatformLayer::current()->networkInterfaceUp();
}

bool SystemRequirements::check()
{
    if (m_requirements.isEmpty())
        m_requirements = all();

    QString label = QStringLiteral("<ul>");
    // Lists every requirement of this system, even when this object was made to check only some.
    for (Requirement requirement : all())
        label += QStringLiteral("<li>") + text(requirement) + QStringLiteral("</li>");
    label += QStringLiteral("</ul>");

    QProgressDialog dialog(nullptr, Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog.setWindowTitle(requirementsTr("Quelda is Checking System Requirements .."));
    dialog.setLabelText(label);
    // The dialog's own label; the list markup above needs rich text.
    if (auto *labelWidget = dialog.findChild<QLabel *>()) {
        labelWidget->setTextFormat(Qt::RichText);
        labelWidget->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        labelWidget->setMargin(15);
    }
    dialog.setCancelButton(nullptr);
    // By default QProgressDialog holds back its window for some seconds, longer than these checks
    // may take.
    dialog.setMinimumDuration(0);
    dialog.show();

    // The machine now; the web service's word on the version later, so that a slow or
    // silent service never keeps the window from showing.
    QList<Requirement> machine = m_requirements;
    // Testing the version in runChecks() would block here until the service answers.
    machine.removeAll(MinimumVersion);
    // With only MinimumVersion requested, machine is empty now, and runChecks() would take that as
    // all requirements and wait for the version after all.
    const QList<Requirement> failed
        = machine.isEmpty() ? QList<Requirement>() : runChecks(machine, &dialog);
    // Mandatory failures come first, so that the user is not asked about going on when that is
    // impossible.
    if (std::any_of(failed.begin(), failed.end(), isMandatory)) {
        reportMandatoryFailure(failed, m_requirements);
        return false;
    }
    if (!failed.isEmpty() && !goOnDespite(failed))
        return false;

    if (m_requirements.contains(MinimumVersion)) {
        // Owned by the application, because the check goes on after this function has returned.
        m_versionCheck = new VersionSupportCheck(QCoreApplication::instance());
        // Captured by value, as this object may be gone when the answer arrives.
        const QList<Requirement> requirements = m_requirements;
        QObject::connect(m_versionCheck, &VersionSupportCheck::finished,
            QCoreApplication::instance(), [requirements](bool supported) {
                if (!supported)
                    reportMandatoryFailure({ MinimumVersion }, requirements);
            });
        // Started only once the connection stands: without a service address the check ends at
        // once, and its signal would be missed.
        m_versionCheck->start();
    }
    return true;
}

void SystemRequirements::reportMandatoryFailure(
    const QList<Requirement> &failed, const QList<Requirement> &requirements)
{
    QList<Requirement> needed = requirements;
    // The version is left out of the list of what a device must offer, since another device would
    // not cure it; it gets its own paragraph below.
    needed.removeAll(MinimumVersion);
    QString message = requirementsTr("The following mandatory requirements were not met:\n\n")
        + describe(failed)
        + requirementsTr("\n\nQuelda cannot be used on this device. Please use a device "
                         "that supports these requirements:\n\n")
        + describe(needed);
    const bool unsupported = failed.contains(MinimumVersion);
    if (unsupported) {
        message += requirementsTr("\n\nAdditionally, please download a supported version of "
                                  "Quelda, since version ")
            + Application::versionAsString()
            + requirementsTr(" is not supported anymore. Click Ok to visit the downloads "
                             "page on the Quelda website to download the latest supported "
                             "version.");
    }
    PlatformLayer *platform = PlatformLayer::current();
    platform->inform(requirementsTr("System Requirements Not Met"), message);
    if (unsupported) {
        // Reached after inform(), whose text announces the page. With no address set, nothing is
        // opened.
        const QUrl downloadPage = Application::webAddressSetting(downloadPageSettingKey());
        if (!downloadPage.isEmpty())
            platform->openUrl(downloadPage);
    }
}

bool SystemRequirements::goOnDespite(const QList<Requirement> &failed)
{
    std::unique_ptr<QSettings> ownStore;
    QSettings *settings = Application::settingsStore(ownStore);
    const QString version = Application::versionAsString();
    // One stored version covers whatever failed: after a yes, other optional failures in the same
    // version pass without a question, and a new version asks again.
    if (settings->value(checkedOnSettingKey()).toString() == version)
        return true;

    const QString question = requirementsTr("The following requirements were not met:\n\n")
        + describe(failed)
        + requirementsTr("\n\nYou may notice issues with performance and function. Do you want "
                         "to continue using Quelda anyway?");
    if (!PlatformLayer::current()->ask(requirementsTr("System Requirements Not Met"), question))
        return false;
    // Stored only after a yes, so a refusal leads to the same question at the next start.
    settings->setValue(checkedOnSettingKey(), version);
    settings->sync();
    return true;
}

QList<SystemRequirements::Requirement> SystemRequirements::runChecks(
        const QList<Requirement> &requirements, QProgressDialog *dialog)
{
    if (dialog != nullptr) {
        // The range is the number of tests to come. With the five machine checks of a system other
        // than Windows it is 0 to 5, and the fifth step reaches the maximum, where QProgressDialog
        // by default resets and hides itself.
        dialog->setRange(0, requirements.isEmpty() ? int(all().size()) : int(requirements.size()));
        dialog->setValue(0);
    }
    QList<Requirement> failed;
    int done = 0;
    // Walking all() instead of requirements gives the result its fixed order, tests a repeated
    // entry once and passes over those this system does not have.
    for (Requirement requirement : all()) {
        if (!requirements.isEmpty() && !requirements.contains(requirement))
            continue;
        if (!passes(requirement))
            failed.append(requirement);
        if (dialog != nullptr)
            dialog->setValue(++done);
    }
    return failed;
}

bool SystemRequirements::passes(Requirement requirement)
{
    const PlatformLayer *platform = PlatformLayer::current();
    switch (requirement) {
    case CpuCores:
        return platform->idealThreadCount() >= 2;
    case ScreenResolution: {
        const QSize size = platform->primaryScreenSize();
        // Width and height are not interchangeable: a portrait screen of 1080x1920 fails on its
        // width.
        return size.isValid() && size.width() >= 1366 && size.height() >= 768;
    }
    case MemorySize: {
        // The system reports a little less than what is installed: count whole GiB, rounded up.
        const qint64 bytes = platform->physicalMemory();
        // 7.6 GiB reported counts as 8 and passes, while exactly 7 GiB stays 7 and fails. A report
        // of 0 bytes gives 0 and fails too.
        const qint64 gib = (bytes + requirementGiB - 1) / requirementGiB;
        return gib >= 8;
    }
    case FreeDiskSpace:
        return platform->freeDiskSpace() >= 10 * requirementGiB;
    case OpenGLSupport:
        return platform->openGL21Available();
    case WindowsVersion:
        // The requirement names the oldest supported system of its kind; this one qualifies.
        return true;
    case MinimumVersion:
        return versionSupported();
    }
    return true;
}

bool SystemRequirements::versionSupported()
{
    VersionSupportCheck check;
    QEventLoop loop;
    // Connected before start(), and the loop is entered only while the check runs: a quit() that
    // comes before exec() has no effect, so the loop would then wait for a signal already sent.
    QObject::connect(&check, &VersionSupportCheck::finished, &loop, &QEventLoop::quit);
    check.start();
    // The check always ends: without a service address at once, a stalled one by its deadline.
    if (check.isRunning())
        loop.exec();
    return check.isSupported();
}
