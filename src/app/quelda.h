#pragma once

#include <QJsonValue>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class Application;
class NotificationManager;
class QJSEngine;
class QQmlEngine;
class QueldaDocumentVault;
class QQuickWindow;
class QueldaDocument;
class RestApi;
Q_MOC_INCLUDE("app/application.h")
Q_MOC_INCLUDE("app/restapi.h")
Q_MOC_INCLUDE("core/notificationmanager.h")
Q_MOC_INCLUDE("document/queldadocument.h")
Q_MOC_INCLUDE("document/queldadocumentvault.h")
Q_MOC_INCLUDE(<QQuickWindow>)

// The application-wide QML singleton "Quelda": the lists and objects that the
// whole user interface shares. Keeps no state of its own; every property is
// read from the process-wide values when asked. GUI thread only.
class Quelda : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // The process-wide instance, in C++ ownership.
    static Quelda *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
    ~Quelda() override;

    // The values of Quelda.app.appState.
    enum ApplicationState {
        ApplicationSuspended = Qt::ApplicationSuspended,
        ApplicationHidden = Qt::ApplicationHidden,
        ApplicationInactive = Qt::ApplicationInactive,
        ApplicationActive = Qt::ApplicationActive
    };
    Q_ENUM(ApplicationState)

    Q_PROPERTY(Application *app READ app CONSTANT)
    static Application *app();

    // The main window; null before it exists.
    Q_PROPERTY(QQuickWindow *window READ window CONSTANT)
    static QQuickWindow *window();

    Q_PROPERTY(RestApi *restApi READ restApi CONSTANT)
    static RestApi *restApi();

    Q_PROPERTY(QueldaDocument *document READ document CONSTANT)
    static QueldaDocument *document();

    Q_PROPERTY(NotificationManager *notifications READ notifications CONSTANT)
    static NotificationManager *notifications();

    // The document named on the command line; empty when none. Only the first non-empty
    // value given to setFileNameToOpen counts.
    Q_PROPERTY(QString fileNameToOpen READ fileNameToOpen CONSTANT)
    static QString fileNameToOpen();
    static void setFileNameToOpen(const QString &fileName);

    // The 17 transition words offered before any screenplay uses one; a new
    // list on every read.
    Q_PROPERTY(QStringList defaultTransitions READ defaultTransitions CONSTANT)
    static QStringList defaultTransitions();

    // The 15 shot words offered before any screenplay uses one; a new list on
    // every read.
    Q_PROPERTY(QStringList defaultShots READ defaultShots CONSTANT)
    static QStringList defaultShots();

    // Opens an address that came from outside (the web service, a document) in the desktop's
    // browser or mail program. Only http, https and mailto addresses are opened; false for
    // any other.
    Q_INVOKABLE static bool openWebAddress(const QUrl &url);
    // Whether openWebAddress would open the address.
    Q_INVOKABLE static bool isOpenableWebAddress(const QUrl &url);

    // The vault of never-saved documents.
    Q_PROPERTY(QueldaDocumentVault *vault READ vault CONSTANT)
    static QueldaDocumentVault *vault();
    // An older installation that must be removed first: {"uninstaller", "version"}, or null.
    // Installations of this platform never stand in the way of another version: null.
    Q_INVOKABLE QJsonValue prelaunchChecks();
    // Starts the uninstaller, but only the exact command that prelaunchChecks returned in this
    // process; any other text starts nothing.
    Q_INVOKABLE void launchLegacyUninstaller(const QString &path);

    // The program's licence text; empty when it is not part of the program.
    Q_INVOKABLE static QString licenseText();

    // Asks every spell checker to check again, after the spelling options changed.
    Q_INVOKABLE static void scheduleFreshSpellCheck();

private:
    explicit Quelda(QObject *parent = nullptr);

    QString m_offeredUninstaller;
};
