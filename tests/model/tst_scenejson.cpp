/*
 * Checks that scenes survive being written to JSON and read back, alone or within a structure, and
 * that binary snapshots restore a scene in place. fill() builds one scene with a bit of
 * everything, and the round trips write it, load it into a new object and write that again to
 * compare. Two kinds of content come back in a delayed way: mute characters return in a later turn
 * of the event loop, and notes and attachments are made when they are asked for or have content.
 * Other tests cover the older layout of saved notes and titles.
 */
#include <QtTest>

#include "modeltesting.h"

#include "model/notebook/attachments.h"
#include "model/notebook/notes.h"
#include "model/screenplay/scenedualdialogue.h"
#include "model/screenplay/sceneheading.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTextCharFormat>

using namespace ModelTesting;

namespace {

// A scene with a heading and a paragraph of every type, formats, an aligned
// action line, a mute character, a dual dialogue, tags, groups and a note.
void fill(Scene &scene)
{
    scene.heading()->parseFrom(QStringLiteral("INT. KITCHEN - NIGHT"));
    scene.setSynopsis(QStringLiteral("Breakfast at midnight"));
    scene.setColor(QColor(QStringLiteral("#ffd700")));
    scene.setComments(QStringLiteral("Keep it short."));
    scene.setType(Scene::Montage);
    scene.setTags({ QStringLiteral("night"), QStringLiteral("food") });
    scene.addToGroup(QStringLiteral("Act 1"));
    scene.setIndexCardFieldValues({ QStringLiteral("value") });
    scene.setCharacterRelationshipGraph(QJsonObject { { "nodes", QJsonArray() } });

    SceneElement *action = scene.appendElement(QStringLiteral("The fridge hums."));
    action->setAlignment(Qt::AlignHCenter);
    // The range covers characters 4 to 9 of "The fridge hums.", the word "fridge". It is saved as
    // bold with a red foreground.
    QTextLayout::FormatRange bold;
    bold.start = 4;
    bold.length = 6;
    bold.format.setFontWeight(700);
    bold.format.setForeground(QColor(Qt::red));
    action->setTextFormats({ bold });

    scene.appendElement(QStringLiteral("JOHN"), SceneElement::Character);
    scene.appendElement(QStringLiteral("whispering"), SceneElement::Parenthetical);
    scene.appendElement(QStringLiteral("Any eggs?"), SceneElement::Dialogue);
    scene.appendElement(QStringLiteral("MARY"), SceneElement::Character);
    scene.appendElement(QStringLiteral("None."), SceneElement::Dialogue);
    scene.appendElement(QStringLiteral("CLOSE ON THE EGG BOX"), SceneElement::Shot);
    scene.appendElement(QStringLiteral("CUT TO:"), SceneElement::Transition);
    scene.appendElement(QStringLiteral("LATER"), SceneElement::Heading);
    scene.addMuteCharacter(QStringLiteral("Cat"));
    // Given JOHN's cue, the scene pairs his speech with the one that follows, so MARY at index 4
    // becomes the right side. Both speeches have to be in place before this call.
    QVERIFY(scene.createDualDialogue(scene.elementAt(1)) != nullptr);

    Note *note = scene.notes()->addTextNote();
    note->setTitle(QStringLiteral("Idea"));
    note->setContent(QStringLiteral("John hides the eggs."));
}

} // namespace

// Qt Test runs the private slots in the order declared and feeds them from the matching _data
// slots. The .moc include at the end is needed because the class is declared in a .cpp file.
class tst_SceneJson : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void roundTrip();
    void storedMembers();
    void muteCharactersComeBackAfterLoading();
    void savedRightAfterLoadingKeepsMuteCharacters();
    void legacyTitleAndNotes();
    void loadedParagraphsAreNotReplaced();
    void structureRoundTrip();
    void snapshotRoundTrip();
    void unaskedListsSaveAsEmptyOnes_data();
    void unaskedListsSaveAsEmptyOnes();
    void emptyListsStayUnmadeWhenLoaded();
    void listsWithContentAreMadeWhenLoaded_data();
    void listsWithContentAreMadeWhenLoaded();
};

// Each test and data row starts with an empty document, since some of them add scenes to the
// shared one.
void tst_SceneJson::init()
{
    emptyDocument();
}

void tst_SceneJson::roundTrip()
{
    Scene scene;
    fill(scene);
    // Lets the work queued by filling the scene run, so that the JSON shows its settled state and
    // the comparison at the end is not off by something still pending.
    processEvents();
    const QJsonObject json = QObjectSerializer::toJson(&scene);

    Scene copy;
    QAbstractItemModelTester tester(&copy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy count(&copy, &Scene::elementCountChanged);
    QVERIFY(QObjectSerializer::fromJson(json, &copy));
    // The nine paragraphs arrive in one go, with one signal for the lot. Undo, if switched off for
    // loading, has to be on again afterwards.
    QCOMPARE(count.count(), 1);
    QVERIFY(copy.isUndoRedoEnabled());
    // The mute character is back a little later than the paragraphs. Waiting for the names here
    // also makes the checks of CAT and of the rewritten JSON below meaningful.
    QTRY_COMPARE_WITH_TIMEOUT(copy.characterNames(), scene.characterNames(), 30000);

    QCOMPARE(copy.id(), scene.id());
    QCOMPARE(copy.elementCount(), scene.elementCount());
    for (int i = 0; i < scene.elementCount(); ++i) {
        SceneElement *a = scene.elementAt(i);
        SceneElement *b = copy.elementAt(i);
        QCOMPARE(b->scene(), &copy);
        QCOMPARE(b->id(), a->id());
        QCOMPARE(b->type(), a->type());
        QCOMPARE(b->text(), a->text());
        QCOMPARE(b->alignment(), a->alignment());
        QCOMPARE(SceneElement::textFormatsToJson(b->textFormats()),
            SceneElement::textFormatsToJson(a->textFormats()));
    }
    QCOMPARE(copy.heading()->text(), QStringLiteral("INT. KITCHEN - NIGHT"));
    QCOMPARE(copy.dualDialogues().size(), 1);
    // The dual dialogue has to point at the paragraphs of the copy, not at those of the scene it
    // was saved from.
    QCOMPARE(copy.dualDialogues().first()->leftCharacter(), copy.elementAt(1));
    QCOMPARE(copy.dualDialogues().first()->rightCharacter(), copy.elementAt(4));
    QCOMPARE(copy.notes()->noteCount(), 1);
    QVERIFY(copy.isCharacterMute(QStringLiteral("CAT")));

    // Written again, the copy gives the same JSON.
    QCOMPARE(QObjectSerializer::toJson(&copy), json);
}

// Pins down which members are part of the saved format. A key missing from the first list would
// lose data on saving; one from the second would store what belongs to the scene's place in the
// document or to the running session.
void tst_SceneJson::storedMembers()
{
    Scene scene;
    fill(scene);
    processEvents();
    const QJsonObject json = QObjectSerializer::toJson(&scene);

    for (const char *key : { "id", "synopsis", "color", "enabled", "type", "comments", "heading",
             "groups", "tags", "elements", "notes", "indexCardFieldValues",
             "characterRelationshipGraph", "#invisibleCharacters", "#dualDialogues" })
        QVERIFY2(json.contains(QLatin1String(key)), key);
    for (const char *key : { "structureElement", "title", "undoRedoEnabled", "cursorPosition",
             "act", "actIndex", "screenplayElementIndexList", "dualDialogues", "wordCount" })
        QVERIFY2(!json.contains(QLatin1String(key)), key);

    QCOMPARE(json.value("type").toString(), QStringLiteral("Montage"));
    const QJsonObject heading = json.value("heading").toObject();
    // QJsonObject returns its keys sorted, so this order says nothing about the order of writing.
    // The joined text is not stored, just its parts.
    QCOMPARE(heading.keys(), QStringList({ "enabled", "location", "locationType", "moment" }));
    // "Cat" was added, and the name is stored in upper case. A dual dialogue is stored as the id
    // of its first cue alone; the second follows from the order of the paragraphs.
    QCOMPARE(json.value("#invisibleCharacters").toArray(), QJsonArray { "CAT" });
    QCOMPARE(json.value("#dualDialogues").toArray(), QJsonArray { scene.elementAt(1)->id() });

    const QJsonArray elements = json.value("elements").toArray();
    QCOMPARE(elements.size(), 9);
    const QJsonObject action = elements.first().toObject();
    QCOMPARE(action.value("alignment").toString(), QStringLiteral("AlignHCenter"));
    // The parentheses around the braces keep their comma from splitting the arguments of the
    // macro.
    QCOMPARE(action.value("#textFormats").toArray().first().toObject().value("attribs").toObject(),
        (QJsonObject { { "bold", true }, { "foreground", "#ff0000" } }));
    // A paragraph without formats leaves the member out instead of writing an empty array.
    QVERIFY(!elements.at(1).toObject().contains("#textFormats"));
}

// A name in the mute list is dropped if the scene has a cue for it. ANNA has none and returns as
// mute in a later turn; JOHN has one, so his presence stays at 1.
void tst_SceneJson::muteCharactersComeBackAfterLoading()
{
    const QJsonObject json { { "#invisibleCharacters", QJsonArray { "ANNA", "JOHN" } },
        { "elements",
            QJsonArray { QJsonObject { { "type", "Character" }, { "text", "JOHN" } } } } };
    Scene scene;
    QVERIFY(QObjectSerializer::fromJson(json, &scene));
    QVERIFY(!scene.hasCharacter(QStringLiteral("ANNA")));
    QTRY_VERIFY_WITH_TIMEOUT(scene.isCharacterMute(QStringLiteral("ANNA")), 30000);
    // JOHN has a cue by then and gets no mute paragraph.
    QCOMPARE(scene.characterPresence(QStringLiteral("JOHN")), 1);
    QVERIFY(!scene.isCharacterMute(QStringLiteral("JOHN")));
}

// Covers a save in the gap between loading and the return of the mute characters. Writing just
// those already present would store CARL alone and lose ANNA and BOB from the file.
void tst_SceneJson::savedRightAfterLoadingKeepsMuteCharacters()
{
    const QJsonObject json { { "#invisibleCharacters", QJsonArray { "BOB", "ANNA", "JOHN" } },
        { "elements",
            QJsonArray { QJsonObject { { "type", "Character" }, { "text", "JOHN" } } } } };
    Scene scene;
    QVERIFY(QObjectSerializer::fromJson(json, &scene));
    scene.addMuteCharacter(QStringLiteral("Carl"));

    // Written before the mute characters are back: the pending ones count.
    QVERIFY(!scene.hasCharacter(QStringLiteral("ANNA")));
    // The list merges the pending names with the present ones, sorts them and leaves out JOHN, who
    // has a cue. It has to be the same after the pending names are back, which the second
    // comparison checks.
    QCOMPARE(QObjectSerializer::toJson(&scene).value("#invisibleCharacters").toArray(),
        (QJsonArray { "ANNA", "BOB", "CARL" }));

    QTRY_VERIFY_WITH_TIMEOUT(scene.isCharacterMute(QStringLiteral("ANNA")), 30000);
    QCOMPARE(QObjectSerializer::toJson(&scene).value("#invisibleCharacters").toArray(),
        (QJsonArray { "ANNA", "BOB", "CARL" }));
}

// Older data has the synopsis under "title" and the notes as a plain array whose entries call
// their title "heading". Both must still load; the newer layout stores the notes as an object.
void tst_SceneJson::legacyTitleAndNotes()
{
    const QJsonObject json { { "title", "Old synopsis" },
        { "notes",
            QJsonArray { QJsonObject {
                { "heading", "Look" }, { "color", "#ff0000" }, { "content", "Text" } } } } };
    Scene scene;
    QVERIFY(QObjectSerializer::fromJson(json, &scene));
    QCOMPARE(scene.synopsis(), QStringLiteral("Old synopsis"));
    QCOMPARE(scene.notes()->noteCount(), 1);
    Note *note = scene.notes()->noteAt(0);
    QCOMPARE(note->title(), QStringLiteral("Look"));
    QCOMPARE(note->content().toString(), QStringLiteral("Text"));
    QCOMPARE(note->color(), QColor(Qt::red));
}

// A list read from JSON is taken over by an empty scene only. With a paragraph there, the scene
// says so beforehand and also ignores the list if it is set anyway.
void tst_SceneJson::loadedParagraphsAreNotReplaced()
{
    Scene scene;
    SceneElement *existing = scene.appendElement(QStringLiteral("Mine"));
    QVERIFY(!scene.canSetPropertyFromObjectList(QStringLiteral("elements")));

    // The scene is the parent, so a paragraph that is turned away is still deleted with it.
    auto *loaded = new SceneElement(&scene);
    scene.setPropertyFromObjectList(QStringLiteral("elements"), { loaded });
    QCOMPARE(scene.elementCount(), 1);
    QCOMPARE(scene.elementAt(0), existing);
}

// The copy is a structure of its own outside the document. Besides the content, the links that are
// not stored have to be rebuilt: from the scene to its structure element, and the lookup by scene
// id.
void tst_SceneJson::structureRoundTrip()
{
    Structure *structure = QueldaDocument::instance()->structure();
    Scene *scene = sceneInDocument();
    fill(*scene);
    processEvents();
    const QJsonObject json = QObjectSerializer::toJson(structure);

    Structure copy;
    QVERIFY(QObjectSerializer::fromJson(json, &copy));
    QCOMPARE(copy.elementCount(), 1);
    Scene *loaded = copy.elementAt(0)->scene();
    QVERIFY(loaded != nullptr);
    QCOMPARE(loaded->structureElement(), copy.elementAt(0));
    QCOMPARE(copy.findElementBySceneID(scene->id()), copy.elementAt(0));
    // The structure gathers the names from its scenes later and sorted, with the mute CAT among
    // them. The JSON is compared after that, when the mute character is back.
    QTRY_COMPARE_WITH_TIMEOUT(copy.characterNames(), QStringList({ "CAT", "JOHN", "MARY" }), 30000);
    QCOMPARE(QObjectSerializer::toJson(&copy), json);
}

// A snapshot brings an existing scene back to an earlier state. The edits in between remove,
// change and append a paragraph and change the synopsis, so each kind has to be reverted.
void tst_SceneJson::snapshotRoundTrip()
{
    Scene *scene = sceneInDocument();
    fill(*scene);
    scene->setCursorPosition(7);
    const QByteArray before = scene->toByteArray();
    // Two snapshots without an edit between them must be equal byte for byte, or the comparison at
    // the end would prove nothing.
    QCOMPARE(scene->toByteArray(), before);

    SceneElement *keep = scene->elementAt(0);
    scene->removeElement(scene->elementAt(8));
    scene->elementAt(6)->setText(QStringLiteral("WIDE ON THE TABLE"));
    scene->appendElement(QStringLiteral("More"));
    scene->setSynopsis(QStringLiteral("Changed"));

    QSignalSpy reset(scene, &Scene::sceneReset);
    // The static function finds the scene in the document by itself and returns it, so the same
    // object must come back, not a new one. The signal carries the cursor position saved in the
    // snapshot, 7.
    QCOMPARE(Scene::fromByteArray(before), scene);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(reset.first().at(0).toInt(), 7);
    QCOMPARE(scene->elementCount(), 9);
    // A paragraph that is still there keeps its object, so pointers to it stay valid through the
    // reset. The removed heading is back at index 8, in place of the appended paragraph.
    QCOMPARE(scene->elementAt(0), keep);
    QCOMPARE(scene->elementAt(6)->text(), QStringLiteral("CLOSE ON THE EGG BOX"));
    QCOMPARE(scene->elementAt(8)->type(), SceneElement::Heading);
    QCOMPARE(scene->synopsis(), QStringLiteral("Breakfast at midnight"));
    QCOMPARE(scene->toByteArray(), before);

    Scene other;
    // The scene is given an id of its own before the snapshot of another scene is offered, and it
    // must refuse it.
    other.id();
    QVERIFY(!other.resetFromByteArray(before));
}

// An invalid colour leaves the scene's default in place. The two half-transparent rows test that
// the alpha value survives too, as the colour of the notes follows that of the scene.
void tst_SceneJson::unaskedListsSaveAsEmptyOnes_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<bool>("askNotes");
    QTest::addColumn<bool>("askAttachments");

    QTest::newRow("notes") << QColor() << true << false;
    QTest::newRow("notes of a coloured scene") << QColor(Qt::cyan) << true << false;
    QTest::newRow("attachments") << QColor() << false << true;
    QTest::newRow("both") << QColor(Qt::yellow) << true << true;
    QTest::newRow("notes of a half-transparent scene")
        << QColor(255, 0, 0, 128) << true << false;
    QTest::newRow("notes of a scene of the colour before") << QColor(255, 0, 0, 128) << true
                                                           << true;
}

void tst_SceneJson::unaskedListsSaveAsEmptyOnes()
{
    QFETCH(QColor, color);
    QFETCH(bool, askNotes);
    QFETCH(bool, askAttachments);

    Scene scene;
    if (color.isValid())
        scene.setColor(color);
    // Writing must not make the lists as a side effect: existingNotes() and existingAttachments()
    // report them without making them and still give null. notes() and attachments() do make them,
    // so the order of these steps matters.
    const QJsonObject unmade = QObjectSerializer::toJson(&scene);
    QCOMPARE(scene.existingNotes(), nullptr);
    QCOMPARE(scene.existingAttachments(), nullptr);

    // Once made, the empty lists write what their absence wrote, the notes' id included.
    if (askNotes)
        QCOMPARE(scene.notes()->noteCount(), 0);
    if (askAttachments)
        QCOMPARE(scene.attachments()->attachmentCount(), 0);
    QCOMPARE(QObjectSerializer::toJson(&scene), unmade);
    // The id written while there were no notes must be the one they get when they are made.
    // Otherwise something saved with that id would no longer find them.
    if (askNotes)
        QCOMPARE(scene.notes()->id(), unmade.value("notes").toObject().value("id").toString());
}

// Saved lists that are empty hold nothing beyond what the scene can supply, so loading does not
// make them. Saving again still has to write the same members, id included.
void tst_SceneJson::emptyListsStayUnmadeWhenLoaded()
{
    Scene scene;
    scene.setColor(QColor(Qt::green));
    scene.notes();
    scene.attachments();
    const QJsonObject json = QObjectSerializer::toJson(&scene);

    Scene copy;
    QVERIFY(QObjectSerializer::fromJson(json, &copy));
    QCOMPARE(copy.existingNotes(), nullptr);
    QCOMPARE(copy.existingAttachments(), nullptr);
    QCOMPARE(copy.color(), QColor(Qt::green));
    const QJsonObject again = QObjectSerializer::toJson(&copy);
    QCOMPARE(again.value("notes"), json.value("notes"));
    QCOMPARE(again.value("attachments"), json.value("attachments"));

    // Asked for later, the notes keep the id they were saved with, for bookmarks to find.
    QCOMPARE(copy.notesWithId(QStringLiteral("{another}")), nullptr);
    QCOMPARE(copy.existingNotes(), nullptr);
    Notes *notes = copy.notesWithId(scene.notes()->id());
    QVERIFY(notes != nullptr);
    QCOMPARE(copy.existingNotes(), notes);
    QCOMPARE(notes->id(), scene.notes()->id());
    QCOMPARE(notes->color(), QColor(Qt::green));
}

// The expected colour is that of the scene after loading: green where it is given, white as the
// default, and blue where the notes overrule it.
void tst_SceneJson::listsWithContentAreMadeWhenLoaded_data()
{
    QTest::addColumn<QJsonObject>("json");
    QTest::addColumn<int>("noteCount");
    QTest::addColumn<int>("attachmentCount");
    QTest::addColumn<QColor>("color");

    const QJsonObject note { { "type", "TextNoteType" }, { "title", "Idea" } };
    QTest::newRow("note") << QJsonObject { { "color", "#00ff00" },
        { "notes",
            QJsonObject {
                { "id", "{n}" }, { "color", "#00ff00" }, { "#data", QJsonArray { note } } } } }
                          << 1 << 0 << QColor(Qt::green);
    QTest::newRow("older notes") << QJsonObject {
        { "notes", QJsonArray { QJsonObject { { "heading", "Look" }, { "content", "Text" } } } }
    } << 1 << 0 << QColor(Qt::white);
    // The notes' colour was the scene's; a list that says otherwise still colours the scene.
    QTest::newRow("notes of another colour") << QJsonObject { { "color", "#00ff00" },
        { "notes", QJsonObject { { "id", "{n}" }, { "color", "#0000ff" } } } }
                                             << 0 << 0 << QColor(Qt::blue);
    QTest::newRow("attachment") << QJsonObject { { "attachments",
        QJsonObject { { "#data",
            QJsonArray { QJsonObject { { "title", "Plan" }, { "#originalFileName", "plan.pdf" },
                { "#mimeType", "application/pdf" } } } } } } }
                                << 0 << 1 << QColor(Qt::white);
}

void tst_SceneJson::listsWithContentAreMadeWhenLoaded()
{
    QFETCH(QJsonObject, json);
    QFETCH(int, noteCount);
    QFETCH(int, attachmentCount);
    QFETCH(QColor, color);

    Scene scene;
    QVERIFY(QObjectSerializer::fromJson(json, &scene));
    // These two checks have to come before the calls to notes() and attachments(), which would
    // make the lists. Looking for the key works since the "notes" member in these rows has either
    // a note or a colour of its own; an empty one in the scene's colour would stay unmade.
    QCOMPARE(scene.existingNotes() != nullptr, json.contains(QLatin1String("notes")));
    QCOMPARE(scene.existingAttachments() != nullptr, attachmentCount > 0);
    QCOMPARE(scene.notes()->noteCount(), noteCount);
    QCOMPARE(scene.attachments()->attachmentCount(), attachmentCount);
    QCOMPARE(scene.color(), color);
    // In the attachment row the notes are first made by the calls above and take the scene's
    // white.
    QCOMPARE(scene.notes()->color(), color);
}

// A QCoreApplication is enough here: colours and text formats are used as plain values and nothing
// is drawn.
QTEST_GUILESS_MAIN(tst_SceneJson)
#include "tst_scenejson.moc"
