/*
 * Tests an item that shows a text document: the limits of its scale, the size it takes from the
 * document's layout, the viewport item that follows a Flickable, and what becomes of documents it
 * is given. The item catches up with changes from timers, so most checks after a setter retry
 * until the value arrives. Where nothing is supposed to change, settle() lets the timers run
 * first.
 */
#include <QtTest>

#include "items/textdocumentitem.h"

#include <QAbstractTextDocumentLayout>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <memory>

namespace {

// A document of lines lines, each its own paragraph.
QTextDocument *lines(int count, QObject *parent = nullptr)
{
    // Without a parent the caller has to delete the document; tests pass the item as parent to
    // make the document the item's own.
    auto *document = new QTextDocument(parent);
    QStringList text;
    for (int i = 0; i < count; ++i)
        text.append(QStringLiteral("Line %1").arg(i + 1));
    document->setPlainText(text.join(QLatin1Char('\n')));
    return document;
}

// Waits until the item's zero-interval timers have run.
void settle()
{
    // The second pass serves timers that were started during the first.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// A QML Flickable of the given size over a tall content.
std::unique_ptr<QQuickItem> flickableOf(QQmlEngine &engine, double width, double height)
{
    // Flickable has no public C++ class, so it is made from QML and handled as a QQuickItem, with
    // contentY set by name. The engine has to outlive the item, which is why tests declare it
    // first.
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nFlickable { contentHeight: 100000 }", QUrl());
    std::unique_ptr<QQuickItem> flickable(qobject_cast<QQuickItem *>(component.create()));
    if (flickable)
        flickable->setSize(QSizeF(width, height));
    else
        qWarning() << component.errorString();
    return flickable;
}

double layoutHeight(QTextDocument *document)
{
    // This height is in the document's own units, before the item's scale is applied.
    return document->documentLayout()->documentSize().height();
}

} // namespace

class tst_TextDocumentItem : public QObject
{
    Q_OBJECT

private slots:
    void scaleClamps_data();
    void scaleClamps();
    void heightFollowsDocument();
    void textWidthTakenOnce();
    void viewportBand();
    void viewportHidden_data();
    void viewportHidden();
    void replacedFlickableIgnored();
    void documentOwnership();
    void destroyedElsewhereIsNull();
};

void tst_TextDocumentItem::scaleClamps_data()
{
    QTest::addColumn<double>("written");
    QTest::addColumn<double>("stored");
    QTest::newRow("too large") << 50.0 << 20.0;
    QTest::newRow("too small") << 0.01 << 0.1;
    QTest::newRow("inside") << 2.5 << 2.5;
}

void tst_TextDocumentItem::scaleClamps()
{
    QFETCH(double, written);
    QFETCH(double, stored);
    TextDocumentItem item;
    item.setDocumentScale(written);
    QCOMPARE(item.documentScale(), stored);
}

void tst_TextDocumentItem::heightFollowsDocument()
{
    TextDocumentItem item;
    item.setWidth(300);
    item.setDocumentScale(0.5);
    QTextDocument *document = lines(10, &item);
    item.setDocument(document);
    // The new document has not been measured yet when setDocument() returns.
    QCOMPARE(item.height(), 0.0);
    QTRY_VERIFY_WITH_TIMEOUT(item.height() > 0, 30000);
    // A document without a text width of its own takes the item's 300 as it is, not divided by the
    // scale of 0.5.
    QCOMPARE(document->textWidth(), 300.0);
    // The scaled height is rounded up: a layout 171 high at scale 0.5 gives 85.5, so the item
    // becomes 86 high.
    QCOMPARE(item.height(), std::ceil(layoutHeight(document) * 0.5));

    const double before = item.height();
    // Editing the document is enough to make the item grow; no setter of the item is called.
    document->setPlainText(document->toPlainText() + QStringLiteral("\nOne\nTwo\nThree"));
    QTRY_VERIFY_WITH_TIMEOUT(item.height() > before, 30000);
    QCOMPARE(item.height(), std::ceil(layoutHeight(document) * 0.5));

    // The item is this document's parent, so letting go of it also means its deletion; the pointer
    // must not be used from here on.
    item.setDocument(nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(item.height(), 0.0, 30000);
    QCOMPARE(item.width(), 0.0);
    QVERIFY(!item.viewportItem()->isVisible());
}

void tst_TextDocumentItem::textWidthTakenOnce()
{
    TextDocumentItem item;
    item.setWidth(300);
    QTextDocument *document = lines(3, &item);
    // A width set before the document is handed over is kept: neither the item's 300 nor the later
    // 500 or the new scale replaces it.
    document->setTextWidth(150);
    item.setDocument(document);
    QTRY_VERIFY_WITH_TIMEOUT(item.height() > 0, 30000);
    item.setWidth(500);
    item.setDocumentScale(2);
    settle();
    QCOMPARE(document->textWidth(), 150.0);
}

void tst_TextDocumentItem::viewportBand()
{
    QQmlEngine engine;
    std::unique_ptr<QQuickItem> flickable = flickableOf(engine, 400, 100);
    QVERIFY(flickable);

    TextDocumentItem item;
    item.setWidth(400);
    item.setDocumentScale(2);
    item.setVerticalPadding(10);
    QTextDocument *document = lines(200, &item);
    document->setTextWidth(150);
    item.setDocument(document);
    item.setFlickable(flickable.get());
    QTRY_VERIFY_WITH_TIMEOUT(item.viewportItem()->isVisible(), 30000);

    // The band: the Flickable's height plus the padding, centred, from contentY − padding.
    QQuickItem *viewport = item.viewportItem();
    // The document's 150 at scale 2 is 300 wide, and 100 + 10 makes the height 110. Centred in the
    // item's 400 it starts at (400 - 300) / 2 = 50, and y is 0 - 10.
    QCOMPARE(viewport->size(), QSizeF(300, 110));
    QCOMPARE(viewport->position(), QPointF(50, -10));

    // Scrolling moves the band, resizing resizes it.
    flickable->setProperty("contentY", 500.0);
    QTRY_COMPARE_WITH_TIMEOUT(viewport->position(), QPointF(50, 490), 30000);
    flickable->setHeight(101);
    QTRY_COMPARE_WITH_TIMEOUT(viewport->size(), QSizeF(300, 111), 30000);
}

void tst_TextDocumentItem::viewportHidden_data()
{
    QTest::addColumn<double>("flickableHeight");
    QTest::addColumn<double>("padding");
    QTest::newRow("no height") << 0.0 << 0.0;
    // The height 50 plus the padding of -50 leaves a band 0 high, which has to be hidden like one
    // over a Flickable without height.
    QTest::newRow("padding cancels the height") << 50.0 << -50.0;
}

void tst_TextDocumentItem::viewportHidden()
{
    QFETCH(double, flickableHeight);
    QFETCH(double, padding);

    QQmlEngine engine;
    std::unique_ptr<QQuickItem> flickable = flickableOf(engine, 400, 100);
    QVERIFY(flickable);
    TextDocumentItem item;
    item.setWidth(400);
    item.setDocument(lines(20, &item));
    item.setFlickable(flickable.get());
    // The band must have been visible once, or the check for hiding it would pass without anything
    // having happened.
    QTRY_VERIFY_WITH_TIMEOUT(item.viewportItem()->isVisible(), 30000);

    flickable->setHeight(flickableHeight);
    item.setVerticalPadding(padding);
    QTRY_VERIFY_WITH_TIMEOUT(!item.viewportItem()->isVisible(), 30000);
}

void tst_TextDocumentItem::replacedFlickableIgnored()
{
    QQmlEngine engine;
    std::unique_ptr<QQuickItem> first = flickableOf(engine, 400, 100);
    std::unique_ptr<QQuickItem> second = flickableOf(engine, 400, 60);
    QVERIFY(first && second);

    TextDocumentItem item;
    item.setWidth(400);
    item.setDocument(lines(50, &item));
    item.setFlickable(first.get());
    // The second Flickable comes before any timer has run, so whatever the first one set off must
    // not win.
    item.setFlickable(second.get());
    QTRY_COMPARE_WITH_TIMEOUT(item.viewportItem()->height(), 60.0, 30000);

    // Were the item still listening to the first Flickable, the band would become 300 high and
    // move to 700.
    first->setHeight(300);
    first->setProperty("contentY", 700.0);
    settle();
    QCOMPARE(item.viewportItem()->height(), 60.0);
    QCOMPARE(item.viewportItem()->y(), 0.0);
    // The item still follows the second Flickable, so the unchanged values above do not come from
    // its having stopped listening altogether.
    second->setHeight(80);
    QTRY_COMPARE_WITH_TIMEOUT(item.viewportItem()->height(), 80.0, 30000);
}

void tst_TextDocumentItem::documentOwnership()
{
    TextDocumentItem item;
    // A QPointer turns null when its object is deleted, which makes the fate of both documents
    // visible.
    QPointer<QTextDocument> owned = lines(2, &item);
    QObject elsewhere;
    QPointer<QTextDocument> foreign = lines(2, &elsewhere);

    item.setDocument(owned);
    item.setDocument(foreign);
    // The replaced document goes because the item is its parent. The deletion comes later, so the
    // check retries.
    QTRY_VERIFY_WITH_TIMEOUT(owned.isNull(), 30000);

    item.setDocument(nullptr);
    // Pending deletions are carried out now; otherwise the foreign document might look alive only
    // because its deletion had not run yet.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!foreign.isNull());
}

void tst_TextDocumentItem::destroyedElsewhereIsNull()
{
    TextDocumentItem item;
    item.setWidth(200);
    auto *document = lines(5);
    QQmlEngine engine;
    // The test deletes the Flickable itself while the item still refers to it, so the smart
    // pointer gives it up.
    QQuickItem *flickable = flickableOf(engine, 200, 50).release();
    QVERIFY(flickable != nullptr);
    item.setDocument(document);
    item.setFlickable(flickable);
    QTRY_VERIFY_WITH_TIMEOUT(item.height() > 0, 30000);

    delete flickable;
    // The getter answers null as soon as the object is gone, without a turn of the event loop; the
    // height follows later.
    QCOMPARE(item.flickable(), nullptr);
    delete document;
    QCOMPARE(item.document(), nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(item.height(), 0.0, 30000);
    QVERIFY(!item.viewportItem()->isVisible());
}

QTEST_MAIN(tst_TextDocumentItem)
#include "tst_textdocumentitem.moc"
