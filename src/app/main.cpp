#include "app/application.h"
#include "app/screenshot.h"
#include "app/startup.h"
#include "app/startuptimes.h"
#include "app/testprobe.h"
#include "core/heappolicy.h"

#include <QQmlEngineExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Quelda_AppPlugin)

int main(int argc, char **argv)
{
    HeapPolicy::apply();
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
