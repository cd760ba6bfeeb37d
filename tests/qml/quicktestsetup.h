#pragma once

#include <QColor>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantList>

#include <memory>

class BlockedThreadPool;
class QQmlEngine;
class QQuickItem;

// What the QML tests need of the test program itself, as the singleton TestSupport of the
// module QueldaTest: the settings file as the native side sees it, and where pictures go.
class QuickTestSupport : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The value of key ("Group/key") in a fresh reading of the settings file.
    Q_INVOKABLE QVariant settingsValue(const QString &key) const;
    Q_INVOKABLE bool settingsContains(const QString &key) const;
    Q_INVOKABLE void setSettingsValue(const QString &key, const QVariant &value);
    // The path of fileName in the folder for pictures to review, which is made when missing.
    Q_INVOKABLE QString artefactPath(const QString &fileName) const;
    // The shape of the application's innermost override cursor; -1 when none is set.
    Q_INVOKABLE int overrideCursorShape() const;
    // Signs a person in under email for the document's collaborator checks; signOut(), or an
    // empty address, ends it.
    Q_INVOKABLE void signIn(const QString &email);
    Q_INVOKABLE void signOut();
    // A progress report at progress (0 to 1) with text, owned by this object.
    Q_INVOKABLE QObject *makeProgressReport(qreal progress, const QString &text);
    // Answers the modal colour dialog on show, choosing color or cancelling; false while
    // none shows.
    Q_INVOKABLE bool finishColorDialog(bool accept, const QColor &color);
    // The addresses handed to the desktop (browser, mail, file manager) since the last
    // clearing; the desktop itself is never called from a test.
    Q_INVOKABLE QStringList openedAddresses() const;
    Q_INVOKABLE void clearOpenedAddresses();
    // Sets the error of report (an ErrorReport) as a failing operation would.
    Q_INVOKABLE void reportError(QObject *report, const QString &message,
                                 const QJsonObject &details = QJsonObject());
    // Writes at path the document of the file source (saved by the program) with a blank scan
    // of more than 64 MiB beside it, packed a thousand to one as another program might pack it;
    // false when it cannot.
    Q_INVOKABLE bool writeHighlyPackedDocument(const QString &source, const QString &path);
    // A digest of the file's bytes; empty when it cannot be read.
    Q_INVOKABLE QString fileDigest(const QString &path) const;
    // The names of the files in folder, sorted; empty when there is no such folder.
    Q_INVOKABLE QStringList filesIn(const QString &folder) const;
    // Makes a folder (with its parents), or removes one with its content.
    Q_INVOKABLE bool makeFolder(const QString &folder) const;
    Q_INVOKABLE bool removeFolder(const QString &folder) const;
    // Keeps every thread of the global thread pool busy until releaseThreadPool(), so that
    // work handed to it waits there.
    Q_INVOKABLE void holdThreadPool();
    Q_INVOKABLE void releaseThreadPool();
    // Holds the next count saves (all when count is negative) on the thread that writes each,
    // as it begins to write, until releaseSaves(), as a folder that stalls would; saveHeld()
    // tells whether one is held now. A save is held for a minute at most, so that a test that
    // wrongly waits for it ends.
    Q_INVOKABLE void holdSaves(int count = -1);
    Q_INVOKABLE void releaseSaves();
    Q_INVOKABLE bool saveHeld() const;
    // Asks item's window for a frame and waits until it is drawn; false when none comes within
    // timeout. A window with nothing to change draws no frame of its own, so waiting for one
    // without asking takes the whole timeout.
    Q_INVOKABLE bool waitForFrame(QQuickItem *item, int timeout = 30000);
    // The shown texts under root that read too weakly on what is drawn beneath them; see
    // TextContrast::faults().
    Q_INVOKABLE QVariantList contrastFaults(QQuickItem *root) const;
    // The WCAG contrast ratio (1 to 21) of two opaque colours.
    Q_INVOKABLE qreal contrastRatio(const QColor &a, const QColor &b) const;
    // The shown texts under root drawn over one another or cut short, also where one of
    // fixedViews hides them; see TextOverlap::faults().
    Q_INVOKABLE QVariantList overlapFaults(QQuickItem *root, const QVariantList &fixedViews) const;

private:
    struct HeldSaves;

    std::shared_ptr<BlockedThreadPool> m_heldPool;
    std::shared_ptr<HeldSaves> m_heldSaves;
};

// Takes the addresses that would open in the desktop's applications, for every test file.
class DesktopRecorder : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    static QStringList &opened();

public slots:
    void openUrl(const QUrl &url);
};

// Prepares the engine of a QML test as the program prepares its own.
class QuickTestSetup : public QObject
{
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine *engine);
};
