#include "app/application.h"
#include "app/screenshot.h"
#include "app/startup.h"
#include "app/startuptimes.h"
#include "app/testprobe.h"
#include "core/heappolicy.h"

#include <QQmlEngineExtensionPlugin>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

Q_IMPORT_QML_PLUGIN(Quelda_AppPlugin)

int main(int argc, char **argv)
{
    HeapPolicy::apply();
#ifdef Q_OS_UNIX
    // The web engine's renderer will not start inside its sandbox for the superuser (as the
    // setup commands may run the program): the first rich text page would end the program.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#endif
    const QVersionNumber version = setupApplicationIdentity();
    // The web engine's module is loaded when rich text is first shown or converted, not at
    // start: the OpenGL contexts that it shares are asked for before the application object
    // exists as soon as this program is loaded (see webengineaccess.cpp).
    Application app(argc, argv, version);
    Screenshot::startFromEnvironment(&app);
    StartupTimes::startFromEnvironment(&app);
    TestProbe::startFromEnvironment(&app);
    return Startup::run(app);
}
