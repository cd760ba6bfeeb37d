/*
 * Checks the life of a Notification from setActive(true) to its dismissal, together with the list
 * model in the NotificationManager singleton, which has one row per active notification. A
 * notification closes through its auto-close timer, a button or image click, the manager's
 * dismissNotification(), setActive(false) or its own destruction, and in each case its row must
 * go. The manager is shared by all the tests, so each of them has to leave it empty for the next
 * one.
 */
#include "core/notification.h"
#include "core/notificationmanager.h"
#include "signallog.h"

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

class tst_Notification : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void defaults();
    void autoCloseAfterDelay();
    void closingOrder();
    void buttonsKeepItOpen();
    void autoCloseOffStillRunsTimer();
    void delayChange();
    void staleTimerEventIsIgnored();
    void buttonClick_data();
    void buttonClick();
    void handlerClosesBeforeButtonClickEnds();
    void imageClick();
    void managerRows();
    void destroyingActiveRemovesRow();
    void nativePatternDeletesOnDismiss();
    void attachedToObject();

private:
    NotificationManager *manager() { return NotificationManager::instance(); }
};

// QtTest runs init() before each test function and data row and skips the test when it fails, so a
// row left behind is reported here instead of upsetting the counts of the next test.
void tst_Notification::init()
{
    QCOMPARE(manager()->count(), 0);
}

void tst_Notification::defaults()
{
    // A stack object may have a parent here, because it is destroyed first and then takes itself
    // off the parent's list of children.
    Notification n(this);
    QVERIFY(!n.isActive());
    QCOMPARE(n.color(), QColor(Qt::white));
    QCOMPARE(n.textColor(), QColor(Qt::black));
    QVERIFY(n.autoClose());
    QCOMPARE(n.autoCloseDelay(), 2000);
    QVERIFY(n.closeOnButtonClick());
    QVERIFY(!n.hasImage());
    QVERIFY(!n.hasButtons());

    // With the application as its parent, the singleton is deleted along with it.
    QCOMPARE(NotificationManager::instance()->parent(), QCoreApplication::instance());
    QCOMPARE(NotificationManager::instance(), NotificationManager::instance());
}

void tst_Notification::autoCloseAfterDelay()
{
    Notification n;
    n.setAutoCloseDelay(50);
    QSignalSpy dismissed(&n, &Notification::dismissed);
    n.setActive(true);
    QCOMPARE(manager()->count(), 1);
    QCOMPARE(manager()->notificationAt(0), &n);

    QTRY_COMPARE_WITH_TIMEOUT(dismissed.count(), 1, 30000);
    QVERIFY(!n.isActive());
    QCOMPARE(manager()->count(), 0);

    // It can be shown again, and closes again.
    n.setActive(true);
    // The second showing must add a new row and start the timer afresh. The spy keeps counting,
    // hence 2 dismissals below.
    QCOMPARE(manager()->count(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(dismissed.count(), 2, 30000);
}

void tst_Notification::closingOrder()
{
    Notification n;
    n.setAutoCloseDelay(20);
    n.setActive(true);

    QStringList order;
    // Declared after the list, so it is destroyed before it; that cuts the connections before the
    // lambdas could write to a list that is gone. The connections are made after setActive(true),
    // so the signals of the opening are not recorded.
    QObject context;
    connect(manager(), &QAbstractItemModel::rowsRemoved, &context,
        [&order] { order << QStringLiteral("rowsRemoved"); });
    connect(manager(), &NotificationManager::countChanged, &context,
        [&order] { order << QStringLiteral("countChanged"); });
    connect(
        &n, &Notification::dismissed, &context, [&order] { order << QStringLiteral("dismissed"); });
    connect(&n, &Notification::activeChanged, &context,
        [&order] { order << QStringLiteral("activeChanged"); });

    QTRY_COMPARE_WITH_TIMEOUT(order.size(), 4, 30000);
    // The slots run directly within each emission, so the list shows the order of the signals: the
    // model is up to date before anyone hears of the dismissal.
    QCOMPARE(order,
        (QStringList { QStringLiteral("rowsRemoved"), QStringLiteral("countChanged"),
            QStringLiteral("dismissed"), QStringLiteral("activeChanged") }));
    // Leaves time for a repeated signal, which would be a fifth entry.
    QTest::qWait(50);
    QCOMPARE(order.size(), 4);
}

void tst_Notification::buttonsKeepItOpen()
{
    Notification n;
    n.setAutoCloseDelay(30);
    n.setButtons({ QStringLiteral("Yes"), QStringLiteral("No") });
    QVERIFY(n.hasButtons());
    n.setActive(true);
    // More than three times the delay, so a timer that had started would have closed it by now.
    QTest::qWait(100);
    QVERIFY(n.isActive());
    QCOMPARE(manager()->count(), 1);

    // Turning auto-close off and on again while shown starts the timer despite the buttons.
    n.setAutoClose(false);
    n.setAutoClose(true);
    QTRY_VERIFY_WITH_TIMEOUT(!n.isActive(), 30000);
    QCOMPARE(manager()->count(), 0);
}

void tst_Notification::autoCloseOffStillRunsTimer()
{
    Notification n;
    n.setAutoCloseDelay(30);
    n.setAutoClose(false);
    n.setActive(true);
    QTest::qWait(100);
    QVERIFY(n.isActive());

    // Switching it off while shown starts the timer too, but expiry closes nothing.
    n.setAutoClose(true);
    n.setAutoClose(false);
    QTest::qWait(100);
    QVERIFY(n.isActive());
    n.setActive(false);
}

void tst_Notification::delayChange()
{
    Notification n;
    // Longer than the 30 s limit of the wait below, so only a restart with the new delay can end
    // the test in time.
    n.setAutoCloseDelay(60000);
    n.setActive(true);
    QTest::qWait(50);
    // A running timer restarts with the full new delay, counted from the change.
    QElapsedTimer clock;
    clock.start();
    n.setAutoCloseDelay(300);
    QVERIFY(n.isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!n.isActive(), 30000);
    // Had the 50 ms already spent been counted, closing would come about 250 ms after the change
    // and miss the limit. The 20 ms of slack allow for Qt's coarse timers, which may fire up to 5%
    // early, 15 ms of 300.
    QVERIFY2(clock.elapsed() >= 280, qPrintable(QString::number(clock.elapsed())));

    // A stopped timer stays stopped.
    Notification m;
    m.setButtons({ QStringLiteral("Ok") });
    m.setActive(true);
    // The buttons kept the timer from starting, so the new delay has nothing to restart.
    m.setAutoCloseDelay(20);
    QTest::qWait(80);
    QVERIFY(m.isActive());
    m.setActive(false);
}

void tst_Notification::staleTimerEventIsIgnored()
{
    // The expiry's event is held back, as if it still waited in the queue.
    class HoldTimerEvents : public QObject
    {
    public:
        QList<int> held;

    protected:
        // Returning true ends the delivery, so the notification never sees its expiry and stays
        // active. The cast is valid because only events of type Timer get that far.
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() != QEvent::Timer)
                return false;
            held.append(static_cast<QTimerEvent *>(event)->timerId());
            return true;
        }
    };

    Notification n;
    HoldTimerEvents filter;
    n.installEventFilter(&filter);
    n.setAutoCloseDelay(0);
    n.setActive(true);
    QTRY_COMPARE_WITH_TIMEOUT(filter.held.size(), 1, 30000);
    // Without this the filter would also swallow the late event sent below.
    n.removeEventFilter(&filter);

    // Restarted meanwhile, the timer may well get the same id again; the old event is late.
    n.setAutoCloseDelay(60000);
    n.setAutoClose(false);
    n.setAutoClose(true);
    // An event with the old id stands for the expiry that was held back. sendEvent() delivers it
    // before returning, so the state can be checked at once; the new timer has a minute to go and
    // cannot interfere.
    QTimerEvent late(filter.held.constFirst());
    QCoreApplication::sendEvent(&n, &late);
    QVERIFY(n.isActive());
    n.setActive(false);
}

void tst_Notification::buttonClick_data()
{
    QTest::addColumn<bool>("active");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("closeOnButtonClick");
    QTest::addColumn<bool>("clicked");
    QTest::addColumn<bool>("stillActive");

    QTest::newRow("first button closes") << true << 0 << true << true << false;
    QTest::newRow("last button closes") << true << 1 << true << true << false;
    QTest::newRow("no close on click") << true << 1 << false << true << true;
    // With two buttons the valid indexes are 0 and 1; -1 and 2 lie just outside and must neither
    // signal nor close.
    QTest::newRow("index -1") << true << -1 << true << false << true;
    QTest::newRow("index past the buttons") << true << 2 << true << false << true;
    QTest::newRow("inactive") << false << 0 << true << false << false;
}

void tst_Notification::buttonClick()
{
    QFETCH(bool, active);
    QFETCH(int, index);
    QFETCH(bool, closeOnButtonClick);
    QFETCH(bool, clicked);
    QFETCH(bool, stillActive);

    Notification n;
    n.setButtons({ QStringLiteral("Retry"), QStringLiteral("Cancel") });
    n.setCloseOnButtonClick(closeOnButtonClick);
    n.setActive(active);
    QSignalSpy clickSpy(&n, &Notification::buttonClicked);
    QSignalSpy dismissSpy(&n, &Notification::dismissed);

    n.notifyButtonClick(index);
    QCOMPARE(clickSpy.count(), clicked ? 1 : 0);
    // first() must not be called on an empty list, hence the condition.
    if (clicked)
        QCOMPARE(clickSpy.first().first().toInt(), index);
    QCOMPARE(n.isActive(), stillActive);
    // A dismissal is due only if it was open and has closed: the first row gives 1, while
    // "inactive" ends closed too but was never open, so 0.
    QCOMPARE(dismissSpy.count(), active && !stillActive ? 1 : 0);
    n.setActive(false);
}

void tst_Notification::handlerClosesBeforeButtonClickEnds()
{
    Notification n;
    n.setButtons({ QStringLiteral("Ok") });
    n.setActive(true);
    QSignalSpy dismissSpy(&n, &Notification::dismissed);
    // The lambda runs inside notifyButtonClick(), and closing on a click is on by default. Two
    // closings thus meet in one click, yet dismissed may be emitted only once.
    connect(&n, &Notification::buttonClicked, this, [&n] { n.setActive(false); });
    n.notifyButtonClick(0);
    QCOMPARE(dismissSpy.count(), 1);
}

void tst_Notification::imageClick()
{
    Notification n;
    QSignalSpy imageSpy(&n, &Notification::imageClicked);
    n.notifyImageClick();
    // Without an image the click is ignored.
    QCOMPARE(imageSpy.count(), 0);

    n.setImage(QUrl(QStringLiteral("qrc:/icons/app.png")));
    QVERIFY(n.hasImage());
    QSignalSpy dismissSpy(&n, &Notification::dismissed);
    n.notifyImageClick();
    QCOMPARE(imageSpy.count(), 1);
    // While inactive, the click is still signalled, but there is nothing to dismiss.
    QCOMPARE(dismissSpy.count(), 0);

    // With auto-close off, the dismissal counted below can come only from the click.
    n.setAutoClose(false);
    n.setActive(true);
    n.notifyImageClick();
    QCOMPARE(imageSpy.count(), 2);
    QVERIFY(!n.isActive());
    QCOMPARE(dismissSpy.count(), 1);
}

void tst_Notification::managerRows()
{
    // The tester follows the model's signals and fails the test when they do not match its rows,
    // for example when a row goes without being announced.
    QAbstractItemModelTester tester(manager());
    // QML delegates reach the object by this role name, so it is compared letter for letter; 256
    // is the value of Qt::UserRole.
    QCOMPARE(manager()->roleNames(), (QHash<int, QByteArray> { { 256, "notificiation" } }));

    Notification first;
    Notification second;
    first.setAutoClose(false);
    second.setAutoClose(false);
    QSignalSpy countSpy(manager(), &NotificationManager::countChanged);

    first.setActive(true);
    // Activating an active notification must change nothing: three calls, but two rows and two
    // countChanged signals.
    first.setActive(true);
    second.setActive(true);
    QCOMPARE(manager()->count(), 2);
    QCOMPARE(countSpy.count(), 2);
    QCOMPARE(manager()->rowCount(), 2);
    QCOMPARE(manager()->notificationAt(1), &second);
    QCOMPARE(manager()->notificationAt(2), nullptr);
    QCOMPARE(manager()->notificationAt(-1), nullptr);
    QCOMPARE(manager()->data(manager()->index(1, 0), 256).value<QObject *>(), &second);
    QVERIFY(!manager()->data(manager()->index(1, 0), 257).isValid());
    QVERIFY(!manager()->data(manager()->index(0, 0), Qt::DisplayRole).isValid());

    // A row that does not exist is ignored.
    manager()->dismissNotification(5);
    QCOMPARE(manager()->count(), 2);
    QSignalSpy dismissSpy(&first, &Notification::dismissed);
    manager()->dismissNotification(0);
    QCOMPARE(dismissSpy.count(), 1);
    QVERIFY(!first.isActive());
    // The second notification has moved up from row 1 to row 0.
    QCOMPARE(manager()->notificationAt(0), &second);
    second.setActive(false);
    QCOMPARE(manager()->count(), 0);
}

void tst_Notification::destroyingActiveRemovesRow()
{
    QAbstractItemModelTester tester(manager());
    auto *n = new Notification;
    n->setAutoClose(false);
    n->setActive(true);
    QCOMPARE(manager()->count(), 1);
    // Deleted while shown, it must take its row along, or the manager would keep a pointer to a
    // dead object.
    delete n;
    QCOMPARE(manager()->count(), 0);
}

void tst_Notification::nativePatternDeletesOnDismiss()
{
    QObject raiser;
    QPointer<Notification> n = new Notification(&raiser);
    // deleteLater() waits for the event loop, so the object outlives the emission of its own
    // dismissed signal. The QPointer turns null once the deletion has happened, which the last
    // check waits for.
    connect(n, &Notification::dismissed, n, &QObject::deleteLater);
    n->setTitle(QStringLiteral("File available"));
    n->setText(QStringLiteral("Some text"));
    n->setAutoClose(false);
    n->setActive(true);
    QCOMPARE(manager()->count(), 1);

    manager()->dismissNotification(0);
    QCOMPARE(manager()->count(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(n.isNull(), 30000);
}

void tst_Notification::attachedToObject()
{
    auto *item = new QObject;
    // Called directly, as the QML engine would do for an attached property. The item is the
    // parent, so deleting it deletes the shown notification and must clear the row.
    Notification *n = Notification::qmlAttachedProperties(item);
    QCOMPARE(n->parent(), item);
    n->setAutoClose(false);
    n->setActive(true);
    QCOMPARE(manager()->count(), 1);
    delete item;
    QCOMPARE(manager()->count(), 0);
}

QTEST_GUILESS_MAIN(tst_Notification)

#include "tst_notification.moc"
