/*
 * Checks the dictionaries that give each string key a number, first on their own and then through
 * the document, which keeps them by name. The rule behind many checks is that a number is not
 * given out twice: the next index only rises, whether keys are removed, pruned or loaded from
 * JSON. The document's calls find a dictionary by name, some creating it on the way, and pass the
 * work on to it. In the header they are stored as an array.
 */
#include "core/qobjectserializer.h"
#include "document/queldadocument.h"
#include "document/valueindexlookup.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QtTest>

class tst_ValueIndexLookup : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void indicesAreNeverHandedOutTwice();
    void defaults_data();
    void defaults();
    void pruneKeepsHeldIndices();
    void storedNextIndex_data();
    void storedNextIndex();
    void serializerRoundTrip();

    void documentMakesDictionariesOnlyWhereAsked();
    void documentDelegatesToItsDictionaries();
    void documentWritesOnlyDictionariesWithKeys();
    void documentReadsAppendsDictionaries();
    void resetDeletesDictionaries();

private:
    static QueldaDocument *document() { return QueldaDocument::instance(); }
};

void tst_ValueIndexLookup::init()
{
    // Drops the dictionaries of the test before; their next index would otherwise carry over, and
    // an insertion expected to give 0 could give more.
    document()->reset();
}

// Inserting a known key returns the number it has, and removing one returns the number it gave up.
// B's 1 is not used again: D gets 3, and B itself comes back as 4.
void tst_ValueIndexLookup::indicesAreNeverHandedOutTwice()
{
    ValueIndexLookup lookup;
    QVERIFY(lookup.isEmpty());
    QCOMPARE(lookup.insert(QStringLiteral("A")), 0);
    QCOMPARE(lookup.insert(QStringLiteral("B")), 1);
    QCOMPARE(lookup.insert(QStringLiteral("C")), 2);
    QCOMPARE(lookup.insert(QStringLiteral("A")), 0);
    QCOMPARE(lookup.remove(QStringLiteral("B")), 1);
    QCOMPARE(lookup.insert(QStringLiteral("D")), 3);
    QCOMPARE(lookup.insert(QStringLiteral("B")), 4);
    QCOMPARE(lookup.lookup(QStringLiteral("B")), 4);
    QCOMPARE(lookup.nextIndex(), 5);
    QVERIFY(!lookup.isEmpty());
}

// The default passed in is 7, which no key here has, so a result of 7 can only be that default.
void tst_ValueIndexLookup::defaults_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("expected");

    QTest::newRow("lookup of an unknown key") << "lookup"
                                              << "X" << 7;
    QTest::newRow("lookup of an empty key") << "lookup"
                                            << "" << 7;
    // An unknown key gives -1 on removal, whatever default was passed; only an empty key gives the
    // default back.
    QTest::newRow("remove of an unknown key") << "remove"
                                              << "X" << -1;
    QTest::newRow("remove of an empty key") << "remove"
                                            << "" << 7;
    QTest::newRow("insert of an empty key") << "insert"
                                            << "" << 7;
    QTest::newRow("insert of a known key") << "insert"
                                           << "A" << 0;
}

void tst_ValueIndexLookup::defaults()
{
    QFETCH(QString, operation);
    QFETCH(QString, value);
    QFETCH(int, expected);

    ValueIndexLookup lookup;
    lookup.insert(QStringLiteral("A"));
    int result = 0;
    if (operation == QLatin1String("lookup"))
        result = lookup.lookup(value, 7);
    else if (operation == QLatin1String("remove"))
        result = lookup.remove(value, 7);
    else
        result = lookup.insert(value, 7);
    QCOMPARE(result, expected);
    // The same for every row: the dictionary still holds just A, and no number was used up by a
    // call that added nothing.
    QCOMPARE(lookup.keys(), QStringList { QStringLiteral("A") });
    QCOMPARE(lookup.nextIndex(), 1);
}

void tst_ValueIndexLookup::pruneKeepsHeldIndices()
{
    ValueIndexLookup lookup;
    lookup.insert(QStringLiteral("A"));
    lookup.insert(QStringLiteral("B"));
    lookup.insert(QStringLiteral("C"));
    lookup.remove(QStringLiteral("B"));

    // Prune takes the full list of keys to keep. C holds on to 2, A is dropped, and the missing E
    // is added with 3. The second C and the empty string are passed over, while "c" differs from
    // "C" by case and gets 4.
    lookup.prune({ QStringLiteral("C"), QStringLiteral("E"), QStringLiteral("C"), QString(),
        QStringLiteral("c") });
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(lookup.keys(), (QStringList { "C", "E", "c" }));
    QCOMPARE(lookup.lookup(QStringLiteral("C")), 2);
    QCOMPARE(lookup.lookup(QStringLiteral("E")), 3);
    QCOMPARE(lookup.lookup(QStringLiteral("c")), 4);
    QCOMPARE(lookup.lookup(QStringLiteral("A")), -1);
    QCOMPARE(lookup.nextIndex(), 5);

    // Pruning to nothing empties the dictionary but does not restart the numbering, so A returns
    // as 5, not 0.
    lookup.prune({});
    QVERIFY(lookup.isEmpty());
    QCOMPARE(lookup.insert(QStringLiteral("A")), 5);
}

void tst_ValueIndexLookup::storedNextIndex_data()
{
    QTest::addColumn<QJsonObject>("stored");
    QTest::addColumn<int>("nextIndex");

    // The highest number in use is 7, so the next index must be at least 8. A stored 10 is kept,
    // while 7, 2 or no value at all is raised to 8.
    const QJsonObject keys { { "A", 0 }, { "B", 7 } };
    QTest::newRow("stored index above the keys is kept")
        << QJsonObject { { "#name", "k" }, { "#lookup", keys }, { "#index", 10 } } << 10;
    QTest::newRow("stored index equal to a key's index is raised")
        << QJsonObject { { "#name", "k" }, { "#lookup", keys }, { "#index", 7 } } << 8;
    QTest::newRow("stored index below the keys is raised")
        << QJsonObject { { "#name", "k" }, { "#lookup", keys }, { "#index", 2 } } << 8;
    QTest::newRow("missing index is raised")
        << QJsonObject { { "#name", "k" }, { "#lookup", keys } } << 8;
    QTest::newRow("no keys and no index") << QJsonObject { { "#name", "k" } } << 0;
}

void tst_ValueIndexLookup::storedNextIndex()
{
    QFETCH(QJsonObject, stored);
    QFETCH(int, nextIndex);

    ValueIndexLookup lookup;
    lookup.fromJson(stored);
    QCOMPARE(lookup.objectName(), QStringLiteral("k"));
    QCOMPARE(lookup.nextIndex(), nextIndex);
    // The corrected index must also be the one handed out, not just the one reported.
    QCOMPARE(lookup.insert(QStringLiteral("New")), nextIndex);
    // The last data row stores no keys, so B can be looked up only in the others.
    if (stored.contains(QStringLiteral("#lookup")))
        QCOMPARE(lookup.lookup(QStringLiteral("B")), 7);
}

void tst_ValueIndexLookup::serializerRoundTrip()
{
    ValueIndexLookup lookup;
    lookup.setObjectName(QStringLiteral("tracks"));
    lookup.insert(QStringLiteral("Music"));
    lookup.insert(QStringLiteral("Sound"));
    lookup.remove(QStringLiteral("Music"));

    const QJsonObject json = QObjectSerializer::toJson(&lookup);
    QCOMPARE(json.value(QStringLiteral("#name")).toString(), QStringLiteral("tracks"));
    // The next index is stored beside the keys and counts the removed Music too: one key is left,
    // but the index is 2.
    QCOMPARE(json.value(QStringLiteral("#index")).toInt(), 2);
    QCOMPARE(json.value(QStringLiteral("#lookup")).toObject(), (QJsonObject { { "Sound", 1 } }));

    ValueIndexLookup copy;
    QVERIFY(QObjectSerializer::fromJson(json, &copy));
    QCOMPARE(copy.objectName(), QStringLiteral("tracks"));
    QCOMPARE(copy.lookup(QStringLiteral("Sound")), 1);
    // Music had 0 before its removal. The copy continues from the stored index and gives it 2.
    QCOMPARE(copy.insert(QStringLiteral("Music")), 2);
}

void tst_ValueIndexLookup::documentMakesDictionariesOnlyWhereAsked()
{
    // An empty name stands for no dictionary: nothing is made, insertion returns the default
    // passed in, and removal returns -1 despite its default of 9.
    QCOMPARE(document()->fetchLookupDictionary(QString()), nullptr);
    QCOMPARE(document()->insertLookupValue(QString(), QStringLiteral("A"), 9), 9);
    QCOMPARE(document()->removeLookupValue(QString(), QStringLiteral("A"), 9), -1);
    document()->pruneLookupValues(QString(), { QStringLiteral("A") });
    // Looking up a value under an unknown name returns the default and creates nothing, so reading
    // cannot leave empty dictionaries behind.
    QCOMPARE(document()->lookupValue(QStringLiteral("never"), QStringLiteral("A"), 5), 5);
    QVERIFY(document()->lookupDictionaries().isEmpty());

    // Removal, unlike lookup, does create the named dictionary, even though the key is not in it.
    // The fetch below then finds that same object, which has the document as its parent.
    QCOMPARE(document()->removeLookupValue(QStringLiteral("tracks"), QStringLiteral("A"), 5), -1);
    QCOMPARE(document()->lookupDictionaries().size(), 1);
    QObject *dictionary = document()->fetchLookupDictionary(QStringLiteral("tracks"));
    QCOMPARE(dictionary, document()->lookupDictionaries().constFirst());
    QCOMPARE(dictionary->objectName(), QStringLiteral("tracks"));
    QCOMPARE(dictionary->parent(), document());
}

void tst_ValueIndexLookup::documentDelegatesToItsDictionaries()
{
    const QString music = QStringLiteral("music");
    const QString sound = QStringLiteral("sound");
    // Each dictionary numbers on its own, so Piano and Rain both get 0.
    QCOMPARE(document()->insertLookupValue(music, QStringLiteral("Piano")), 0);
    QCOMPARE(document()->insertLookupValue(sound, QStringLiteral("Rain")), 0);
    QCOMPARE(document()->insertLookupValue(music, QStringLiteral("Drums")), 1);
    QCOMPARE(document()->lookupValue(music, QStringLiteral("Drums")), 1);
    QCOMPARE(document()->lookupValue(music, QStringLiteral("Rain")), -1);
    QCOMPARE(document()->removeLookupValue(music, QStringLiteral("Piano")), 0);
    // Rain had 0 and is dropped; Wind is new and gets 1, as pruning through the document keeps the
    // same numbering rule.
    document()->pruneLookupValues(sound, { QStringLiteral("Wind") });
    QCOMPARE(document()->lookupValue(sound, QStringLiteral("Rain")), -1);
    QCOMPARE(document()->lookupValue(sound, QStringLiteral("Wind")), 1);
    QCOMPARE(document()->lookupDictionaries().size(), 2);
}

void tst_ValueIndexLookup::documentWritesOnlyDictionariesWithKeys()
{
    // The header starts with an old value, so the check shows that writing removes the entry when
    // no dictionary has keys, instead of leaving stale data in place.
    QJsonObject header { { "#valueIndexLookups", QJsonArray { 1 } } };
    document()->fetchLookupDictionary(QStringLiteral("empty"));
    document()->writeValueIndexLookups(header);
    QVERIFY(!header.contains(QStringLiteral("#valueIndexLookups")));

    // Made in the order b, a, to show that the array follows creation and is not sorted by name.
    // The dictionary without keys is still there but is left out, so the size is 2.
    document()->insertLookupValue(QStringLiteral("b"), QStringLiteral("x"));
    document()->insertLookupValue(QStringLiteral("a"), QStringLiteral("y"));
    document()->writeValueIndexLookups(header);
    const QJsonArray stored = header.value(QStringLiteral("#valueIndexLookups")).toArray();
    QCOMPARE(stored.size(), 2);
    QCOMPARE(
        stored.at(0).toObject().value(QStringLiteral("#name")).toString(), QStringLiteral("b"));
    QCOMPARE(
        stored.at(1).toObject().value(QStringLiteral("#name")).toString(), QStringLiteral("a"));
}

void tst_ValueIndexLookup::documentReadsAppendsDictionaries()
{
    document()->insertLookupValue(QStringLiteral("first"), QStringLiteral("x"));
    const QJsonObject stored { { "#name", "tracks" }, { "#lookup", QJsonObject { { "A", 3 } } },
        { "#index", 1 } };
    // Only the first item is a usable dictionary. The empty object, the number and the text are
    // skipped without stopping the read.
    const QJsonObject header { { "#valueIndexLookups",
        QJsonArray { stored, QJsonObject(), 42, QStringLiteral("text") } } };
    document()->readValueIndexLookups(header);

    // Reading adds to what is there: "first" stays and "tracks" joins it.
    QCOMPARE(document()->lookupDictionaries().size(), 2);
    QCOMPARE(document()->lookupValue(QStringLiteral("tracks"), QStringLiteral("A")), 3);
    // The stored next index 1 would give 3 a second time.
    QCOMPARE(document()->insertLookupValue(QStringLiteral("tracks"), QStringLiteral("B")), 4);
}

void tst_ValueIndexLookup::resetDeletesDictionaries()
{
    QPointer<QObject> dictionary = document()->fetchLookupDictionary(QStringLiteral("tracks"));
    QVERIFY(dictionary);
    document()->reset();
    // A QPointer turns null when its object is destroyed. No event loop runs in between, so
    // reset() must delete the dictionaries itself and not put it off.
    QVERIFY(dictionary.isNull());
    QVERIFY(document()->lookupDictionaries().isEmpty());
    QCOMPARE(document()->lookupValue(QStringLiteral("tracks"), QStringLiteral("A")), -1);
}

QTEST_GUILESS_MAIN(tst_ValueIndexLookup)
#include "tst_valueindexlookup.moc"
