#include "app/application.h"
#include "document/documentfilesystem.h"
#include "languages/languageengine.h"

#include <QQmlApplicationEngine>
#include <QQmlEngineExtensionPlugin>
#include <QUrl>

Q_IMPORT_QML_PLUGIN(Quelda_AppPlugin)

int main(int argc, char **argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("Quelda"));
    QCoreApplication::setOrganizationName(QStringLiteral("ORVA Technologies"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("quelda.local"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUELDA_VERSION));
    // Before any document exists: legacy stream files begin with these bytes.
    DocumentFileSystem::setMarker(QByteArrayLiteral("QUELDA"));

    // The off-screen pages that convert rich text need shared contexts, set
    // before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    Application app(argc, argv, QVersionNumber::fromString(QStringLiteral(QUELDA_VERSION)));
    LanguageEngine::instance();

    QQmlApplicationEngine engine;
    // Files of a static QML module are only found through the resource root.
    engine.addImportPath(QStringLiteral("qrc:/"));
    LanguageEngine::init("Quelda.App", &engine);
    const QUrl mainFile(QStringLiteral("qrc:/Quelda/App/main.qml"));
    QObject::connect(
            &engine, &QQmlApplicationEngine::objectCreated, &app,
            [mainFile](QObject *object, const QUrl &url) {
                if (!object && url == mainFile)
                    QCoreApplication::exit(1);
            },
            Qt::QueuedConnection);
    engine.load(mainFile);

    return app.exec();
}
