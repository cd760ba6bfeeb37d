/*
 * Checks the paginator's conversions from pixels to pages and time, its measuring of laid-out
 * scenes, paragraphs and breaks, and who owns a paginated document. The conversion tests give a
 * bare document a page height of 1000, so pages * 1000 pixels has a known answer. The measuring
 * test builds a small screenplay, paginates it and compares the results with block rectangles read
 * from the document's own layout. The insights, a table of block ranges stored in the document,
 * link scenes to blocks; without them scenes and entries measure 0. Functions ending in _data
 * supply rows for the test of the same name.
 */
#include <QtTest>

#include "formatting/paginatordocumentinsights.h"
#include "formatting/screenplayformat.h"
#include "formatting/screenplaypaginator.h"
#include "screenplaybuilder.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QThread>

#include <memory>

class tst_PaginationMeasures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void eighths_data();
    void eighths();
    void time_data();
    void time();
    void objectsOfAnotherThread();
    void sceneParagraphAndEntryLengths();
    void paginatedDocumentOwnership();
    void insightsFindTheFirstRangeOfAScene_data();
    void insightsFindTheFirstRangeOfAScene();

private:
    QTemporaryDir m_home;
};

void tst_PaginationMeasures::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Runs before the first test function, so whatever reads HOME during the tests gets the
    // temporary folder, which lasts as long as the test object.
    qputenv("HOME", m_home.path().toLocal8Bit());
}

void tst_PaginationMeasures::eighths_data()
{
    QTest::addColumn<qreal>("pages");
    QTest::addColumn<QString>("expected");

    // One eighth is the floor: zero and negative lengths give it, and so does 0.05 pages, where
    // 0.05 * 8 = 0.4 would round to 0.
    QTest::newRow("nothing reads as one eighth") << 0.0 << QStringLiteral("1/8");
    QTest::newRow("negative reads as one eighth") << -2.0 << QStringLiteral("1/8");
    QTest::newRow("a sliver") << 0.05 << QStringLiteral("1/8");
    QTest::newRow("half a page") << 0.5 << QStringLiteral("4/8");
    // A full page stays in eighths instead of becoming a whole number, and longer lengths go on
    // counting: 3.1 * 8 = 24.8 gives 25/8.
    QTest::newRow("one page") << 1.0 << QStringLiteral("8/8");
    QTest::newRow("8.56 eighths") << 1.07 << QStringLiteral("9/8");
    QTest::newRow("half an eighth rounds up") << 1.0625 << QStringLiteral("9/8");
    QTest::newRow("three pages and a bit") << 3.1 << QStringLiteral("25/8");
}

// Converts the same length twice: to text in eighths, where the floor is 1/8, and to a plain page
// count, where negative input is clamped to 0.
void tst_PaginationMeasures::eighths()
{
    QFETCH(qreal, pages);
    QFETCH(QString, expected);

    QTextDocument document;
    document.setPageSize(QSizeF(800, 1000));
    QCOMPARE(ScreenplayPaginator::pixelToPageLength1_8(pages * 1000, &document), expected);
    if (pages > 0)
        QCOMPARE(ScreenplayPaginator::pixelToPageLength(pages * 1000, &document), pages);
    else
        QCOMPARE(ScreenplayPaginator::pixelToPageLength(pages * 1000, &document), 0.0);
}

void tst_PaginationMeasures::time_data()
{
    QTest::addColumn<qreal>("pages");
    QTest::addColumn<int>("secondsPerPage");
    QTest::addColumn<QTime>("expected");

    QTest::newRow("two pages") << 2.0 << 60 << QTime(0, 2, 0);
    // 2.01 * 60 = 120.6 seconds becomes 121. The next row takes 1.5 * 90 = 135 seconds, or 2:15.
    QTest::newRow("2.01 pages round up") << 2.01 << 60 << QTime(0, 2, 1);
    QTest::newRow("slow reading") << 1.5 << 90 << QTime(0, 2, 15);
    QTest::newRow("two hours") << 120.0 << 60 << QTime(2, 0, 0);
    // A length of zero or less gives a null QTime, which differs from midnight, QTime(0, 0, 0),
    // and can be told by isValid().
    QTest::newRow("nothing has no time") << 0.0 << 60 << QTime();
    QTest::newRow("negative has no time") << -1.0 << 60 << QTime();
}

void tst_PaginationMeasures::time()
{
    QFETCH(qreal, pages);
    QFETCH(int, secondsPerPage);
    QFETCH(QTime, expected);

    ScreenplayFormat format;
    format.setSecondsPerPage(secondsPerPage);
    QTextDocument document;
    document.setPageSize(QSizeF(800, 1000));
    QCOMPARE(ScreenplayPaginator::pixelToTimeLength(pages * 1000, &format, &document), expected);
}

// Null arguments, an invalid block and objects living on another thread must be refused with an
// empty result: 0 for a length, an invalid time or a null document.
void tst_PaginationMeasures::objectsOfAnotherThread()
{
    ScreenplayFormat format;
    QTextDocument document;
    document.setPageSize(QSizeF(800, 1000));
    document.setPlainText(QStringLiteral("Some text."));
    QCOMPARE(ScreenplayPaginator::pixelToPageLength(500, nullptr), 0.0);
    QVERIFY(!ScreenplayPaginator::pixelToTimeLength(500, nullptr, &document).isValid());
    QCOMPARE(ScreenplayPaginator::blockRangePixelLength(QTextBlock(), document.firstBlock(), &document),
        0.0);

    // A format and a document made on another thread.
    QThread elsewhere;
    elsewhere.start();
    QObject maker;
    // A functor invoked through maker runs on maker's thread, so the objects created in it belong
    // to that thread and not to the test's.
    maker.moveToThread(&elsewhere);
    ScreenplayFormat *foreignFormat = nullptr;
    QTextDocument *foreignDocument = nullptr;
    // Blocks until the lambda has run, so both pointers are set before they are used. The call
    // would deadlock if maker lived on the calling thread.
    QMetaObject::invokeMethod(
        &maker,
        [&] {
            foreignFormat = new ScreenplayFormat;
            foreignDocument = new QTextDocument;
            foreignDocument->setPageSize(QSizeF(800, 1000));
            foreignDocument->setPlainText(QStringLiteral("Some text."));
        },
        Qt::BlockingQueuedConnection);

    Screenplay screenplay;
    ScreenplayBuilder::build(&screenplay, QStringLiteral("INT. A - DAY\nA.\n"));
    QVERIFY(ScreenplayPaginator::paginatedDocument(&screenplay, foreignFormat, this) == nullptr);
    // The test object was passed as parent above; a refused call must not leave a document behind
    // as its child.
    QVERIFY(findChildren<QTextDocument *>().isEmpty());
    QCOMPARE(ScreenplayPaginator::pixelToPageLength(500, foreignDocument), 0.0);
    QCOMPARE(ScreenplayPaginator::documentPixelLength(foreignDocument), 0.0);
    // Format and document are tried separately, since one foreign argument is enough for a
    // refusal.
    QVERIFY(!ScreenplayPaginator::pixelToTimeLength(500, &format, foreignDocument).isValid());
    QVERIFY(!ScreenplayPaginator::pixelToTimeLength(500, foreignFormat, &document).isValid());

    // Deleted on their own thread as it finishes.
    foreignFormat->deleteLater();
    foreignDocument->deleteLater();
    // Comes after the deleteLater() calls, so the deletions are already posted when the thread
    // ends and handles them. The wait() matters too, because destroying a QThread that is still
    // running aborts the program.
    elsewhere.quit();
    QVERIFY(elsewhere.wait(30000));
}

// The script has five entries: a break at 0, scenes A and B at 1 and 2, a break at 3 and scene C
// at 4. B is omitted near the end, so checks that need its length must come before that.
void tst_PaginationMeasures::sceneParagraphAndEntryLengths()
{
    Screenplay screenplay;
    ScreenplayBuilder::build(&screenplay, QStringLiteral("ACT\n"
                                                          "INT. A - DAY\n"
                                                          "A short line.\n"
                                                          "@BOB\n"
                                                          ": Hello there, all of you.\n"
                                                          "INT. B - DAY\n"
                                                          "Another line.\n"
                                                          "ACT\n"
                                                          "INT. C - DAY\n"
                                                          "Last.\n"));
    ScreenplayFormat format;
    std::unique_ptr<QTextDocument> document(
        ScreenplayPaginator::paginatedDocument(&screenplay, &format));
    QVERIFY(document != nullptr);
    QAbstractTextDocumentLayout *layout = document->documentLayout();

    const PaginatorDocumentInsights insights = PaginatorDocumentInsights::fromDocument(document.get());
    // Three ranges for five entries: the two ACT breaks have none.
    QCOMPARE(insights.count(), 3);
    ScreenplayElement *a = screenplay.elementAt(1);
    ScreenplayElement *b = screenplay.elementAt(2);
    const PaginatorDocumentInsights::BlockRange rangeA = insights.findBySerialNumber(a->serialNumber());
    // The union reaches from the top of the first block to the bottom of the last, so gaps between
    // blocks count, which a sum of block heights could miss.
    const qreal lengthA = layout->blockBoundingRect(rangeA.firstBlock)
                              .united(layout->blockBoundingRect(rangeA.lastBlock))
                              .height();

    QCOMPARE(ScreenplayPaginator::scenePixelLength(a->scene(), document.get()), lengthA);
    QCOMPARE(ScreenplayPaginator::elementPixelLength(a, document.get()), lengthA);
    QCOMPARE(ScreenplayPaginator::blockRangePixelLength(
                 rangeA.firstBlock, rangeA.lastBlock, document.get()),
        lengthA);

    // One paragraph: its own block.
    SceneElement *dialogue = a->scene()->elementAt(2);
    // Index 2 follows the action line and the character name, which makes the dialogue the scene's
    // last paragraph and its block the last of the range.
    QCOMPARE(ScreenplayPaginator::paragraphPixelLength(dialogue, document.get()),
        layout->blockBoundingRect(rangeA.lastBlock).height());

    // A paragraph of a scene that is not in the document.
    Scene stranger;
    SceneElement *strange = stranger.appendElement(QStringLiteral("Nowhere."));
    QCOMPARE(ScreenplayPaginator::paragraphPixelLength(strange, document.get()), 0.0);
    QCOMPARE(ScreenplayPaginator::scenePixelLength(&stranger, document.get()), 0.0);

    // A break measures the scenes up to the next break of its kind.
    const qreal lengthB = ScreenplayPaginator::elementPixelLength(b, document.get());
    // Without a length here, the zero expected once B is omitted would prove nothing.
    QVERIFY(lengthB > 0);
    // Break 0 covers A and B and stops at the break at index 3, so scene C is left out.
    QCOMPARE(ScreenplayPaginator::elementPixelLength(screenplay.elementAt(0), document.get()),
        lengthA + lengthB);

    // Omitted after the layout: its blocks are there, its length is not.
    b->setOmitted(true);
    QCOMPARE(ScreenplayPaginator::elementPixelLength(b, document.get()), 0.0);

    // Without insights there is nothing to measure.
    QTextDocument plain;
    plain.setPlainText(QStringLiteral("No layout of ours."));
    QCOMPARE(ScreenplayPaginator::elementPixelLength(a, &plain), 0.0);
    QCOMPARE(ScreenplayPaginator::scenePixelLength(a->scene(), &plain), 0.0);
}

// On success the document belongs to the given parent, which deletes it at the end of the
// function, so there is no delete here. A missing argument yields null or false.
void tst_PaginationMeasures::paginatedDocumentOwnership()
{
    Screenplay screenplay;
    ScreenplayBuilder::generateFeature(&screenplay, 4);
    ScreenplayFormat format;

    QObject parent;
    QTextDocument *document = ScreenplayPaginator::paginatedDocument(&screenplay, &format, &parent);
    QVERIFY(document != nullptr);
    QCOMPARE(document->parent(), &parent);
    QVERIFY(!PaginatorDocumentInsights::fromDocument(document).isEmpty());
    QVERIFY(ScreenplayPaginator::documentPixelLength(document) > 0);

    QVERIFY(ScreenplayPaginator::paginatedDocument(nullptr, &format) == nullptr);
    QVERIFY(ScreenplayPaginator::paginatedDocument(&screenplay, nullptr) == nullptr);
    QVERIFY(!ScreenplayPaginator::paginateIntoDocument(&screenplay, &format, nullptr));

    // A reused document is laid out again from scratch.
    const int characters = document->characterCount();
    QVERIFY(ScreenplayPaginator::paginateIntoDocument(&screenplay, &format, document));
    // Text left over from the first layout would make the count grow.
    QCOMPARE(document->characterCount(), characters);
}

void tst_PaginationMeasures::insightsFindTheFirstRangeOfAScene_data()
{
    // Ranges to insert, in order, as "serial:scene"; then the scene looked up and the serial
    // number expected (-1 for none).
    QTest::addColumn<QStringList>("ranges");
    QTest::addColumn<QString>("sceneId");
    QTest::addColumn<int>("serialNumber");

    QTest::newRow("one range") << QStringList { "3:a" } << "a" << 3;
    // Scene a holds serial numbers 1 and 5, and the lowest wins. The next row inserts the same
    // ranges backwards, where a lookup by insertion order would give 5.
    QTest::newRow("repeated scene, ascending") << QStringList { "1:a", "2:b", "5:a" } << "a" << 1;
    QTest::newRow("repeated scene, descending") << QStringList { "5:a", "2:b", "1:a" } << "a" << 1;
    QTest::newRow("unknown scene") << QStringList { "1:a" } << "b" << -1;
    // Inserting a serial number again replaces its range: 1 passes from a to b, leaving 4 as the
    // first range of a.
    QTest::newRow("range replaced by another scene")
        << QStringList { "1:a", "4:a", "1:b" } << "a" << 4;
    QTest::newRow("scene replaced away") << QStringList { "1:a", "1:b" } << "a" << -1;
    QTest::newRow("replacement is found") << QStringList { "2:b", "1:a", "1:b" } << "b" << 1;
}

void tst_PaginationMeasures::insightsFindTheFirstRangeOfAScene()
{
    QFETCH(QStringList, ranges);
    QFETCH(QString, sceneId);
    QFETCH(int, serialNumber);

    QTextDocument document;
    document.setPlainText(QStringLiteral("x"));
    PaginatorDocumentInsights insights;
    for (const QString &range : std::as_const(ranges)) {
        const QStringList parts = range.split(QLatin1Char(':'));
        // Both ends are the document's one block, because the rows are about serial numbers and
        // scene ids, not block positions.
        insights.insert({ parts.at(0).toInt(), parts.at(1), document.begin(), document.begin() });
    }
    // As a report reads them, from the document they are stored in.
    insights.storeIn(&document);
    const PaginatorDocumentInsights stored = PaginatorDocumentInsights::fromDocument(&document);
    QCOMPARE(stored.findBySceneId(sceneId).serialNumber, serialNumber);
    // A miss returns a range with serial number -1 and an empty scene id, so both parts are
    // checked.
    QCOMPARE(stored.findBySceneId(sceneId).sceneId, serialNumber < 0 ? QString() : sceneId);
}

QTEST_MAIN(tst_PaginationMeasures)
#include "tst_paginationmeasures.moc"
