/*
 * Checks that QObjectSerializer turns an object's properties into JSON and back without loss, that
 * its direct text writer agrees byte for byte with QJsonDocument, and that QObjectFactory finds
 * and creates classes. The usual path fills a Probe, writes it with toJson, reads the result into
 * a fresh Probe with fromJson and compares the two. For text, compact QJsonDocument output built
 * from toJson is the reference that toJsonText has to match. The converter registry is shared by
 * the whole process, so tests that append a converter delete it again before they end. Objects are
 * owned through QObject parents, mostly a probe on the stack, which has to outlive everything read
 * from it.
 */
#include "serializerprobe.h"

#include "core/qobjectfactory.h"
#include "core/qobjectserializer.h"
#include "core/qobjectserializer_p.h"

#include <QGraphicsObject>
#include <QJsonDocument>
#include <QQmlListReference>
#include <QtQml/qqml.h>
#include <QRegularExpression>
#include <QtTest>

#include <thread>
#include <vector>

// Qt Test finds the tests through the meta-object and runs the private slots in the order they are
// declared. A slot whose name ends in _data is not a test itself: it supplies rows to the slot of
// the same name, which then runs once per row.
class tst_QObjectSerializer : public QObject
{
    Q_OBJECT

private slots:
    void roundTripKeepsEveryKind();
    void writesTheDocumentedForms();
    void writesEdgeValues_data();
    void writesEdgeValues();
    void textIsWhatTheDocumentWriterWrites_data();
    void textIsWhatTheDocumentWriterWrites();
    void textLeavesOutCyclesAlike();
    void textOrdersKeysOfAClassChain();
    void textPiecesTakeKeptObjectsFromTheCache();
    void keyLeftOutOnWriteIsStillRead();
    void readsEdgeValues_data();
    void readsEdgeValues();
    void onlyObjectNameGivesEmptyObject();
    void graphicsObjectParentIsLeftOut();
    void hooksRunInOrderAndFilter();
    void emptyJsonOrNullObjectTouchesNothing();
    void appendableListIsReplaced();
    void fixedListIsUpdatedByPosition();
    void listIsHandedOverToHooks();
    void nonArrayLeavesListAlone();
    void pointersAreFilledOrCreated();
    void passedFactoryIsUsedForNullPointers();
    void selfReferenceStopsWithWarning();
    void mutualReferenceStopsWithWarning();
    void deepChainStopsAtMaxDepth();
    void fontKeysFollowDifferences();
    void destroyedConverterLeavesRegistry();
    void converterAddedLaterIsUsed();
    void factoryKeysAndCreation();
    // Registers a QML type for the rest of the run: keep it last.
    void listOfQmlRegisteredClass();
    void threadsAtOnceReadAndWriteAlike();
};

namespace {

// The pattern is searched for anywhere in a warning, so the wording around it may change. Every
// ignoreMessage call made with it swallows one message, and Qt Test fails the test if that message
// never arrives.
const QRegularExpression cycleWarning(QStringLiteral("refers back to itself"));

// Gives a probe one recognisable value per kind of property. Call it once on a fresh probe: it
// appends to m_items and m_handedItems, so a second call would leave six items instead of three.
// Every object made here has the probe as parent and dies with it.
void fillProbe(Probe &p)
{
    p.m_baseText = QStringLiteral("base");
    p.m_number = -42;
    p.m_real = 3.25;
    p.m_toggle = true;
    p.m_text = QStringLiteral("Ünïcode \"quoted\"");
    p.m_words = { QStringLiteral("one"), QStringLiteral("two") };
    p.m_variants = { 1, QStringLiteral("two"), true };
    p.m_map = { { QStringLiteral("a"), 1 }, { QStringLiteral("b"), QStringLiteral("x") } };
    // An alpha below 255 shows that a single colour keeps its transparency:
    // writesTheDocumentedForms expects #800a141e, where 80 is 128 in hexadecimal and stands before
    // red 0a, green 14 and blue 1e.
    p.m_color = QColor(10, 20, 30, 128);
    // A time in UTC without milliseconds gives the same result in whatever time zone the test
    // runs.
    p.m_when = QDateTime(QDate(2024, 2, 29), QTime(13, 14, 15), Qt::UTC);
    p.m_url = QUrl(QStringLiteral("https://example.org/a?b=c"));
    p.m_kind = Probe::KindC;
    p.m_options = Probe::OptionX | Probe::OptionY;
    p.m_marks = Probe::MarkQ;
    p.m_jsonValue = QJsonValue(QStringLiteral("value"));
    p.m_jsonObject = QJsonObject { { QStringLiteral("k"), 1 } };
    p.m_jsonArray = QJsonArray { 1, QStringLiteral("two") };
    p.m_marginsF = QMarginsF(10, 20.5, 30, 40);
    p.m_margins = QMargins(1, 2, 3, 4);
    p.m_ints = { 3, -1, 7 };
    p.m_reals = { 0.5, -2.25 };
    // Both colours are opaque because a colour list is written without alpha. A translucent entry
    // would come back opaque and break the round trip.
    p.m_colors = { QColor(Qt::red), QColor(0, 128, 255) };
    // Font keys are written only where a font differs from the default one, so the attributes are
    // moved away from their usual values to get them into the JSON. Letter spacing consists of a
    // type and an amount, and both have to survive.
    QFont font;
    font.setFamily(QStringLiteral("Courier Prime"));
    font.setPointSize(13);
    font.setWeight(QFont::Bold);
    font.setCapitalization(QFont::SmallCaps);
    font.setStretch(QFont::Expanded);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    font.setStyle(QFont::StyleItalic);
    font.setUnderline(true);
    p.m_font = font;
    p.m_rect = QRect(1, 2, 30, 40);
    p.m_rectF = QRectF(0.5, 1.5, 2.25, 3.75);

    auto *child = new ProbeItem(&p);
    child->setName(QStringLiteral("child"));
    child->setValue(7);
    p.setChild(child);
    // The probe already has this object, so it is changed in place, and reading must fill the
    // target's own counterpart in the same way.
    p.fixedChild()->setName(QStringLiteral("fixed"));
    for (int i = 0; i < 3; ++i) {
        auto *item = new ProbeItem(&p);
        item->setName(QStringLiteral("item %1").arg(i));
        // The value equals the position, so a list that comes back in another order is noticed:
        // the round trip looks for 2 at index 2.
        item->setValue(i);
        p.m_items.append(item);
    }
    // One item gets only a name and the other only a value. If entries of the fixed list were
    // swapped on reading, both checks on them would fail.
    p.m_fixedItems[0]->setName(QStringLiteral("fixed 0"));
    p.m_fixedItems[1]->setValue(11);
    auto *handed = new ProbeItem(&p);
    handed->setName(QStringLiteral("handed"));
    p.m_handedItems.append(handed);
}

// Reduces items to their names in list order. Written and read lists hold different objects, so
// comparing pointers would fail even when the content is equal.
QStringList names(const QList<ProbeItem *> &items)
{
    QStringList list;
    for (const ProbeItem *item : items)
        list << item->name();
    return list;
}

} // namespace

// Sends a filled probe through JSON, through text and into a second probe, then compares member by
// member. A failure therefore names the kind of property that was lost, which the comparison of
// whole documents at the end could not do as directly.
void tst_QObjectSerializer::roundTripKeepsEveryKind()
{
    Probe source;
    fillProbe(source);
    const QJsonObject json = QObjectSerializer::toJson(&source);

    // Through text, as the document stores it.
    const QJsonObject reread = QJsonDocument::fromJson(QJsonDocument(json).toJson()).object();
    // Compared before anything is read back, so that a value changed by the text form is told
    // apart from one the reader got wrong.
    QCOMPARE(reread, json);

    Probe target;
    QVERIFY(QObjectSerializer::fromJson(reread, &target));

    QCOMPARE(target.m_baseText, source.m_baseText);
    QCOMPARE(target.m_number, source.m_number);
    QCOMPARE(target.m_real, source.m_real);
    QCOMPARE(target.m_toggle, source.m_toggle);
    QCOMPARE(target.m_text, source.m_text);
    QCOMPARE(target.m_words, source.m_words);
    QCOMPARE(target.m_variants, source.m_variants);
    QCOMPARE(target.m_map, source.m_map);
    QCOMPARE(target.m_color, source.m_color);
    QCOMPARE(target.m_when, source.m_when);
    QCOMPARE(target.m_url, source.m_url);
    QCOMPARE(target.m_kind, source.m_kind);
    QCOMPARE(target.m_options, source.m_options);
    QCOMPARE(target.m_marks, source.m_marks);
    QCOMPARE(target.m_jsonValue, source.m_jsonValue);
    QCOMPARE(target.m_jsonObject, source.m_jsonObject);
    QCOMPARE(target.m_jsonArray, source.m_jsonArray);
    QCOMPARE(target.m_marginsF, source.m_marginsF);
    QCOMPARE(target.m_margins, source.m_margins);
    QCOMPARE(target.m_ints, source.m_ints);
    QCOMPARE(target.m_reals, source.m_reals);
    QCOMPARE(target.m_colors, source.m_colors);
    QCOMPARE(target.m_font, source.m_font);
    QCOMPARE(target.m_rect, source.m_rect);
    QCOMPARE(target.m_rectF, source.m_rectF);

    QVERIFY(target.child());
    // Objects the reader creates must belong to the object that holds them, or nothing would
    // delete them.
    QCOMPARE(target.child()->parent(), &target);
    QCOMPARE(target.child()->name(), QStringLiteral("child"));
    QCOMPARE(target.child()->value(), 7);
    QCOMPARE(target.fixedChild()->name(), QStringLiteral("fixed"));
    QCOMPARE(names(target.m_items), names(source.m_items));
    QCOMPARE(target.m_items.at(2)->value(), 2);
    QCOMPARE(target.m_items.at(0)->parent(), &target);
    QCOMPARE(target.m_fixedItems.at(0)->name(), QStringLiteral("fixed 0"));
    QCOMPARE(target.m_fixedItems.at(1)->value(), 11);
    QCOMPARE(names(target.m_handedItems), names(source.m_handedItems));

    // Everything that was written is written again alike.
    QCOMPARE(QObjectSerializer::toJson(&target), json);
}

// Pins the exact JSON of the special kinds. A round trip alone would not notice a changed form as
// long as writer and reader changed together, yet documents already stored would no longer be
// read.
void tst_QObjectSerializer::writesTheDocumentedForms()
{
    Probe probe;
    fillProbe(probe);
    const QJsonObject json = QObjectSerializer::toJson(&probe);

    QCOMPARE(json.value("kind"), QJsonValue("KindC"));
    QCOMPARE(json.value("options"), QJsonValue("OptionX|OptionY"));
    QCOMPARE(json.value("marginsF"), QJsonValue("10,20.5,30,40"));
    QCOMPARE(json.value("margins"), QJsonValue("1,2,3,4"));
    QCOMPARE(json.value("ints"), QJsonValue(QJsonArray { 3, -1, 7 }));
    QCOMPARE(json.value("colors"), QJsonValue(QJsonArray { "#ff0000", "#0080ff" }));
    // A rectangle becomes an object with four named numbers, unlike margins, which become one text
    // with commas.
    QCOMPARE(json.value("rect"),
        QJsonValue(QJsonObject { { "x", 1 }, { "y", 2 }, { "width", 30 }, { "height", 40 } }));
    QCOMPARE(json.value("color"), QJsonValue("#800a141e"));
    QCOMPARE(json.value("words"), QJsonValue(QJsonArray { "one", "two" }));
    QCOMPARE(json.value("child"), QJsonValue(QJsonObject { { "name", "child" }, { "value", 7 } }));
    QCOMPARE(json.value("items").toArray().size(), 3);
    // The probe's save hook adds #extra with the number of keys it found, so the count excludes
    // #extra itself. If it found 20 keys, the finished object has 21 and 21 - 1 gives 20 again.
    // This shows that the hook runs after the properties have been written.
    QCOMPARE(json.value("#extra"), QJsonValue(json.size() - 1));

    // These keys must be missing for different reasons, among them null pointers such as peer and
    // blank, a property not marked as stored and one the probe's hook filters out. The name
    // doubles as failure message, so the log tells which key turned up.
    for (const char *absent :
        { "objectName", "transient", "readOnly", "hidden", "missingChild", "blank", "peer" })
        QVERIFY2(!json.contains(QLatin1String(absent)), absent);
}

// Each row sets one property on a fresh probe and names the JSON value expected under its key. The
// rows mark the border between a key that is left out and one written with an empty value, since
// the reader treats the two differently.
void tst_QObjectSerializer::writesEdgeValues_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QJsonValue>("expected"); // undefined: the key is left out

    const QJsonValue absent(QJsonValue::Undefined);
    // The number 3 matches no key of the enum, and the result is an empty text, not the number. On
    // reading, an empty text leaves an enum property as it was.
    QTest::newRow("enum value without key") << QByteArray("kind") << QVariant(3) << QJsonValue("");
    // Zero flags are written as the key that stands for 0 if the enum has one, here NoOption. The
    // next row covers flags without such a key, which give an empty text.
    QTest::newRow("flags 0 with a key for 0")
        << QByteArray("options") << QVariant::fromValue(Probe::Options()) << QJsonValue("NoOption");
    QTest::newRow("flags 0 without a key for 0")
        << QByteArray("marks") << QVariant::fromValue(Probe::Marks()) << QJsonValue("");
    QTest::newRow("empty json object")
        << QByteArray("jsonObject") << QVariant::fromValue(QJsonObject()) << absent;
    QTest::newRow("empty json array")
        << QByteArray("jsonArray") << QVariant::fromValue(QJsonArray()) << absent;
    // A default-made QJsonValue is null and its key is dropped, while false in the next row is a
    // real value and has to be written.
    QTest::newRow("null json value")
        << QByteArray("jsonValue") << QVariant::fromValue(QJsonValue()) << absent;
    QTest::newRow("json value false")
        << QByteArray("jsonValue") << QVariant::fromValue(QJsonValue(false)) << QJsonValue(false);
    QTest::newRow("null child") << QByteArray("child")
                                << QVariant::fromValue(static_cast<ProbeItem *>(nullptr)) << absent;
    // The variant holds only the pointer, so the test object becomes the parent and keeps the
    // object alive until the row is run. A child that would write an empty object is left out
    // altogether.
    QTest::newRow("child writing {}")
        << QByteArray("blank") << QVariant::fromValue(new ProbeBlank(this)) << absent;
    // Margins keep six significant digits: a third becomes 0.333333, and 1e7 takes the exponent
    // form because its exponent 7 exceeds that precision.
    QTest::newRow("margins six digits")
        << QByteArray("marginsF") << QVariant::fromValue(QMarginsF(1.0 / 3, 0, 1e7, -2))
        << QJsonValue("0.333333,0,1e+07,-2");
    QTest::newRow("colour list drops alpha")
        << QByteArray("colors") << QVariant::fromValue(QList<QColor> { QColor(255, 0, 0, 128) })
        << QJsonValue(QJsonArray { "#ff0000" });
    // A font equal to the default has no differences to write, but its key stays with an empty
    // object. A child object without content loses its key instead.
    QTest::newRow("default font") << QByteArray("font") << QVariant::fromValue(QFont())
                                  << QJsonValue(QJsonObject());
    QTest::newRow("empty string") << QByteArray("text") << QVariant(QString()) << QJsonValue("");
    QTest::newRow("invalid date has no text form")
        << QByteArray("when") << QVariant(QDateTime()) << QJsonValue(QJsonValue::Null);
}

// Writes a probe with one changed property and looks at that key alone.
void tst_QObjectSerializer::writesEdgeValues()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);
    QFETCH(QJsonValue, expected);

    Probe probe;
    // setProperty returns true only for a declared, writable property that accepts the value, so a
    // misspelt name in a row fails here and does not quietly test nothing.
    QVERIFY(probe.setProperty(property.constData(), value));
    const QJsonObject json = QObjectSerializer::toJson(&probe);
    const QString key = QString::fromLatin1(property);
    // An undefined value in the row stands for an absent key. The whole JSON is printed on
    // failure, which shows what was written in its place.
    if (expected.isUndefined())
        QVERIFY2(!json.contains(key), qPrintable(QJsonDocument(json).toJson()));
    else
        QCOMPARE(json.value(key), expected);
}

// The rows hold no expected text. They only pick values whose text form is easy to get wrong, such
// as escapes, surrogates, odd numbers, empty values and nesting; the test takes the right answer
// from QJsonDocument.
void tst_QObjectSerializer::textIsWhatTheDocumentWriterWrites_data()
{
    QTest::addColumn<QByteArray>("property"); // empty: the filled probe as it is
    QTest::addColumn<QVariant>("value");

    QTest::newRow("filled probe") << QByteArray() << QVariant();
    QString controls;
    for (char16_t u = 0; u < 0x20; ++u)
        controls += QChar(u);
    QTest::newRow("control characters") << QByteArray("text") << QVariant(controls);
    QTest::newRow("quotes, slashes, delete")
        << QByteArray("text") << QVariant(QStringLiteral("a\"b\\c/d\x7f"));
    QTest::newRow("two and three byte characters")
        << QByteArray("text") << QVariant(QStringLiteral("é€ क ñ"));
    // The two code units form one character: 0x10000 + 0x3d * 0x400 + 0x200 = 0x1f600, which takes
    // four bytes in UTF-8 and must not be encoded as two halves.
    QTest::newRow("surrogate pair")
        << QByteArray("text") << QVariant(QString(QChar(0xd83d)) + QChar(0xde00));
    // Three ways for a surrogate to lack its partner: a high one followed by an ordinary letter, a
    // low one with no high one before it, and a high one at the end of the text, where looking
    // ahead would run past it.
    QTest::newRow("lone surrogates") << QByteArray(
        "text") << QVariant(QString(QChar(0xd83d)) + u'x' + QChar(0xde00) + QChar(0xd800));
    QTest::newRow("empty string") << QByteArray("text") << QVariant(QString());
    // The smallest int is spelt as a subtraction because 2147483648 does not fit an int, so its
    // negation would have a wider type. Negating this number within int would overflow, which a
    // hand-made number writer has to avoid.
    QTest::newRow("negative number") << QByteArray("number") << QVariant(-2147483647 - 1);
    // Fractions, whole numbers, negative zero and very large or small sizes cover the different
    // ways a double can be put into text. The row name uses %g and so is rounded: 123456789.5
    // appears as 1.23457e+08.
    for (const double real : { 0.1, 2.0, -0.0, 1e15, 1e16, 123456789.5, 1e300, -3e-9 })
        QTest::addRow("real %g", real) << QByteArray("real") << QVariant(real);
    // JSON has no form for not-a-number or infinity, so the text writer has to use the same
    // substitute as QJsonDocument.
    QTest::newRow("real not a number") << QByteArray("real") << QVariant(qQNaN());
    QTest::newRow("real infinite") << QByteArray("real") << QVariant(qInf());
    QTest::newRow("enum value without key") << QByteArray("kind") << QVariant(3);
    QTest::newRow("enum first key") << QByteArray("kind") << QVariant::fromValue(Probe::KindA);
    QTest::newRow("flags 0") << QByteArray("marks") << QVariant::fromValue(Probe::Marks());
    // Options and marks share the numbers 1 and 2 but not their keys.
    QTest::newRow("flags of the number another flags property has")
        << QByteArray("options") << QVariant::fromValue(Probe::Options(Probe::OptionY));
    // fromInt takes bits that belong to no enumerator, so the value mixes a known flag with an
    // extra bit.
    QTest::newRow("flags without a key for a bit")
        << QByteArray("marks") << QVariant::fromValue(Probe::Marks::fromInt(Probe::MarkP | 0x8));
    QTest::newRow("null child") << QByteArray("child")
                                << QVariant::fromValue(static_cast<ProbeItem *>(nullptr));
    QTest::newRow("child writing {}")
        << QByteArray("blank") << QVariant::fromValue(new ProbeBlank(this));
    QTest::newRow("null json value")
        << QByteArray("jsonValue") << QVariant::fromValue(QJsonValue());
    QTest::newRow("json value number")
        << QByteArray("jsonValue") << QVariant::fromValue(QJsonValue(2.5));
    QTest::newRow("invalid date") << QByteArray("when") << QVariant(QDateTime());
    // Nested values need the same care as top-level ones: keys with quotes, line breaks and
    // non-ASCII letters, empty containers, null, negative zero and infinity. QJsonObject sorts its
    // keys, so Z comes out first although it is given last. The integer 2 to the 53rd is where a
    // double stops holding every whole number.
    const QJsonObject nested { { QStringLiteral("b\u00e9"), QJsonArray { 1, -0.0, 1e16, 2.5,
                                   QJsonValue::Null, true, QJsonArray {}, QJsonObject {} } },
        { QStringLiteral("a\"\n"),
            QJsonObject { { QStringLiteral("x"), QStringLiteral("\u20ac\t/") },
                { QStringLiteral("y"), QJsonArray { QJsonObject { { "z", qint64(1) << 53 } } } } } },
        { QStringLiteral("Z"), qInf() } };
    QTest::newRow("nested json object")
        << QByteArray("jsonValue") << QVariant::fromValue(QJsonValue(nested));
    QTest::newRow("nested json array") << QByteArray("jsonArray")
                                       << QVariant::fromValue(QJsonArray { nested, QJsonArray { nested } });
}

// Compares the direct text with the text QJsonDocument makes from toJson. The two ways have to
// stay interchangeable, including key order, escapes and number forms.
void tst_QObjectSerializer::textIsWhatTheDocumentWriterWrites()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);

    // Both kinds of hook: one that reads the written properties and one that only adds.
    for (const bool hookReadsJson : { true, false }) {
        // Each pass needs a new probe, since filling the same one again would double its lists.
        // The switch is set before writing because the serializer may work differently when a hook
        // wants to see the properties.
        Probe probe;
        fillProbe(probe);
        probe.hookReadsJson = hookReadsJson;
        // An empty property name marks the row that tests the filled probe unchanged.
        if (!property.isEmpty())
            QVERIFY(probe.setProperty(property.constData(), value));
        const QByteArray expected
            = QJsonDocument(QObjectSerializer::toJson(&probe)).toJson(QJsonDocument::Compact);
        QCOMPARE(QObjectSerializer::toJsonText(&probe), expected);
    }
    // A null object still gives a valid document, in line with the empty object that toJson
    // returns.
    QCOMPARE(QObjectSerializer::toJsonText(nullptr), QByteArray("{}"));
}

// Two probes point at each other, and both ways of writing must cut the loop at the same place.
// Each call gives one warning, so the expectation is set up anew before each of them; a warning
// missing from either call fails the test.
void tst_QObjectSerializer::textLeavesOutCyclesAlike()
{
    Probe a;
    Probe b;
    a.hookReadsJson = false;
    a.setPeer(&b);
    b.setPeer(&a);
    QTest::ignoreMessage(QtWarningMsg, cycleWarning);
    const QByteArray expected
        = QJsonDocument(QObjectSerializer::toJson(&a)).toJson(QJsonDocument::Compact);
    QTest::ignoreMessage(QtWarningMsg, cycleWarning);
    QCOMPARE(QObjectSerializer::toJsonText(&a), expected);
}

// Goes through four cases: a class chain with and without a property that shadows one of the base
// class, each with a child and with a null one. The text must put the keys in the order
// QJsonObject sorts them, here alpha, baseText, child, zeta, even when one of them is left out.
void tst_QObjectSerializer::textOrdersKeysOfAClassChain()
{
    ProbeItem item;
    item.setName(QStringLiteral("cue"));
    for (const bool shadow : { false, true }) {
        for (ProbeItem *child : { &item, static_cast<ProbeItem *>(nullptr) }) {
            ProbeShadow shadowing;
            ProbeOrder plain;
            // Both probes are built and the reference picks one. The derived object binds as its
            // base without a copy, so its full meta-object still reaches the serializer.
            ProbeOrder &probe = shadow ? shadowing : plain;
            probe.m_zeta = 7;
            probe.m_child = child;
            probe.m_alpha = QStringLiteral("first");
            probe.m_baseText = QStringLiteral("base");
            // Set on the derived object itself, because the common reference has only the base
            // type. In the rounds that write the plain probe it has no effect.
            shadowing.m_shadowText = QStringLiteral("derived");
            const QJsonObject json = QObjectSerializer::toJson(&probe);
            // Of two properties of one key, the derived class's is written.
            QCOMPARE(json.value(QStringLiteral("baseText")).toString(),
                shadow ? QStringLiteral("derived") : QStringLiteral("base"));
            QCOMPARE(json.contains(QStringLiteral("child")), child != nullptr);
            QCOMPARE(QObjectSerializer::toJsonText(&probe),
                QJsonDocument(json).toJson(QJsonDocument::Compact));
        }
    }
}

namespace {

// Keeps the text of every ProbeItem; counts what it was asked to store.
class ItemTextCache : public QObjectSerializer::TextCache
{
public:
    // Decides which objects are stored apart from the surrounding text. Here it depends on the
    // class alone, so an item qualifies wherever it appears.
    bool keeps(const QObject *object) const override
    {
        return qobject_cast<const ProbeItem *>(object) != nullptr;
    }
    // A null result means nothing is stored yet and the object has to be written. The pointer
    // leads into the hash and is good only until the next insertion, which may move the entries.
    const QByteArray *text(const QObject *object) const override
    {
        const auto found = texts.constFind(object);
        return found == texts.constEnd() ? nullptr : &found.value();
    }
    void store(const QObject *object, const QByteArray &text) override
    {
        texts.insert(object, text);
        ++stored;
    }

    // Keyed by address, so an entry must not outlive its object: another object created at the
    // same address would be given the old text.
    QHash<const QObject *, QByteArray> texts;
    int stored = 0;
};

} // namespace

// Writes the same probe twice with one cache. The first pass has to store the item's text and the
// second has to take it from there, with the joined pieces forming the complete document both
// times.
void tst_QObjectSerializer::textPiecesTakeKeptObjectsFromTheCache()
{
    ProbeItem item;
    item.setName(QStringLiteral("cue"));
    // Its key shadows a base class's: the members are put together again, marks and all.
    ProbeShadow probe;
    probe.m_child = &item;
    probe.m_alpha = QStringLiteral("first");
    probe.m_shadowText = QStringLiteral("derived");
    ItemTextCache cache;

    // Written once and stored; not in the rest of the text.
    const QObjectSerializer::TextPieces first = QObjectSerializer::toJsonTextPieces(&probe, &cache);
    // Joining the pieces must give the same bytes as writing without a cache.
    QCOMPARE(first.text(), QObjectSerializer::toJsonText(&probe));
    QCOMPARE(cache.stored, 1);
    QCOMPARE(cache.texts.value(&item), QObjectSerializer::toJsonText(&item));
    // The text outside the kept objects must not contain the item's name, which proves that the
    // item was split off and not copied into the rest.
    QVERIFY(!first.rest().contains("cue"));

    // Kept, it is not read again: what the cache holds is what is written.
    item.setName(QStringLiteral("changed without telling"));
    // The stored text now differs from the item on purpose: the object says \"changed without
    // telling\" and the cache says \"kept\". Whichever name comes out tells where the writer
    // looked.
    cache.texts.insert(&item, QByteArrayLiteral(R"({"name":"kept","value":0})"));
    const QObjectSerializer::TextPieces second = QObjectSerializer::toJsonTextPieces(&probe, &cache);
    QCOMPARE(cache.stored, 1);
    QVERIFY(second.text().contains(R"("child":{"name":"kept","value":0})"));
    // Parsing the joined text also shows that the commas and braces around the inserted piece are
    // right.
    QCOMPARE(QJsonDocument::fromJson(second.text()).object().value(QStringLiteral("alpha")),
        QJsonValue(QStringLiteral("first")));
}

// The filter named by leftOutOnWrite works in one direction only. The key vanishes from JSON and
// from text, but a document that does contain it is still read, even by a probe with the same
// filter set.
void tst_QObjectSerializer::keyLeftOutOnWriteIsStillRead()
{
    Probe source;
    source.m_text = QStringLiteral("kept");
    source.m_number = 12;
    source.leftOutOnWrite = "text";
    const QJsonObject json = QObjectSerializer::toJson(&source);
    QVERIFY(!json.contains(QStringLiteral("text")));
    QCOMPARE(json.value(QStringLiteral("number")), QJsonValue(12));
    // Written once more with the hook that only adds, since the left-out key has to be missing
    // from the text in that mode too.
    source.hookReadsJson = false;
    QCOMPARE(QObjectSerializer::toJsonText(&source),
        QJsonDocument(QObjectSerializer::toJson(&source)).toJson(QJsonDocument::Compact));

    Probe target;
    target.leftOutOnWrite = "text";
    QVERIFY(QObjectSerializer::fromJson(
        QJsonObject { { QStringLiteral("text"), QStringLiteral("read") } }, &target));
    QCOMPARE(target.m_text, QStringLiteral("read"));
}

// Each row feeds one JSON value to one property and names what the property holds afterwards.
// Where a row says \"keeps\", the expected value is the one readsEdgeValues sets beforehand, so
// that an ignored value can be told from one reset to its default.
void tst_QObjectSerializer::readsEdgeValues_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QJsonValue>("json");
    QTest::addColumn<QVariant>("expected");

    // A fresh probe starts with kind KindB, options OptionY, number 5, ints {9},
    // margins 1,1,1,1, colour blue, jsonObject {"k":1}, jsonArray [1].
    QTest::newRow("enum key") << QByteArray("kind") << QJsonValue("KindC")
                              << QVariant::fromValue(Probe::KindC);
    QTest::newRow("enum first key") << QByteArray("kind") << QJsonValue("KindA")
                                    << QVariant::fromValue(Probe::KindA);
    QTest::newRow("words from texts") << QByteArray("words")
                                      << QJsonValue(QJsonArray { "a", QString() })
                                      << QVariant(QStringList { "a", QString() });
    QTest::newRow("words from an empty array")
        << QByteArray("words") << QJsonValue(QJsonArray {}) << QVariant(QStringList {});
    // Whatever QVariant makes of values that are no text.
    const QJsonArray mixed { "a", 1, 2.5, true, QJsonValue::Null };
    // The expected list is computed by QVariant itself, so the row asks for the same result as the
    // general conversion and does not fix the text of each number or null.
    QTest::newRow("words from mixed values") << QByteArray("words") << QJsonValue(mixed)
                                             << QVariant(QVariant(mixed.toVariantList()).toStringList());
    QTest::newRow("enum qualified key") << QByteArray("kind") << QJsonValue("Probe::KindC")
                                        << QVariant::fromValue(Probe::KindC);
    QTest::newRow("enum key in other case keeps")
        << QByteArray("kind") << QJsonValue("kindc") << QVariant::fromValue(Probe::KindB);
    QTest::newRow("enum key prefix keeps")
        << QByteArray("kind") << QJsonValue("Kind") << QVariant::fromValue(Probe::KindB);
    QTest::newRow("enum unknown key keeps")
        << QByteArray("kind") << QJsonValue("KindZ") << QVariant::fromValue(Probe::KindB);
    QTest::newRow("enum empty text keeps")
        << QByteArray("kind") << QJsonValue("") << QVariant::fromValue(Probe::KindB);
    QTest::newRow("enum number keeps")
        << QByteArray("kind") << QJsonValue(0) << QVariant::fromValue(Probe::KindB);
    QTest::newRow("flag keys") << QByteArray("options") << QJsonValue("OptionX|OptionY")
                               << QVariant::fromValue(
                                      Probe::Options(Probe::OptionX | Probe::OptionY));
    // Flags differ from enums here: an empty text or a value that is no text sets them to 0, while
    // an enum keeps its old value. The enum rows above and the unknown flag key below show the
    // values that are kept.
    QTest::newRow("flag empty text writes 0")
        << QByteArray("options") << QJsonValue("") << QVariant::fromValue(Probe::Options());
    QTest::newRow("flag non-string writes 0")
        << QByteArray("options") << QJsonValue(3) << QVariant::fromValue(Probe::Options());
    QTest::newRow("flag unknown key keeps") << QByteArray("options") << QJsonValue("OptionZ")
                                            << QVariant::fromValue(Probe::Options(Probe::OptionY));
    QTest::newRow("int from text keeps")
        << QByteArray("number") << QJsonValue("abc") << QVariant(5);
    QTest::newRow("int from null keeps")
        << QByteArray("number") << QJsonValue(QJsonValue::Null) << QVariant(5);
    QTest::newRow("int from whole double")
        << QByteArray("number") << QJsonValue(12.0) << QVariant(12);
    // Fractions are rounded and not cut off, so 12.6 becomes 13 and not 12.
    QTest::newRow("int rounds a fraction")
        << QByteArray("number") << QJsonValue(12.6) << QVariant(13);
    // The number is 2 to the 32nd plus 5, so its low 32 bits hold 5.
    QTest::newRow("int from a number beyond its range")
        << QByteArray("number") << QJsonValue(qint64(4294967301)) << QVariant(5);
    QTest::newRow("int from true") << QByteArray("number") << QJsonValue(true) << QVariant(1);
    QTest::newRow("text taken as is") << QByteArray("text") << QJsonValue(QStringLiteral("Ünï \"x\""))
                                      << QVariant(QStringLiteral("Ünï \"x\""));
    QTest::newRow("text from number")
        << QByteArray("text") << QJsonValue(2.5) << QVariant(QStringLiteral("2.5"));
    // QVariant takes a text as true unless it is empty, \"0\" or \"false\", so \"yes\" counts as
    // true.
    QTest::newRow("toggle from text") << QByteArray("toggle") << QJsonValue("yes") << QVariant(true);
    QTest::newRow("toggle from true") << QByteArray("toggle") << QJsonValue(true) << QVariant(true);
    QTest::newRow("real from whole number")
        << QByteArray("real") << QJsonValue(7) << QVariant(7.0);
    QTest::newRow("real from text") << QByteArray("real") << QJsonValue("1.5") << QVariant(1.5);
    QTest::newRow("colour from name")
        << QByteArray("color") << QJsonValue("#ff0000") << QVariant(QColor(Qt::red));
    QTest::newRow("colour from bad text keeps")
        << QByteArray("color") << QJsonValue(QJsonArray { 1 }) << QVariant(QColor(Qt::blue));
    // Empty parts are skipped before counting, so \"1,,2,3,4\" has four parts and gives left 1,
    // top 2, right 3, bottom 4. With three parts, as in the next row, the margins become zero and
    // do not keep their old 1,1,1,1.
    QTest::newRow("margins with empty part") << QByteArray("marginsF") << QJsonValue("1,,2,3,4")
                                             << QVariant::fromValue(QMarginsF(1, 2, 3, 4));
    QTest::newRow("margins with three parts")
        << QByteArray("marginsF") << QJsonValue("1,2,3") << QVariant::fromValue(QMarginsF());
    QTest::newRow("integer margins") << QByteArray("margins") << QJsonValue("4,3,2,1")
                                     << QVariant::fromValue(QMargins(4, 3, 2, 1));
    QTest::newRow("int list") << QByteArray("ints") << QJsonValue(QJsonArray { 1, 2 })
                              << QVariant::fromValue(QList<int> { 1, 2 });
    // Missing keys count as 0 and do not keep the old coordinate: y and height become 0, and the
    // width 4.4 becomes the integer 4.
    QTest::newRow("rect with missing keys")
        << QByteArray("rect") << QJsonValue(QJsonObject { { "x", 3 }, { "width", 4.4 } })
        << QVariant(QRect(3, 0, 4, 0));
    QTest::newRow("json object from text keeps") << QByteArray("jsonObject") << QJsonValue("x")
                                                 << QVariant::fromValue(QJsonObject { { "k", 1 } });
    QTest::newRow("json array from object keeps")
        << QByteArray("jsonArray") << QJsonValue(QJsonObject { { "a", 1 } })
        << QVariant::fromValue(QJsonArray { 1 });
    QTest::newRow("json value taken as is")
        << QByteArray("jsonValue") << QJsonValue(QJsonArray { 1, 2 })
        << QVariant::fromValue(QJsonValue(QJsonArray { 1, 2 }));
    // The probe starts with \"initial\" here and in the next row, so a value that slipped through
    // would show as \"x\".
    QTest::newRow("not stored is ignored")
        << QByteArray("transient") << QJsonValue("x") << QVariant(QStringLiteral("initial"));
    QTest::newRow("filtered by hook is ignored")
        << QByteArray("hidden") << QJsonValue("x") << QVariant(QStringLiteral("initial"));
}

// Reads a single key into a probe whose other members hold known values, then checks the property
// concerned and one that was not mentioned.
void tst_QObjectSerializer::readsEdgeValues()
{
    QFETCH(QByteArray, property);
    QFETCH(QJsonValue, json);
    QFETCH(QVariant, expected);

    Probe probe;
    // These members must match the starting values the rows rely on. Changing one here means
    // changing the rows that expect a value to be kept.
    probe.m_kind = Probe::KindB;
    probe.m_options = Probe::OptionY;
    probe.m_number = 5;
    probe.m_ints = { 9 };
    probe.m_margins = QMargins(1, 1, 1, 1);
    probe.m_marginsF = QMarginsF(1, 1, 1, 1);
    probe.m_color = QColor(Qt::blue);
    probe.m_jsonObject = QJsonObject { { "k", 1 } };
    probe.m_jsonArray = QJsonArray { 1 };
    probe.m_transient = QStringLiteral("initial");
    probe.m_hidden = QStringLiteral("initial");

    // The unknown key goes along in every row to show that it neither stops the reading nor makes
    // fromJson return false.
    const QJsonObject input { { QString::fromLatin1(property), json },
        { QStringLiteral("noSuchProperty"), 1 } };
    QVERIFY(QObjectSerializer::fromJson(input, &probe));
    QCOMPARE(probe.property(property.constData()), expected);
    // Properties without a key keep their values.
    QCOMPARE(probe.m_number, property == "number" ? expected.toInt() : 5);
}

// objectName is not written, so an object with nothing else gives the same empty result as a null
// pointer.
void tst_QObjectSerializer::onlyObjectNameGivesEmptyObject()
{
    ProbeNamed named;
    named.setObjectName(QStringLiteral("name"));
    QCOMPARE(QObjectSerializer::toJson(&named), QJsonObject());
    QCOMPARE(QObjectSerializer::toJson(nullptr), QJsonObject());
}

namespace {

// The smallest graphics object that can be created: both functions are pure virtual in the base
// class and are never needed for drawing here.
class ProbeGraphic : public QGraphicsObject
{
public:
    using QGraphicsObject::QGraphicsObject;
    QRectF boundingRect() const override { return QRectF(); }
    void paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) override { }
};

} // namespace

// A graphics object has its parent as a property. Writing it would lead from the child back up to
// the object that contains it, so the key must be missing while ordinary properties such as
// opacity stay.
void tst_QObjectSerializer::graphicsObjectParentIsLeftOut()
{
    ProbeGraphic parent;
    // Declared after its parent and therefore destroyed first. The other way round, the parent
    // would delete an object that lives on the stack.
    ProbeGraphic child(&parent);
    child.setOpacity(0.5);
    const QJsonObject json = QObjectSerializer::toJson(&child);
    QVERIFY(!json.contains("parent"));
    QCOMPARE(json.value("opacity"), QJsonValue(0.5));
}

// Follows the order of the probe's hooks on writing and reading, and checks that a hook can drop
// one property or all properties of the base class.
void tst_QObjectSerializer::hooksRunInOrderAndFilter()
{
    Probe probe;
    probe.m_baseText = QStringLiteral("base");
    probe.m_hidden = QStringLiteral("secret");
    QJsonObject json = QObjectSerializer::toJson(&probe);
    // Checked before the second write, because the probe adds every hook call to the same list.
    QCOMPARE(probe.calls, QStringList({ "prepareSave", "save" }));
    QVERIFY(json.contains("baseText"));
    QVERIFY(!json.contains("hidden"));
    QCOMPARE(json.value("#extra").toInt(), json.size() - 1);

    probe.skipBaseClass = true;
    json = QObjectSerializer::toJson(&probe);
    QVERIFY(!json.contains("baseText"));
    QVERIFY(json.contains("number"));

    Probe target;
    target.skipBaseClass = true;
    // The key is put in by hand, as the filtered write left it out. A target that skips the base
    // class must ignore it and still read number.
    json.insert("baseText", "ignored");
    json.insert("number", 3);
    QVERIFY(QObjectSerializer::fromJson(json, &target));
    // Only the first and last entries are fixed, since lists handed over in between add calls of
    // their own.
    QCOMPARE(target.calls.constFirst(), QStringLiteral("prepareLoad"));
    QCOMPARE(target.calls.constLast(), QStringLiteral("load"));
    // The hook gets the complete JSON, including baseText, so the filter acts on single properties
    // and does not strip the document beforehand.
    QCOMPARE(target.jsonSeenOnRead, json);
    QCOMPARE(target.m_number, 3);
    QVERIFY(target.m_baseText.isEmpty());
}

// With nothing to read, fromJson returns false and does not even call the first hook, so an empty
// document cannot reset an object.
void tst_QObjectSerializer::emptyJsonOrNullObjectTouchesNothing()
{
    Probe probe;
    QVERIFY(!QObjectSerializer::fromJson(QJsonObject(), &probe));
    QVERIFY(probe.calls.isEmpty());
    QVERIFY(!QObjectSerializer::fromJson(QJsonObject { { "number", 1 } }, nullptr));
}

// A list that can be appended to is emptied and built anew from the array. Three old items give
// way to three new ones, because each array entry makes an item, even an empty object or a text
// that is no object; those two items just keep their defaults.
void tst_QObjectSerializer::appendableListIsReplaced()
{
    Probe probe;
    for (int i = 0; i < 3; ++i)
        probe.m_items.append(new ProbeItem(&probe));
    const QJsonArray items { QJsonObject { { "name", "a" }, { "value", 1 } }, QJsonObject(),
        QStringLiteral("not an object") };
    QVERIFY(QObjectSerializer::fromJson(QJsonObject { { "items", items } }, &probe));
    QCOMPARE(names(probe.m_items), QStringList({ "a", "", "" }));
    QCOMPARE(probe.m_items.at(0)->value(), 1);
    // std::as_const keeps the loop from detaching the list, which would copy it when it is shared.
    for (ProbeItem *item : std::as_const(probe.m_items))
        QCOMPARE(item->parent(), &probe);

    // An empty array is a real instruction to clear the list, and the empty list is then written
    // as an empty array, not left out.
    QVERIFY(QObjectSerializer::fromJson(QJsonObject { { "items", QJsonArray() } }, &probe));
    QVERIFY(probe.m_items.isEmpty());
    QCOMPARE(QObjectSerializer::toJson(&probe).value("items"), QJsonValue(QJsonArray()));
}

// Where items can be neither added nor removed, the existing ones are filled by index. The third
// entry finds no item and is dropped, and the pointers stay the same.
void tst_QObjectSerializer::fixedListIsUpdatedByPosition()
{
    Probe probe;
    QList<ProbeItem *> before = probe.m_fixedItems;
    const QJsonArray items { QJsonObject { { "name", "first" } },
        QJsonObject { { "name", "second" } }, QJsonObject { { "name", "surplus" } } };
    QVERIFY(QObjectSerializer::fromJson(QJsonObject { { "fixedItems", items } }, &probe));
    QCOMPARE(probe.m_fixedItems, before);
    QCOMPARE(names(probe.m_fixedItems), QStringList({ "first", "second" }));
}

// Instead of appending one by one, the reader can give all new items to a hook in a single call.
// The items already have their parent then, and the probe takes care of its own list.
void tst_QObjectSerializer::listIsHandedOverToHooks()
{
    Probe probe;
    const QJsonArray items { QJsonObject { { "name", "x" } }, QJsonObject { { "name", "y" } } };
    QVERIFY(QObjectSerializer::fromJson(QJsonObject { { "handedItems", items } }, &probe));
    QCOMPARE(probe.handedOver.size(), 1);
    QCOMPARE(probe.handedOver.constFirst().size(), 2);
    QCOMPARE(probe.handedOver.constFirst().constFirst()->parent(), &probe);
    QCOMPARE(names(probe.m_handedItems), QStringList({ "x", "y" }));
    QVERIFY(probe.calls.contains("handOver:handedItems"));
    // The hand-over came before the final hook.
    QCOMPARE(probe.calls.constLast(), QStringLiteral("load"));
}

// A value of the wrong type must not clear the list. Reading still returns true, so one malformed
// key does not spoil the rest of the document.
void tst_QObjectSerializer::nonArrayLeavesListAlone()
{
    Probe probe;
    auto *item = new ProbeItem(&probe);
    item->setName(QStringLiteral("kept"));
    probe.m_items.append(item);
    QVERIFY(QObjectSerializer::fromJson(QJsonObject { { "items", "oops" } }, &probe));
    QCOMPARE(probe.m_items, QList<ProbeItem *>({ item }));
}

// Covers what happens to object pointers: a null one that can be set gets a new object, an
// existing one is filled in place, and a null one for which no object can be set stays null.
// Reading goes on in all these cases.
void tst_QObjectSerializer::pointersAreFilledOrCreated()
{
    Probe probe;
    ProbeItem *fixed = probe.fixedChild();
    // Even an empty object under blank makes the reader create one, although a child without
    // content would not have been written.
    const QJsonObject json { { "child", QJsonObject { { "name", "made" }, { "value", 2 } } },
        { "fixedChild", QJsonObject { { "name", "in place" } } },
        { "missingChild", QJsonObject { { "name", "nowhere" } } }, { "blank", QJsonObject() } };
    QVERIFY(QObjectSerializer::fromJson(json, &probe));

    QVERIFY(probe.child());
    QCOMPARE(probe.child()->parent(), &probe);
    QCOMPARE(probe.child()->name(), QStringLiteral("made"));
    // Assigned first, filled afterwards.
    QVERIFY(probe.childNameWhenSet.isEmpty());
    // The same address as before shows that the reader kept the object the probe was built with.
    QCOMPARE(probe.fixedChild(), fixed);
    QCOMPARE(fixed->name(), QStringLiteral("in place"));
    QVERIFY(probe.missingChild() == nullptr);
    QVERIFY(probe.blank());

    // An existing object is filled, not replaced; a malformed value makes none.
    ProbeItem *made = probe.child();
    // Only value is given, so the same object must be there afterwards with its new value 9.
    QVERIFY(QObjectSerializer::fromJson(
        QJsonObject { { "child", QJsonObject { { "value", 9 } } } }, &probe));
    QCOMPARE(probe.child(), made);
    QCOMPARE(made->value(), 9);
    Probe other;
    QVERIFY(QObjectSerializer::fromJson(QJsonObject { { "child", 5 } }, &other));
    QVERIFY(other.child() == nullptr);

    // Objects made for null pointers are filled alike, their own null pointers included.
    Probe outer;
    // The object made for peer has a null child of its own, so creation has to repeat at every
    // level. Ownership follows the nesting: the outer probe owns the peer, and the peer owns its
    // child.
    QVERIFY(QObjectSerializer::fromJson(
        QJsonObject { { "peer",
            QJsonObject { { "text", "inner" },
                { "child", QJsonObject { { "name", "deep" } } } } } },
        &outer));
    QVERIFY(outer.peer());
    QCOMPARE(outer.peer()->parent(), &outer);
    QCOMPARE(outer.peer()->m_text, QStringLiteral("inner"));
    QVERIFY(outer.peer()->child());
    QCOMPARE(outer.peer()->child()->parent(), outer.peer());
    QCOMPARE(outer.peer()->child()->name(), QStringLiteral("deep"));
}

// The factory starts empty and the test adds nothing to it. Finding ProbeItem there afterwards
// shows that the reader registered the pointer's class in the factory it was given and used that
// one for creation.
void tst_QObjectSerializer::passedFactoryIsUsedForNullPointers()
{
    QObjectFactory factory;
    Probe probe;
    const QJsonObject json { { "child", QJsonObject { { "name", "made" } } } };
    QVERIFY(QObjectSerializer::fromJson(json, &probe, &factory));
    QCOMPARE(factory.find("ProbeItem"), &ProbeItem::staticMetaObject);
    QVERIFY(probe.child());
}

// The shortest possible loop. Only the key that closes it is dropped; the other properties are
// written as usual.
void tst_QObjectSerializer::selfReferenceStopsWithWarning()
{
    Probe probe;
    probe.m_number = 1;
    probe.setPeer(&probe);
    QTest::ignoreMessage(QtWarningMsg, cycleWarning);
    const QJsonObject json = QObjectSerializer::toJson(&probe);
    QVERIFY(!json.contains("peer"));
    QCOMPARE(json.value("number"), QJsonValue(1));
}

// The loop closes one level further down: a writes b, and b's reference back to a is left out
// because a is still being written.
void tst_QObjectSerializer::mutualReferenceStopsWithWarning()
{
    Probe a;
    Probe b;
    a.m_number = 1;
    b.m_number = 2;
    a.setPeer(&b);
    b.setPeer(&a);
    QTest::ignoreMessage(QtWarningMsg, cycleWarning);
    const QJsonObject json = QObjectSerializer::toJson(&a);
    const QJsonObject peer = json.value("peer").toObject();
    QCOMPARE(peer.value("number"), QJsonValue(2));
    QVERIFY(!peer.contains("peer"));

    // The guard is per path: one object listed twice side by side is written twice.
    Probe c;
    auto *item = new ProbeItem(&c);
    item->setName(QStringLiteral("twice"));
    // Both entries are the same object, but the first is finished when the second begins, so this
    // is no loop. A guard that remembered every object seen so far would lose the second entry.
    c.m_items = { item, item };
    const QJsonArray items = QObjectSerializer::toJson(&c).value("items").toArray();
    QCOMPARE(items.size(), 2);
    QCOMPARE(items.at(1).toObject().value("name"), QJsonValue("twice"));
}

// Builds a chain of different objects longer than the limit, so the guard against loops never
// applies and only the depth limit can stop the writing.
void tst_QObjectSerializer::deepChainStopsAtMaxDepth()
{
    const int length = QObjectSerializer::maxDepth + 50;
    QObject owner;
    // The list only points at the probes; owner deletes them. Each new probe becomes the peer of
    // the one before it, which leaves a single path of 50 probes more than allowed.
    QList<Probe *> chain;
    for (int i = 0; i < length; ++i) {
        chain.append(new Probe(&owner));
        if (i > 0)
            chain.at(i - 1)->setPeer(chain.at(i));
    }
    // The last probe written leaves out its peer, fixed child and two fixed items.
    for (int i = 0; i < 4; ++i)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("nest deeper than")));
    QJsonObject json = QObjectSerializer::toJson(chain.constFirst());
    // Counting starts at 1 because the first probe is itself a level. Each step down through peer
    // adds one, so the last probe written is number maxDepth.
    int depth = 1;
    while (json.contains("peer")) {
        json = json.value("peer").toObject();
        ++depth;
    }
    QCOMPARE(depth, QObjectSerializer::maxDepth);
}

// Uses the font converter directly. Only attributes that differ from the default font become keys,
// and incomplete or unknown keys leave the default in place.
void tst_QObjectSerializer::fontKeysFollowDifferences()
{
    QFont font;
    // Flipping the default value makes the attribute differ whatever the platform's default font
    // looks like.
    font.setUnderline(!font.underline());
    font.setPixelSize(20);
    QJsonObject json = QObjectSerializer::findHelper(QMetaType::QFont)->toJson(font).toObject();
    QVERIFY(json.contains("underline"));
    QCOMPARE(json.value("pixelSize"), QJsonValue(20));
    QVERIFY(!json.contains("family"));
    QVERIFY(!json.contains("caps"));

    // Letter spacing needs both keys; an unknown key is not applied.
    json = QJsonObject { { "spacing", 3.0 }, { "style", "NoSuchStyle" } };
    const QFont read = QObjectSerializer::findHelper(QMetaType::QFont)
                           ->fromJson(json, QMetaType::QFont)
                           .value<QFont>();
    // The spacing amount came without its type and the style has no such key, so both have to
    // match a font made with no settings.
    QCOMPARE(read.letterSpacing(), QFont().letterSpacing());
    QCOMPARE(read.style(), QFont().style());
}

namespace {

// Claims a type for which no converter is registered. The test looks only at whether it is found,
// so the conversions return fixed values.
class PointHelper : public QObjectSerializer::Helper
{
public:
    bool canHandle(int type) const override { return type == QMetaType::QPoint; }
    QJsonValue toJson(const QVariant &) const override { return 1; }
    QVariant fromJson(const QJsonValue &, int) const override { return QPoint(); }
};

// Writes every text in brackets and reads it back without them.
class BracketHelper : public QObjectSerializer::Helper
{
public:
    bool canHandle(int type) const override { return type == QMetaType::QString; }
    QJsonValue toJson(const QVariant &value) const override
    {
        return QLatin1Char('<') + value.toString() + QLatin1Char('>');
    }
    QVariant fromJson(const QJsonValue &value, int) const override
    {
        // Drops the first and the last character: \"<read>\" becomes \"read>\" and then \"read\".
        // The text needs at least two characters, because chopped must not take more than is
        // there.
        return value.toString().mid(1).chopped(1);
    }
};

} // namespace

// A converter enters the registry by being appended and leaves it by being deleted, without a
// separate removal. The count before and after has to be the same, so a new built-in converter
// means changing both numbers.
void tst_QObjectSerializer::destroyedConverterLeavesRegistry()
{
    QCOMPARE(QObjectSerializer::helperRegistry().size(), 4);
    QVERIFY(QObjectSerializer::findHelper(qMetaTypeId<QMarginsF>()));
    QVERIFY(QObjectSerializer::findHelper(qMetaTypeId<QMargins>()));
    QVERIFY(QObjectSerializer::findHelper(qMetaTypeId<QList<QColor>>()));
    QVERIFY(QObjectSerializer::findHelper(QMetaType::QRectF));
    // There must be no converter for QPoint at first, or finding the new one would prove nothing.
    QVERIFY(!QObjectSerializer::findHelper(QMetaType::QPoint));

    auto *helper = new PointHelper;
    QObjectSerializer::helperRegistry().append(helper);
    QCOMPARE(QObjectSerializer::findHelper(QMetaType::QPoint), helper);
    delete helper;
    QVERIFY(!QObjectSerializer::findHelper(QMetaType::QPoint));
    QCOMPARE(QObjectSerializer::helperRegistry().size(), 4);
}

// A converter also applies to types the serializer can handle without one, and to classes it has
// already worked with. Whatever it remembers about ProbeItem from the first write must be given up
// when the registry changes, for toJson, toJsonText and fromJson alike.
void tst_QObjectSerializer::converterAddedLaterIsUsed()
{
    // The class is read and written once before the converter comes, and once after it went.
    ProbeItem item;
    item.setName(QStringLiteral("plain"));
    const QJsonObject plain = QObjectSerializer::toJson(&item);
    QCOMPARE(plain.value("name").toString(), QStringLiteral("plain"));

    auto *helper = new BracketHelper;
    QObjectSerializer::helperRegistry().append(helper);
    QCOMPARE(QObjectSerializer::toJson(&item).value("name").toString(), QStringLiteral("<plain>"));
    QCOMPARE(QObjectSerializer::toJsonText(&item), QByteArray(R"({"name":"<plain>","value":0})"));
    QVERIFY(QObjectSerializer::fromJson(QJsonObject { { "name", "<read>" } }, &item));
    QCOMPARE(item.name(), QStringLiteral("read"));
    delete helper;

    // Without the converter the brackets are ordinary characters again: they are not added here
    // and not removed in the read that follows.
    QCOMPARE(QObjectSerializer::toJsonText(&item), QByteArray(R"({"name":"read","value":0})"));
    QVERIFY(QObjectSerializer::fromJson(QJsonObject { { "name", "<kept>" } }, &item));
    QCOMPARE(item.name(), QStringLiteral("<kept>"));
}

// A factory made without an argument knows classes by name. One made with the name of a class info
// uses the keys listed there and falls back to the class name where the info is missing.
void tst_QObjectSerializer::factoryKeysAndCreation()
{
    QObjectFactory byName;
    byName.add(&ProbeItem::staticMetaObject);
    byName.add(&ProbeNotCreatable::staticMetaObject);
    byName.add(&ProbeFormatA::staticMetaObject);
    QCOMPARE(byName.find("ProbeFormatA"), &ProbeFormatA::staticMetaObject);
    // The class has this key in its class info, which a factory going by name must not look at.
    QVERIFY(!byName.find("Alpha"));
    QObject parent;
    QObject *made = byName.create("ProbeItem", &parent);
    QVERIFY(qobject_cast<ProbeItem *>(made));
    QCOMPARE(made->parent(), &parent);
    // Adding such a class is allowed; only creating it fails, with a null result like that for an
    // unknown key.
    QVERIFY(!byName.create("ProbeNotCreatable"));
    QVERIFY(!byName.create("Nothing"));

    // The argument names the class info to read, and its value may hold several keys for one
    // class, as Alpha and Common for ProbeFormatA.
    QObjectFactory byFormat("Format");
    byFormat.add(&ProbeFormatA::staticMetaObject);
    byFormat.add(&ProbeFormatB::staticMetaObject);
    byFormat.add(&ProbeItem::staticMetaObject);
    QCOMPARE(
        byFormat.keysOf(&ProbeFormatA::staticMetaObject), QList<QByteArray>({ "Alpha", "Common" }));
    QCOMPARE(byFormat.find("Alpha"), &ProbeFormatA::staticMetaObject);
    // The class registered last under a key wins.
    QCOMPARE(byFormat.find("Common"), &ProbeFormatB::staticMetaObject);
    // Without the class info a class goes by its name.
    QCOMPARE(byFormat.find("ProbeItem"), &ProbeItem::staticMetaObject);
    QVERIFY(!byFormat.find("ProbeFormatA"));

    // Adding a class again counts as a new registration, so it takes the shared key back. The list
    // of keys still shows Common once.
    byFormat.add(&ProbeFormatA::staticMetaObject);
    QCOMPARE(byFormat.find("Common"), &ProbeFormatA::staticMetaObject);
    QCOMPARE(byFormat.keys(), QList<QByteArray>({ "Alpha", "Common", "ProbeItem" }));
    // Created without a parent, so the caller has to delete it.
    delete byFormat.create("Alpha");
}

// Once QML knows the class, the element type of a list property is found through that
// registration. Reading has to create the same items as before it. The registration cannot be
// undone within the process.
void tst_QObjectSerializer::listOfQmlRegisteredClass()
{
    qmlRegisterAnonymousType<ProbeItem>("Quelda.Probe", 1);
    Probe probe;
    QCOMPARE(QQmlListReference(&probe, "items").listElementType(), &ProbeItem::staticMetaObject);
    const QJsonArray items { QJsonObject { { "name", "a" } }, QJsonObject { { "name", "b" } } };
    QVERIFY(QObjectSerializer::fromJson(QJsonObject { { "items", items } }, &probe));
    QCOMPARE(names(probe.m_items), QStringList({ "a", "b" }));
}

// Runs complete reads and writes in six threads and compares each result with one made beforehand
// on the main thread.
void tst_QObjectSerializer::threadsAtOnceReadAndWriteAlike()
{
    Probe source;
    fillProbe(source);
    // Replaces the list but not the ownership: the three earlier items are still children of
    // source and are deleted with it.
    source.m_items = { new ProbeItem(&source), new ProbeItem(&source) };
    const QJsonObject json = QObjectSerializer::toJson(&source);
    // Makes a new probe on every call, so the threads share only the JSON, which none of them
    // changes, and the state the serializer keeps for itself.
    const auto rebuiltText = [&json] {
        Probe copy;
        QObjectSerializer::fromJson(json, &copy);
        return QObjectSerializer::toJsonText(&copy);
    };
    const QByteArray expected = rebuiltText();

    // Each thread builds its own objects from the same JSON and writes them again, all at once:
    // what the serializer keeps per class and per thread must not mix them up.
    std::vector<QByteArray> texts(6);
    std::vector<std::thread> threads;
    for (QByteArray &text : texts) {
        threads.emplace_back([&text, &rebuiltText] {
            // Repeating the work makes it likely that the threads overlap. Only the text of the
            // last round is kept and compared.
            for (int round = 0; round < 25; ++round)
                text = rebuiltText();
        });
    }
    // All threads have to be joined before the texts are read, and before a failing comparison can
    // leave the function: destroying a running std::thread ends the program, and the threads still
    // use local variables.
    for (std::thread &thread : threads)
        thread.join();
    for (const QByteArray &text : texts)
        QCOMPARE(text, expected);
}

// Makes a main function that creates the application object before the tests run, which fonts and
// graphics objects rely on. The moc output is included below it because the class with Q_OBJECT is
// defined in this source file and not in a header.
QTEST_MAIN(tst_QObjectSerializer)
#include "tst_qobjectserializer.moc"
