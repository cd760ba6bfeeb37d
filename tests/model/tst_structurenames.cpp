/*
 * Checks how a structure gathers names from the document (characters, shots, transitions, tags,
 * locations) and which scenes a break in the screenplay covers. Lists drawn from scenes are
 * refreshed with a delay, so the tests change a paragraph or heading, check where it matters that
 * the old list still stands, and wait with the QTRY_ macros for the new one. Calls such as
 * addCharacter(), renameLocation() and queryBreakElements() answer at once and are compared
 * directly. The tests work on the structure of the document singleton, which init() prepares anew
 * before each run.
 */
#include <QtTest>

#include "screenplaytesting.h"

#include "app/quelda.h"
#include "model/screenplay/sceneelement.h"
#include "model/structure/character.h"

#include <QAbstractItemModelTester>
#include <QPointer>

using namespace ModelTesting;
using namespace ScreenplayTesting;

class tst_StructureNames : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void charactersAreFoundByNormalisedName();
    void refusedAndRemovedCharacters();
    void characterNamesByPriorityThenCodeUnit();
    void sortCharacterNames_data();
    void sortCharacterNames();
    void shotsAndTransitionsFollowParagraphs();
    void typingRefreshesNamesOnce();
    void tagListsHoldEachTagOnce();
    void locationIndex();
    void breakQuery_data();
    void breakQuery();
    void breakQueryRefusesNonBreaks();

private:
    Structure *structure() const { return QueldaDocument::instance()->structure(); }
};

void tst_StructureNames::init()
{
    emptyDocument();
}

// Adding trims the name, squeezes inner runs of spaces and upper-cases it, so "  anna   lee "
// becomes ANNA LEE. Finding trims and ignores case but leaves inner spaces alone, which is why
// "anna  lee" with two spaces finds nothing.
void tst_StructureNames::charactersAreFoundByNormalisedName()
{
    QAbstractItemModelTester tester(structure()->charactersModel());
    QSignalSpy count(structure(), &Structure::characterCountChanged);
    Character *anna = structure()->addCharacter(QStringLiteral("  anna   lee "));
    QVERIFY(anna != nullptr);
    QCOMPARE(anna->name(), QStringLiteral("ANNA LEE"));
    QCOMPARE(anna->parent(), structure());
    QCOMPARE(structure()->addCharacter(QStringLiteral("Anna Lee")), anna);
    QCOMPARE(structure()->findCharacter(QStringLiteral("  anna lee ")), anna);
    QVERIFY(structure()->findCharacter(QStringLiteral("anna  lee")) == nullptr);
    QVERIFY(structure()->addCharacter(QStringLiteral("   ")) == nullptr);
    // Three calls to addCharacter() but one new sheet: the known name returned the sheet already
    // there, and the blank name was refused.
    QCOMPARE(count.count(), 1);

    structure()->addCharacters({ QStringLiteral("bob"), QStringLiteral("anna lee") });
    QCOMPARE(structure()->characterCount(), 2);
    QCOMPARE(structure()->indexOfCharacter(structure()->characterAt(1)), 1);
    QVERIFY(structure()->characterAt(2) == nullptr);
    // The result follows the order of the names asked for, not of the sheets. A name without a
    // sheet is left out unless the second argument is true; then a null holds its place.
    QCOMPARE(structure()->findCharacters({ "bob", "nobody", "anna lee" }),
        QList<Character *>({ structure()->characterAt(1), anna }));
    QCOMPARE(structure()->findCharacters({ "nobody" }, true), QList<Character *> { nullptr });
}

void tst_StructureNames::refusedAndRemovedCharacters()
{
    QAbstractItemModelTester tester(structure()->charactersModel());
    structure()->addCharacter(QStringLiteral("ANNA"));

    // A sheet without a name, or with a name taken, is refused and deleted when owned.
    QPointer<Character> unnamed = new Character(structure());
    QPointer<Character> twin = new Character(structure());
    twin->setName(QStringLiteral("anna"));
    structure()->addCharacter(unnamed);
    structure()->addCharacter(twin);
    // The pointers are read only after events have run, so a deletion put off to the event loop
    // counts as well.
    processEvents();
    QVERIFY(unnamed.isNull());
    QVERIFY(twin.isNull());
    QCOMPARE(structure()->characterCount(), 1);

    // Clearing keeps sheets that belong to someone else; deleting one elsewhere drops it.
    QObject owner;
    auto *foreign = new Character(&owner);
    foreign->setName(QStringLiteral("FOREIGN"));
    structure()->addCharacter(foreign);
    // Set again after adding, so the sheet belongs to owner when the characters are cleared,
    // whatever parent addCharacter() gave it.
    foreign->setParent(&owner);
    Character *gone = structure()->addCharacter(QStringLiteral("GONE"));
    delete gone;
    // ANNA and FOREIGN remain. No events are run in between, so the deleted sheet must leave the
    // list at once.
    QCOMPARE(structure()->characterCount(), 2);

    QPointer<Character> owned = structure()->characterAt(0);
    structure()->clearCharacters();
    processEvents();
    QCOMPARE(structure()->characterCount(), 0);
    QVERIFY(owned.isNull());
    QCOMPARE(foreign->parent(), &owner);
}

void tst_StructureNames::characterNamesByPriorityThenCodeUnit()
{
    Scene *scene = sceneInDocument();
    scene->appendElement(QStringLiteral("B"), SceneElement::Character);
    // The extension in brackets is not part of the name: this cue and the sheet A below give the
    // single entry A.
    scene->appendElement(QStringLiteral("A (V.O.)"), SceneElement::Character);
    structure()->addCharacter(QStringLiteral("Z"))->setPriority(5);
    structure()->addCharacter(QStringLiteral("A"));

    // Z leads by its priority of 5. A and B have none set and follow in code unit order. The
    // refresh comes later, hence the wait; it ends as soon as the lists match.
    QTRY_COMPARE_WITH_TIMEOUT(structure()->characterNames(), QStringList({ "Z", "A", "B" }), 30000);
    QCOMPARE(structure()->allCharacterNames(), structure()->characterNames());
    // Here "added" tells whether a name has a sheet: B is known from its cue alone and gives
    // false, Z gives true.
    const QJsonArray detected = structure()->detectCharacters();
    QCOMPARE(detected.size(), 3);
    QCOMPARE(detected.at(2).toObject(), QJsonObject({ { "name", "B" }, { "added", false } }));
    QCOMPARE(detected.at(0).toObject().value(QStringLiteral("added")).toBool(), true);

    // A priority change re-sorts the names.
    QSignalSpy names(structure(), &Structure::characterNamesChanged);
    structure()->findCharacter(QStringLiteral("Z"))->setPriority(-1);
    QTRY_COMPARE_WITH_TIMEOUT(structure()->characterNames(), QStringList({ "A", "B", "Z" }), 30000);
    QCOMPARE(names.count(), 1);
    QVERIFY(structure()->lookupMuteCharacters().isEmpty());
}

void tst_StructureNames::sortCharacterNames_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("sorted");

    // C is 0x43 and b is 0x62, so Carl comes first; a locale-aware order would put bob before
    // Carl.
    QTest::newRow("code units, not locale")
        << QStringList { "bob", "Carl" } << QStringList { "Carl", "bob" };
    // The lookup turns " vip " into VIP with priority 3, but the string handed back keeps its
    // spaces and case.
    QTest::newRow("priority looked up trimmed and upper-cased")
        << QStringList { "al", " vip " } << QStringList { " vip ", "al" };
    QTest::newRow("negative priority last")
        << QStringList { "LOW", "MID" } << QStringList { "MID", "LOW" };
    QTest::newRow("one name") << QStringList { "x" } << QStringList { "x" };
}

void tst_StructureNames::sortCharacterNames()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, sorted);

    structure()->addCharacter(QStringLiteral("VIP"))->setPriority(3);
    structure()->addCharacter(QStringLiteral("LOW"))->setPriority(-2);
    QCOMPARE(structure()->sortCharacterNames(names), sorted);
}

void tst_StructureNames::shotsAndTransitionsFollowParagraphs()
{
    // Until the first refresh the defaults stand in their given order.
    Structure fresh;
    QCOMPARE(fresh.transitions(), Quelda::defaultTransitions());
    QCOMPARE(fresh.shots(), Quelda::defaultShots());
    // Tells the given order from the sorted one. By code units FLASH CUT TO comes first, since a
    // space (0x20) is below B (0x42). Both names must be in the list: indexOf() gives -1 for a
    // missing one, which would count as first.
    const auto flashbackFirst = [](const QStringList &list) {
        return list.indexOf(QStringLiteral("FLASHBACK"))
            < list.indexOf(QStringLiteral("FLASH CUT TO"));
    };
    QVERIFY(flashbackFirst(structure()->transitions()));

    Scene *scene = sceneInDocument();
    // Adds no entry of its own: in capitals and without the colon it is one of the default shots,
    // so the list expected below grows by DRONE SHOT alone.
    scene->appendElement(QStringLiteral("close on:"), SceneElement::Shot);
    SceneElement *drone = scene->appendElement(QStringLiteral("drone shot"), SceneElement::Shot);
    scene->appendElement(QStringLiteral("BURN TO WHITE:"), SceneElement::Transition);

    QTRY_VERIFY_WITH_TIMEOUT(structure()->shots().contains(QStringLiteral("DRONE SHOT")), 30000);
    QStringList shots = Quelda::defaultShots() << QStringLiteral("DRONE SHOT");
    // After a refresh the list is sorted, so the expected one has to be sorted too; QString
    // compares by code units here.
    std::sort(shots.begin(), shots.end());
    QCOMPARE(structure()->shots(), shots);
    QTRY_VERIFY_WITH_TIMEOUT(
        structure()->transitions().contains(QStringLiteral("BURN TO WHITE")), 30000);
    QVERIFY(!flashbackFirst(structure()->transitions()));
    QCOMPARE(structure()->transitions().size(), 18);

    scene->removeElement(drone);
    QTRY_COMPARE_WITH_TIMEOUT(structure()->shots().size(), 15, 30000);
    QVERIFY(!structure()->shots().contains(QStringLiteral("DRONE SHOT")));
}

void tst_StructureNames::typingRefreshesNamesOnce()
{
    Scene *scene = sceneInDocument();
    SceneElement *cue = scene->appendElement(QStringLiteral("MA"), SceneElement::Character);
    QTRY_COMPARE_WITH_TIMEOUT(structure()->characterNames(), QStringList { "MA" }, 30000);

    QSignalSpy names(structure(), &Structure::characterNamesChanged);
    cue->setText(QStringLiteral("MAY"));
    cue->setText(QStringLiteral("MAYA"));
    // Both edits ran without a return to the event loop, so the old list must still stand.
    QCOMPARE(structure()->characterNames(), QStringList { "MA" });
    QTRY_COMPARE_WITH_TIMEOUT(structure()->characterNames(), QStringList { "MAYA" }, 30000);
    // Gives a second refresh, if one were pending, the chance to be counted.
    processEvents();
    QCOMPARE(names.count(), 1);

    // A removed card takes its names along.
    structure()->removeElement(scene->structureElement());
    QTRY_VERIFY_WITH_TIMEOUT(structure()->characterNames().isEmpty(), 30000);
}

void tst_StructureNames::tagListsHoldEachTagOnce()
{
    Scene *first = sceneInDocument();
    Scene *second = sceneInDocument();
    first->setTags({ QStringLiteral("night"), QStringLiteral("chase") });
    second->setTags({ QStringLiteral("night") });
    structure()->addCharacter(QStringLiteral("ANNA"))->addTag(QStringLiteral("lead"));
    structure()->addCharacter(QStringLiteral("BOB"))->addTag(QStringLiteral("lead"));

    QTRY_COMPARE_WITH_TIMEOUT(structure()->sceneTags().size(), 2, 30000);
    QVERIFY(structure()->sceneTags().contains(QStringLiteral("chase")));
    QTRY_COMPARE_WITH_TIMEOUT(
        structure()->characterTags(), QStringList { QStringLiteral("lead") }, 30000);

    first->setTags({ QStringLiteral("day") });
    QTRY_VERIFY_WITH_TIMEOUT(structure()->sceneTags().contains(QStringLiteral("day")), 30000);
    // The first scene now has only day, and night is kept by the second; chase had no other user
    // and is gone.
    QCOMPARE(structure()->sceneTags().size(), 2);
}

void tst_StructureNames::locationIndex()
{
    QCOMPARE(Structure::standardLocationTypes(), QStringList({ "INT", "EXT", "I/E" }));
    QCOMPARE(Structure::standardMoments().size(), 14);
    QCOMPARE(Structure::standardMoments().first(), QStringLiteral("DAY"));

    const QStringList headings
        = { "INT. CAFE - DAY", "EXT. CAFE - NIGHT", "INT. HALL - DAY", "INT. ATTIC - DAY" };
    QList<Scene *> scenes;
    for (const QString &heading : headings) {
        scenes.append(sceneInDocument());
        scenes.last()->heading()->parseFrom(heading);
    }
    // A disabled heading gives no location, so ATTIC stays out of the index.
    scenes.last()->heading()->setEnabled(false);
    QVERIFY(structure()->allLocations().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(structure()->allLocations(), QStringList({ "CAFE", "HALL" }), 30000);

    // Never from a stale index: a location just typed is renamed as well.
    scenes.at(2)->heading()->setLocation(QStringLiteral("CAFE"));
    // The old name is matched with its case, so cafe finds nothing.
    QCOMPARE(structure()->renameLocation(QStringLiteral("cafe"), QStringLiteral("x")), 0);
    // Three headings change: the two parsed as CAFE and the one just set. Nothing waits for a
    // refresh in between, so the count must come from the headings themselves. The new name is
    // trimmed and upper-cased.
    QCOMPARE(structure()->renameLocation(QStringLiteral("CAFE"), QStringLiteral(" diner ")), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(scenes.at(i)->heading()->location(), QStringLiteral("DINER"));
    QCOMPARE(scenes.at(3)->heading()->location(), QStringLiteral("ATTIC"));
    QTRY_COMPARE_WITH_TIMEOUT(structure()->allLocations(), QStringList { "DINER" }, 30000);
}

void tst_StructureNames::breakQuery_data()
{
    // The number queried is a position among the tokens, breaks included, while scenes holds
    // positions among the S tokens alone. In "last break to the end", 2 is the second A, and the
    // tokens 3 and 4 after it are scenes 1 and 2.
    QTest::addColumn<QStringList>("tokens");
    QTest::addColumn<int>("queried");
    QTest::addColumn<QList<int>>("scenes");

    QTest::newRow("act to the next act")
        << QStringList { "A", "S", "S", "S", "A", "S" } << 0 << QList<int> { 0, 1, 2 };
    // An episode does not end an act: the A at token 5 does, which leaves out scene 3.
    QTest::newRow("act runs across an episode")
        << QStringList { "A", "S", "S", "E", "S", "A", "S" } << 0 << QList<int> { 0, 1, 2 };
    QTest::newRow("episode runs across acts")
        << QStringList { "E", "S", "A", "S", "S", "E", "S" } << 0 << QList<int> { 0, 1, 2 };
    QTest::newRow("interval stops an act")
        << QStringList { "A", "S", "I", "S" } << 0 << QList<int> { 0 };
    QTest::newRow("interval to the next act")
        << QStringList { "I", "S", "E", "S", "A", "S" } << 0 << QList<int> { 0, 1 };
    QTest::newRow("last break to the end")
        << QStringList { "A", "S", "A", "S", "S" } << 2 << QList<int> { 1, 2 };
    QTest::newRow("nothing covered") << QStringList { "A", "A", "S" } << 0 << QList<int> {};
}

void tst_StructureNames::breakQuery()
{
    QFETCH(QStringList, tokens);
    QFETCH(int, queried);
    QFETCH(QList<int>, scenes);

    Screenplay *screenplay = documentScreenplay();
    build(screenplay, tokens);
    // Cards are looked up by scene number below, so build() must create them in scene order. Each
    // stands 400 right of and 10 below the last, so a scene too many at the end changes the box.
    // Scenes 0 to 2 span x 1000 to 2100 and y 500 to 720.
    for (int i = 0; i < structure()->elementCount(); ++i) {
        StructureElement *card = structure()->elementAt(i);
        card->setPosition(QPointF(1000 + 400 * i, 500 + 10 * i));
        card->setWidth(300);
        card->setHeight(200);
    }

    const QJsonObject result = structure()->queryBreakElements(screenplay->elementAt(queried));
    QJsonArray indexes;
    QRectF box;
    for (int scene : scenes) {
        indexes.append(scene);
        // Joining a null rectangle with a card's gives the card's, so box needs no first value;
        // with no scenes it stays null.
        box |= structure()->elementAt(scene)->geometry();
    }
    QCOMPARE(result.value(QStringLiteral("indexes")).toArray(), indexes);
    const QJsonObject boundingBox = result.value(QStringLiteral("boundingBox")).toObject();
    QCOMPARE(QRectF(boundingBox.value(QStringLiteral("x")).toDouble(),
                 boundingBox.value(QStringLiteral("y")).toDouble(),
                 boundingBox.value(QStringLiteral("width")).toDouble(),
                 boundingBox.value(QStringLiteral("height")).toDouble()),
        box);
}

void tst_StructureNames::breakQueryRefusesNonBreaks()
{
    Screenplay *screenplay = documentScreenplay();
    build(screenplay, { "A", "S" });
    QVERIFY(structure()->queryBreakElements(screenplay->elementAt(1)).isEmpty());
    QVERIFY(structure()->queryBreakElements(nullptr).isEmpty());
    ScreenplayElement loose;
    loose.setElementType(ScreenplayElement::BreakElementType);
    QVERIFY(structure()->queryBreakElements(&loose).isEmpty());
}

QTEST_GUILESS_MAIN(tst_StructureNames)
#include "tst_structurenames.moc"
