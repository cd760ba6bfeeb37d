/*
 * Runs Qt Quick Test under the name quelda and gives its tests a native helper for settings,
 * files, dialogs, held work and checks of the drawn text. main() creates the application and the
 * singletons, then registers the helper type, of which each engine makes its own instance. Opened
 * addresses take another path: one recorder receives them for the whole run and keeps them in a
 * static list that the helpers read and clear. holdSaves() works through a hook in
 * DocumentFileSystem and shares its state with the saving threads, so releaseSaves() must follow
 * it.
 */
#include "quicktestsetup.h"
#include "testwindowtheme.h"
#include "textcontrast.h"
#include "textoverlap.h"
#include "../blockedthreadpool.h"

#include "app/application.h"
#include "core/currentuser.h"
#include "app/startup.h"
#include "core/documentfilesystem.h"
#include "core/errorreport.h"
#include "core/progressreport.h"
#include "core/utilsplatform.h"
#include "core/zipfunctions.h"

#include <QApplication>
#include <QColorDialog>
#include <QCryptographicHash>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QFileInfo>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QSemaphore>
#include <QSettings>
#include <QtQuickTest>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>
#include <zlib.h>

#ifdef QUELDA_QUICK_TEST_WEB_VIEWS
#include "editing/webengineaccess.h"

#include <atomic>
#endif

QVariant QuickTestSupport::settingsValue(const QString &key) const
{
    const QSettings settings(Utils::Platform::settingsPath(), QSettings::IniFormat);
    return settings.value(key);
}

bool QuickTestSupport::settingsContains(const QString &key) const
{
    const QSettings settings(Utils::Platform::settingsPath(), QSettings::IniFormat);
    return settings.contains(key);
}

void QuickTestSupport::setSettingsValue(const QString &key, const QVariant &value)
{
    QSettings settings(Utils::Platform::settingsPath(), QSettings::IniFormat);
    settings.setValue(key, value);
}

QString QuickTestSupport::artefactPath(const QString &fileName) const
{
    QDir folder(qEnvironmentVariable("QUELDA_TEST_ARTEFACTS", QDir::tempPath()));
    folder.mkpath(QStringLiteral("."));
    return folder.absoluteFilePath(fileName);
}

int QuickTestSupport::overrideCursorShape() const
{
    const QCursor *cursor = QGuiApplication::overrideCursor();
    return cursor ? int(cursor->shape()) : -1;
}

void QuickTestSupport::signIn(const QString &email)
{
    if (email.isEmpty())
        CurrentUser::instance()->clear();
    else
        CurrentUser::instance()->setEmail(email);
}

void QuickTestSupport::signOut()
{
    CurrentUser::instance()->clear();
}

QObject *QuickTestSupport::makeProgressReport(qreal progress, const QString &text)
{
    auto *report = new ProgressReport(this);
    report->setProgressText(text);
    report->setProgress(progress);
    return report;
}

bool QuickTestSupport::finishColorDialog(bool accept, const QColor &color)
{
    // A modal widget of another kind on top counts as no colour dialog and is left alone.
    auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
    if (dialog == nullptr)
        return false;
    if (accept) {
        // accept() takes the current colour as the chosen one, so it has to be set first.
        dialog->setCurrentColor(color);
        dialog->accept();
    } else {
        dialog->reject();
    }
    return true;
}

QStringList QuickTestSupport::openedAddresses() const
{
    return DesktopRecorder::opened();
}

void QuickTestSupport::clearOpenedAddresses()
{
    DesktopRecorder::opened().clear();
}

void QuickTestSupport::reportError(QObject *report, const QString &message,
                                   const QJsonObject &details)
{
    if (auto *errors = qobject_cast<ErrorReport *>(report))
        errors->setErrorMessage(message, details);
}

bool QuickTestSupport::writeHighlyPackedDocument(const QString &source, const QString &path)
{
    const QString headerName = DocumentFileSystem::plainHeaderFileName();
    const QByteArray header
        = readZipEntries(QFileInfo(source), { { headerName, 64 * 1024 * 1024 } }).value(headerName);
    if (header.isEmpty())
        return false;
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    const QByteArray blank(1024 * 1024, '\0');
    bool written = true;
    for (const QString &name : { headerName, QStringLiteral("attachments/scan.bmp") }) {
        QuaZipFile entry(&zip);
        // Once a step fails, written stays false and the later opens and writes are skipped.
        written = written
            && entry.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, Z_DEFLATED,
                Z_BEST_COMPRESSION);
        if (name == headerName) {
            written = written && entry.write(header) == header.size();
        } else {
            // The bound itself is included, so the entry always ends up above it: with a limit of
            // 64 MiB, the sizes 0 to 64 MiB pass the check and 65 blocks are written.
            for (qint64 size = 0; written && size <= ZipLargeEntrySize; size += blank.size())
                written = entry.write(blank) == blank.size();
        }
        entry.close();
        written = written && entry.getZipError() == ZIP_OK;
    }
    zip.close();
    // Closing the archive writes its directory, so a failure there shows only now.
    return written && zip.getZipError() == ZIP_OK;
}

QString QuickTestSupport::fileDigest(const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // Gives 64 hexadecimal digits, also for an empty file; an empty string therefore means that
    // the file did not open.
    return QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
}

QStringList QuickTestSupport::filesIn(const QString &folder) const
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

bool QuickTestSupport::makeFolder(const QString &folder) const
{
    return QDir().mkpath(folder);
}

bool QuickTestSupport::removeFolder(const QString &folder) const
{
    return QDir(folder).removeRecursively();
}

void QuickTestSupport::holdThreadPool()
{
    // Holds do not nest: a second call changes nothing, and one release ends the hold.
    if (!m_heldPool)
        m_heldPool = std::make_shared<BlockedThreadPool>();
}

void QuickTestSupport::releaseThreadPool()
{
    m_heldPool.reset();
}

// Shared by the test's thread and the threads that save. The hook keeps a reference of its own, so
// a save still waiting does not lose the gate when m_heldSaves is reset.
struct QuickTestSupport::HeldSaves
{
    QSemaphore gate;
    std::atomic<int> held { 0 };
    // Saves still to be caught: 0 lets them pass, a negative number catches them without limit.
    std::atomic<int> toHold { -1 };
};

void QuickTestSupport::holdSaves(int count)
{
    if (m_heldSaves)
        return;
    m_heldSaves = std::make_shared<HeldSaves>();
    m_heldSaves->toHold = count;
    DocumentFileSystem::setSaveTaskHook([saves = m_heldSaves] {
        int left = saves->toHold.load();
        // Saves may begin on several threads at once, so each claims its place by an atomic
        // exchange; when another thread was quicker, the exchange reloads left and the loop tries
        // again. With a count of 2, the first save turns 2 into 1, the second 1 into 0, and the
        // third finds 0 and passes. A count of -1 is exchanged for itself and so never runs out.
        while (left != 0 && !saves->toHold.compare_exchange_weak(left, left > 0 ? left - 1 : left)) { }
        if (left == 0)
            return;
        ++saves->held;
        // The result does not matter: with a permit or after 60000 ms, the save goes on.
        saves->gate.tryAcquire(1, 60000);
        --saves->held;
    });
}

void QuickTestSupport::releaseSaves()
{
    if (!m_heldSaves)
        return;
    // More than any test holds at once; a new hook waits for the held ones to return.
    m_heldSaves->gate.release(100);
    // The gate is opened before this, as held saves would otherwise keep the call waiting until
    // their time ran out.
    DocumentFileSystem::setSaveTaskHook({});
    m_heldSaves.reset();
}

bool QuickTestSupport::saveHeld() const
{
    return m_heldSaves && m_heldSaves->held > 0;
}

bool QuickTestSupport::waitForFrame(QQuickItem *item, int timeout)
{
    QQuickWindow *window = item != nullptr ? item->window() : nullptr;
    if (window == nullptr)
        return false;
    // The spy listens before the frame is asked for, so that the frame cannot come unnoticed;
    // wait() runs the event loop meanwhile.
    QSignalSpy drawn(window, &QQuickWindow::frameSwapped);
    window->update();
    return drawn.wait(timeout);
}

QVariantList QuickTestSupport::contrastFaults(QQuickItem *root) const
{
    return TextContrast::faults(root);
}

qreal QuickTestSupport::contrastRatio(const QColor &a, const QColor &b) const
{
    return TextContrast::ratio(a, b);
}

QVariantList QuickTestSupport::overlapFaults(QQuickItem *root, const QVariantList &fixedViews) const
{
    return TextOverlap::faults(root, fixedViews);
}

QStringList &DesktopRecorder::opened()
{
    // One list for the whole run: addresses left by one test file are still there in the next
    // unless they are cleared.
    static QStringList addresses;
    return addresses;
}

void DesktopRecorder::openUrl(const QUrl &url)
{
    opened().append(url.toString());
}

void QuickTestSetup::qmlEngineAvailable(QQmlEngine *engine)
{
    // Qt Quick Test calls this slot by its name for each engine, before the test's QML is loaded.
    Startup::setupEngine(engine);
    TestWindowTheme::install();
}

int main(int argc, char **argv)
{
    // Pictures and logic alike are drawn without a graphics driver, unless the test names a
    // backend itself (an empty name: the default one, for what software cannot draw, as video).
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
#ifdef QUELDA_QUICK_TEST_WEB_VIEWS
    // Web views share OpenGL contexts: set up before the application object exists.
    WebEngineAccess::initialize();
#endif
    Application app(argc, argv, QVersionNumber(3, 2, 0));
    Startup::createSingletons();
    // Each test file gets an engine of its own, which owns its instance.
    qmlRegisterSingletonType<QuickTestSupport>("QueldaTest", 1, 0, "TestSupport",
            [](QQmlEngine *, QJSEngine *) -> QObject * { return new QuickTestSupport; });
    DesktopRecorder desktop;
    for (const char *scheme : { "http", "https", "mailto", "file" })
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &desktop, "openUrl");
    QuickTestSetup setup;
    const int result = quick_test_main_with_setup(argc, argv, "quelda", nullptr, &setup);
    for (const char *scheme : { "http", "https", "mailto", "file" })
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    return result;
}
