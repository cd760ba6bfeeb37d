/*
 * Tests who may change a document's collaborator list and how a list model turns its addresses
 * into names fetched from a user service. The tests share one document singleton and inject their
 * own signed-in user into it, so init() and cleanup() must bring both back to a known state around
 * each run. The first tests drive the document directly and compare its list, its signals and its
 * restore errors. The later ones put a model on top, point the settings at a FakeUserService and
 * read back both the rows and the requests that arrived, with their times. The service address has
 * to be in the settings before a change to the list makes the model check addresses.
 */
#include "app/application.h"
#include "core/currentuser.h"
#include "app/restapicall.h"
#include "app/usercheckrestapicall.h"
#include "document/queldadocument.h"
#include "app/queldadocumentcollaborators.h"
#include "fakeuserservice.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QNetworkProxy>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Mixed case on purpose: the expected lists show that the primary collaborator keeps the spelling
// of the signed-in user, while added addresses are stored in lower case.
const QString alice = QStringLiteral("Alice@Example.com");
const QString bob = QStringLiteral("bob@example.com");
const QString carol = QStringLiteral("carol@example.com");
const QString dave = QStringLiteral("dave@example.com");

// How long to wait for the service at most: a loaded machine answers late, never wrongly.
constexpr int serviceTimeout = 30000;

// Timers of this length may fire up to 5 % early; the checks allow twice that.
qint64 earliest(qint64 msec)
{
    // Integer arithmetic: 50 gives 45, 100 gives 90 and 800 gives 720.
    return msec - msec / 10;
}

void setServiceAddress(const QString &url)
{
    QSettings settings(Application::settingsFilePath(), QSettings::IniFormat);
    settings.setValue(RestApiCall::baseUrlSettingKey(), url);
    // Writes the value to the file at once, so that other settings objects reading the same file
    // find it.
    settings.sync();
}

} // namespace

class tst_QueldaDocumentCollaborators : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase() once, and init() and cleanup() around each test function and
    // each of its data rows. The test functions run in the order declared here.
    void initTestCase();
    void init();
    void cleanup();

    void nobodySignedInChangesNothing();
    void primaryCollaboratorSetsTheList();
    void primaryIsNeverListedTwice_data();
    void primaryIsNeverListedTwice();
    void onlyThePrimaryChangesTheList();
    void removeCollaborator();
    void currentUserChangeIsSignalled();
    void restoreCollaborators_data();
    void restoreCollaborators();

    void noServiceMeansNoRequest();
    void modelShowsNamesFromTheService();
    void fetchesDuringACallAreCountedOnce();
    void failedChecksBackOff();
    void modelFollowsItsDocument();

private:
    static QueldaDocument *document() { return QueldaDocument::instance(); }
    // The text of a role for each row, top to bottom; a value that is missing or no string becomes
    // an empty text, so an unknown name compares equal to QString().
    static QStringList rowTexts(const QAbstractItemModel &model, int role);

    // Owned here, while the document is handed the bare pointer: it must be taken out of the
    // document before it is destroyed.
    std::unique_ptr<CurrentUser> m_user;
};

void tst_QueldaDocumentCollaborators::initTestCase()
{
    // Requests go straight to the service of the test, whatever proxy the machine has configured.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    document()->setAutoSave(false);
}

void tst_QueldaDocumentCollaborators::init()
{
    // Starts without a service, so that a test gets one only by setting its address. The new user
    // has no email yet: nobody is signed in until a test calls setEmail().
    setServiceAddress(QString());
    m_user = std::make_unique<CurrentUser>();
    document()->setCurrentUser(m_user.get());
    document()->reset();
}

void tst_QueldaDocumentCollaborators::cleanup()
{
    // The order matters: the document lets go of the user before m_user destroys it, or it would
    // be left with a dangling pointer.
    document()->reset();
    document()->setCurrentUser(nullptr);
    m_user.reset();
}

QStringList tst_QueldaDocumentCollaborators::rowTexts(const QAbstractItemModel &model, int role)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts.append(model.index(row, 0).data(role).toString());
    return texts;
}

void tst_QueldaDocumentCollaborators::nobodySignedInChangesNothing()
{
    // Watches for signals as well as content: a refused change must not announce itself either.
    QSignalSpy spy(document(), &QueldaDocument::collaboratorsChanged);
    QVERIFY(!document()->canModifyCollaborators());
    document()->enableCollaboration();
    document()->setCollaborators({ bob });
    document()->addCollaborator(bob);
    QVERIFY(document()->collaborators().isEmpty());
    QCOMPARE(spy.count(), 0);

    // An empty list belongs to everyone who is signed in.
    m_user->setEmail(alice);
    QVERIFY(document()->canModifyCollaborators());
}

void tst_QueldaDocumentCollaborators::primaryCollaboratorSetsTheList()
{
    m_user->setEmail(alice);
    QSignalSpy spy(document(), &QueldaDocument::collaboratorsChanged);
    // The right to modify depends on the list as well as on the user, so a change of the list
    // signals both.
    QSignalSpy canModifySpy(document(), &QueldaDocument::canModifyCollaboratorsChanged);

    document()->addCollaborator(bob); // collaboration is not on yet
    QVERIFY(document()->collaborators().isEmpty());

    document()->enableCollaboration();
    QCOMPARE(document()->collaborators(), QStringList { alice });
    QVERIFY(document()->hasCollaborators());
    QCOMPARE(document()->primaryCollaborator(), alice);
    QVERIFY(document()->otherCollaborators().isEmpty());
    // Collaborators alone make a document count as not empty, though nothing has been written in
    // it.
    QVERIFY(!document()->isEmpty());

    // The address is trimmed and put in lower case before it is stored; the next call shows that a
    // duplicate is found whatever its letter case.
    document()->addCollaborator(QStringLiteral("  Bob@Example.COM "));
    QCOMPARE(document()->collaborators(), (QStringList { alice, bob }));
    document()->addCollaborator(QStringLiteral("BOB@example.com"));
    QCOMPARE(document()->collaborators(), (QStringList { alice, bob }));
    QCOMPARE(document()->otherCollaborators(), QStringList { bob });
    // Two changes took effect: enabling, which listed Alice, and the first addition of Bob. The
    // addition before enabling and the duplicate signal nothing.
    QCOMPARE(spy.count(), 2);
    QCOMPARE(canModifySpy.count(), 2);

    document()->disableCollaboration();
    QVERIFY(!document()->hasCollaborators());
    QCOMPARE(document()->primaryCollaborator(), QString());

    // Enabled again so that reset() has a list to clear.
    document()->enableCollaboration();
    document()->reset();
    QVERIFY(document()->collaborators().isEmpty());
}

void tst_QueldaDocumentCollaborators::primaryIsNeverListedTwice_data()
{
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("primary in other letter case")
        << QStringList { bob, QStringLiteral("alice@example.com") } << QStringList { alice, bob };
    QTest::newRow("primary in capitals")
        << QStringList { QStringLiteral(" ALICE@EXAMPLE.COM "), bob } << QStringList { alice, bob };
    QTest::newRow("duplicates and blanks") << QStringList { bob, QString(), QStringLiteral("  "),
        QStringLiteral("Bob@example.com") } << QStringList { alice, bob };
}

void tst_QueldaDocumentCollaborators::primaryIsNeverListedTwice()
{
    QFETCH(QStringList, given);
    QFETCH(QStringList, expected);

    m_user->setEmail(alice);
    // No enableCollaboration() comes first: setting a list as a signed-in user turns collaboration
    // on and makes that user the primary one.
    document()->setCollaborators(given);
    QCOMPARE(document()->collaborators(), expected);

    document()->addCollaborator(QStringLiteral("alice@EXAMPLE.com"));
    QCOMPARE(document()->collaborators(), expected);
}

void tst_QueldaDocumentCollaborators::onlyThePrimaryChangesTheList()
{
    m_user->setEmail(alice);
    document()->setCollaborators({ bob });

    // Bob is on the list but not first in it, so the four calls below must leave it as it is.
    m_user->setEmail(bob);
    QVERIFY(!document()->canModifyCollaborators());
    document()->setCollaborators({});
    document()->disableCollaboration();
    document()->addCollaborator(carol);
    document()->removeCollaborator(bob);
    QCOMPARE(document()->collaborators(), (QStringList { alice, bob }));

    // The primary collaborator signed in with other letter case is still the primary one.
    m_user->setEmail(QStringLiteral("alice@example.com"));
    QVERIFY(document()->canModifyCollaborators());
    document()->disableCollaboration();
    QVERIFY(document()->collaborators().isEmpty());
}

void tst_QueldaDocumentCollaborators::removeCollaborator()
{
    m_user->setEmail(alice);
    document()->setCollaborators({ bob, carol });
    QSignalSpy spy(document(), &QueldaDocument::collaboratorsChanged);

    // Neither the primary collaborator nor somebody who is not on the list can be removed; both
    // calls pass without a signal.
    document()->removeCollaborator(alice);
    document()->removeCollaborator(dave);
    QCOMPARE(spy.count(), 0);
    document()->removeCollaborator(QStringLiteral("Bob@Example.com"));
    QCOMPARE(document()->collaborators(), (QStringList { alice, carol }));
    QCOMPARE(spy.count(), 1);
}

void tst_QueldaDocumentCollaborators::currentUserChangeIsSignalled()
{
    // The document passes on changes of the injected user: signing in and clearing each give one
    // signal of either kind.
    QSignalSpy spy(document(), &QueldaDocument::canModifyCollaboratorsChanged);
    QSignalSpy userSpy(document(), &QueldaDocument::currentUserChanged);
    m_user->setEmail(alice);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(userSpy.count(), 1);
    QVERIFY(document()->canModifyCollaborators());
    QCOMPARE(document()->currentUserEmail(), alice);
    m_user->clear();
    QCOMPARE(spy.count(), 2);
    QCOMPARE(userSpy.count(), 2);
    QVERIFY(!document()->canModifyCollaborators());
    QCOMPARE(document()->currentUserEmail(), QString());

    // Without an injected user the process-wide one answers.
    document()->setCurrentUser(nullptr);
    QCOMPARE(document()->currentUser(), CurrentUser::instance());
    // Holds as long as nobody is signed in to the process-wide user in the test run.
    QVERIFY(!document()->canModifyCollaborators());
}

void tst_QueldaDocumentCollaborators::restoreCollaborators_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QJsonArray>("stored");
    QTest::addColumn<QString>("error");

    // The stored form has the primary collaborator first; the blank entry is skipped on restoring,
    // which leaves Alice and Bob.
    const QJsonArray list { alice, QString(), bob };
    QTest::newRow("no list") << false << QString() << QJsonArray { QString() } << QString();
    QTest::newRow("member in other case")
        << true << QStringLiteral("BOB@example.com") << list << QString();
    QTest::newRow("nobody signed in")
        << false << QString() << list
        << QStringLiteral("This document is protected. Please sign-up/login to open it.");
    QTest::newRow("not a member")
        << true << carol << list
        << QStringLiteral("This document is protected. You are not authorized to view it.");
    // An empty address still counts as signed in, so the message is about missing rights and not
    // about logging in.
    QTest::newRow("signed in without address")
        << true << QString() << list
        << QStringLiteral("This document is protected. You are not authorized to view it.");
}

void tst_QueldaDocumentCollaborators::restoreCollaborators()
{
    QFETCH(bool, signedIn);
    QFETCH(QString, user);
    QFETCH(QJsonArray, stored);
    QFETCH(QString, error);

    if (signedIn)
        m_user->setEmail(user);
    QString message;
    // The result is true exactly when no error is expected. A refused restore leaves the list
    // empty, as checked below, and not half filled.
    QCOMPARE(document()->restoreCollaborators(stored, &message), error.isEmpty());
    QCOMPARE(message, error);
    if (error.isEmpty() && stored.size() > 1)
        QCOMPARE(document()->collaborators(), (QStringList { alice, bob }));
    else
        QVERIFY(document()->collaborators().isEmpty());
}

void tst_QueldaDocumentCollaborators::noServiceMeansNoRequest()
{
    QVERIFY(!RestApiCall::baseUrl().isValid());
    // A well-formed URL is not enough: one with the file scheme is refused as a service address.
    setServiceAddress(QStringLiteral("file:///etc/passwd"));
    QVERIFY(!RestApiCall::baseUrl().isValid());
    setServiceAddress(QString());

    QueldaDocumentCollaborators model;
    // Checks the model's signals and indexes for consistency at each change while the test goes
    // on, and fails the test if they contradict each other.
    QAbstractItemModelTester tester(&model);
    m_user->setEmail(alice);
    document()->setCollaborators({ bob });

    // The call is a child of the model and holds its addresses as soon as the list is set, before
    // the event loop runs. Alice is not among them, since the primary collaborator is not looked
    // up.
    auto *call = model.findChild<UserCheckRestApiCall *>();
    QVERIFY(call != nullptr);
    QCOMPARE(call->emails(), QStringList { bob });
    // Without a usable address the check still ends, counted as failed, and the row falls back to
    // the bare email with an empty name.
    QTRY_COMPARE_WITH_TIMEOUT(model.failedChecks(), 1, serviceTimeout);
    QCOMPARE(rowTexts(model, QueldaDocumentCollaborators::CollaboratorRole), QStringList { bob });
    QCOMPARE(rowTexts(model, QueldaDocumentCollaborators::CollaboratorNameRole),
        QStringList { QString() });
}

void tst_QueldaDocumentCollaborators::modelShowsNamesFromTheService()
{
    FakeUserService service;
    service.addUser(bob, QStringLiteral("Bob"), QStringLiteral("Stone"));
    // Registered, but with no name to show: the model has to put "Registered User" in its place.
    service.addUser(carol, QString(), QStringLiteral(" "));
    setServiceAddress(service.baseUrl());

    QueldaDocumentCollaborators model;
    QAbstractItemModelTester tester(&model);
    m_user->setEmail(alice);
    document()->enableCollaboration();
    // The rows are the other collaborators, so a list of the primary one alone shows none.
    QCOMPARE(model.rowCount(), 0);

    document()->addCollaborator(bob);
    QTRY_COMPARE_WITH_TIMEOUT(rowTexts(model, QueldaDocumentCollaborators::CollaboratorRole),
        QStringList { QStringLiteral("Bob Stone <bob@example.com>") }, serviceTimeout);
    QCOMPARE(service.requests.size(), 1);
    QCOMPARE(service.requests.at(0).path, QByteArray("/api/api_v2/user/check"));
    // A single address is asked for with GET and an "email" field; several go together in a POST
    // with an "emails" array, as the next test shows.
    QCOMPARE(service.requests.at(0).method, QByteArray("GET"));
    QCOMPARE(FakeUserService::asked(service.requests.at(0)), (QJsonObject { { "email", bob } }));

    document()->addCollaborator(carol);
    QTRY_COMPARE_WITH_TIMEOUT(
        model.index(1, 0).data(QueldaDocumentCollaborators::CollaboratorNameRole),
        QVariant(QStringLiteral("Registered User")), serviceTimeout);
    QCOMPARE(model.index(1, 0).data(QueldaDocumentCollaborators::CollaboratorRole).toString(),
        QStringLiteral("Registered User <carol@example.com>"));
    // Bob is known: only Carol was asked for.
    QCOMPARE(service.requests.size(), 2);
    QCOMPARE(FakeUserService::asked(service.requests.at(1)), (QJsonObject { { "email", carol } }));

    document()->addCollaborator(dave);
    // The service does not know Dave: the check counts as failed, and his row shows the address
    // alone while the other rows stay.
    QTRY_COMPARE_WITH_TIMEOUT(model.failedChecks(), 1, serviceTimeout);
    QCOMPARE(rowTexts(model, QueldaDocumentCollaborators::CollaboratorEmailRole),
        (QStringList { bob, carol, dave }));
    QCOMPARE(
        model.index(2, 0).data(QueldaDocumentCollaborators::CollaboratorRole).toString(), dave);
    // A row past the end and a role the model does not have both give an invalid value.
    QVERIFY(!model.index(3, 0).data(QueldaDocumentCollaborators::CollaboratorRole).isValid());
    QVERIFY(!model.index(0, 0).data(Qt::UserRole + 3).isValid());
}

void tst_QueldaDocumentCollaborators::fetchesDuringACallAreCountedOnce()
{
    FakeUserService service;
    service.addUser(bob, QStringLiteral("Bob"), QString());
    service.addUser(carol, QStringLiteral("Carol"), QString());
    // The service records requests but keeps back its replies until release(), which keeps the
    // first call running for as long as the test needs.
    service.holding = true;
    setServiceAddress(service.baseUrl());

    QueldaDocumentCollaborators model;
    QAbstractItemModelTester tester(&model);
    m_user->setEmail(alice);
    document()->setCollaborators({ bob, carol });
    QTRY_COMPARE_WITH_TIMEOUT(service.requests.size(), 1, serviceTimeout);
    QCOMPARE(service.requests.at(0).method, QByteArray("POST"));
    QCOMPARE(
        service.requests.at(0).json(), (QJsonObject { { "emails", QJsonArray { bob, carol } } }));

    // Two more requests while the call runs make one later call, not two, 100 ms after the
    // reply.
    document()->addCollaborator(dave);
    model.fetchCollaboratorInfo();
    QTest::qWait(50);
    QCOMPARE(service.requests.size(), 1);

    // Taken before release(), on the clock that also stamps the requests: the measured delay can
    // come out longer than the real pause, but not shorter.
    const qint64 releasedAt = service.elapsed();
    service.release();
    QTRY_COMPARE_WITH_TIMEOUT(service.requests.size(), 2, serviceTimeout);
    QCOMPARE(
        service.requests.at(1).json(), (QJsonObject { { "emails", QJsonArray { carol, dave } } }));
    const qint64 delay = service.requests.at(1).at - releasedAt;
    QVERIFY2(delay >= earliest(100), qPrintable(QString::number(delay)));
    QTRY_COMPARE_WITH_TIMEOUT(rowTexts(model, QueldaDocumentCollaborators::CollaboratorNameRole),
        (QStringList { QStringLiteral("Bob"), QStringLiteral("Carol"), QString() }),
        serviceTimeout);

    // Dave stays unknown, and nobody asked again: no further call.
    QTest::qWait(300);
    QCOMPARE(service.requests.size(), 2);
}

void tst_QueldaDocumentCollaborators::failedChecksBackOff()
{
    FakeUserService service;
    service.failing = true;
    setServiceAddress(service.baseUrl());

    QueldaDocumentCollaborators model;
    QAbstractItemModelTester tester(&model);
    // The first wait; each further failure doubles it. A short one keeps the whole series below a
    // second.
    model.setBackOffInterval(50);
    m_user->setEmail(alice);
    document()->setCollaborators({ bob });

    // The first check and three retries after 50, 100 and 200 ms; then it waits for a request.
    QTRY_COMPARE_WITH_TIMEOUT(model.failedChecks(), 4, serviceTimeout);
    QCOMPARE(service.requests.size(), 4);
    // A fourth retry would come 400 ms after the last failure; wait twice that.
    QTest::qWait(800);
    QCOMPARE(service.requests.size(), 4);
    QCOMPARE(model.failedChecks(), 4);
    // The gaps must reach at least 45, 90 and 180 ms, which is 50, 100 and 200 ms less the
    // tolerance. They run from request to request and so include the time of the reply, which only
    // lengthens them.
    for (int i = 1; i < 4; ++i) {
        const qint64 gap = service.requests.at(i).at - service.requests.at(i - 1).at;
        QVERIFY2(gap >= earliest(50 << (i - 1)), qPrintable(QString::number(gap)));
    }

    // A later request checks again; failing once more, it waits twice as long as before.
    model.fetchCollaboratorInfo();
    // The count goes on from 4 and does not start over with a new request, so the wait that
    // follows is 50 ms doubled four times, 800 ms.
    QTRY_COMPARE_WITH_TIMEOUT(model.failedChecks(), 5, serviceTimeout);
    QCOMPARE(service.requests.size(), 5);

    // A request made during the back-off (800 ms now) starts no call; it waits for the end of
    // the back-off, then the service answers.
    service.failing = false;
    service.addUser(bob, QStringLiteral("Bob"), QString());
    model.fetchCollaboratorInfo();
    // Looked at right after the request, before the event loop runs again: a call started by it
    // would be busy now.
    const auto calls = model.findChildren<UserCheckRestApiCall *>();
    for (const UserCheckRestApiCall *call : calls)
        QVERIFY(!call->isBusy());
    QTRY_COMPARE_WITH_TIMEOUT(rowTexts(model, QueldaDocumentCollaborators::CollaboratorNameRole),
        QStringList { QStringLiteral("Bob") }, serviceTimeout);
    QCOMPARE(service.requests.size(), 6);
    const qint64 gap = service.requests.at(5).at - service.requests.at(4).at;
    QVERIFY2(gap >= earliest(800), qPrintable(QString::number(gap)));
    // One successful check ends the series and sets the count back to zero.
    QCOMPARE(model.failedChecks(), 0);
}

void tst_QueldaDocumentCollaborators::modelFollowsItsDocument()
{
    m_user->setEmail(alice);
    document()->setCollaborators({ bob, carol });

    QueldaDocumentCollaborators model;
    QAbstractItemModelTester tester(&model);
    // A new model takes the document singleton by itself and shows the list that is already there.
    QCOMPARE(model.document(), document());
    QCOMPARE(model.rowCount(), 2);

    QSignalSpy documentSpy(&model, &QueldaDocumentCollaborators::documentChanged);
    model.setDocument(nullptr);
    QCOMPARE(documentSpy.count(), 1);
    QCOMPARE(model.rowCount(), 0);
    // Changed while the model is detached: it must not react now, but has to show Dave once the
    // document is set again.
    document()->addCollaborator(dave);
    QCOMPARE(model.rowCount(), 0);

    model.setDocument(document());
    QCOMPARE(rowTexts(model, QueldaDocumentCollaborators::CollaboratorEmailRole),
        (QStringList { bob, carol, dave }));
}

// Runs on a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(tst_QueldaDocumentCollaborators)
#include "tst_queldadocumentcollaborators.moc"
