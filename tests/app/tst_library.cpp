/*
 * Runs LibraryService and Library against a FakeWebService, with the shared document as the thing
 * an import may or may not replace. A document titled "From the library" with blue action text is
 * built once, saved and served as the download; before each test a new service lists its records
 * and the open document is rebuilt as "Mine" in red. Title and colour therefore show which
 * document a test ended with, and the request log shows whether the network was asked. The fake
 * service lives for the whole run, so a test that swaps a shared listing puts the usual one back.
 */
#include "app/application.h"
#include "app/library.h"
#include "app/libraryservice.h"
#include "core/networkreplyguard.h"
#include "app/restapicall.h"
#include "core/aggregation.h"
#include "core/errorreport.h"
#include "formatting/sceneelementformat.h"
#include "formatting/screenplayformat.h"
#include "../document/documentmodeltesting.h"
#include "../fakewebservice.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QNetworkProxy>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Milliseconds, and only an upper bound: the waits that use it return as soon as their condition
// holds or their signal arrives.
constexpr int serviceTimeout = 30000;

using DocumentTesting::document;

// Wraps the records in the reply envelope that a listing call accepts. Records of kind "relative"
// are resolved against baseUrl, so "/lib" and "t/one.quelda" are requested as "/lib/t/one.quelda".
QJsonObject listing(const QString &baseUrl, const QJsonArray &records)
{
    return QJsonObject { { "response",
        QJsonObject { { "code", "OK" }, { "text", "" },
            { "data", QJsonObject { { "baseUrl", baseUrl }, { "records", records } } } } } };
}

QJsonObject record(const QString &name, const QString &url, const QString &kind)
{
    return QJsonObject { { "name", name }, { "url", url }, { "url_kind", kind } };
}

// One colour stands in for a whole format: blue came with the download, red belongs to the
// document built in init().
QColor actionColor(const ScreenplayFormat *format)
{
    return format->elementFormat(SceneElement::Action)->textColor();
}

} // namespace

class tst_Library : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void templatesBeginWithTheBlankDocument();
    void reloadWhileListingResetsWithoutASecondCall();
    void failedListingKeepsTheRecords_data();
    void failedListingKeepsTheRecords();
    void blankDocumentResetsWithoutNetwork();
    void templateOpensAsAnUntitledCopyWithUserFormats();
    void screenplayKeepsItsOwnFormats();
    void failedDownloadsLeaveTheDocumentAlone_data();
    void failedDownloadsLeaveTheDocumentAlone();
    void downloadPastItsLimitsFails_data();
    void downloadPastItsLimitsFails();
    void oneRecordOpensAtATime();

private:
    // Makes the open document recognisable: its title, an act break and a scene, and a red
    // action format, saved to path when one is given.
    static QByteArray buildDocument(
        const QString &title, const QColor &color, const QString &path = QString());
    // True means that the import ended for this index, not that it worked: importFinished also
    // follows a failed download. Callers must look at report() to tell the two apart.
    bool openAndWait(int index, Library *library);
    QJsonObject screenplaysListing() const
    {
        return listing(m_service.address() + QStringLiteral("/lib"),
            QJsonArray { record(
                "Play", m_service.address() + QStringLiteral("/files/play.quelda"), "absolute") });
    }
    // Looked up from the current service, which init() replaces, so the result must not be kept
    // from one test to the next.
    ErrorReport *report() const { return Aggregation::errorReport(m_libraryService.get()); }

    FakeWebService m_service;
    std::unique_ptr<LibraryService> m_libraryService;
    QTemporaryDir m_dir;
    QByteArray m_templateFile;
};

void tst_Library::initTestCase()
{
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    document()->setAutoSave(false);
    // Must be set before init() creates the first LibraryService, because the service begins
    // listing on its own and would otherwise call a different address.
    Application::instance()->settings()->setValue(
        RestApiCall::baseUrlSettingKey(), m_service.address());

    // Blue must differ from the red used in init() and from the user's default action colour, or
    // the format checks could not tell the sources apart.
    m_templateFile = buildDocument(QStringLiteral("From the library"), Qt::blue,
        m_dir.filePath(QStringLiteral("library.quelda")));
    QVERIFY(!m_templateFile.isEmpty());
    m_service.setReply("/lib/t/one.quelda",
        FakeWebService::Reply { 200, m_templateFile, "application/octet-stream" });
    m_service.setReply("/files/play.quelda",
        FakeWebService::Reply { 200, m_templateFile, "application/octet-stream" });
    // A success status with no bytes, so the failure has to be found from the body and not from
    // the status.
    m_service.setReply("/lib/empty.quelda", FakeWebService::Reply { 200, QByteArray() });
    m_service.setReply(
        "/lib/broken.quelda", FakeWebService::Reply { 200, QByteArray("not a document at all") });
    // The blank document takes row 0 of the templates, so these six records sit at rows 1 to 6 and
    // the full count is 7. The data rows of the failed download test use these positions: Empty is
    // 2, Missing 3, Broken 4, Local 5 and Odd kind 6. No reply is set for missing.quelda.
    m_service.setReply("/api_v2/vellaryn/templates",
        listing(m_service.address() + QStringLiteral("/lib"),
            QJsonArray { record("One", "t/one.quelda", "relative"),
                record("Empty", "empty.quelda", "relative"),
                record("Missing", "missing.quelda", "relative"),
                record("Broken", "broken.quelda", "relative"),
                record("Local", "file:///etc/hostname", "absolute"),
                record("Odd kind", "t/one.quelda", "Relative") }));
    m_service.setReply("/api_v2/vellaryn/screenplays", screenplaysListing());
}

void tst_Library::init()
{
    m_libraryService = std::make_unique<LibraryService>();
    // The listings must be over before a test starts, since tests compare the number of requests
    // before and after an action and a late listing call would upset the count.
    QTRY_VERIFY_WITH_TIMEOUT(!m_libraryService->isBusy(), serviceTimeout);
    buildDocument(QStringLiteral("Mine"), Qt::red);
}

// Runs after a failed test as well, so lowered limits or held replies from a test that returned
// early don't reach the next one. The service goes before the held replies are released.
void tst_Library::cleanup()
{
    NetworkReplyGuard::resetLimits();
    m_libraryService.reset();
    m_service.holding = false;
    m_service.release();
}

// Returns the saved file's bytes, or an empty array when no path is given or the file can't be
// read. initTestCase() passes a path and treats empty as failure; init() passes none and ignores
// the result.
QByteArray tst_Library::buildDocument(
    const QString &title, const QColor &color, const QString &path)
{
    DocumentModelTesting::emptyDocument();
    QueldaDocument *doc = document();
    // The reset clears `modified` once more a moment later; the edits below
    // must come after that, or a slow machine shows them unmodified.
    QTest::qWaitFor(
        [doc] {
            return doc->findChild<QTimer *>(QStringLiteral("QueldaDocument::clearModified"),
                       Qt::FindDirectChildrenOnly)
                == nullptr;
        },
        20000);
    DocumentModelTesting::build({ "A", "S" });
    doc->screenplay()->setTitle(title);
    // The screen and print formats are separate objects, and the tests check both, so both get the
    // colour.
    doc->formatting()->elementFormat(SceneElement::Action)->setTextColor(color);
    doc->printFormat()->elementFormat(SceneElement::Action)->setTextColor(color);
    // Index 0 is the act break and 1 the scene. Starting at 0 makes a move visible: a template
    // opens at 1, a screenplay at -1, and a failed import leaves 0.
    doc->screenplay()->setCurrentElementIndex(0);
    if (path.isEmpty())
        return QByteArray();
    doc->saveAs(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

bool tst_Library::openAndWait(int index, Library *library)
{
    // QSignalSpy::wait() needs a signal that arrives while it waits, so this relies on the import
    // finishing from the event loop and not inside the open call.
    QSignalSpy finished(m_libraryService.get(), &LibraryService::importFinished);
    m_libraryService->openLibraryRecordAt(library, index);
    return finished.wait(serviceTimeout) && finished.constFirst().at(0).toInt() == index;
}

void tst_Library::templatesBeginWithTheBlankDocument()
{
    Library *templates = LibraryService::templates();
    // Checks the model's contract now and again on the changes it signals while the tester lives.
    QAbstractItemModelTester tester(templates);
    QCOMPARE(templates->type(), Library::Templates);
    QCOMPARE(templates->recordAt(0), Library::blankDocumentRecord());
    QCOMPARE(templates->recordAt(0).value("name").toString(), QStringLiteral("Blank Document"));
    QTRY_COMPARE_WITH_TIMEOUT(templates->count(), 7, serviceTimeout);
    QCOMPARE(templates->recordAt(0), Library::blankDocumentRecord());
    QCOMPARE(templates->recordAt(1).value("name").toString(), QStringLiteral("One"));
    QCOMPARE(templates->baseUrl(), QUrl(m_service.address() + QStringLiteral("/lib")));
    QCOMPARE(
        templates->index(1, 0).data(Library::RecordRole).toJsonObject(), templates->recordAt(1));
    QCOMPARE(templates->roleNames().value(Library::RecordRole), QByteArray("record"));
    // Rows outside the model give an empty object: here -1 and, with 7 records, 12.
    QVERIFY(templates->recordAt(-1).isEmpty());
    QVERIFY(templates->recordAt(templates->count() + 5).isEmpty());

    QTRY_COMPARE_WITH_TIMEOUT(LibraryService::screenplays()->count(), 1, serviceTimeout);
    QCOMPARE(LibraryService::screenplays()->recordAt(0).value("name").toString(),
        QStringLiteral("Play"));
}

void tst_Library::reloadWhileListingResetsWithoutASecondCall()
{
    Library *templates = LibraryService::templates();
    QTRY_COMPARE_WITH_TIMEOUT(templates->count(), 7, serviceTimeout);
    // Held replies keep both libraries busy, which gives the second reload a listing that is still
    // under way.
    m_service.holding = true;
    const qsizetype asked = m_service.requests.size();
    QSignalSpy busy(m_libraryService.get(), &LibraryService::busyChanged);
    m_libraryService->reload();
    QVERIFY(templates->isBusy());
    QVERIFY(m_libraryService->isBusy());
    QVERIFY(busy.count() >= 1);
    // One request for the templates and one for the screenplays.
    QTRY_COMPARE_WITH_TIMEOUT(m_service.requests.size(), asked + 2, serviceTimeout);

    // A reload during a listing drops the records at once, leaving the blank document, but joins
    // the call already under way.
    templates->reload();
    QCOMPARE(templates->count(), 1);
    QCOMPARE(templates->recordAt(0), Library::blankDocumentRecord());
    // Gives a stray request time to reach the service before the count is compared again.
    QTest::qWait(50);
    QCOMPARE(m_service.requests.size(), asked + 2);

    // The single held reply fills the reset model: one blank record plus six gives 7, with nothing
    // doubled.
    m_service.release();
    QTRY_VERIFY_WITH_TIMEOUT(!m_libraryService->isBusy(), serviceTimeout);
    QCOMPARE(templates->count(), 7);
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
}

void tst_Library::failedListingKeepsTheRecords_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::newRow("service error")
        << QJsonObject { { "error", QJsonObject { { "code", "E_DOWN" } } } };
    // The envelope is well formed here, so only the scheme of the base address can make the
    // listing fail.
    QTest::newRow("base address not on the web")
        << listing(QStringLiteral("file:///etc"), QJsonArray { record("X", "x", "relative") });
}

void tst_Library::failedListingKeepsTheRecords()
{
    QFETCH(QJsonObject, reply);
    // A library separate from the service's own two; it starts listing when constructed.
    Library library(Library::Screenplays);
    QTRY_VERIFY_WITH_TIMEOUT(!library.isBusy(), serviceTimeout);
    QCOMPARE(library.count(), 1);

    m_service.setReply("/api_v2/vellaryn/screenplays", reply);
    library.reload();
    // The reload itself empties the list, before any reply, and screenplays have no blank record
    // to fall back on. The failed reply then adds nothing and leaves the base address from the
    // last good listing.
    QCOMPARE(library.count(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!library.isBusy(), serviceTimeout);
    QCOMPARE(library.count(), 0);
    QCOMPARE(library.baseUrl(), QUrl(m_service.address() + QStringLiteral("/lib")));

    m_service.setReply("/api_v2/vellaryn/screenplays", screenplaysListing());
}

void tst_Library::blankDocumentResetsWithoutNetwork()
{
    const qsizetype asked = m_service.requests.size();
    QSignalSpy started(m_libraryService.get(), &LibraryService::importStarted);
    QSignalSpy finished(m_libraryService.get(), &LibraryService::importFinished);
    m_libraryService->openTemplateAt(0);
    // The import counts as running as soon as the call returns, while its end comes later through
    // the event loop.
    QVERIFY(m_libraryService->isImporting());
    QVERIFY(finished.wait(serviceTimeout));
    QCOMPARE(started.count(), 1);
    QCOMPARE(started.constFirst().at(0).toInt(), 0);
    QCOMPARE(finished.constFirst().at(0).toInt(), 0);
    QCOMPARE(m_service.requests.size(), asked);
    // The title was "Mine" before, so an empty one shows that the reset took place.
    QVERIFY(document()->screenplay()->title().isEmpty());
    QVERIFY(!m_libraryService->isImporting());
    QVERIFY(!report()->hasError());
}

void tst_Library::templateOpensAsAnUntitledCopyWithUserFormats()
{
    Library *templates = LibraryService::templates();
    QTRY_COMPARE_WITH_TIMEOUT(templates->count(), 7, serviceTimeout);
    const QColor userDefault = [] {
        ScreenplayFormat format;
        format.resetToUserDefaults();
        return actionColor(&format);
    }();
    // If the user's default were also blue, the checks below would pass even with the template's
    // own formats left in place.
    QVERIFY(userDefault != Qt::blue);

    QVERIFY(openAndWait(1, templates));
    QVERIFY2(!report()->hasError(), qPrintable(report()->errorMessage()));
    QCOMPARE(m_service.requests.constLast().path, QByteArray("/lib/t/one.quelda"));
    QueldaDocument *doc = document();
    QCOMPARE(doc->screenplay()->title(), QStringLiteral("From the library"));
    // The copy has no file name although the bytes came from a saved file, so it isn't tied to any
    // path.
    QVERIFY(doc->fileName().isEmpty());
    QVERIFY(doc->isFromTemplate());
    QVERIFY(!doc->isFromVellaryn());
    // The file was saved with the act break at 0 current; opening it as a template moves to the
    // first scene, at 1.
    QCOMPARE(doc->screenplay()->currentElementIndex(), 1);
    QCOMPARE(doc->screenplay()->firstSceneElementIndex(), 1);
    QVERIFY(doc->structure()->isForceBeatBoardLayout());
    QCOMPARE(actionColor(doc->formatting()), userDefault);
    QCOMPARE(actionColor(doc->printFormat()), userDefault);
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
}

void tst_Library::screenplayKeepsItsOwnFormats()
{
    Library *screenplays = LibraryService::screenplays();
    QTRY_COMPARE_WITH_TIMEOUT(screenplays->count(), 1, serviceTimeout);
    QVERIFY(openAndWait(0, screenplays));
    QVERIFY(!report()->hasError());
    QCOMPARE(m_service.requests.constLast().path, QByteArray("/files/play.quelda"));
    QueldaDocument *doc = document();
    QCOMPARE(doc->screenplay()->title(), QStringLiteral("From the library"));
    QVERIFY(doc->isFromVellaryn());
    QVERIFY(!doc->isFromTemplate());
    QCOMPARE(doc->screenplay()->currentElementIndex(), -1);
    // Unlike a template, a screenplay keeps the blue it was saved with; user defaults are not
    // applied.
    QCOMPARE(actionColor(doc->formatting()), QColor(Qt::blue));
}

// An empty message means that some error is expected but its text is not compared. An empty path
// in "asked" means that the record must be refused before any request is made, as with the file
// address and the capitalised "Relative".
void tst_Library::failedDownloadsLeaveTheDocumentAlone_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("asked");
    QTest::newRow("empty body") << 2 << "Error downloading Empty. Please try again later."
                                << QByteArray("/lib/empty.quelda");
    QTest::newRow("error page") << 3 << "Error downloading Missing. Please try again later."
                                << QByteArray("/lib/missing.quelda");
    QTest::newRow("not a document") << 4 << QString() << QByteArray("/lib/broken.quelda");
    QTest::newRow("local file") << 5 << "Error downloading Local. Please try again later."
                                << QByteArray();
    QTest::newRow("url kind is exact")
        << 6 << "Error downloading Odd kind. Please try again later." << QByteArray();
}

void tst_Library::failedDownloadsLeaveTheDocumentAlone()
{
    QFETCH(int, row);
    QFETCH(QString, message);
    QFETCH(QByteArray, asked);
    Library *templates = LibraryService::templates();
    QTRY_COMPARE_WITH_TIMEOUT(templates->count(), 7, serviceTimeout);
    QueldaDocument *doc = document();
    doc->screenplay()->setCurrentElementIndex(0);
    const qsizetype requests = m_service.requests.size();
    // A precondition: the flag has to be set now for the same check at the end to prove that the
    // failed import didn't clear it.
    QVERIFY(doc->isModified());

    QVERIFY(openAndWait(row, templates));
    QVERIFY(report()->hasError());
    if (!message.isEmpty())
        QCOMPARE(report()->errorMessage(), message);
    if (asked.isEmpty())
        QCOMPARE(m_service.requests.size(), requests);
    else
        QCOMPARE(m_service.requests.constLast().path, asked);

    // The values buildDocument() gave the document in init(): any trace of a reset or a partial
    // load would change at least one of them.
    QCOMPARE(doc->screenplay()->title(), QStringLiteral("Mine"));
    QCOMPARE(doc->screenplay()->elementCount(), 2);
    QCOMPARE(doc->screenplay()->currentElementIndex(), 0);
    QCOMPARE(actionColor(doc->formatting()), QColor(Qt::red));
    QCOMPARE(actionColor(doc->printFormat()), QColor(Qt::red));
    QVERIFY(!doc->isFromTemplate());
    QVERIFY(doc->isModified());
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
}

void tst_Library::downloadPastItsLimitsFails_data()
{
    QTest::addColumn<QString>("misbehaviour");
    QTest::addColumn<QString>("message");
    QTest::newRow("larger than allowed, declared")
        << "declared"
        << "Error downloading Big. The reply is larger than %1.";
    QTest::newRow("larger than allowed, endless")
        << "endless"
        << "Error downloading Big. The reply is larger than %1.";
    QTest::newRow("slower than allowed")
        << "drip"
        << "Error downloading Big. The reply took longer than 2 seconds.";
}

void tst_Library::downloadPastItsLimitsFails()
{
    QFETCH(QString, misbehaviour);
    QFETCH(QString, message);
    // Starts from the limits in force and changes two of them: 1 << 20 is 1,048,576 bytes, and
    // 2000 ms gives the "2 seconds" in the expected message. cleanup() puts the defaults back.
    NetworkReplyGuard::Limits limits
        = NetworkReplyGuard::limits(NetworkReplyGuard::LibraryDownload);
    limits.maxBytes = qint64(1) << 20;
    limits.deadlineMs = 2000;
    NetworkReplyGuard::setLimits(NetworkReplyGuard::LibraryDownload, limits);
    // Formats the limit with the default locale, so the expected text follows the machine's
    // settings.
    message = message.arg(QLocale().formattedDataSize(limits.maxBytes, 0));

    FakeWebService::Reply reply { 200, QByteArray(), "application/octet-stream" };
    // At most 600 bytes stay far below the size limit, so only the deadline can end this download.
    if (misbehaviour == "drip") {
        // A byte every 100 ms for a minute: never idle for long, never done.
        reply.body = m_templateFile.left(600);
        reply.dripMs = 100;
    } else {
        // 64 << 20 bytes is 64 times the limit. With a declared length the excess is known from
        // the header; without one it shows only as the bytes are counted.
        reply.streamBytes = qint64(64) << 20;
        reply.declareLength = misbehaviour == "declared";
    }
    m_service.setReply("/lib/big.quelda", reply);
    m_service.setReply("/api_v2/vellaryn/screenplays",
        listing(m_service.address() + QStringLiteral("/lib"),
            QJsonArray { record("Big", "big.quelda", "relative") }));
    Library *screenplays = LibraryService::screenplays();
    screenplays->reload();
    QTRY_VERIFY_WITH_TIMEOUT(!screenplays->isBusy(), serviceTimeout);
    // The library has already read the listing with Big, so the usual one can return here, before
    // the checks that might end the test early.
    m_service.setReply("/api_v2/vellaryn/screenplays", screenplaysListing());
    QCOMPARE(screenplays->recordAt(0).value("name").toString(), QStringLiteral("Big"));

    QVERIFY(openAndWait(0, screenplays));
    QCOMPARE(report()->errorMessage(), message);
    QCOMPARE(m_service.requests.constLast().path, QByteArray("/lib/big.quelda"));
    QCOMPARE(document()->screenplay()->title(), QStringLiteral("Mine"));
    QVERIFY(!document()->isFromVellaryn());
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);

    // Reads the restored listing, so the model no longer holds Big.
    screenplays->reload();
    QTRY_VERIFY_WITH_TIMEOUT(!screenplays->isBusy(), serviceTimeout);
}

void tst_Library::oneRecordOpensAtATime()
{
    Library *templates = LibraryService::templates();
    QTRY_COMPARE_WITH_TIMEOUT(templates->count(), 7, serviceTimeout);
    QSignalSpy started(m_libraryService.get(), &LibraryService::importStarted);
    QSignalSpy finished(m_libraryService.get(), &LibraryService::importFinished);
    // Both in one turn: only the first runs.
    m_libraryService->openTemplateAt(0);
    m_libraryService->openTemplateAt(1);
    // A null library must be tolerated too; with an import already running, this call adds neither
    // a start nor a finish.
    m_libraryService->openLibraryRecordAt(nullptr, 0);
    QVERIFY(finished.wait(serviceTimeout));
    // The first import is over by now; the extra wait would expose a second one that had been
    // queued instead of dropped.
    QTest::qWait(300);
    QCOMPARE(started.count(), 1);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.constFirst().at(0).toInt(), 0);

    // A library of its own is neither of the two.
    Library other(Library::Templates);
    m_libraryService->openLibraryRecordAt(&other, 0);
    // Refused at once: an accepted import would already report itself as running here, as it does
    // in the blank document test.
    QVERIFY(!m_libraryService->isImporting());
}

// The Application must exist before the test object, whose members include the web service, and it
// outlives that object because locals are destroyed in reverse order.
int main(int argc, char **argv)
{
    Application app(argc, argv);
    tst_Library test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_library.moc"
