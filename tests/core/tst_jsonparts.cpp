/*
 * Compares JsonParts::parseObject() with QJsonDocument, which is the reference for sound and
 * broken text alike. Three builders nest to make the input: card() gives one element, cards()
 * joins them into an array, and document() places arrays at structure.elements and
 * screenplay.elements, the paths handed to the parser. The data rows then vary or damage that
 * text. Where the reference rejects a text its object is empty, so the parser must also return an
 * empty object and not the parts it managed to read.
 */
#include "core/jsonparts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>
#include <QtTest>

// Reading the large array in parts must give exactly what one parse of the whole text gives,
// whatever the text: parts are small here, so that every document is split.
class tst_JsonParts : public QObject
{
    Q_OBJECT

private slots:
    void sameAsWholeParse_data();
    void sameAsWholeParse();
    void largeDocumentKeepsOrder();
};

namespace {

// path has to stay in front of bothPaths, which copies it while the globals of this file are
// initialised in order of definition.
const QList<QByteArray> path { QByteArrayLiteral("structure"), QByteArrayLiteral("elements") };
const QList<QList<QByteArray>> bothPaths { path,
    { QByteArrayLiteral("screenplay"), QByteArrayLiteral("elements") } };

// The strings contain what would mislead a plain search for the end of a member: an escaped quote,
// closing brackets inside a string, and an escaped backslash just before the closing quote. The
// scene also has an elements key of its own, which is not the one on the path.
QByteArray card(int i)
{
    return QStringLiteral(
        R"({"scene":{"id":"{%1}","elements":[{"text":"a, \"quoted\" ]} line","type":"Action"},)"
        R"({"text":"ends in a backslash \\","type":"Dialogue"}],"notes":{}},"xf":%2})")
        .arg(i)
        .arg(i * 0.25)
        .toUtf8();
}

// The arguments are pasted in as raw text, so a caller can pass a number, an object or further
// members behind the array. screenplay stands before structure, and tail follows the final brace.
QByteArray document(const QByteArray &elements, const QByteArray &tail = QByteArray(),
    const QByteArray &screenplay = R"({"elements":[1,2]})")
{
    return R"({"meta":{"appName":"x"},"screenplay":)" + screenplay + R"(,)"
           R"("structure":{"canvasWidth":12,)"
           R"("elements":)"
        + elements + R"(,"notes":{"a":[]}},"version":3})" + tail;
}

QByteArray cards(int count)
{
    QByteArrayList list;
    for (int i = 0; i < count; ++i)
        list.append(card(i));
    return '[' + list.join(',') + ']';
}

} // namespace

void tst_JsonParts::sameAsWholeParse_data()
{
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("compact") << document(cards(12));
    // toJson() writes the indented form by default, which puts line breaks and blanks between the
    // members.
    QTest::newRow("indented") << QJsonDocument::fromJson(document(cards(12))).toJson();
    QTest::newRow("spaces around members") << document(
        "[ \n" + card(1) + " ,\r\n\t" + card(2) + " , " + card(3) + " ,\n" + card(4) + "\n]");
    QTest::newRow("mixed members")
        << document(R"([1,"x,]",true,null,{"a":[]},-2.5e3,[[],[{}]],"\u00e9\\",)" + card(7) + ","
               + card(8) + "]");
    QTest::newRow("non-ascii text")
        << document("[" + card(1) + R"(,{"text":"ক্ষ ünï 😀"},)" + card(2) + "," + card(3) + "]");
    QTest::newRow("empty array") << document("[]");
    QTest::newRow("array is an object") << document(R"({"a":[1,2,3,4,5,6,7,8,9]})");
    QTest::newRow("array is a number") << document("12345678901234567890");
    // mid(1) drops the document's opening brace, so its members follow the first structure in the
    // same object. Both parsers have to settle on the same one of the two.
    QTest::newRow("structure repeated")
        << R"({"structure":{"elements":[1]},)" + document(cards(6)).mid(1);
    // The argument closes the array and goes on with a second elements key beside it.
    QTest::newRow("elements repeated") << document(cards(6) + R"(,"elements":[)" + card(9) + "]");
    // The escape stands for the letter u, so this key equals structure only once it is decoded; a
    // comparison of raw bytes would miss it.
    QTest::newRow("escaped key spells structure")
        << document(cards(6)).replace(R"("structure")", R"("struct\u0075re")");
    QTest::newRow("escaped key spells structure beside it")
        << R"({"struct\u0075re":{"elements":[2]},)" + document(cards(6)).mid(1);
    // replace() changes each occurrence, so all six members lose the colon after xf.
    QTest::newRow("broken member") << document(cards(6)).replace(R"("xf":)", R"("xf")");
    // chopped(1) takes off the closing bracket, so that the comma can go in front of a new one.
    QTest::newRow("trailing comma in array") << document(cards(6).chopped(1) + ",]");
    QTest::newRow("empty member") << document(cards(3).chopped(1) + ",," + card(4) + "]");
    QTest::newRow("unclosed string") << document(cards(6)).replace(R"("Action")", R"("Action)");
    QTest::newRow("garbage after the end") << document(cards(6), " x");
    QTest::newRow("space after the end") << document(cards(6), " \n ");
    // The reference gives an empty object when the top level is an array, so the paths inside it
    // must not be picked up.
    QTest::newRow("top-level array") << '[' + document(cards(6)) + ']';
    QTest::newRow("no structure") << document(cards(6)).replace(R"("structure")", R"("layout")");
    QTest::newRow("empty text") << QByteArray();
    QTest::newRow("both arrays")
        << document(cards(12), QByteArray(), R"({"elements":)" + cards(5) + R"(,"x":1})");
    QTest::newRow("only the smaller array")
        << document("[1]", QByteArray(), R"({"elements":)" + cards(5) + "}");
    QTest::newRow("screenplay elements repeated") << document(cards(6), QByteArray(),
        R"({"elements":)" + cards(3) + R"(,"elements":)" + cards(2) + "}");
    QTest::newRow("screenplay is a number") << document(cards(6), QByteArray(), "7");
    QTest::newRow("screenplay elements is an object")
        << document(cards(6), QByteArray(), R"({"elements":{"a":1}})");
    QTest::newRow("screenplay is empty") << document(cards(6), QByteArray(), "{}");
}

void tst_JsonParts::sameAsWholeParse()
{
    QFETCH(QByteArray, text);
    const QJsonObject whole = QJsonDocument::fromJson(text).object();
    QCOMPARE(JsonParts::parseObject(text, path, 16), whole);
    QCOMPARE(JsonParts::parseObject(text, bothPaths, 16), whole);
    // A path through another's array, and a path given twice.
    QCOMPARE(JsonParts::parseObject(text, { { QByteArrayLiteral("structure") }, path }, 16), whole);
    QCOMPARE(JsonParts::parseObject(text, { path, path }, 16), whole);
}

void tst_JsonParts::largeDocumentKeepsOrder()
{
    if (QThread::idealThreadCount() < 2)
        QSKIP("Parts are read on a single thread only when there are several cores.");
    const QByteArray text
        = document(cards(2000), QByteArray(), R"({"elements":)" + cards(300) + "}");
    // No part size is given here, so this runs with the default instead of the 16 used for the
    // small texts.
    const QJsonObject parsed = JsonParts::parseObject(text, bothPaths);
    QCOMPARE(parsed, QJsonDocument::fromJson(text).object());
    // Equality already covers the order. The size and single elements are checked against the
    // numbers that cards() was given, which doesn't depend on QJsonDocument.
    const QJsonArray elements = parsed.value(QStringLiteral("structure"))
                                    .toObject()
                                    .value(QStringLiteral("elements"))
                                    .toArray();
    QCOMPARE(elements.size(), 2000);
    // xf is the index times a quarter, here 308.5, which a double holds exactly. An element that
    // landed in another place would show a different number.
    QCOMPARE(elements.at(1234).toObject().value(QStringLiteral("xf")).toDouble(), 1234 * 0.25);
    const QJsonArray entries = parsed.value(QStringLiteral("screenplay"))
                                   .toObject()
                                   .value(QStringLiteral("elements"))
                                   .toArray();
    QCOMPARE(entries.size(), 300);
    QCOMPARE(entries.at(299).toObject().value(QStringLiteral("xf")).toDouble(), 299 * 0.25);
}

QTEST_GUILESS_MAIN(tst_JsonParts)
#include "tst_jsonparts.moc"
