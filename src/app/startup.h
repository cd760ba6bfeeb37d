#pragma once

#include <QList>
#include <QString>
#include <QVersionNumber>

class Application;
class QQmlEngine;

// Settles the program's name, organisation and version before any application object exists,
// and on the first start of an installation moves the user's data out of the folders that
// earlier organisation names used. Returns the program's version. Once an application object
// exists it only returns the version.
QVersionNumber setupApplicationIdentity();

// The steps of start-up around the application object. GUI thread only.
namespace Startup {

// The version for people: "3.2" for 3.2.0, "3.2.1" for 3.2.1, "3.2a" for 3.2.0.1, "3.2.1aa"
// for 3.2.1.27 (segments after the third in letters, 1 "a" … 26 "z", 27 "aa").
QString versionText(const QVersionNumber &version);
// versionText followed by the platform, e.g. "3.2 (Linux 64-bit)".
QString applicationVersionText(const QVersionNumber &version);

// An organisation the program was published under before; its data folder was
// QStandardPaths::AppDataLocation under these names.
struct LegacyOrganization
{
    QString name;
    QString domain;
    bool removeAfterCopy = false;
};
QList<LegacyOrganization> legacyOrganizations();

// When dataFolder holds no "settings.ini", copies the data folders of the earlier
// organisations into it, first come first kept (an existing file is never replaced), and
// removes an old folder when asked for and only when every file of it arrived. Leaves the
// marker "migration_acknowledgement_pending" when anything was copied. Changes the
// organisation name and domain on the way; callers set their own afterwards. True when data
// moved.
bool migrateLegacyData(const QString &dataFolder);

// Creates the process-wide singletons, in their order, as children of the application object.
void createSingletons();
// Ends the event loop, with the exit code 128 + the signal's number, when the system asks the
// program to end (see TerminationSignals). The end is an ordinary one without the window's
// questions: the open document is saved as auto-save saves it, or its work copied to the vault,
// its lock is released, and the vault offers that work back at the next start. A save under
// way is waited for first while the window shows it; a second request ends the run at once (see
// ProgramEnd), from the thread that reads the signals when the GUI thread does not answer; a
// third takes the signal's own action. Once per process, after the singletons exist; owner
// keeps the handling alive.
void endOnTerminationSignals(QObject *owner);
// Sets a QML engine up for the module Quelda.App: quit requests end the event loop, the module
// is found in the resources, and the language singletons are registered.
void setupEngine(QQmlEngine *engine);

// Runs the program with the application object: the system-requirements check, the
// process-wide singletons, the QML engine and the event loop. -1 when the check refuses,
// before any singleton or QML object exists, or when the web service rejects the running
// version while the window shows; else the event loop's exit code.
int run(Application &app);

// Runs the event loop; when it ends, drops the work still queued on the global thread pool and
// waits for what runs, so that none of it outlives the application object. The event loop's
// exit code.
int exec();

} // namespace Startup
