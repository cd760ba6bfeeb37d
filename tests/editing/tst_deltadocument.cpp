/*
 * Tests DeltaDocument, which turns either a plain string or a JSON object of insert operations
 * into plain text and HTML. String content is converted at once, while objects go through a web
 * page and come back later, with a TransformAttributes child standing for a running conversion.
 * The tests therefore poll with the QTRY macros or use the blocking calls, and pass a tag that
 * must come back unchanged. The page address and the timeout are static settings shared between
 * tests, so cleanup() sets them again after each one.
 */
#include "../fakewebservice.h"

#include "editing/deltadocument.h"
#include "editing/transformattributes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QtTest>

namespace {

QJsonObject delta(const QJsonArray &ops)
{
    return QJsonObject { { QStringLiteral("ops"), ops } };
}

QJsonObject textDelta(const QString &text)
{
    return delta(QJsonArray { QJsonObject { { QStringLiteral("insert"), text } } });
}

// The conversions a document has running: each has its attributes object.
qsizetype runningConversions(const DeltaDocument &document)
{
    // The count drops when a conversion's object is deleted, not when its result arrives, so tests
    // can also use it to wait for the end of a conversion.
    return document.findChildren<TransformAttributes *>(Qt::FindDirectChildrenOnly).size();
}

} // namespace

class tst_DeltaDocument : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void stringContentBecomesEscapedParagraphs();
    void emptyOrForeignContentNeedsNoPage_data();
    void emptyOrForeignContentNeedsNoPage();
    void quickChangesLoadOnePage();
    void lateResultIsIgnored();
    void convertsThroughTheEditor();
    void insertsHtmlInAnIndentedFrame();
    void remoteImageMakesNoRequest();
    void silentPageEndsEmpty();
};

void tst_DeltaDocument::cleanup()
{
    // silentPageEndsEmpty() changes both settings. They are put back here because a failed
    // comparison returns from the test at once and would skip a reset written at its end.
    DeltaDocument::setTransformPageUrl(QUrl(QStringLiteral("qrc:/richtexttransform.html")));
    DeltaDocument::setResolveTimeout(30000);
}

void tst_DeltaDocument::stringContentBecomesEscapedParagraphs()
{
    DeltaDocument document;
    QSignalSpy contentChanges(&document, &DeltaDocument::contentChanged);
    const QString text = QStringLiteral("INT. <HOUSE>\n\nA & B");
    document.setContent(text);
    QCOMPARE(document.plainText(), text);
    // Three lines give three paragraphs: the empty middle line stays as an empty one, and the
    // angle brackets and the ampersand are escaped.
    QCOMPARE(document.html(),
        QStringLiteral("<p>INT. &lt;HOUSE&gt;</p><p></p><p>A &amp; B</p>"));

    // Setting equal content again must not signal, so the count stays at 1.
    document.setContent(text);
    QCOMPARE(contentChanges.size(), 1);
}

void tst_DeltaDocument::emptyOrForeignContentNeedsNoPage_data()
{
    QTest::addColumn<QJsonValue>("content");
    QTest::newRow("empty object") << QJsonValue(QJsonObject());
    QTest::newRow("number") << QJsonValue(42);
    QTest::newRow("array") << QJsonValue(QJsonArray { 1, 2 });
}

void tst_DeltaDocument::emptyOrForeignContentNeedsNoPage()
{
    QFETCH(QJsonValue, content);
    DeltaDocument document;
    // Text goes in first, so the empty results below show that the new content cleared it and not
    // merely that nothing was ever set.
    document.setContent(QStringLiteral("Something"));
    document.setContent(content);
    QVERIFY(document.plainText().isEmpty());
    QVERIFY(document.html().isEmpty());
    // A conversion starts after a delay, so the count means something only once the event loop has
    // run for a while.
    QTest::qWait(100);
    QCOMPARE(runningConversions(document), 0);
}

void tst_DeltaDocument::quickChangesLoadOnePage()
{
    DeltaDocument document;
    QSignalSpy texts(&document, &DeltaDocument::plainTextChanged);
    // Set without the event loop running between them: well within the
    // coalescing delay however busy the machine is.
    document.setContent(textDelta(QStringLiteral("first\n")));
    document.setContent(textDelta(QStringLiteral("second\n")));
    // A fast conversion may start and end between two polls; the changed text then shows that it
    // took place.
    QTRY_VERIFY_WITH_TIMEOUT(runningConversions(document) > 0 || !texts.isEmpty(), 30000);
    QVERIFY(runningConversions(document) <= 1);
    QTRY_COMPARE_WITH_TIMEOUT(document.plainText(), QStringLiteral("second\n"), 30000);
    // One signal for two contents: "first" was replaced before it was converted and never showed.
    QCOMPARE(texts.size(), 1);
}

void tst_DeltaDocument::lateResultIsIgnored()
{
    DeltaDocument document;
    document.setContent(textDelta(QStringLiteral("from the page\n")));
    // The string below has to arrive while the page is at work, otherwise there would be no late
    // result to ignore.
    QTRY_VERIFY_WITH_TIMEOUT(runningConversions(document) > 0, 30000);

    document.setContent(QStringLiteral("typed later"));
    QCOMPARE(document.plainText(), QStringLiteral("typed later"));
    // Once the conversion's object is gone its result can no longer arrive, which is what gives
    // the second look at the text its worth.
    QTRY_COMPARE_WITH_TIMEOUT(runningConversions(document), 0, 30000);
    QCOMPARE(document.plainText(), QStringLiteral("typed later"));
}

void tst_DeltaDocument::convertsThroughTheEditor()
{
    const QJsonObject rich = delta(QJsonArray {
        QJsonObject { { "insert", "Bold" }, { "attributes", QJsonObject { { "bold", true } } } },
        QJsonObject { { "insert", " words\nfirst item" } },
        QJsonObject { { "insert", "\n" },
            { "attributes", QJsonObject { { "list", "bullet" } } } },
    });
    const DeltaDocument::ResolveResult result = DeltaDocument::blockingResolve(rich, 7);
    QCOMPARE(result.tag, 7);
    // The inserts are joined in order. The attributes on the last line break apply to the line it
    // ends, so "first item" becomes the list item.
    QCOMPARE(result.plainText, QStringLiteral("Bold words\nfirst item\n"));
    QVERIFY2(result.html.contains(QStringLiteral("<strong>Bold</strong>")), qPrintable(result.html));
    QVERIFY2(result.html.contains(QStringLiteral("<li")), qPrintable(result.html));

    DeltaDocument document;
    document.setContent(rich);
    // The delayed path must end with the same text and HTML as the blocking one.
    QTRY_COMPARE_WITH_TIMEOUT(document.plainText(), result.plainText, 30000);
    QCOMPARE(document.html(), result.html);
}

void tst_DeltaDocument::insertsHtmlInAnIndentedFrame()
{
    QTextDocument document;
    document.setIndentWidth(40);
    QTextCursor cursor(&document);
    QTextBlockFormat indented;
    // Indent 2 at a width of 40 has to give the frame a left margin of 80.
    indented.setIndent(2);
    cursor.setBlockFormat(indented);

    DeltaDocument::blockingResolveAndInsertHtml(textDelta(QStringLiteral("Note text\n")), cursor);
    const QList<QTextFrame *> frames = document.rootFrame()->childFrames();
    QCOMPARE(frames.size(), 1);
    QCOMPARE(frames.first()->frameFormat().leftMargin(), 80.0);
    QVERIFY(document.toPlainText().contains(QStringLiteral("Note text")));
    // The cursor must be back outside the new frame, or text inserted next would land inside the
    // note.
    QCOMPARE(cursor.currentFrame(), document.rootFrame());
}

void tst_DeltaDocument::remoteImageMakesNoRequest()
{
    FakeWebService service;
    // The picture's address leads to the local fake service, so an attempt to load it would show
    // up in its list of requests.
    const QString image = service.url(QStringLiteral("/picture.png")).toString();
    const QJsonObject withImage = delta(QJsonArray {
        QJsonObject { { "insert", "Look\n" } },
        QJsonObject { { "insert", QJsonObject { { "image", image } } } },
        QJsonObject { { "insert", "\n" } },
    });
    const DeltaDocument::ResolveResult result = DeltaDocument::blockingResolve(withImage, 0);
    QVERIFY(result.plainText.startsWith(QStringLiteral("Look\n")));
    // Give a stray request time to arrive before looking.
    QTest::qWait(200);
    QVERIFY(service.requests.isEmpty());
}

void tst_DeltaDocument::silentPageEndsEmpty()
{
    // This page loads but holds no script that could answer, so the conversions below can end only
    // by the timeout of 300 ms.
    DeltaDocument::setTransformPageUrl(
        QUrl(QStringLiteral("data:text/html,<html><body>silent</body></html>")));
    DeltaDocument::setResolveTimeout(300);

    const DeltaDocument::ResolveResult blocking
        = DeltaDocument::blockingResolve(textDelta(QStringLiteral("lost\n")), 5);
    // The tag comes back even without a result, so a caller can still tell which request ended.
    QCOMPARE(blocking.tag, 5);
    QVERIFY(blocking.plainText.isEmpty());
    QVERIFY(blocking.html.isEmpty());

    // Nothing to insert: not even the frame.
    QTextDocument document;
    QTextCursor cursor(&document);
    DeltaDocument::blockingResolveAndInsertHtml(textDelta(QStringLiteral("lost\n")), cursor);
    QVERIFY(document.rootFrame()->childFrames().isEmpty());

    QObject context;
    bool called = false;
    DeltaDocument::ResolveResult late;
    DeltaDocument::resolve(textDelta(QStringLiteral("lost\n")), 9, &context,
        [&](const DeltaDocument::ResolveResult &result) {
            called = true;
            late = result;
        });
    // The callback must run for a failed conversion too. The limit here is far above the 300 ms
    // timeout, to allow for a slow machine.
    QTRY_VERIFY_WITH_TIMEOUT(called, 30000);
    QCOMPARE(late.tag, 9);
    QVERIFY(late.plainText.isEmpty());
    // The conversion's object is looked for below the context object and must go away although the
    // page never answered.
    QTRY_COMPARE_WITH_TIMEOUT(context.findChildren<TransformAttributes *>().size(), 0, 30000);
}

QTEST_MAIN(tst_DeltaDocument)
#include "tst_deltadocument.moc"
