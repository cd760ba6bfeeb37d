/*
 * Checks a notebook model against a live document: the tree it builds, its ids and roles, the
 * order and titles of its items, its reloads, its lookups and the bookmark list that hangs off it.
 * The tests share one document instance, which is emptied before each of them, so a test starts by
 * filling it through the screenplay or structure. A model is then attached with setDocument() and
 * read through indexes and roles, or watched with signal spies while the document changes. Changes
 * that the model picks up from the event loop are awaited with QTRY_COMPARE_WITH_TIMEOUT; the
 * others are compared straight away, which also pins down that they are synchronous.
 */
#include <QtTest>

#include "screenplaytesting.h"

#include "model/notebook/bookmarkednotes.h"
#include "model/notebook/notebookmodel.h"
#include "model/notebook/note.h"
#include "model/notebook/notes.h"
#include "model/screenplay/sceneheading.h"
#include "model/structure/character.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonObject>

using namespace ModelTesting;
using namespace ScreenplayTesting;

namespace {

// Gives null when the item carries no object, because value() on a variant that doesn't convert
// yields a null pointer. The tests rely on this to tell implied breaks from real ones.
QObject *objectAt(const QModelIndex &index)
{
    return index.data(NotebookModel::ObjectRole).value<QObject *>();
}

// The tree as text: an item is its text, "N" for a notes item other than
// the story notes, "Act" or "Episode" for a break's item, followed by its
// children in braces.
QString shape(const QAbstractItemModel *model, const QModelIndex &parent = QModelIndex())
{
    // Walks column 0 depth first, calling itself for an item with children, so a whole tree can be
    // compared as one string. For example, an implied act with one scene followed by a real act
    // with one scene reads "ACT 1{N} Act{N N}".
    QStringList parts;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        const auto *notes = qobject_cast<Notes *>(
            index.data(NotebookModel::ObjectRole).value<QObject *>());
        const int type = index.data(NotebookModel::TypeRole).toInt();
        QString text = index.data().toString();
        // Scene and break notes are reduced to "N" because their texts depend on headings and
        // numbering. A break item is renamed only if it holds an object: an implied act has the
        // same type but no object, so it keeps its own text, such as "ACT 1", and stays
        // distinguishable.
        if (notes && notes->ownerType() != Notes::StructureOwner)
            text = QStringLiteral("N");
        else if (type == NotebookModel::ActBreakType && objectAt(index))
            text = QStringLiteral("Act");
        else if (type == NotebookModel::EpisodeBreakType && objectAt(index))
            text = QStringLiteral("Episode");
        if (model->rowCount(index) > 0)
            text += QLatin1Char('{') + shape(model, index) + QLatin1Char('}');
        parts.append(text);
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

// Qt Test runs the private slots in the order of their declaration. It treats init() as set-up and
// a slot ending in _data as the source of rows for the test of the same name.
class tst_NotebookModel : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void emptyWithoutDocument();
    void treeShapes_data();
    void treeShapes();
    void fixedIdsAndRoles();
    void charactersByPriorityThenName();
    void sceneTitlesCarryTheirNumbers();
    void noteItemsFollowTheirNotes();
    void textChangesRepeatForItemData();
    void partialReloadsAreCoalescedAndAnnounced();
    void findersLocateItems();

    void bookmarksAreStoredAsTypeAndId();
    void bookmarksLeaveWithTheirObjects();
    void bookmarksAreFoundAfterALoad();
    void bookmarkedSceneNotesAreFoundUnmade();

private:
    static QueldaDocument *document() { return QueldaDocument::instance(); }
};

void tst_NotebookModel::init()
{
    // Runs before every test and before every row of treeShapes(), since the document outlives
    // them all. Bookmarks are cleared as well, so that counts such as "Bookmarks (0)" hold
    // whatever ran earlier.
    emptyDocument();
    document()->setBookmarkedNotes(QJsonArray());
}

void tst_NotebookModel::emptyWithoutDocument()
{
    NotebookModel model;
    // The tester listens to the model for as long as it lives and fails the test on an
    // inconsistent row count, parent or change signal. It is attached while the model is still
    // empty so that it also sees the load.
    QAbstractItemModelTester tester(&model);
    QCOMPARE(model.rowCount(), 0);
    // The bookmark list exists even before a document is set, so callers can hold on to it without
    // a null check.
    QVERIFY(model.bookmarkedNotes() != nullptr);
    QCOMPARE(model.roleNames().size(), 7);

    model.setDocument(document());
    QVERIFY(model.rowCount() > 0);
    model.resetDocument();
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(model.document() == nullptr);
}

void tst_NotebookModel::treeShapes_data()
{
    QTest::addColumn<QStringList>("tokens");
    QTest::addColumn<QString>("screenplay");

    QTest::newRow("no breaks") << QStringList { "S", "S" } << "Screenplay{N N}";
    // The first scene comes before any act, so it lands in an implied "ACT 1" with a single N. The
    // real act shows two: its own notes first, then those of its scene.
    QTest::newRow("scenes, act, scenes")
        << QStringList { "S", "A", "S" } << "Screenplay{ACT 1{N} Act{N N}}";
    QTest::newRow("act first") << QStringList { "A", "S" } << "Screenplay{Act{N N}}";
    QTest::newRow("episode first, then an episode")
        << QStringList { "E", "S", "E", "S" } << "Screenplay{Episode{N N} Episode{N N}}";
    QTest::newRow("scene before the first episode")
        << QStringList { "S", "E", "S" } << "Screenplay{EPISODE 1{N} Episode{N N}}";
    // Here the scene before the act calls for an implied first act, which also takes in the
    // episode's own notes: the two N under ACT 1 are the episode's and the scene's.
    QTest::newRow("acts inside an episode")
        << QStringList { "E", "S", "A", "S" } << "Screenplay{Episode{ACT 1{N N} Act{N N}}}";
    // The episode's own notes are no content of an implied first act.
    QTest::newRow("episode opening with an act")
        << QStringList { "E", "A", "S", "A", "S" } << "Screenplay{Episode{N Act{N N} Act{N N}}}";
    QTest::newRow("second episode opening with an act")
        << QStringList { "E", "S", "E", "A", "S" }
        << "Screenplay{Episode{N N} Episode{N Act{N N}}}";
    QTest::newRow("interval ignored") << QStringList { "S", "I", "S" } << "Screenplay{N N}";
}

void tst_NotebookModel::treeShapes()
{
    QFETCH(QStringList, tokens);
    QFETCH(QString, screenplay);

    // The screenplay is complete and its pending events are handled before the model gets the
    // document, so the tree compared below comes from one full load and not from a later partial
    // reload.
    build(documentScreenplay(), tokens);
    sceneInDocument(); // a card that is not in the screenplay
    processEvents(); // break titles and scene numbers
    NotebookModel model;
    QAbstractItemModelTester tester(&model);
    model.setDocument(document());

    // The card outside the screenplay is what brings up "Unused Scenes", placed between Screenplay
    // and Characters. Without such a scene the item is absent and Characters moves up a row.
    QCOMPARE(shape(&model),
        QStringLiteral("Bookmarks (0) Story Notes ") + screenplay
            + QStringLiteral(" Unused Scenes{N} Characters"));
}

void tst_NotebookModel::fixedIdsAndRoles()
{
    build(documentScreenplay(), { "S", "A", "S" });
    NotebookModel model;
    model.setDocument(document());

    // Ids are not row numbers: Screenplay in row 2 has id 3 and Characters in row 3 has id 4.
    // Items below the top level get ids from 1000 up, which keeps them clear of the fixed ones.
    const QList<int> ids { 0, 1, 3, 4 };
    for (int row = 0; row < ids.size(); ++row)
        QCOMPARE(model.index(row, 0).data(NotebookModel::IdRole).toInt(), ids.at(row));
    const int firstFree = model.index(0, 0, model.index(2, 0)).data(NotebookModel::IdRole).toInt();
    QVERIFY(firstFree >= 1000);

    // The implicit act holds no object; the real act's first child is its notes.
    const QModelIndex screenplay = model.index(2, 0);
    const QModelIndex implicitAct = model.index(0, 0, screenplay);
    QCOMPARE(implicitAct.data(NotebookModel::TypeRole).toInt(), int(NotebookModel::ActBreakType));
    QVERIFY(objectAt(implicitAct) == nullptr);
    const QModelIndex act = model.index(1, 0, screenplay);
    // With the tokens S, A, S the act break is element 1 of the screenplay.
    QCOMPARE(objectAt(act), documentScreenplay()->elementAt(1));
    QCOMPARE(objectAt(model.index(0, 0, act)), documentScreenplay()->elementAt(1)->notes());

    const QVariantMap bookmarks = model.modelIndexData(model.index(0, 0)).toMap();
    QCOMPARE(bookmarks.value("notebookItemCategory").toInt(), 0);
    QVERIFY(!bookmarks.value("notebookItemObject").value<QObject *>());
    QCOMPARE(bookmarks.value("notebookItemId").toInt(), 0);
    QCOMPARE(bookmarks.value("notebookModelIndex").toModelIndex(), model.index(0, 0));
    // An item without data leaves the key out of the map altogether instead of storing an empty
    // value.
    QVERIFY(!bookmarks.contains("notebookItemData"));
    QCOMPARE(model.index(0, 0).data(NotebookModel::ModelIndexRole).toModelIndex(), model.index(0, 0));
}

void tst_NotebookModel::charactersByPriorityThenName()
{
    Structure *structure = document()->structure();
    // Added out of alphabetical order, so the expected list can't come from insertion order. The
    // higher priority puts ZED first although it sorts last by name; ANNA and BOB have equal
    // priority and fall back to the alphabet. The names come out in upper case.
    structure->addCharacter(QStringLiteral("bob"));
    structure->addCharacter(QStringLiteral("anna"));
    structure->addCharacter(QStringLiteral("zed"))->setPriority(3);
    NotebookModel model;
    model.setDocument(document());

    const QModelIndex characters = model.findModelIndexForCategory(NotebookModel::CharactersCategory);
    QCOMPARE(characters.data().toString(), QStringLiteral("Characters"));
    QStringList names;
    for (int row = 0; row < model.rowCount(characters); ++row)
        names.append(model.index(row, 0, characters).data().toString());
    QCOMPARE(names, QStringList({ "ZED", "ANNA", "BOB" }));
}

void tst_NotebookModel::sceneTitlesCarryTheirNumbers()
{
    build(documentScreenplay(), { "S-", "S" });
    Scene *twice = documentScreenplay()->elementAt(1)->scene();
    // The same scene now stands at two places, giving three elements but only two scenes. The
    // numbers are evaluated explicitly before the model loads, because the titles are built from
    // them.
    documentScreenplay()->addScene(twice);
    twice->structureElement()->setTitle(QStringLiteral("The chase"));
    documentScreenplay()->evaluateSceneNumbers();
    NotebookModel model;
    model.setDocument(document());

    const QModelIndex screenplay = model.findModelIndexForCategory(NotebookModel::ScreenplayCategory);
    QCOMPARE(model.rowCount(screenplay), 3);
    QCOMPARE(model.index(0, 0, screenplay).data().toString(), QStringLiteral("NO SCENE HEADING"));
    const QString both = model.index(1, 0, screenplay).data().toString();
    // The title lists both numbers in brackets, separated by a comma. Both rows show the same text
    // and point to the same notes object, so an object doesn't identify a single row.
    QVERIFY2(both.startsWith('[') && both.endsWith("]: The chase") && both.contains(','),
        qPrintable(both));
    QCOMPARE(model.index(2, 0, screenplay).data().toString(), both);
    QCOMPARE(objectAt(model.index(1, 0, screenplay)), objectAt(model.index(2, 0, screenplay)));
}

void tst_NotebookModel::noteItemsFollowTheirNotes()
{
    Notes *story = document()->structure()->notes();
    story->addTextNote()->setTitle(QStringLiteral("First"));
    NotebookModel model;
    QAbstractItemModelTester tester(&model);
    model.setDocument(document());
    // This plain index is reused after notes are added and removed, which works because the story
    // notes item stays in row 1 while only its children change.
    const QModelIndex storyIndex = model.index(1, 0);
    QCOMPARE(storyIndex.data().toString(), QStringLiteral("Story Notes"));
    QCOMPARE(model.rowCount(storyIndex), 1);

    Note *added = story->addTextNote();
    // Adding and removing notes reaches the model through the event loop, hence the wait. A new
    // title, by contrast, is expected in the item at once.
    QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(storyIndex), 2, 30000);
    QCOMPARE(model.index(1, 0, storyIndex).data().toString(), QStringLiteral("New Note"));
    added->setTitle(QStringLiteral("Second"));
    QCOMPARE(model.index(1, 0, storyIndex).data().toString(), QStringLiteral("Second"));

    ActiveUndoStack stack;
    story->removeNote(story->noteAt(0));
    QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(storyIndex), 1, 30000);
    QCOMPARE(objectAt(model.index(0, 0, storyIndex)), added);
}

void tst_NotebookModel::textChangesRepeatForItemData()
{
    Note *note = document()->structure()->notes()->addTextNote();
    NotebookModel model;
    model.setDocument(document());
    // The spy is attached after the load, so it counts only what the rename causes.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    note->setTitle(QStringLiteral("Renamed"));
    // The repeat is emitted from within the first emission, so it may be seen first.
    QCOMPARE(changed.count(), 2);
    // Argument 2 of dataChanged is the list of roles. One emission must name DataRole alone and
    // the other some roles without it; the conditional picks whichever is not the repeat, so
    // either order passes.
    const QList<int> first = changed.at(0).at(2).value<QList<int>>();
    const QList<int> second = changed.at(1).at(2).value<QList<int>>();
    const QList<int> repeat { NotebookModel::DataRole };
    QVERIFY(first == repeat || second == repeat);
    QVERIFY(!(first == repeat ? second : first).isEmpty());
    QVERIFY(!(first == repeat ? second : first).contains(NotebookModel::DataRole));
    QCOMPARE(changed.at(1).at(0).toModelIndex(), changed.at(0).at(0).toModelIndex());
}

void tst_NotebookModel::partialReloadsAreCoalescedAndAnnounced()
{
    NotebookModel model;
    QAbstractItemModelTester tester(&model);
    // The spies are in place before setDocument(), otherwise the zero count after the full load
    // would prove nothing.
    QSignalSpy aboutScenes(&model, &NotebookModel::aboutToReloadScenes);
    QSignalSpy justScenes(&model, &NotebookModel::justReloadedScenes);
    QSignalSpy justCharacters(&model, &NotebookModel::justReloadedCharacters);
    QSignalSpy refreshed(&model, &NotebookModel::justRefreshed);
    model.setDocument(document());
    QCOMPARE(aboutScenes.count(), 0); // a full reload announces no part

    build(documentScreenplay(), { "S", "S", "A", "S" });
    // Four elements were added, yet a single reload is announced, because the changes are gathered
    // until the event loop runs.
    QTRY_COMPARE_WITH_TIMEOUT(justScenes.count(), 1, 30000);
    QCOMPARE(aboutScenes.count(), 1);
    QCOMPARE(shape(&model), QStringLiteral("Bookmarks (0) Story Notes Screenplay{ACT 1{N N} Act{N N}} Characters"));

    document()->structure()->addCharacter(QStringLiteral("anna"));
    QTRY_COMPARE_WITH_TIMEOUT(justCharacters.count(), 1, 30000);
    QCOMPARE(model.index(model.rowCount() - 1, 0).data().toString(), QStringLiteral("Characters"));
    QCOMPARE(model.rowCount(model.index(model.rowCount() - 1, 0)), 1);

    model.refresh();
    QCOMPARE(refreshed.count(), 1);

    document()->reset();
    // The 26 characters are exactly "Bookmarks (0) Story Notes " with its trailing space. No wait
    // is needed: after a reset the model has reloaded by the time reset() returns.
    QCOMPARE(shape(&model).left(26), QStringLiteral("Bookmarks (0) Story Notes "));
}

void tst_NotebookModel::findersLocateItems()
{
    build(documentScreenplay(), { "S" });
    NotebookModel model;
    model.setDocument(document());
    Notes *notes = documentScreenplay()->elementAt(0)->scene()->notes();

    const QModelIndex found = model.findModelIndexFor(notes);
    QVERIFY(found.isValid());
    QCOMPARE(objectAt(found), notes);
    // A search for null must not hit an item that merely holds no object, as the Bookmarks item
    // does.
    QVERIFY(!model.findModelIndexFor(nullptr).isValid());
    QCOMPARE(model.findModelIndexForTopLevelItem(QStringLiteral("Story Notes")).row(), 1);
    // Top-level names are matched with regard to case.
    QVERIFY(!model.findModelIndexForTopLevelItem(QStringLiteral("story notes")).isValid());
    QCOMPARE(model.findModelIndexForCategory(NotebookModel::BookmarksCategory).row(), 0);
    QVERIFY(!model.findModelIndexForCategory(NotebookModel::OtherCategory).isValid());
}

void tst_NotebookModel::bookmarksAreStoredAsTypeAndId()
{
    NotebookModel model;
    model.setDocument(document());
    BookmarkedNotes *bookmarks = model.bookmarkedNotes();
    QAbstractItemModelTester tester(bookmarks);
    Note *note = document()->structure()->notes()->addTextNote();
    Character *anna = document()->structure()->addCharacter(QStringLiteral("anna"));

    QVERIFY(!bookmarks->addToBookmark(nullptr));
    // Null and objects of an unsupported kind, here the document itself, are refused with false.
    QVERIFY(!bookmarks->addToBookmark(document()));
    QVERIFY(bookmarks->addToBookmark(note));
    // Adding a note twice succeeds but creates no duplicate: with the note added twice and the
    // character once, the list has two rows.
    QVERIFY(bookmarks->addToBookmark(note));
    QVERIFY(bookmarks->toggleBookmark(anna));
    QCOMPARE(bookmarks->rowCount(), 2);
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("Bookmarks (2)"));

    const QJsonArray stored = document()->bookmarkedNotes();
    QCOMPARE(stored.size(), 2);
    QCOMPARE(stored.at(0).toObject(),
        QJsonObject({ { "type", "Note" }, { "id", note->id() } }));
    // A character is stored under its upper-case name, whereas a note is stored under its own id.
    // Entries keep the order in which they were added, and the document's array is already up to
    // date when the call returns.
    QCOMPARE(stored.at(1).toObject(), QJsonObject({ { "type", "Character" }, { "id", "ANNA" } }));

    QSignalSpy changed(bookmarks, &QAbstractItemModel::dataChanged);
    note->setTitle(QStringLiteral("Plot"));
    // At least one, not exactly one, because a single title change may be announced more than
    // once.
    QVERIFY(changed.count() >= 1);
    QCOMPARE(bookmarks->index(0).data(BookmarkedNotes::NoteTitleRole).toString(),
        QStringLiteral("Plot"));
    QCOMPARE(bookmarks->roleNames().value(BookmarkedNotes::NoteObjectRole), QByteArray("noteObject"));

    // toggleBookmark() returns true for taking a bookmark away just as for adding one, so the
    // result reports success and not the new state. Removing what is no longer bookmarked returns
    // false.
    QVERIFY(bookmarks->toggleBookmark(anna));
    QCOMPARE(document()->bookmarkedNotes().size(), 1);
    QVERIFY(!bookmarks->removeFromBookmark(anna));
}

void tst_NotebookModel::bookmarksLeaveWithTheirObjects()
{
    NotebookModel model;
    model.setDocument(document());
    BookmarkedNotes *bookmarks = model.bookmarkedNotes();
    Notes *story = document()->structure()->notes();
    Note *note = story->addTextNote();
    bookmarks->addToBookmark(note);
    // A whole notes collection can be bookmarked beside a single note; it is stored with the type
    // "Notes" instead of "Note".
    bookmarks->addToBookmark(story);
    QCOMPARE(bookmarks->rowCount(), 2);

    ActiveUndoStack stack;
    story->removeNote(note);
    // The bookmark goes once the removal has been processed by the event loop, and the document's
    // stored array shrinks with it, so no entry for the removed note stays behind.
    QTRY_COMPARE_WITH_TIMEOUT(bookmarks->rowCount(), 1, 30000);
    QCOMPARE(document()->bookmarkedNotes().size(), 1);
    QCOMPARE(document()->bookmarkedNotes().at(0).toObject().value("type").toString(),
        QStringLiteral("Notes"));
}

void tst_NotebookModel::bookmarksAreFoundAfterALoad()
{
    Note *note = document()->structure()->notes()->addTextNote();
    Character *anna = document()->structure()->addCharacter(QStringLiteral("anna"));
    NotebookModel model;
    model.setDocument(document());

    // As a loaded document sets it: one unknown type, one unknown id.
    QJsonArray array;
    // The two entries that can't be resolved stand between two good ones, so the character at the
    // end is found only if a failed lookup skips its entry and goes on. Four entries thus give two
    // rows.
    array.append(QJsonObject({ { "type", "Note" }, { "id", note->id() } }));
    array.append(QJsonObject({ { "type", "Scene" }, { "id", "x" } }));
    array.append(QJsonObject({ { "type", "Note" }, { "id", "{missing}" } }));
    array.append(QJsonObject({ { "type", "Character" }, { "id", "ANNA" } }));
    document()->setBookmarkedNotes(array);

    BookmarkedNotes *bookmarks = model.bookmarkedNotes();
    QCOMPARE(bookmarks->rowCount(), 2);
    QVERIFY(bookmarks->isBookmarked(note));
    QVERIFY(bookmarks->isBookmarked(anna));
}

void tst_NotebookModel::bookmarkedSceneNotesAreFoundUnmade()
{
    // A loaded scene makes its empty notes only when asked for them, but keeps their id.
    Scene *scene = sceneInDocument();
    const QJsonObject json { { "notes", QJsonObject { { "id", "{scene notes}" } } } };
    QVERIFY(QObjectSerializer::fromJson(json, scene));
    // existingNotes() only looks, while notes() would create them. Calling notes() up to this
    // point would defeat the test.
    QCOMPARE(scene->existingNotes(), nullptr);

    NotebookModel model;
    model.setDocument(document());
    document()->setBookmarkedNotes(
        QJsonArray { QJsonObject { { "type", "Notes" }, { "id", "{scene notes}" } } });
    BookmarkedNotes *bookmarks = model.bookmarkedNotes();
    QCOMPARE(bookmarks->rowCount(), 1);
    // Resolving the bookmark made the notes, under the id kept from the JSON. This has to be
    // checked before scene->notes() is called below, as that call would create them itself.
    QVERIFY(scene->existingNotes() != nullptr);
    QVERIFY(bookmarks->isBookmarked(scene->notes()));
    QCOMPARE(scene->notes()->id(), QStringLiteral("{scene notes}"));
}

// The .moc file has to be included at the end because the Q_OBJECT class is declared in this
// source file and not in a header.
QTEST_MAIN(tst_NotebookModel)
#include "tst_notebookmodel.moc"
