/*
 * Checks that CharacterNamesModel presents the names of a Structure as rows, narrows them by tags
 * and keeps a selection of names on top. Most tests take a filled structure from makeStructure(),
 * attach it to a fresh model and compare the rows with string lists. The filter decides which rows
 * exist, and the selection methods act on those rows, so the order of filtering and selecting
 * matters. A QAbstractItemModelTester is attached before the structure in several tests, so it
 * also watches the rows being filled.
 */
#include <QtTest>

#include "modeltesting.h"

#include "model/structure/character.h"
#include "model/structure/characternamesmodel.h"

#include <QAbstractItemModelTester>

using namespace ModelTesting;

class tst_CharacterNamesModel : public QObject
{
    Q_OBJECT

private slots:
    void withoutStructureEverythingIsEmpty();
    void namesFollowTheStructureInItsOrder();
    void tagFilterNarrowsTheRows();
    void tagsAreStoredWithoutBlanks();
    void selectionTakesOnlyCurrentRows();
    void unselectAllKeepsHiddenSelections();
    void destroyedStructureEmptiesTheModel();

private:
    // ANNA (priority 5, tag "Lead"), BOB (tag "Villain"), CARL (tags "lead", "Kid").
    static std::unique_ptr<Structure> makeStructure();
    static QStringList rows(const CharacterNamesModel &model) { return model.stringList(); }
};

// Adds the characters in the order Carl, Bob, Anna, so rows that read ANNA, BOB, CARL cannot
// simply repeat the order of insertion.
std::unique_ptr<Structure> tst_CharacterNamesModel::makeStructure()
{
    auto structure = std::make_unique<Structure>();
    structure->addCharacter(QStringLiteral("Carl"))->setTags({ "lead", "Kid" });
    structure->addCharacter(QStringLiteral("Bob"))->setTags({ "Villain" });
    Character *anna = structure->addCharacter(QStringLiteral("Anna"));
    anna->setTags({ "Lead" });
    anna->setPriority(5);
    const Structure *ready = structure.get();
    // The structure's names follow its characters with a delay. A timeout only warns, since
    // QVERIFY returns without a value and cannot be used in a function that returns one.
    if (!QTest::qWaitFor([ready] { return ready->characterNames().size() == 3; }, 10000))
        qWarning("the structure's names did not follow its characters");
    return structure;
}

void tst_CharacterNamesModel::withoutStructureEverythingIsEmpty()
{
    CharacterNamesModel model;
    QAbstractItemModelTester tester(&model);
    QCOMPARE(model.count(), 0);
    QVERIFY(model.availableTags().isEmpty());
    QVERIFY(model.allNames().isEmpty());
    QVERIFY(model.findCharacter(QStringLiteral("ANNA")) == nullptr);
    // With no rows there is nothing to select, so the call has no effect.
    model.addToSelection(QStringLiteral("ANNA"));
    QVERIFY(model.selectedCharacters().isEmpty());
    // QML gives this name to the entries of plain string lists, so a delegate can read either kind
    // of model in the same way.
    QCOMPARE(model.roleNames().value(Qt::DisplayRole), QByteArray("modelData"));
}

void tst_CharacterNamesModel::namesFollowTheStructureInItsOrder()
{
    auto structure = makeStructure();
    CharacterNamesModel model;
    QAbstractItemModelTester tester(&model);
    QSignalSpy count(&model, &CharacterNamesModel::countChanged);
    QSignalSpy allNames(&model, &CharacterNamesModel::allNamesChanged);
    model.setStructure(structure.get());

    QCOMPARE(rows(model), QStringList({ "ANNA", "BOB", "CARL" }));
    QCOMPARE(model.count(), 3);
    QVERIFY(count.count() >= 1);
    QCOMPARE(model.allNames(), structure->allCharacterNames());
    QCOMPARE(model.findCharacter(QStringLiteral(" bob ")), structure->findCharacter("BOB"));

    // Drops the signals caused by attaching the structure, so the later count belongs to Dora.
    allNames.clear();
    structure->addCharacter(QStringLiteral("Dora"));
    QTRY_COMPARE_WITH_TIMEOUT(rows(model), QStringList({ "ANNA", "BOB", "CARL", "DORA" }), 30000);
    QVERIFY(allNames.count() >= 1);
}

void tst_CharacterNamesModel::tagFilterNarrowsTheRows()
{
    auto structure = makeStructure();
    CharacterNamesModel model;
    QAbstractItemModelTester tester(&model);
    model.setStructure(structure.get());

    // The filter tag is stored trimmed and matches the characters' tags without regard to letter
    // case.
    model.addTag(QStringLiteral(" villain "));
    QCOMPARE(model.tags(), QStringList { "villain" });
    QCOMPARE(rows(model), QStringList { "BOB" });

    model.toggleTag(QStringLiteral("villain"));
    model.addTag(QStringLiteral("LEAD"));
    QCOMPARE(rows(model), QStringList({ "ANNA", "CARL" }));
    QVERIFY(model.hasTag(QStringLiteral("lead")));

    // A character needs only one of the filter tags. Anna stays although she has no "Kid", and
    // Carl matches both tags but gets one row.
    model.addTag(QStringLiteral("kid"));
    QCOMPARE(rows(model), QStringList({ "ANNA", "CARL" })); // each name once

    QSignalSpy tags(&model, &CharacterNamesModel::tagsChanged);
    model.clearTags();
    model.clearTags();
    // The second clearing finds no tags and stays silent.
    QCOMPARE(tags.count(), 1);
    QCOMPARE(rows(model), QStringList({ "ANNA", "BOB", "CARL" }));
}

void tst_CharacterNamesModel::tagsAreStoredWithoutBlanks()
{
    CharacterNamesModel model;
    model.setTags({ " a ", "", "  ", "b", "b" });
    // Blank entries go and the rest are trimmed, but repeated tags are kept, so five strings leave
    // three.
    QCOMPARE(model.tags(), QStringList({ "a", "b", "b" }));
    model.addTag(QStringLiteral("   "));
    QCOMPARE(model.tags().size(), 3);
    QVERIFY(!model.hasTag(QStringLiteral(" ")));

    model.setSelectedCharacters({ " X ", "" });
    QCOMPARE(model.selectedCharacters(), QStringList { "X" });
}

void tst_CharacterNamesModel::selectionTakesOnlyCurrentRows()
{
    auto structure = makeStructure();
    CharacterNamesModel model;
    model.setStructure(structure.get());
    QSignalSpy selected(&model, &CharacterNamesModel::selectedCharactersChanged);

    model.addToSelection(QStringLiteral("NOBODY"));
    QVERIFY(model.selectedCharacters().isEmpty());
    QCOMPARE(selected.count(), 0);

    // The name is stored trimmed but as typed. "ANNA" then counts as the same name, so neither a
    // second entry nor a new spelling appears.
    model.addToSelection(QStringLiteral(" anna "));
    model.addToSelection(QStringLiteral("ANNA"));
    QCOMPARE(model.selectedCharacters(), QStringList { "anna" });
    QVERIFY(model.isInSelection(QStringLiteral("Anna")));

    // BOB was not selected and is added; "anna" was and is removed.
    model.toggleSelection(QStringLiteral("BOB"));
    model.toggleSelection(QStringLiteral("anna"));
    QCOMPARE(model.selectedCharacters(), QStringList { "BOB" });
    model.clearSelection();
    QVERIFY(model.selectedCharacters().isEmpty());
}

void tst_CharacterNamesModel::unselectAllKeepsHiddenSelections()
{
    auto structure = makeStructure();
    CharacterNamesModel model;
    model.setStructure(structure.get());
    model.selectAll();
    QCOMPARE(model.selectedCharacters(), QStringList({ "ANNA", "BOB", "CARL" }));

    model.addTag(QStringLiteral("Villain"));
    // Only BOB is a row under this filter, so only BOB is unselected. ANNA and CARL are hidden and
    // stay selected.
    model.unselectAll();
    QCOMPARE(model.selectedCharacters(), QStringList({ "ANNA", "CARL" }));
}

void tst_CharacterNamesModel::destroyedStructureEmptiesTheModel()
{
    auto structure = makeStructure();
    CharacterNamesModel model;
    QAbstractItemModelTester tester(&model);
    model.setStructure(structure.get());
    QSignalSpy changed(&model, &CharacterNamesModel::structureChanged);
    // Destroys the structure while the model still refers to it. The model has to notice by
    // itself, drop the pointer and its rows, and report the change once.
    structure.reset();

    QCOMPARE(changed.count(), 1);
    QVERIFY(model.structure() == nullptr);
    QCOMPARE(model.count(), 0);
    QVERIFY(model.allNames().isEmpty());
    QVERIFY(model.findCharacter(QStringLiteral("ANNA")) == nullptr);
}

QTEST_MAIN(tst_CharacterNamesModel)
#include "tst_characternamesmodel.moc"
