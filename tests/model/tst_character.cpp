/*
 * Tests how Character and Relationship keep their values, signals, photo files, relationship
 * pairs, renames and JSON consistent. Before each test function and data row, init() calls
 * emptyDocument(), so sheets and scenes are built anew by the test that needs them. Tests of plain
 * values use a Character on the stack, while photos, pairs and renames use sheets added through
 * structure(), because they work with the document or with other sheets. Parts of the structure
 * follow only once the event loop has run, so name lists, merges and deletions are awaited before
 * they are compared.
 */
#include <QtTest>

#include "modeltesting.h"

#include "core/qobjectserializer.h"
#include "core/documentfilesystem.h"
#include "model/notebook/note.h"
#include "model/notebook/notes.h"
#include "model/screenplay/sceneelement.h"
#include "model/structure/character.h"
#include "model/structure/relationship.h"

#include <QImage>
#include <QJsonDocument>
#include <QPointer>
#include <QTemporaryDir>

#include <functional>

using namespace ModelTesting;

using CharacterChange = std::function<void(Character &)>;
// Qt Test keeps data table cells in QVariant, so the callable type has to be declared as a
// metatype before addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(CharacterChange)

class tst_Character : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    // Qt Test runs each private slot as a test. A slot ending in _data is not a test itself: it
    // fills the rows for the slot with the same name minus the suffix, so the two names must be
    // changed together.
    void nameIsSetOnce();
    void priorityIsClamped_data();
    void priorityIsClamped();
    void tagsIgnoreLetterCase();
    void storedChangesAreChangesOfTheCharacter_data();
    void storedChangesAreChangesOfTheCharacter();
    void photosKeepAKeyPhoto();
    void photosSurviveSaveAndLoad();
    void relationshipsComeInPairs();
    void deletingEitherHalfDeletesBoth_data();
    void deletingEitherHalfDeletesBoth();
    void relatedThroughChainsAndCycles();
    void relatedAcrossALargeWeb();
    void halfOfAnotherCharacterIsRefused();
    void relationshipLookups();
    void renameInPlace_data();
    void renameInPlace();
    void renameMergesIntoExistingSheet();
    void renameFailure();
    void jsonHooks();

private:
    // Asked of the document on each call instead of being stored, so no test depends on a
    // structure pointer from before a reset or a load.
    Structure *structure() const { return QueldaDocument::instance()->structure(); }
    QString image(const QString &name, const QSize &size);

    // Shared by all tests and removed with its contents when the test object is destroyed. File
    // names must stay distinct between tests, and missing.png must never be created here, because
    // the photo test relies on its absence.
    QTemporaryDir m_dir;
};

void tst_Character::initTestCase()
{
    // A failure in initTestCase() makes Qt Test skip the test functions, so nothing runs without a
    // place for its files.
    QVERIFY(m_dir.isValid());
    // The identity that document files record and the loader checks.
    QCoreApplication::setApplicationName(QStringLiteral("Quelda"));
    QCoreApplication::setOrganizationName(QStringLiteral("ORVA Technologies"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("quelda.local"));
}

void tst_Character::init()
{
    emptyDocument();
}

// Writes a single-coloured picture of the given size and returns its full path. QImage::save takes
// the format from the suffix of the name. The fill matters because a new QImage starts with
// uninitialised pixels.
QString tst_Character::image(const QString &name, const QSize &size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString path = m_dir.filePath(name);
    picture.save(path);
    return path;
}

// The first setName() trims and upper-cases the name, which also serves as the id. A second call
// is ignored without a signal, so the spy still counts 1 after BOB is tried.
void tst_Character::nameIsSetOnce()
{
    Character character;
    QSignalSpy name(&character, &Character::nameChanged);
    QVERIFY(!character.isValid());
    character.setName(QStringLiteral("  anna lee "));
    QCOMPARE(character.name(), QStringLiteral("ANNA LEE"));
    QCOMPARE(character.id(), QStringLiteral("ANNA LEE"));
    QVERIFY(character.isValid());

    // Later changes go through a rename.
    character.setName(QStringLiteral("BOB"));
    QCOMPARE(character.name(), QStringLiteral("ANNA LEE"));
    QCOMPARE(name.count(), 1);
    // The type has a default that nobody set here. The merge test relies on it for the "Type:
    // Human" line of its note.
    QCOMPARE(character.type(), QStringLiteral("Human"));
}

void tst_Character::priorityIsClamped_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("stored");

    // The accepted range is -100 to 100. Values inside it pass unchanged, and values outside end
    // at the nearer bound, so 150 becomes 100 and -150 becomes -100.
    QTest::newRow("inside") << 42 << 42;
    QTest::newRow("above") << 150 << 100;
    QTest::newRow("below") << -150 << -100;
}

void tst_Character::priorityIsClamped()
{
    QFETCH(int, value);
    QFETCH(int, stored);

    Character character;
    character.setPriority(value);
    QCOMPARE(character.priority(), stored);
}

void tst_Character::tagsIgnoreLetterCase()
{
    Character character;
    QSignalSpy tags(&character, &Character::tagsChanged);
    // Tags are trimmed when stored and compared without regard to letter case, but keep the
    // spelling of the first addition. " Hero " is stored as "Hero", "HERO" is then refused as a
    // duplicate, and a blank tag is refused as well.
    QVERIFY(character.addTag(QStringLiteral(" Hero ")));
    QVERIFY(!character.addTag(QStringLiteral("HERO")));
    QVERIFY(!character.addTag(QStringLiteral("  ")));
    QVERIFY(character.hasTag(QStringLiteral("hero ")));
    QCOMPARE(character.tags(), QStringList { QStringLiteral("Hero") });

    QVERIFY(character.removeTag(QStringLiteral("  hERO ")));
    QVERIFY(!character.removeTag(QStringLiteral("hero")));
    QVERIFY(!character.hasTags());
    // One signal for the addition and one for the removal. The refused calls changed nothing and
    // must stay silent.
    QCOMPARE(tags.count(), 2);

    // Setting the whole list applies the same trimming and drops empty entries, so three strings
    // leave two tags.
    character.setTags({ QStringLiteral(" a "), QString(), QStringLiteral("b") });
    QCOMPARE(character.tags(), QStringList({ "a", "b" }));
}

void tst_Character::storedChangesAreChangesOfTheCharacter_data()
{
    QTest::addColumn<CharacterChange>("change");

    // Each row is a single change to a character that starts with the tag "Rival", and each must
    // differ from that state, or no signal would be due.
    QTest::newRow("tag added") << CharacterChange(
        [](Character &character) { character.addTag(QStringLiteral("Hero")); });
    QTest::newRow("tag removed") << CharacterChange(
        [](Character &character) { character.removeTag(QStringLiteral("Rival")); });
    QTest::newRow("tags set") << CharacterChange(
        [](Character &character) { character.setTags({ QStringLiteral("Mentor") }); });
    QTest::newRow("priority") << CharacterChange(
        [](Character &character) { character.setPriority(7); });
}

// The document learns of its changes, and saves and copies them, through characterChanged.
void tst_Character::storedChangesAreChangesOfTheCharacter()
{
    QFETCH(CharacterChange, change);

    Character character;
    // Gives the "tag removed" row something to remove. It comes before the spy so that only the
    // change under test is counted.
    character.setTags({ QStringLiteral("Rival") });
    QSignalSpy changed(&character, &Character::characterChanged);
    change(character);
    // Exactly one: a missing signal would hide the change from the document, and a second one
    // would report a single change twice.
    QCOMPARE(changed.count(), 1);
}

void tst_Character::photosKeepAKeyPhoto()
{
    // Without a document the photos have nowhere to go.
    Character loose;
    loose.addPhoto(image(QStringLiteral("loose.png"), QSize(40, 40)));
    QVERIFY(loose.photos().isEmpty());

    Character *anna = structure()->addCharacter(QStringLiteral("Anna"));
    DocumentFileSystem *container = QueldaDocument::instance()->fileSystem();
    // The big picture is wider than the stored size and the small one is below it. Reducing 1024 x
    // 768 to 512 x 384 halves both sides and keeps the 4:3 shape.
    const QString big = image(QStringLiteral("big.png"), QSize(1024, 768));
    const QString small = image(QStringLiteral("small.png"), QSize(64, 64));

    // Two photos added at once both survive, each under a name of its own.
    anna->addPhoto(big);
    anna->addPhoto(big);
    // A source file that does not exist adds no entry, so the count stays at two.
    anna->addPhoto(m_dir.filePath(QStringLiteral("missing.png")));
    QCOMPARE(anna->photos().size(), 2);
    QVERIFY(anna->photos().at(0) != anna->photos().at(1));
    for (const QString &photo : anna->photos()) {
        // photos() returns paths that can be opened directly, and relativePath() turns them into
        // their place inside the document's file system. The photos are stored as JPEG although
        // the sources are PNG files.
        const QString relative = container->relativePath(photo);
        QVERIFY2(relative.startsWith(QStringLiteral("characters/")), qPrintable(relative));
        QVERIFY(relative.endsWith(QStringLiteral(".jpg")));
        QCOMPARE(QImage(photo).size(), QSize(512, 384));
    }
    // The first photo became the key photo without being chosen, and the second did not displace
    // it.
    QCOMPARE(anna->keyPhotoIndex(), 0);

    // An index past the end is clamped to the last photo, so 5 becomes 1 with two photos. The
    // value -1 is kept as it is and means that there is no key photo.
    anna->setKeyPhotoIndex(5);
    QCOMPARE(anna->keyPhotoIndex(), 1);
    QCOMPARE(anna->keyPhoto(), anna->photos().at(1));
    anna->setKeyPhotoIndex(-1);
    QVERIFY(!anna->hasKeyPhoto());

    // A new photo brings a key photo back.
    anna->addPhoto(small);
    QCOMPARE(anna->photos().size(), 3);
    // The key photo becomes the first of the list, not the photo just added, which sits at index
    // 2.
    QCOMPARE(anna->keyPhotoIndex(), 0);

    // Removing the key photo clamps the index to the photos left.
    anna->setKeyPhotoIndex(2);
    // The path is copied before the removal, because afterwards the list no longer holds it and
    // the deletion of the file could not be checked.
    const QString removed = anna->photos().at(2);
    anna->removePhoto(2);
    QVERIFY(!QFileInfo::exists(removed));
    QCOMPARE(anna->keyPhotoIndex(), 1);
    QCOMPARE(anna->keyPhoto(), anna->photos().at(1));

    // Photos can be removed by path or by index. Of the two left, the path removes one and index 7
    // is out of range and ignored, so one remains. Removing that last one takes the key index back
    // to -1 and the key photo to an empty path.
    anna->removePhoto(anna->photos().at(0));
    anna->removePhoto(7);
    QCOMPARE(anna->photos().size(), 1);
    anna->removePhoto(0);
    QVERIFY(anna->photos().isEmpty());
    QCOMPARE(anna->keyPhotoIndex(), -1);
    QVERIFY(anna->keyPhoto().isEmpty());
}

void tst_Character::photosSurviveSaveAndLoad()
{
    QueldaDocument *document = QueldaDocument::instance();
    Character *anna = structure()->addCharacter(QStringLiteral("ANNA"));
    anna->addPhoto(image(QStringLiteral("one.png"), QSize(30, 20)));
    anna->addPhoto(image(QStringLiteral("two.png"), QSize(20, 30)));
    // The second photo is chosen because 0 is what the first photo gets by default, and a lost
    // index would then go unnoticed.
    anna->setKeyPhotoIndex(1);
    const QString path = m_dir.filePath(QStringLiteral("photos.quelda"));
    document->saveAs(path);
    // The file may appear after saveAs() has returned, so the test waits for it before going on.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path), 30000);

    const QJsonObject json = QObjectSerializer::toJson(anna);
    const QJsonArray photos = json.value(QStringLiteral("photos")).toArray();
    QCOMPARE(photos.size(), 2);
    // JSON holds paths inside the document's file system, not full paths, so they do not depend on
    // where that file system keeps its files in one session.
    QVERIFY(photos.at(0).toString().startsWith(QStringLiteral("characters/")));

    // Empties the document first, so that what is found after open() can only have come from the
    // file. The pointer anna must not be used from here on.
    document->reset();
    QVERIFY(document->open(path));
    processEvents();
    Character *loaded = document->structure()->findCharacter(QStringLiteral("anna"));
    QVERIFY(loaded != nullptr);
    QCOMPARE(loaded->photos().size(), 2);
    for (const QString &photo : loaded->photos())
        QVERIFY(!QImage(photo).isNull());
    QCOMPARE(loaded->keyPhotoIndex(), 1);
    QCOMPARE(loaded->keyPhoto(), loaded->photos().at(1));
}

void tst_Character::relationshipsComeInPairs()
{
    // A relationship made on its own is a "Friend" with no partner, on the OfWith side.
    Relationship fresh;
    QCOMPARE(fresh.name(), QStringLiteral("Friend"));
    QCOMPARE(fresh.direction(), Relationship::OfWith);
    QVERIFY(fresh.with() == nullptr);

    Character *anna = structure()->addCharacter(QStringLiteral("ANNA"));
    Character *bob = structure()->addCharacter(QStringLiteral("BOB"));
    // Follows the model for the rest of the test and reports a failure if its row signals and its
    // contents disagree while relationships are added.
    QAbstractItemModelTester tester(anna->relationshipsModel());

    Relationship *ours = anna->addRelationship(QStringLiteral("best friend"), bob);
    QVERIFY(ours != nullptr);
    QCOMPARE(ours->name(), QStringLiteral("Best Friend"));
    QCOMPARE(ours->direction(), Relationship::OfWith);
    QCOMPARE(ours->of(), anna);
    QCOMPARE(ours->with(), bob);
    QCOMPARE(bob->relationshipCount(), 1);
    // One call created both halves. Bob's half mirrors Anna's: owner and partner are swapped and
    // the direction is WithOf, while the name, with each word capitalised, is the same.
    Relationship *theirs = bob->relationshipAt(0);
    QCOMPARE(theirs->direction(), Relationship::WithOf);
    QCOMPARE(theirs->of(), bob);
    QCOMPARE(theirs->with(), anna);
    QCOMPARE(theirs->name(), QStringLiteral("Best Friend"));

    // Once more with the same character renames the pair.
    QCOMPARE(anna->addRelationship(QStringLiteral("rival"), bob), ours);
    QCOMPARE(anna->relationshipCount(), 1);
    QCOMPARE(bob->relationshipCount(), 1);
    QCOMPARE(theirs->name(), QStringLiteral("Rival"));

    // Either half's name is the pair's name.
    theirs->setName(QStringLiteral("old foe"));
    QCOMPARE(ours->name(), QStringLiteral("Old Foe"));

    // A character cannot be related to itself or to nobody. Both calls return null and create
    // nothing.
    QVERIFY(anna->addRelationship(QStringLiteral("self"), anna) == nullptr);
    QVERIFY(anna->addRelationship(QStringLiteral("nobody"), nullptr) == nullptr);
}

void tst_Character::deletingEitherHalfDeletesBoth_data()
{
    QTest::addColumn<int>("how");

    // The numbers select the case in the switch of the test, so rows and cases have to be changed
    // together.
    QTest::newRow("owner's half deleted") << 0;
    QTest::newRow("partner's half deleted") << 1;
    QTest::newRow("owner removes its half") << 2;
    QTest::newRow("partner character deleted") << 3;
}

void tst_Character::deletingEitherHalfDeletesBoth()
{
    QFETCH(int, how);

    Character *anna = structure()->addCharacter(QStringLiteral("ANNA"));
    Character *bob = structure()->addCharacter(QStringLiteral("BOB"));
    // QPointer turns null when its object is destroyed, which lets the test check both halves
    // after a deletion without touching freed memory.
    QPointer<Relationship> ours = anna->addRelationship(QStringLiteral("sister"), bob);
    QPointer<Relationship> theirs = bob->relationshipAt(0);
    QSignalSpy annaCount(anna, &Character::relationshipCountChanged);

    switch (how) {
    case 0:
        delete ours.data();
        break;
    case 1:
        delete theirs.data();
        break;
    case 2:
        anna->removeRelationship(ours);
        break;
    case 3:
        delete bob;
        // Keeps the last check of the test away from the deleted character.
        bob = nullptr;
        break;
    }
    // Deletions that are deferred run only in the event loop, so it gets two turns before the
    // pointers are checked.
    processEvents();
    processEvents();

    QVERIFY(ours.isNull());
    QVERIFY(theirs.isNull());
    QCOMPARE(anna->relationshipCount(), 0);
    QVERIFY(annaCount.count() >= 1);
    if (bob != nullptr)
        QCOMPARE(bob->relationshipCount(), 0);
}

void tst_Character::relatedThroughChainsAndCycles()
{
    const QStringList names = { "A", "B", "C", "D", "E" };
    QList<Character *> c;
    for (const QString &name : names)
        c.append(structure()->addCharacter(name));

    // A - B - C - D, and D back to B.
    c[0]->addRelationship(QStringLiteral("friend"), c[1]);
    c[1]->addRelationship(QStringLiteral("friend"), c[2]);
    c[2]->addRelationship(QStringLiteral("friend"), c[3]);
    c[3]->addRelationship(QStringLiteral("friend"), c[1]);

    QVERIFY(c[0]->isRelatedTo(c[3]));
    QVERIFY(c[3]->isRelatedTo(c[0]));
    QVERIFY(!c[0]->isDirectlyRelatedTo(c[3]));
    QVERIFY(c[0]->isDirectlyRelatedTo(c[1]));
    // E is never found, so the search has to exhaust everything A can reach. It must remember whom
    // it has visited, or the ring would keep it going forever.
    QVERIFY(!c[0]->isRelatedTo(c[4]));
    QVERIFY(!c[4]->isRelatedTo(c[0]));
    // Pairs can be followed both ways, so A leads to B and back to A, yet a character does not
    // count as related to itself.
    QVERIFY(!c[0]->isRelatedTo(c[0]));
    QVERIFY(!c[0]->isRelatedTo(nullptr));
}

void tst_Character::relatedAcrossALargeWeb()
{
    const QList<Character *> web = addCharacterWeb(structure(), 40);
    Character *x = structure()->addCharacter(QStringLiteral("X"));
    Character *y = structure()->addCharacter(QStringLiteral("Y"));
    // X and Y form an island beside the web of 40 characters. Questions across the gap are the
    // expensive ones, since no match ends the search early.
    x->addRelationship(QStringLiteral("pair"), y);

    QVERIFY(web[0]->isRelatedTo(web[20]));
    QVERIFY(web[39]->isRelatedTo(web[0]));
    QVERIFY(!web[0]->isRelatedTo(x));
    QVERIFY(!y->isRelatedTo(web[7]));
    QVERIFY(x->isRelatedTo(y));
    QVERIFY(y->isRelatedTo(x));
}

void tst_Character::halfOfAnotherCharacterIsRefused()
{
    Character *anna = structure()->addCharacter(QStringLiteral("ANNA"));
    Character *bob = structure()->addCharacter(QStringLiteral("BOB"));
    Character *cleo = structure()->addCharacter(QStringLiteral("CLEO"));
    Relationship *ours = anna->addRelationship(QStringLiteral("friend"), bob);

    // The expected warning must be announced before the call that causes it, and each announcement
    // covers one message. A warning that fails to come fails the test, so both ways in have to
    // refuse: the method and the list property used by QML.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot be added")));
    cleo->addRelationship(ours);
    QQmlListProperty<Relationship> list = cleo->relationships();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot be added")));
    list.append(&list, ours);

    // The refusal leaves no trace: the half keeps its parent and owner, and the original pair is
    // intact on both sides.
    QCOMPARE(cleo->relationshipCount(), 0);
    QCOMPARE(ours->parent(), anna);
    QCOMPARE(ours->of(), anna);
    QCOMPARE(anna->relationshipCount(), 1);
    QCOMPARE(bob->relationshipCount(), 1);
}

void tst_Character::relationshipLookups()
{
    Character *anna = structure()->addCharacter(QStringLiteral("ANNA"));
    Character *bob = structure()->addCharacter(QStringLiteral("BOB"));
    structure()->addCharacter(QStringLiteral("CLEO"));
    Relationship *ours = anna->addRelationship(QStringLiteral("mentor"), bob);

    // This lookup goes by the partner's name, trimmed and without regard to letter case.
    // findRelationshipsWith() below goes by the name of the relationship and returns a list.
    QCOMPARE(anna->findRelationshipWith(QStringLiteral(" bob ")), ours);
    QVERIFY(anna->findRelationshipWith(QStringLiteral("anna")) == nullptr);
    QVERIFY(anna->hasRelationshipWith(QStringLiteral("Bob")));
    QVERIFY(!anna->hasRelationshipWith(QStringLiteral("Cleo")));
    QCOMPARE(anna->findRelationshipsWith(QStringLiteral("MENTOR")), QList<Relationship *> { ours });
    QVERIFY(anna->findRelationshipsWith(QStringLiteral("friend")).isEmpty());

    // The list of names follows the sheets with a delay, and unrelatedCharacterNames() is checked
    // only once it is complete.
    QTRY_COMPARE_WITH_TIMEOUT(
        structure()->characterNames(), QStringList({ "ANNA", "BOB", "CLEO" }), 30000);
    // Bob is left out because he is related, and Anna because she is the one asking.
    QCOMPARE(anna->unrelatedCharacterNames(), QStringList { QStringLiteral("CLEO") });
}

void tst_Character::renameInPlace_data()
{
    QTest::addColumn<bool>("nameInText");

    // A name no sheet has but the scenes use already is taken over in place.
    QTest::newRow("new name only in scene text") << true;
    QTest::newRow("new name unused") << false;
}

void tst_Character::renameInPlace()
{
    QFETCH(bool, nameInText);

    // Created before the scene is edited, so that the edits are recorded. The check that the stack
    // is not empty gives meaning to the later check that the rename emptied it.
    ActiveUndoStack stack;
    Scene *scene = sceneInDocument();
    scene->appendElement(QStringLiteral("ANNA"), SceneElement::Character);
    scene->appendElement(QStringLiteral("Hello."), SceneElement::Dialogue);
    scene->appendElement(QStringLiteral("Anna waves."), SceneElement::Action);
    if (nameInText)
        scene->appendElement(QStringLiteral("ANNA MARIA"), SceneElement::Character);
    QVERIFY(stack->count() > 0);

    Character *anna = structure()->addCharacter(QStringLiteral("ANNA"));
    anna->addTag(QStringLiteral("lead"));
    anna->setPriority(7);
    anna->setColor(QColor(Qt::red));
    anna->notes()->addTextNote()->setTitle(QStringLiteral("Anna's past"));
    // The name has to be in the list first, or its absence at the end of the test would prove
    // nothing.
    QTRY_VERIFY_WITH_TIMEOUT(structure()->characterNames().contains(QStringLiteral("ANNA")), 30000);

    QVERIFY(anna->rename(QStringLiteral("  anna maria ")));
    QCOMPARE(anna->name(), QStringLiteral("ANNA MARIA"));
    QVERIFY(anna->renameError().isEmpty());
    // The replacement follows the place it is made in: a character heading gets capitals, while
    // running text and note titles get "Anna Maria", even before an apostrophe.
    QCOMPARE(scene->elementAt(0)->text(), QStringLiteral("ANNA MARIA"));
    QCOMPARE(scene->elementAt(2)->text(), QStringLiteral("Anna Maria waves."));
    QCOMPARE(anna->notes()->noteAt(0)->title(), QStringLiteral("Anna Maria's past"));

    // The sheet itself stays with everything on it.
    QTest::qWait(150);
    QCOMPARE(structure()->characterCount(), 1);
    QCOMPARE(structure()->characterAt(0), anna);
    QCOMPARE(anna->tags(), QStringList { QStringLiteral("lead") });
    QCOMPARE(anna->priority(), 7);
    QCOMPARE(anna->color(), QColor(Qt::red));

    // Older scene commands would bring the old name back.
    QCOMPARE(stack->count(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(
        structure()->characterNames().contains(QStringLiteral("ANNA MARIA")), 30000);
    QVERIFY(!structure()->characterNames().contains(QStringLiteral("ANNA")));
}

void tst_Character::renameMergesIntoExistingSheet()
{
    Scene *scene = sceneInDocument();
    scene->appendElement(QStringLiteral("ANNA"), SceneElement::Character);
    Character *anna = structure()->addCharacter(QStringLiteral("ANNA"));
    Character *bella = structure()->addCharacter(QStringLiteral("BELLA"));
    Character *cleo = structure()->addCharacter(QStringLiteral("CLEO"));
    // Each of these has to survive the merge: the fields and the summary as new notes, the
    // existing note and the relationship as themselves on Bella's sheet.
    anna->setDesignation(QStringLiteral("Lead"));
    anna->setAliases({ QStringLiteral("Annie"), QStringLiteral("A.") });
    anna->setSummary(QStringLiteral("Grew up by the sea."));
    anna->notes()->addTextNote()->setTitle(QStringLiteral("Diary"));
    anna->addRelationship(QStringLiteral("sister"), cleo);
    QPointer<Character> guard(anna);

    QVERIFY(anna->rename(QStringLiteral("bella")));
    QCOMPARE(scene->elementAt(0)->text(), QStringLiteral("BELLA"));

    QStringList titles;
    for (int i = 0; i < bella->notes()->noteCount(); ++i)
        titles.append(bella->notes()->noteAt(i)->title());
    // The notes of the merged sheet come first, followed by the generated ones. Their titles name
    // the old sheet, so the origin of the text stays visible.
    QCOMPARE(
        titles, QStringList({ "Diary", "Meta data merged from ANNA", "Summary merged from ANNA" }));
    // One line for each field that has a value. The gender was not set and gets no line.
    QCOMPARE(bella->notes()->noteAt(1)->content().toString(),
        QStringLiteral("Type: Human\nDesignation: Lead\nAliases: Annie, A.\n"));
    QCOMPARE(
        bella->notes()->noteAt(2)->content().toString(), QStringLiteral("Grew up by the sea."));
    QVERIFY(bella->findRelationship(cleo) != nullptr);
    QCOMPARE(bella->findRelationship(cleo)->name(), QStringLiteral("Sister"));

    // The merged sheet leaves a little later.
    QCOMPARE(structure()->characterCount(), 3);
    QTRY_COMPARE_WITH_TIMEOUT(structure()->characterCount(), 2, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 30000);
    QCOMPARE(structure()->findCharacter(QStringLiteral("BELLA")), bella);
    // Cleo's half towards Anna goes with the merged sheet, so the count settles at 1 only after
    // that, with Bella as the partner.
    QTRY_COMPARE_WITH_TIMEOUT(cleo->relationshipCount(), 1, 30000);
    QCOMPARE(cleo->relationshipAt(0)->with(), bella);
}

void tst_Character::renameFailure()
{
    Character *anna = structure()->addCharacter(QStringLiteral("ANNA"));
    QSignalSpy error(anna, &Character::renameErrorChanged);
    // A blank name is refused before anything changes, and the reason stays readable in
    // renameError().
    QVERIFY(!anna->rename(QStringLiteral("  ")));
    QCOMPARE(anna->renameError(), QStringLiteral("Cannot rename empty character names."));
    QCOMPARE(anna->name(), QStringLiteral("ANNA"));
    anna->clearRenameError();
    anna->clearRenameError();
    QVERIFY(anna->renameError().isEmpty());
    // One signal for the error appearing and one for the first clearing. The second clearing finds
    // nothing to clear.
    QCOMPARE(error.count(), 2);

    QString message;
    QVERIFY(!structure()->renameCharacter(QStringLiteral("ghost"), QStringLiteral("x"), &message));
    QCOMPARE(message, QStringLiteral("Character name 'Ghost' doesn't exist."));
    message.clear();
    // Renaming to the same name succeeds as a change of nothing, even though no sheet called
    // "same" exists, so this comparison comes before the existence check.
    QVERIFY(structure()->renameCharacter(QStringLiteral("same"), QStringLiteral("same"), &message));
    QVERIFY(message.isEmpty());

    // Without a structure there is nothing to carry out the rename, so it fails and the name
    // stays.
    Character loose;
    loose.setName(QStringLiteral("LOOSE"));
    QVERIFY(!loose.rename(QStringLiteral("TIGHT")));
    QCOMPARE(loose.name(), QStringLiteral("LOOSE"));
}

void tst_Character::jsonHooks()
{
    Character *anna = structure()->addCharacter(QStringLiteral("ANNA"));
    Character *bob = structure()->addCharacter(QStringLiteral("BOB"));
    anna->setGender(QStringLiteral("Female"));
    anna->setAliases({ QStringLiteral(" Annie "), QString() });
    anna->setTags({ QStringLiteral("lead") });
    anna->setPriority(3);
    anna->addRelationship(QStringLiteral("friend"), bob);

    const QJsonObject json = QObjectSerializer::toJson(anna);
    // Derived values and back references are left out of the JSON.
    for (const char *key : { "structure", "relationshipsModel", "keyPhoto", "id" })
        QVERIFY2(!json.contains(QLatin1String(key)), key);
    QCOMPARE(json.value(QStringLiteral("photos")).toArray(), QJsonArray());
    // Aliases are trimmed, but unlike tags an empty entry is kept, so the list still has two
    // items.
    QCOMPARE(json.value(QStringLiteral("aliases")).toArray(), QJsonArray({ "Annie", "" }));
    const QJsonObject relationship
        = json.value(QStringLiteral("relationships")).toArray().at(0).toObject();
    // The partner is written by name, not as a nested object, as two halves that contained each
    // other would never end. The owner is left out because the relationship sits inside it.
    QCOMPARE(relationship.value(QStringLiteral("with")).toString(), QStringLiteral("BOB"));
    QCOMPARE(relationship.value(QStringLiteral("direction")).toString(), QStringLiteral("OfWith"));
    QCOMPARE(relationship.value(QStringLiteral("name")).toString(), QStringLiteral("Friend"));
    QVERIFY(!relationship.contains(QStringLiteral("of")));

    // Read back, the relationship waits for the structure to find its partner, and a save
    // in the meantime keeps the partner's name.
    Character copy;
    QJsonObject legacy = json;
    // Replaces the saved notes with an array of heading and content pairs, a form that loading has
    // to accept and turn into one note.
    legacy.insert(QStringLiteral("notes"),
        QJsonArray { QJsonObject { { QStringLiteral("heading"), QStringLiteral("Old") },
            { QStringLiteral("content"), QStringLiteral("Kept.") } } });
    QVERIFY(QObjectSerializer::fromJson(legacy, &copy));
    QCOMPARE(copy.name(), QStringLiteral("ANNA"));
    QCOMPARE(copy.gender(), QStringLiteral("Female"));
    QCOMPARE(copy.priority(), 3);
    QCOMPARE(copy.relationshipCount(), 1);
    QCOMPARE(copy.relationshipAt(0)->of(), &copy);
    QCOMPARE(copy.relationshipAt(0)->withName(), QStringLiteral("BOB"));
    QCOMPARE(copy.notes()->noteCount(), 1);
    const QJsonObject again = QObjectSerializer::toJson(&copy);
    QCOMPARE(again.value(QStringLiteral("relationships"))
                 .toArray()
                 .at(0)[QStringLiteral("with")]
                 .toString(),
        QStringLiteral("BOB"));
}

// Generates main() with an application object. The include after it is needed because the Q_OBJECT
// class is defined in this source file, not in a header.
QTEST_MAIN(tst_Character)
#include "tst_character.moc"
