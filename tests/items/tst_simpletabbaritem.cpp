/*
 * Exercises a tab bar's labels, value limits, layout and mouse selection. Indices and limits take
 * effect as soon as a setter returns, but tab rectangles and the bar's size come from a later
 * layout that ends with tabPathsUpdated. Tests that measure tabs therefore set properties first
 * and then wait on a spy for that signal. During the layout the bar emits attributeRequest for its
 * tabs, and a connected handler may answer with setRequestedAttributeValue().
 */
#include <QtTest>

#include "items/simpletabbaritem.h"

#include <QMouseEvent>
#include <QQuickWindow>

class tst_SimpleTabBarItem : public QObject
{
    Q_OBJECT

private slots:
    void labels_data();
    void labels();
    void clamps();
    void noTabs();
    void oneLayoutPerBurst();
    void attributeAnswers();
    void sharpCornersWithoutRadius();
    void pressSelectsTabOnTop();
    void looks();
};

void tst_SimpleTabBarItem::labels_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("label");

    QTest::newRow("english 12") << int(SimpleTabBarItem::EnglishNumbers) << 12 << "12";
    QTest::newRow("roman 4") << int(SimpleTabBarItem::RomanNumerals) << 4 << "IV";
    QTest::newRow("roman 14") << int(SimpleTabBarItem::RomanNumerals) << 14 << "XIV";
    // The number is M + CM + XC + IV, which covers three subtractive pairs at once.
    QTest::newRow("roman 1994") << int(SimpleTabBarItem::RomanNumerals) << 1994 << "MCMXCIV";
    QTest::newRow("alphabets 1") << int(SimpleTabBarItem::Alphabets) << 1 << "A";
    QTest::newRow("alphabets 26") << int(SimpleTabBarItem::Alphabets) << 26 << "Z";
    QTest::newRow("alphabets 27") << int(SimpleTabBarItem::Alphabets) << 27 << "AA";
    QTest::newRow("alphabets 28") << int(SimpleTabBarItem::Alphabets) << 28 << "AB";
    QTest::newRow("alphabets 30") << int(SimpleTabBarItem::Alphabets) << 30 << "AD";
    // Letters count without a zero: 26 single letters and 26 × 26 = 676 pairs make 702 labels,
    // ending in ZZ, so number 703 is the first with three letters.
    QTest::newRow("alphabets 703") << int(SimpleTabBarItem::Alphabets) << 703 << "AAA";
    // A style value of 9 is expected to fall back to plain digits.
    QTest::newRow("unknown style") << 9 << 7 << "7";
}

void tst_SimpleTabBarItem::labels()
{
    QFETCH(int, style);
    QFETCH(int, number);
    QFETCH(QString, label);
    // The table counts tabs from 1, as a reader does, while tabLabel() takes an index from 0.
    QCOMPARE(SimpleTabBarItem::tabLabel(number - 1, SimpleTabBarItem::TabLabelStyle(style)), label);
}

void tst_SimpleTabBarItem::clamps()
{
    SimpleTabBarItem bar;
    // An index of -1 stands for no active tab and goes with a bar that has no tabs.
    QCOMPARE(bar.activeTabIndex(), -1);
    QSignalSpy activeChanged(&bar, &SimpleTabBarItem::activeTabIndexChanged);
    bar.setTabCount(3);
    // The first tabs bring an active one with them: the index goes from -1 to 0 without a call to
    // its setter, and is announced once.
    QCOMPARE(bar.activeTabIndex(), 0);
    QCOMPARE(activeChanged.count(), 1);
    // With 3 tabs the index is held within 0 to 2, so writing -1 does not clear the selection and
    // 7 ends at 2.
    bar.setActiveTabIndex(-1);
    QCOMPARE(bar.activeTabIndex(), 0);
    bar.setActiveTabIndex(7);
    QCOMPARE(bar.activeTabIndex(), 2);
    bar.setTabCount(0);
    QCOMPARE(bar.activeTabIndex(), -1);

    // The radius is held within 0 to 0.5, and the active border width within 1 to 5.
    bar.setTabCurveRadius(0.8);
    QCOMPARE(bar.tabCurveRadius(), 0.5);
    bar.setTabCurveRadius(-1);
    QCOMPARE(bar.tabCurveRadius(), 0.0);
    bar.setActiveTabBorderWidth(0.5);
    QCOMPARE(bar.activeTabBorderWidth(), 1.0);
    bar.setActiveTabBorderWidth(9);
    QCOMPARE(bar.activeTabBorderWidth(), 5.0);
    bar.setInactiveTabBorderWidth(9);
    QCOMPARE(bar.inactiveTabBorderWidth(), 5.0);

    // A write that clamps to the stored value changes nothing.
    QSignalSpy widthChanged(&bar, &SimpleTabBarItem::activeTabBorderWidthChanged);
    bar.setActiveTabBorderWidth(12);
    QCOMPARE(widthChanged.count(), 0);
}

void tst_SimpleTabBarItem::noTabs()
{
    SimpleTabBarItem bar;
    QSignalSpy updated(&bar, &SimpleTabBarItem::tabPathsUpdated);
    bar.setTabCount(2);
    QVERIFY(updated.wait(30000));
    QVERIFY(bar.width() > 0);
    bar.setTabCount(0);
    // wait() needs a new emission, so this shows that removing the last tabs brings a layout of
    // its own, which shrinks the bar to nothing.
    QVERIFY(updated.wait(30000));
    QCOMPARE(bar.width(), 0.0);
    QCOMPARE(bar.height(), 0.0);
    QVERIFY(bar.tabRect(0).isEmpty());
}

void tst_SimpleTabBarItem::oneLayoutPerBurst()
{
    SimpleTabBarItem bar;
    QSignalSpy updated(&bar, &SimpleTabBarItem::tabPathsUpdated);
    QSignalSpy requests(&bar, &SimpleTabBarItem::attributeRequest);
    // These six calls run before the event loop gets control, and all of them have to end up in a
    // single layout.
    bar.setTabCount(4);
    bar.setActiveTabIndex(2);
    bar.setTabLabelStyle(SimpleTabBarItem::Alphabets);
    bar.setMinimumTabWidth(40);
    bar.setActiveTabColor(Qt::yellow);
    bar.updateTabAttributes();
    // Until the layout the old (empty) tab list stays in force.
    QVERIFY(bar.tabRect(0).isEmpty());
    QVERIFY(updated.wait(30000));
    // One more turn of the event loop gives a surplus second layout the chance to show before the
    // signals are counted.
    QCoreApplication::processEvents();
    QCOMPARE(updated.count(), 1);
    // Five attributes per tab, asked once.
    QCOMPARE(requests.count(), 4 * 5);
    // The outline lies half a border inside the tab's box on either side.
    QCOMPARE(bar.tabRect(3).width(), 40.0 - 1.0);
}

void tst_SimpleTabBarItem::attributeAnswers()
{
    SimpleTabBarItem bar;
    bar.setTabCount(3);
    bar.setActiveTabIndex(1);
    // A minimum of 1 leaves the widths to the labels, so the long label can make its tab wider
    // than the others.
    bar.setMinimumTabWidth(1);

    QFont big;
    big.setPixelSize(40);
    // The bar lives in this thread, so the handler runs inside the emit and its answer is in place
    // when the signal returns. Connecting after the setters is early enough, because the layout
    // waits for the event loop.
    connect(&bar, &SimpleTabBarItem::attributeRequest, &bar,
        [&bar, big](int index, SimpleTabBarItem::TabAttribute attribute) {
            // A fresh request starts without an answer.
            QVERIFY(!bar.requestedAttributeValue().isValid());
            // Two requests get an answer. For the others the value stays invalid, and tab 0 keeps
            // the bar's own settings as the measure for the comparisons below.
            if (index == 1 && attribute == SimpleTabBarItem::TabLabel)
                bar.setRequestedAttributeValue(QStringLiteral("A much longer label"));
            if (index == 2 && attribute == SimpleTabBarItem::TabFont)
                bar.setRequestedAttributeValue(big);
        });
    QSignalSpy updated(&bar, &SimpleTabBarItem::tabPathsUpdated);
    QVERIFY(updated.wait(30000));
    // The last answer is cleared as well, so nothing stale can be read once the layout is over.
    QVERIFY(!bar.requestedAttributeValue().isValid());

    // The active tab took the long label, the third the big font.
    QVERIFY(bar.tabRect(1).width() > 3 * bar.tabRect(0).width());
    QVERIFY(bar.tabRect(2).height() > 2 * bar.tabRect(0).height());
    // The item is as large as the row.
    QCOMPARE(bar.width(), bar.tabRect(2).right() + 0.5 * bar.inactiveTabBorderWidth());
}

void tst_SimpleTabBarItem::sharpCornersWithoutRadius()
{
    SimpleTabBarItem bar;
    bar.setTabCurveRadius(0);
    bar.setTabCount(2);
    bar.setMinimumTabWidth(50);
    QSignalSpy updated(&bar, &SimpleTabBarItem::tabPathsUpdated);
    QVERIFY(updated.wait(30000));

    // Rectangles of the minimum width side by side, without overlap.
    const QRectF first = bar.tabRect(0);
    const QRectF second = bar.tabRect(1);
    // The tabs occupy 0 to 50 and 50 to 100. Each outline is drawn in by half the border of 1,
    // which gives 0.5 to 49.5 and 50.5 to 99.5: widths of 49 with a gap of 1.
    QCOMPARE(first.width(), 50.0 - 1.0);
    QCOMPARE(second.left() - first.right(), 1.0);
    QCOMPARE(bar.width(), 100.0);
    // The inactive tab stands higher than the active one.
    QVERIFY(second.bottom() < first.bottom());
}

void tst_SimpleTabBarItem::pressSelectsTabOnTop()
{
    QQuickWindow window;
    auto *bar = new SimpleTabBarItem(window.contentItem());
    bar->setTabCount(3);
    bar->setActiveTabIndex(1);
    bar->setMinimumTabWidth(80);
    bar->setTabCurveRadius(0.5);
    QSignalSpy updated(bar, &SimpleTabBarItem::tabPathsUpdated);
    // The layout needs no window, so the bar's size is known in time to fit the window around it.
    QVERIFY(updated.wait(30000));
    window.resize(int(bar->width()) + 10, int(bar->height()) + 10);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QSignalSpy clicked(bar, &SimpleTabBarItem::tabClicked);
    const QRectF first = bar->tabRect(0);
    const QRectF active = bar->tabRect(1);
    // The neighbours must really overlap here, or the click that follows would say nothing about
    // which tab is on top.
    QVERIFY(first.right() > active.left());

    // Where tab 0 and the active tab 1 overlap, the active one (drawn on top) wins.
    const QPointF overlap((active.left() + first.right()) / 2, active.bottom() - 2);
    QTest::mouseClick(&window, Qt::LeftButton, {}, overlap.toPoint());
    QTRY_COMPARE_WITH_TIMEOUT(clicked.count(), 1, 30000);
    QCOMPARE(clicked.at(0).at(0).toInt(), 1);

    // Ten pixels left of its centre, tab 0 is clear of the active tab, so this press has to reach
    // it.
    QTest::mouseClick(
        &window, Qt::LeftButton, {}, QPoint(int(first.center().x()) - 10, int(first.center().y())));
    QTRY_COMPARE_WITH_TIMEOUT(clicked.count(), 2, 30000);
    QCOMPARE(clicked.at(1).at(0).toInt(), 0);
}

void tst_SimpleTabBarItem::looks()
{
    QQuickWindow window;
    window.setColor(Qt::white);
    auto *bar = new SimpleTabBarItem(window.contentItem());
    bar->setTabLabelStyle(SimpleTabBarItem::Alphabets);
    bar->setTabCount(5);
    bar->setActiveTabIndex(2);
    bar->setActiveTabBorderWidth(2);
    bar->setMinimumTabWidth(60);
    QSignalSpy updated(bar, &SimpleTabBarItem::tabPathsUpdated);
    QVERIFY(updated.wait(30000));
    // tabRect() answers in the bar's own coordinates, so moving the bar by (5, 5) calls for the
    // same shift of the rectangles below.
    bar->setPosition(QPointF(5, 5));
    window.resize(int(bar->width()) + 10, int(bar->height()) + 10);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QImage image = window.grabWindow();
    if (!qEnvironmentVariableIsEmpty("QUELDA_SCREENSHOTS"))
        image.save(qEnvironmentVariable("QUELDA_SCREENSHOTS") + QStringLiteral("/tabbar.png"));

    // Inside the active tab: its white fill; inside an inactive one: light grey.
    const QRectF active = bar->tabRect(2).translated(5, 5);
    const QRectF last = bar->tabRect(4).translated(5, 5);
    // The grab is in device pixels: at a ratio of 2, the point (100, 20) is read at (200, 40).
    // Sampling 3 above a tab's lower edge keeps away from the label in its middle.
    const qreal dpr = image.devicePixelRatio();
    QCOMPARE(image.pixelColor((QPointF(active.center().x(), active.bottom() - 3) * dpr).toPoint()),
        QColor(Qt::white));
    QCOMPARE(image.pixelColor((QPointF(last.right() - 8, last.bottom() - 3) * dpr).toPoint()),
        QColor(Qt::lightGray));
}

QTEST_MAIN(tst_SimpleTabBarItem)
#include "tst_simpletabbaritem.moc"
