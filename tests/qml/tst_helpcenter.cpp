/*
 * Drives the help center singleton in a real window and checks its topic list, its keys and the
 * addresses it hands to the browser. Its data comes over HTTP from a fake web service in two
 * steps: a reply of the API names the address of the index, and the index then holds the topics.
 * The window, the engine and the loaded topics are built once and shared by the tests, so each
 * test starts from a closed help center and an empty list of opened addresses. Tests that search
 * go through openWithSearch(), then send keys to the window and read properties of the named QML
 * items.
 */
#include "app/application.h"
#include "app/restapicall.h"
#include "app/startup.h"
#include "app/userguidesearchindex.h"
#include "../fakewebservice.h"

#include <QAbstractItemModel>
#include <QDesktopServices>
#include <QNetworkProxy>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QtTest>

#include <memory>

namespace {

// In milliseconds; covers both requests of the first load, the API call and the fetch of the
// index.
constexpr int serviceTimeout = 30000;

// Builds one entry of the index's "docs" array. A location with a # names a section, one without
// it a page.
QJsonObject helpTopic(const QString &location, const QString &title, const QString &text)
{
    return QJsonObject { { "location", location }, { "title", title }, { "text", text } };
}

} // namespace

// Receives the addresses that the program hands to the desktop's browser.
class BrowserStandIn : public QObject
{
    Q_OBJECT

public:
    // In order of arrival. init() empties it, so a test can compare the whole list with what it
    // caused.
    QList<QUrl> opened;

public slots:
    // Called by name through the handlers set in initTestCase(), so it has to remain a slot that
    // takes one QUrl.
    void openUrl(const QUrl &url) { opened.append(url); }
};

class tst_HelpCenter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void pagesOnlyForAnEmptyOrBlankSearch_data();
    void pagesOnlyForAnEmptyOrBlankSearch();
    void titleMatchesComeFirst();
    void enterOpensTheSelectedTopic();
    void enterWithoutRowsOnlyCloses();
    void selectedTopicIsHighlighted();
    void onlyWebAddressesAreOpened_data();
    void onlyWebAddressesAreOpened();

private:
    QObject *helpCenter() const;
    QQuickItem *child(const char *name) const;
    QAbstractItemModel *topics() const;
    QStringList column(const QByteArray &role) const;
    void openWithSearch(const QString &search);

    // Members are destroyed from the last to the first: the window before the engine that built
    // its content, and the service at the end.
    std::unique_ptr<FakeWebService> m_service;
    BrowserStandIn m_browser;
    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
};

// The order counts: the service's address and replies must be in place before the QML below starts
// the help center, which then loads its topics from them.
void tst_HelpCenter::initTestCase()
{
    // Keeps a proxy set up on the machine from receiving the requests meant for the local service.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    m_service = std::make_unique<FakeWebService>();
    Application::instance()->settings()->setValue(
        RestApiCall::baseUrlSettingKey(), m_service->address());
    // Two pages and three sections. The last section has a matching title for "character" but no
    // text, which titleMatchesComeFirst() relies on.
    const QJsonArray docs { helpTopic("scenes/", "Scenes", "<p>Writing a scene heading.</p>"),
        helpTopic("scenes/#numbers", "Numbers", "<p>Scene numbers follow the screenplay.</p>"),
        helpTopic("notebook/", "Notebook", "<p>Notes about characters.</p>"),
        helpTopic("notebook/#characters", "Characters", "<p>Each character has notes.</p>"),
        helpTopic("notebook/#empty", "Character sheets", "") };
    m_service->setReply("/index.json", QJsonObject { { "docs", docs } });
    // Topic locations are resolved against baseUrl: "scenes/#numbers" is opened as the service's
    // address followed by "/guide/scenes/#numbers".
    const QJsonObject data { { "baseUrl", m_service->address() + "/guide/" },
        { "indexUrl", m_service->address() + "/index.json" }, { "sortOrder", QJsonArray() },
        { "updateRequired", true }, { "timestamp", "1" } };
    m_service->setReply("/api_v2/app/userGuideSearchIndex",
        QJsonObject { { "response",
            QJsonObject { { "code", "OK" }, { "text", "" }, { "data", data } } } });
    // file and ftp are caught too, so an address of these kinds that gets through is recorded and
    // fails the test instead of reaching the desktop.
    for (const char *scheme : { "http", "https", "file", "ftp" })
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_browser, "openUrl");

    Startup::setupEngine(&m_engine);
    QQmlComponent component(&m_engine);
    // The center property lets C++ reach the QML singleton through the window.
    component.setData(R"(
        import QtQuick
        import QtQuick.Window
        import Quelda.App
        Window {
            width: 1000
            height: 800
            visible: true
            readonly property QtObject center: HelpCenter
            Item {
                id: host
                anchors.fill: parent
            }
            Component.onCompleted: HelpCenter.init(host)
        }
    )",
        QUrl());
    m_window.reset(qobject_cast<QQuickWindow *>(component.create()));
    QVERIFY2(m_window, qPrintable(component.errorString()));
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->requestActivate();
    QTRY_VERIFY_WITH_TIMEOUT(m_window->isActive(), 30000);
    // With no search only the two pages are listed, so two rows also show that the index has
    // arrived.
    QTRY_COMPARE_WITH_TIMEOUT(topics()->rowCount(), 2, serviceTimeout);
}

void tst_HelpCenter::cleanupTestCase()
{
    // The handlers refer to m_browser and would otherwise stay registered after the tests.
    for (const char *scheme : { "http", "https", "file", "ftp" })
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    m_window.reset();
}

// Runs before each test and each data row. The list is emptied only after the closing is over, so
// nothing from the previous test is left in it.
void tst_HelpCenter::init()
{
    QMetaObject::invokeMethod(helpCenter(), "close");
    QTRY_VERIFY_WITH_TIMEOUT(!helpCenter()->property("visible").toBool(), 30000);
    m_browser.opened.clear();
}

QObject *tst_HelpCenter::helpCenter() const
{
    return m_window->property("center").value<QObject *>();
}

QQuickItem *tst_HelpCenter::child(const char *name) const
{
    auto *content = helpCenter()->property("contentItem").value<QQuickItem *>();
    return content ? content->findChild<QQuickItem *>(QString::fromLatin1(name)) : nullptr;
}

QAbstractItemModel *tst_HelpCenter::topics() const
{
    return helpCenter()->property("searchIndex").value<QAbstractItemModel *>();
}

QStringList tst_HelpCenter::column(const QByteArray &role) const
{
    QAbstractItemModel *model = topics();
    // roleNames() maps numbers to names, so the number is looked up backwards; -1 stands for a
    // role the model lacks.
    const int roleId = model->roleNames().key(role, -1);
    QStringList values;
    for (int row = 0; row < model->rowCount(); ++row)
        values.append(model->index(row, 0).data(roleId).toString());
    return values;
}

// Waits for the focus as well, because the keys a test sends afterwards go to the window's focused
// item. The text is set in one step, not typed.
void tst_HelpCenter::openWithSearch(const QString &search)
{
    QMetaObject::invokeMethod(helpCenter(), "open");
    QTRY_VERIFY_WITH_TIMEOUT(helpCenter()->property("opened").toBool(), 30000);
    QQuickItem *field = child("searchField");
    QVERIFY(field);
    QTRY_VERIFY_WITH_TIMEOUT(field->hasActiveFocus(), 30000);
    field->setProperty("text", search);
    // The first row is selected again on the turn after every change of the list.
    QCoreApplication::processEvents();
    // Handles what the first pass has posted.
    QCoreApplication::processEvents();
}

void tst_HelpCenter::pagesOnlyForAnEmptyOrBlankSearch_data()
{
    QTest::addColumn<QString>("search");
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks") << QStringLiteral("   ");
}

void tst_HelpCenter::pagesOnlyForAnEmptyOrBlankSearch()
{
    QFETCH(QString, search);
    openWithSearch(search);
    const QString separator = QStringLiteral(" \u00bb ");
    // Sections are left out and the pages keep the order of the index.
    QCOMPARE(column("fullTitle"),
        (QStringList { "User Guide" + separator + "Scenes", "User Guide" + separator + "Notebook" }));
    QTRY_COMPARE_WITH_TIMEOUT(child("topicsView")->property("currentIndex").toInt(), 0, 30000);
}

void tst_HelpCenter::titleMatchesComeFirst()
{
    // Upper case on purpose: the topics spell the word in other cases and must still be found.
    openWithSearch(QStringLiteral("CHARACTER"));
    // The page matches in its text only; the section in its title; the empty one never.
    const QString separator = QStringLiteral(" \u00bb ");
    // The section comes first although its page precedes it in the index.
    QCOMPARE(column("fullTitle"),
        (QStringList { "Notebook" + separator + "Characters", "User Guide" + separator + "Notebook" }));
}

void tst_HelpCenter::enterOpensTheSelectedTopic()
{
    // Finds "Scenes" by its title and "Numbers" by its text, "Scene numbers follow the
    // screenplay."
    openWithSearch(QStringLiteral("scene"));
    QQuickItem *view = child("topicsView");
    QTRY_COMPARE_WITH_TIMEOUT(view->property("count").toInt(), 2, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(view->property("currentIndex").toInt(), 0, 30000);
    QTest::keyClick(m_window.get(), Qt::Key_Down);
    QCOMPARE(view->property("currentIndex").toInt(), 1);
    // The second row is the last one: a further Down stays there and does not wrap to the first.
    QTest::keyClick(m_window.get(), Qt::Key_Down);
    QCOMPARE(view->property("currentIndex").toInt(), 1);
    QTest::keyClick(m_window.get(), Qt::Key_Return);
    QCOMPARE(m_browser.opened, (QList<QUrl> { QUrl(m_service->address() + "/guide/scenes/#numbers") }));
    QTRY_VERIFY_WITH_TIMEOUT(!helpCenter()->property("visible").toBool(), 30000);
}

// The writer sees which topic Enter opens.
void tst_HelpCenter::selectedTopicIsHighlighted()
{
    openWithSearch(QStringLiteral("scene"));
    QQuickItem *view = child("topicsView");
    QTRY_COMPARE_WITH_TIMEOUT(view->property("count").toInt(), 2, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(view->property("currentIndex").toInt(), 0, 30000);
    QTest::keyClick(m_window.get(), Qt::Key_Down);
    QTRY_VERIFY_WITH_TIMEOUT(
        view->property("highlightItem").value<QQuickItem *>() != nullptr, 30000);
    auto *highlight = view->property("highlightItem").value<QQuickItem *>();
    auto *current = view->property("currentItem").value<QQuickItem *>();
    QVERIFY(current);
    // Waits because the highlight may still be on its way to the current row.
    QTRY_COMPARE_WITH_TIMEOUT(highlight->y(), current->y(), 30000);
    QVERIFY(highlight->isVisible());
}

void tst_HelpCenter::enterWithoutRowsOnlyCloses()
{
    openWithSearch(QStringLiteral("no topic says this"));
    QQuickItem *view = child("topicsView");
    QTRY_COMPARE_WITH_TIMEOUT(view->property("currentIndex").toInt(), -1, 30000);
    // The keypad's Enter; enterOpensTheSelectedTopic() covers Return.
    QTest::keyClick(m_window.get(), Qt::Key_Enter);
    QTRY_VERIFY_WITH_TIMEOUT(!helpCenter()->property("visible").toBool(), 30000);
    // Checked after the closing, so an address opened on the way out would be noticed.
    QVERIFY(m_browser.opened.isEmpty());
}

void tst_HelpCenter::onlyWebAddressesAreOpened_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<bool>("opened");
    QTest::newRow("https") << QStringLiteral("https://example.invalid/guide/") << true;
    // QUrl turns the scheme into lower case, so the address still reaches the http handler.
    QTest::newRow("http, upper case") << QStringLiteral("HTTP://example.invalid/guide/") << true;
    QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << false;
    QTest::newRow("ftp") << QStringLiteral("ftp://example.invalid/guide/") << false;
    QTest::newRow("relative") << QStringLiteral("guide/scenes/") << false;
}

void tst_HelpCenter::onlyWebAddressesAreOpened()
{
    QFETCH(QString, location);
    QFETCH(bool, opened);
    // The argument is wrapped in a QVariant to match the parameter type of an untyped QML
    // function.
    QMetaObject::invokeMethod(helpCenter(), "openTopic", Q_ARG(QVariant, QVariant(location)));
    QCOMPARE(m_browser.opened.size(), opened ? 1 : 0);
}

// Written out because the tests need the program's own Application with a version, and the
// singletons created before the engine is set up.
int main(int argc, char **argv)
{
    Application app(argc, argv, QVersionNumber(3, 2, 0));
    Startup::createSingletons();
    tst_HelpCenter test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_helpcenter.moc"
