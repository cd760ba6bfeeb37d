#include "app/application.h"
#include "app/screenshot.h"
#include "app/startup.h"
#include "app/startuptimes.h"
#include "editing/webengineaccess.h"

#include <QQmlEngineExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Quelda_AppPlugin)

int main(int argc, char **argv)
{
    const QVersionNumber version = setupApplicationIdentity();
    // Web views, and the off-screen pages that convert rich text, need this (it shares
    // OpenGL contexts) before the application object exists.
    WebEngineAccess::initialize();
    Application app(argc, argv, version);
    Screenshot::startFromEnvironment(&app);
    StartupTimes::startFromEnvironment(&app);
    return Startup::run(app);
}
