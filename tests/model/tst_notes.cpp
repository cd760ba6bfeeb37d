/*
 * Tests the note list model and its notes: ids, undo, report output, owners, forms, and JSON in
 * both directions. Most tests build a Notes on the stack, change it through its public calls, then
 * check values, signal counts, undo commands or written JSON. Two pieces of state are shared
 * between tests: the global form library, filled once at the start, and the QueldaDocument
 * instance, whose own form list receives a form when a note uses it. The document is reset after
 * each test function, so form counts start again from zero. Tests that need undo put an
 * ActiveUndoStack in scope first.
 */
#include <QtTest>

#include "../testsupport.h"
#include "modeltesting.h"

#include "core/qobjectserializer.h"
#include "model/notebook/form.h"
#include "model/notebook/forms.h"
#include "model/notebook/notes.h"
#include "model/screenplay/sceneheading.h"
#include "model/structure/character.h"
#include "model/structure/relationship.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QJsonDocument>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

using namespace ModelTesting;

namespace {

// Both ids have to match records in forms/library.json. The scene form must not be the first
// record there, because undoBringsBackTheForm() cuts the library down to record 0 and expects this
// form to be gone.
const QString characterFormId = QStringLiteral("{5b0e4d0e-0c1f-4c0a-9d3e-2f6a1b7c8d90}");
const QString sceneFormId = QStringLiteral("{0a9c6c1e-8f55-4d5e-a2d7-6f2b3e4c5d61}");

// A file that cannot be opened gives an empty array rather than an error. The problem then shows
// up in initTestCase(), where the form count is 0 instead of 2.
QJsonArray libraryRecords()
{
    QFile file(TestSupport::dataPath(QStringLiteral("forms/library.json")));
    if (!file.open(QFile::ReadOnly))
        return QJsonArray();
    return QJsonDocument::fromJson(file.readAll()).array();
}

// Writes the note into a throwaway document and returns its plain text, with blocks separated by
// newlines. Formatting is lost on the way, so tests that look at fonts, tables or images keep a
// document of their own.
QString reportText(const Note *note, const Note::WriteOptions &options = {})
{
    QTextDocument document;
    QTextCursor cursor(&document);
    note->writeToTextCursor(cursor, options);
    return document.toPlainText();
}

} // namespace

// Qt Test runs the private slots in the order they are declared. It treats initTestCase(),
// cleanup() and the _data suffix specially: set-up once, tidy-up after each test function, and the
// rows for the function of the same name.
class tst_Notes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void noteIds();
    void loadedType_data();
    void loadedType();
    void formDataSignals();
    void colorIsUndoable();
    void formNoteTakesFormTexts();
    void unknownFormAddsNothing();
    void loadedFormNoteBindsAgain();
    void writeTextNotes();
    void writeFormNote();
    void writeCheckList();
    void ownerKinds();
    void sceneOwnerSharesColour();
    void characterOwner();
    void sceneNotesTitle();
    void removeNoteIsUndoable();
    void restoredNoteKeepsItsId();
    void removeWithoutUndoStack();
    void clearNotesRecordsEachRemoval();
    void undoBringsBackTheForm();
    void jsonRoundTrip();
    void repeatedIdsLoadOnce();
    void loadOldNotes();
    void moveNotesTo();
    void renameCharacter();
};

void tst_Notes::initTestCase()
{
    // The source is a callback that fills whatever Forms it is given, so the library can be
    // swapped later by setting another one. The count below also proves that the data file was
    // found and parsed.
    Forms::setGlobalSource([](Forms *forms) { forms->loadRecords(libraryRecords()); });
    QCOMPARE(Forms::global()->formCount(), 2);
}

void tst_Notes::cleanup()
{
    // Processing events after the reset lets deferred deletions finish here, so that objects left
    // over from one test do not linger into the next.
    QueldaDocument::instance()->reset();
    processEvents();
}

void tst_Notes::noteIds()
{
    Notes notes;
    Note *note = notes.addTextNote();
    // The spy is in place before the first call of id(), so a signal sent while the id is being
    // read for the first time would be counted too.
    QSignalSpy idChanged(note, &Note::idChanged);
    const QString id = note->id();
    QVERIFY(id.startsWith(u'{') && id.endsWith(u'}'));
    // A UUID in text form has 32 hex digits and 4 hyphens; the two braces bring it to 38
    // characters.
    QCOMPARE(id.size(), 38);
    QCOMPARE(note->id(), id);
    QCOMPARE(idChanged.count(), 0);
    QCOMPARE(Note::findById(id), note);

    // Once a note has an id, setId() leaves it unchanged. A freshly loaded note does take its id
    // from the JSON, as loadedType() checks.
    note->setId(QStringLiteral("{other}"));
    QCOMPARE(note->id(), id);

    Notes *found = Notes::findById(notes.id());
    QCOMPARE(found, &notes);
    // Deleting the note directly, without removeNote(), must still take it out of both the id
    // lookup and the list.
    delete note;
    QVERIFY(Note::findById(id) == nullptr);
    QCOMPARE(notes.noteCount(), 0);
}

void tst_Notes::loadedType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("expected");

    // A type name is accepted with or without its "NoteType" ending. Anything else becomes a text
    // note instead of failing the load, and since matching is case-sensitive, "checklist" ends up
    // there as well.
    QTest::newRow("short form name") << "Form" << int(Note::FormNoteType);
    QTest::newRow("full key") << "CheckListNoteType" << int(Note::CheckListNoteType);
    QTest::newRow("short text name") << "Text" << int(Note::TextNoteType);
    QTest::newRow("unknown") << "Poem" << int(Note::TextNoteType);
    QTest::newRow("wrong case") << "checklist" << int(Note::TextNoteType);
}

void tst_Notes::loadedType()
{
    QFETCH(QString, type);
    QFETCH(int, expected);

    Notes notes;
    // The notes of a list are stored as an array under the "#data" key, beside the list's own
    // properties.
    const QJsonObject json { { "#data",
        QJsonArray { QJsonObject { { "id", "{n}" }, { "type", type }, { "title", "T" } } } } };
    QVERIFY(QObjectSerializer::fromJson(json, &notes));
    QCOMPARE(notes.noteCount(), 1);
    QCOMPARE(int(notes.noteAt(0)->type()), expected);
    QCOMPARE(notes.noteAt(0)->id(), QStringLiteral("{n}"));
}

void tst_Notes::formDataSignals()
{
    Notes notes;
    Note *note = notes.addTextNote();
    // Sets the starting data before the spies exist, so that only the later calls are counted.
    note->setFormData(QJsonObject { { "a", "1" } });
    QSignalSpy formData(note, &Note::formDataChanged);
    QSignalSpy modified(&notes, &Notes::notesModified);
    note->setFormData(QJsonObject { { "a", "1" } });
    QCOMPARE(formData.count(), 0);
    // The two overloads differ. Passing an equal whole object is silent, while setting a single
    // answer emits even though "a" already holds "1", and the list passes that on as one
    // notesModified.
    note->setFormData(QStringLiteral("a"), QJsonValue(QStringLiteral("1")));
    QCOMPARE(formData.count(), 1);
    QCOMPARE(modified.count(), 1);
    QCOMPARE(note->getFormData(QStringLiteral("a")).toString(), QStringLiteral("1"));
    // A key without an answer reads as undefined, which keeps it apart from an answer that is an
    // empty string.
    QVERIFY(note->getFormData(QStringLiteral("b")).isUndefined());
}

void tst_Notes::colorIsUndoable()
{
    ActiveUndoStack stack;
    Notes notes;
    Note *note = notes.addTextNote();
    QSignalSpy modified(note, &Note::noteModified);
    note->setColor(Qt::red);
    note->setColor(Qt::red);
    // Setting red twice leaves a single command, so one undo is enough to get back to the white of
    // a new note. A colour change does not count as a modification of the note.
    QCOMPARE(stack->count(), 1);
    QCOMPARE(modified.count(), 0);

    stack->undo();
    QCOMPARE(note->color(), QColor(Qt::white));
    stack->redo();
    QCOMPARE(note->color(), QColor(Qt::red));
}

void tst_Notes::formNoteTakesFormTexts()
{
    Notes notes;
    QAbstractItemModelTester tester(&notes);
    Note *note = notes.addFormNote(sceneFormId);
    QVERIFY(note != nullptr);
    QCOMPARE(note->type(), Note::FormNoteType);
    QCOMPARE(note->formId(), sceneFormId);
    // The note does not use the library's form object. Its form belongs to the document's own
    // list, which lets the document keep the form when the library changes.
    QCOMPARE(note->form()->parent(), QueldaDocument::instance()->forms());
    QCOMPARE(note->title(), QStringLiteral("Scene Checklist"));
    // This form supplies no summary text, so one is generated from its question count, trailing
    // space included. The character form below has a text of its own and uses that.
    QCOMPARE(note->summary(), QStringLiteral("Form with 2 question(s). "));
    // A new form note starts with an empty answer for each question, keyed by question id.
    QCOMPARE(note->formData(), QJsonObject({ { "goal", "" }, { "turn", "" } }));

    // The generated summary stays out of reports; a typed one is printed.
    QVERIFY(!reportText(note).contains(QStringLiteral("question(s)")));
    note->setSummary(QStringLiteral("Checked on set"));
    QVERIFY(reportText(note).contains(QStringLiteral("Checked on set")));

    Note *character = notes.addFormNote(characterFormId);
    QCOMPARE(character->summary(), QStringLiteral("Who the character is"));
    QCOMPARE(character->formData().size(), 5);
}

// An unknown or empty id returns null before anything is changed: the list sends no count signal
// and the document's form list stays empty.
void tst_Notes::unknownFormAddsNothing()
{
    Notes notes;
    QSignalSpy count(&notes, &Notes::noteCountChanged);
    QVERIFY(notes.addFormNote(QStringLiteral("{none}")) == nullptr);
    QVERIFY(notes.addFormNote(QString()) == nullptr);
    QCOMPARE(count.count(), 0);
    QCOMPARE(QueldaDocument::instance()->forms()->formCount(), 0);
}

void tst_Notes::loadedFormNoteBindsAgain()
{
    Notes notes;
    Note *note = notes.addFormNote(characterFormId);
    note->setFormData(QStringLiteral("want"), QStringLiteral("Revenge"));
    // Puts in an answer whose key matches no question, so that the written JSON can be checked for
    // its absence.
    note->setFormData(QStringLiteral("stray"), QStringLiteral("x"));
    const QJsonObject json = QObjectSerializer::toJson(&notes);
    const QJsonObject stored = json.value(QStringLiteral("#data")).toArray().at(0).toObject();
    QCOMPARE(stored.value(QStringLiteral("formId")).toString(), characterFormId);
    QCOMPARE(stored.value(QStringLiteral("type")).toString(), QStringLiteral("FormNoteType"));
    // The summary still comes from the form at this point, so it is not stored. Loading finds the
    // form through formId and takes the text from there again.
    QVERIFY(!stored.contains(QStringLiteral("summary")));
    // Answers to no question of the form are dropped on writing.
    QVERIFY(!stored.value(QStringLiteral("formData")).toObject().contains(QStringLiteral("stray")));

    Notes copy;
    QVERIFY(QObjectSerializer::fromJson(json, &copy));
    Note *loaded = copy.noteAt(0);
    QCOMPARE(loaded->form(), note->form());
    // Both notes share the one form object in the document, which counts its users.
    // undoBringsBackTheForm() shows what the count is for: the form leaves the document along with
    // its last note.
    QCOMPARE(note->form()->useCount(), 2);
    QCOMPARE(loaded->summary(), QStringLiteral("Who the character is"));
    QCOMPARE(loaded->getFormData(QStringLiteral("want")).toString(), QStringLiteral("Revenge"));
}

void tst_Notes::writeTextNotes()
{
    Notes notes;
    Note *plain = notes.addTextNote();
    plain->setTitle(QStringLiteral("Idea"));
    plain->setContent(QStringLiteral("A storm hits the town."));
    // An empty summary still takes its line.
    QCOMPARE(reportText(plain), QStringLiteral("Idea\n\nA storm hits the town."));

    Note *rich = notes.addTextNote();
    rich->setTitle(QStringLiteral("Look"));
    // Rich content is a delta: a list of inserts with optional attributes. The angle brackets in
    // the second insert check that text reaches the report literally and is not read as HTML.
    rich->setContent(QJsonObject { { "ops",
        QJsonArray { QJsonObject {
                         { "insert", "Dark" }, { "attributes", QJsonObject { { "bold", true } } } },
            QJsonObject { { "insert", " and <wet>\n" } } } } });
    QTextDocument document;
    QTextCursor cursor(&document);
    rich->writeToTextCursor(cursor, {});
    QVERIFY(document.toPlainText().contains(QStringLiteral("Dark and <wet>")));
    // find() returns a cursor with the match selected, and charFormat() describes the character
    // before the cursor's position, here the last letter of "Dark".
    QTextCursor find = document.find(QStringLiteral("Dark"));
    QCOMPARE(find.charFormat().fontWeight(), int(QFont::Bold));
    const QTextBlock title = document.firstBlock();
    QCOMPARE(title.blockFormat().headingLevel(), 2);
    QCOMPARE(title.charFormat().fontPointSize(), 18.0);
}

void tst_Notes::writeFormNote()
{
    Notes notes;
    Note *note = notes.addFormNote(characterFormId);
    note->setSummary(QStringLiteral("Lead"));
    // With default options unanswered questions are skipped, so a form without answers prints just
    // its title and summary.
    QCOMPARE(reportText(note), QStringLiteral("Character Sheet\nLead"));

    // The spaces around the answer are trimmed in the report. The question's hint, "An outer
    // goal", is printed between question and answer by default.
    note->setFormData(QStringLiteral("want"), QStringLiteral("  Revenge  "));
    const QString text = reportText(note);
    QCOMPARE(text,
        QStringLiteral("Character Sheet\nLead\n1. What does the character want?\nAn outer goal\n"
                       "Revenge"));

    Note::WriteOptions all;
    all.skipUnansweredQuestions = false;
    all.includeAnswerHints = false;
    // Questions can be nested, and the number spells out the path: 2.1.1 is a question on the
    // third level.
    QVERIFY(reportText(note, all).contains(QStringLiteral("2.1.1. Which old wound still hurts?")));
}

void tst_Notes::writeCheckList()
{
    Notes notes;
    Note *note = notes.addCheckListNote();
    note->setTitle(QStringLiteral("Props"));
    // The second item has no "_checked" key and must come out as unchecked.
    note->setContent(QJsonArray { QJsonObject { { "_text", "Lamp" }, { "_checked", true } },
        QJsonObject { { "_text", "Chair" } } });

    QTextDocument document;
    QTextCursor cursor(&document);
    note->writeToTextCursor(cursor, {});
    // Writes on with the same cursor to prove that the writer moved it out of the table. Left
    // inside, it would put this text in a cell and currentFrame() would not be the root frame.
    cursor.insertText(QStringLiteral("after"));

    QTextTable *table = nullptr;
    for (QTextFrame *frame : document.rootFrame()->childFrames())
        table = table != nullptr ? table : qobject_cast<QTextTable *>(frame);
    QVERIFY(table != nullptr);
    QCOMPARE(table->rows(), 2);
    QCOMPARE(table->columns(), 2);

    // An image occupies one character in the document. The cursor has to step over it first,
    // because charFormat() reports the character before the position, not the one after it.
    const auto imageName = [table](int row) {
        QTextCursor cell = table->cellAt(row, 0).firstCursorPosition();
        cell.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        return cell.charFormat().toImageFormat().name();
    };
    QCOMPARE(imageName(0), QStringLiteral("checklist://checked.png"));
    QCOMPARE(imageName(1), QStringLiteral("checklist://unchecked.png"));
    QCOMPARE(table->cellAt(1, 1).firstCursorPosition().block().text(), QStringLiteral("Chair"));
    // The image name is only a reference, so the writer must also register the picture with the
    // document as a resource for it to be drawn.
    QVERIFY(
        document.resource(QTextDocument::ImageResource, QUrl("checklist://checked.png")).isValid());
    QVERIFY(cursor.currentFrame() == document.rootFrame());
    QVERIFY(document.toPlainText().endsWith(QStringLiteral("after")));
}

// The kind of owner follows from the parent object, and the kind of form that suits the list
// follows from the owner. Without a parent the list is a general one.
void tst_Notes::ownerKinds()
{
    Notes loose;
    QCOMPARE(loose.ownerType(), Notes::OtherOwner);
    QCOMPARE(loose.compatibleFormType(), int(Form::GeneralForm));
    QCOMPARE(loose.title(), QStringLiteral("Notes"));

    // A plain QObject as parent is taken for a location. The list is created on the heap because
    // its parent deletes it.
    QObject location;
    auto *locationNotes = new Notes(&location);
    QCOMPARE(locationNotes->ownerType(), Notes::LocationOwner);
    QCOMPARE(locationNotes->compatibleFormType(), int(Form::LocationForm));

    Structure structure;
    QCOMPARE(structure.notes()->ownerType(), Notes::StructureOwner);
    QCOMPARE(structure.notes()->compatibleFormType(), int(Form::StoryForm));
    QCOMPARE(structure.notes()->structure(), &structure);
    QCOMPARE(structure.notes()->title(), QStringLiteral("Story"));
    QCOMPARE(structure.notes()->summary(), QString());

    Relationship relationship;
    QCOMPARE(relationship.notes()->ownerType(), Notes::RelationshipOwner);
    QCOMPARE(relationship.notes()->compatibleFormType(), int(Form::RelationshipForm));
    QCOMPARE(relationship.notes()->relationship(), &relationship);

    Scene scene;
    QCOMPARE(scene.notes()->ownerType(), Notes::SceneOwner);
    QCOMPARE(scene.notes()->compatibleFormType(), int(Form::SceneForm));
    QVERIFY(scene.notes()->breakElement() == nullptr);
}

void tst_Notes::sceneOwnerSharesColour()
{
    Scene scene;
    scene.setColor(Qt::blue);
    // The list keeps no separate colour when a scene owns it: reading, change signals and setting
    // all go through to the scene. One change of the scene must arrive as exactly one signal.
    auto *notes = new Notes(&scene);
    QCOMPARE(notes->color(), QColor(Qt::blue));

    QSignalSpy color(notes, &Notes::colorChanged);
    scene.setColor(Qt::red);
    QCOMPARE(notes->color(), QColor(Qt::red));
    QCOMPARE(color.count(), 1);

    notes->setColor(Qt::green);
    QCOMPARE(scene.color(), QColor(Qt::green));
}

void tst_Notes::characterOwner()
{
    Character character;
    character.setName(QStringLiteral("  anna "));
    character.setDesignation(QStringLiteral("Lead"));
    character.setAge(QStringLiteral("34"));
    Notes *notes = character.notes();
    QCOMPARE(notes->ownerType(), Notes::CharacterOwner);
    QCOMPARE(notes->compatibleFormType(), int(Form::CharacterForm));
    QCOMPARE(notes->character(), &character);
    // The name "  anna " reaches the title trimmed and in capitals.
    QCOMPARE(notes->title(), QStringLiteral("ANNA"));
    // The summary joins three fields with commas and does not drop empty ones. The middle field is
    // unset here, which leaves the gap between "Lead" and "34".
    QCOMPARE(notes->summary(), QStringLiteral("Lead, , 34"));

    character.setColor(Qt::yellow);
    QCOMPARE(notes->color(), QColor(Qt::yellow));
    notes->setColor(Qt::cyan);
    QCOMPARE(character.color(), QColor(Qt::cyan));
}

void tst_Notes::sceneNotesTitle()
{
    Scene scene;
    scene.heading()->parseFrom(QStringLiteral("INT. HALL - DAY"));
    scene.setSynopsis(QStringLiteral("They meet."));
    const QString heading = scene.heading()->text();
    // The number in brackets is the first entry of the scene's screenplay index list: 7 for { 7, 9
    // }, and -1 as long as the list is empty.
    QCOMPARE(scene.notes()->title(), QStringLiteral("[-1]: ") + heading);
    scene.setScreenplayElementIndexList({ 7, 9 });
    QCOMPARE(scene.notes()->title(), QStringLiteral("[7]: ") + heading);
    QCOMPARE(scene.notes()->summary(), QStringLiteral("They meet."));
}

void tst_Notes::removeNoteIsUndoable()
{
    ActiveUndoStack stack;
    Notes notes;
    QAbstractItemModelTester tester(&notes);
    Note *keep = notes.addTextNote();
    QPointer<Note> note = notes.addCheckListNote();
    note->setTitle(QStringLiteral("Props"));
    note->setContent(QJsonArray { QJsonObject { { "_text", "Lamp" } } });
    note->setColor(Qt::magenta);
    // Drops the commands recorded while setting the note up, so that the counts below cover the
    // removal alone.
    stack->clear();
    const QString id = note->id();
    const QJsonObject before = QObjectSerializer::toJson(note);

    notes.removeNote(note);
    QCOMPARE(stack->count(), 1);
    QCOMPARE(notes.noteCount(), 1);
    processEvents();
    // The removed object is really deleted once events run. Undo therefore cannot put it back and
    // has to build a new note, which must match the old one in id, type, position and JSON.
    // Pointers to the old note must not be used after a removal.
    QVERIFY(note.isNull());

    stack->undo();
    QCOMPARE(notes.noteCount(), 2);
    QCOMPARE(notes.noteAt(0), keep);
    Note *restored = notes.lastNote();
    QCOMPARE(restored->id(), id);
    QCOMPARE(restored->type(), Note::CheckListNoteType);
    QCOMPARE(QObjectSerializer::toJson(restored), before);
    // Undo and redo go through the same list but must not push commands of their own, or the count
    // would grow.
    QCOMPARE(stack->count(), 1);

    stack->redo();
    QCOMPARE(notes.noteCount(), 1);
    QCOMPARE(notes.noteAt(0), keep);
    QCOMPARE(stack->count(), 1);
}

void tst_Notes::restoredNoteKeepsItsId()
{
    ActiveUndoStack stack;
    Notes notes;
    Note *note = notes.addTextNote();
    const QString id = note->id();
    notes.removeNote(note);
    // The old note is still waiting for its deferred deletion.
    stack->undo();
    Note *restored = notes.noteAt(0);
    // For a moment two notes carry the same id. The lookup must return the new one, and the late
    // destruction of the old one must not remove the new note's entry.
    QCOMPARE(Note::findById(id), restored);
    processEvents();
    QCOMPARE(Note::findById(id), restored);
}

// With no active undo stack the removal still takes effect and the note is deleted. A null pointer
// or a note from another list is ignored.
void tst_Notes::removeWithoutUndoStack()
{
    Notes notes;
    QPointer<Note> note = notes.addTextNote();
    notes.removeNote(note);
    QCOMPARE(notes.noteCount(), 0);
    processEvents();
    QVERIFY(note.isNull());

    Notes other;
    Note *foreign = other.addTextNote();
    notes.removeNote(foreign);
    notes.removeNote(nullptr);
    QCOMPARE(other.noteCount(), 1);
}

void tst_Notes::clearNotesRecordsEachRemoval()
{
    ActiveUndoStack stack;
    Notes notes;
    notes.addTextNote();
    notes.addTextNote();
    notes.addCheckListNote();
    notes.clearNotes();
    QCOMPARE(notes.noteCount(), 0);
    // Clearing three notes records three separate commands, not one. The first undo returns only
    // the note removed last, which is the check list added last.
    QCOMPARE(stack->count(), 3);
    stack->undo();
    QCOMPARE(notes.noteCount(), 1);
    QCOMPARE(notes.noteAt(0)->type(), Note::CheckListNoteType);
}

void tst_Notes::undoBringsBackTheForm()
{
    ActiveUndoStack stack;
    Forms *forms = QueldaDocument::instance()->forms();
    Notes notes;
    Note *note = notes.addFormNote(sceneFormId);
    note->setFormData(QStringLiteral("goal"), QStringLiteral("Escape"));
    QCOMPARE(forms->formCount(), 1);

    // The library no longer offers the form: only the document had it.
    Forms::setGlobalSource([](Forms *list) { list->loadRecords({ libraryRecords().at(0) }); });
    QVERIFY(Forms::global()->findForm(sceneFormId) == nullptr);

    notes.removeNote(note);
    // The only note using the form is gone, so the form leaves the document as well. As the
    // library lacks it too, the undo command itself must carry enough to rebuild the form with its
    // questions.
    QCOMPARE(forms->formCount(), 0);
    processEvents();

    stack->undo();
    QCOMPARE(forms->formCount(), 1);
    Note *restored = notes.noteAt(0);
    QVERIFY(restored->form() != nullptr);
    QCOMPARE(restored->form(), forms->findForm(sceneFormId));
    QCOMPARE(restored->form()->useCount(), 1);
    QCOMPARE(restored->form()->questionCount(), 2);
    QCOMPARE(restored->getFormData(QStringLiteral("goal")).toString(), QStringLiteral("Escape"));

    // Runs the command a second time to check that it can restore the form repeatedly and not just
    // once.
    stack->redo();
    QCOMPARE(forms->formCount(), 0);
    stack->undo();
    QCOMPARE(notes.noteAt(0)->formId(), sceneFormId);

    // The source outlives this test, so the full library is put back for whatever runs next.
    Forms::setGlobalSource([](Forms *list) { list->loadRecords(libraryRecords()); });
}

void tst_Notes::jsonRoundTrip()
{
    Scene scene;
    Notes *notes = scene.notes();
    notes->addTextNote()->setTitle(QStringLiteral("One"));
    notes->addCheckListNote()->setContent(QJsonArray { QJsonObject { { "_text", "x" } } });
    notes->addFormNote(characterFormId);
    const QJsonObject json = QObjectSerializer::toJson(notes);
    QCOMPARE(json.value(QStringLiteral("id")).toString(), notes->id());
    QCOMPARE(json.value(QStringLiteral("#data")).toArray().size(), 3);

    Scene other;
    QAbstractItemModelTester tester(other.notes());
    QVERIFY(QObjectSerializer::fromJson(json, other.notes()));
    QCOMPARE(other.notes()->noteCount(), 3);
    QCOMPARE(other.notes()->id(), notes->id());
    // Comparing the complete JSON covers all stored properties at once, including the ids of the
    // list and its notes.
    QCOMPARE(QObjectSerializer::toJson(other.notes()), json);

    Notes empty;
    QVERIFY(!QObjectSerializer::toJson(&empty).contains(QStringLiteral("#data")));
}

void tst_Notes::repeatedIdsLoadOnce()
{
    const QJsonObject json { { "#data",
        QJsonArray { QJsonObject { { "id", "{a}" }, { "title", "first" } },
            QJsonObject { { "id", "{a}" }, { "title", "second" } },
            QJsonObject { { "title", "no id 1" } }, QJsonObject { { "title", "no id 2" } } } } };
    Notes notes;
    QAbstractItemModelTester tester(&notes);
    QVERIFY(QObjectSerializer::fromJson(json, &notes));
    // Four entries give two notes. The second "{a}" is dropped as a repeat, and entries without an
    // id share the empty one, so only the first of those is kept.
    QCOMPARE(notes.noteCount(), 2);
    QCOMPARE(notes.noteAt(0)->title(), QStringLiteral("first"));
    QCOMPARE(notes.noteAt(1)->title(), QStringLiteral("no id 1"));

    // A list that holds notes keeps them.
    Notes filled;
    Note *mine = filled.addTextNote();
    // Loading into a filled list still reports success, but the stored notes are passed over.
    QVERIFY(QObjectSerializer::fromJson(json, &filled));
    QCOMPARE(filled.noteCount(), 1);
    QCOMPARE(filled.noteAt(0), mine);
}

void tst_Notes::loadOldNotes()
{
    const QJsonArray legacy { QJsonObject {
        { "heading", "Look" }, { "color", "#ff0000" }, { "content", "Text" } } };
    Notes notes;
    notes.loadOldNotes(legacy);
    QCOMPARE(notes.noteCount(), 1);
    QCOMPARE(notes.noteAt(0)->color(), QColor(Qt::red));
    QCOMPARE(notes.noteAt(0)->type(), Note::TextNoteType);

    // Loading the same old data again must not double the notes.
    notes.loadOldNotes(legacy);
    QCOMPARE(notes.noteCount(), 1);
}

void tst_Notes::moveNotesTo()
{
    Notes source;
    Notes target;
    QAbstractItemModelTester sourceTester(&source);
    QAbstractItemModelTester targetTester(&target);
    Note *existing = target.addTextNote();
    Note *a = source.addTextNote();
    Note *b = source.addCheckListNote();
    source.moveNotesTo(&target);
    QCOMPARE(source.noteCount(), 0);
    QCOMPARE(target.noteCount(), 3);
    QCOMPARE(target.noteAt(0), existing);
    // Moving hands over the same objects in their order, behind the notes already in the target.
    // Pointers to them stay valid, and their parent becomes the target.
    QCOMPARE(target.noteAt(1), a);
    QCOMPARE(target.noteAt(2), b);
    QCOMPARE(b->parent(), &target);

    QSignalSpy modified(&target, &Notes::notesModified);
    b->setTitle(QStringLiteral("moved"));
    // The signal connections have to move with the note. An edit must now reach the target, and
    // only once.
    QCOMPARE(modified.count(), 1);
}

void tst_Notes::renameCharacter()
{
    Notes notes;
    Note *plain = notes.addTextNote();
    plain->setTitle(QStringLiteral("About ANNA"));
    plain->setContent(QStringLiteral("Anna meets Bob. Annabel waits."));
    plain->setFormData(QJsonObject { { "q1", "ANNA runs" }, { "q2", "nobody" } });

    Note *rich = notes.addTextNote();
    const QJsonObject delta { { "ops", QJsonArray { QJsonObject { { "insert", "ANNA\n" } } } } };
    rich->setContent(delta);
    rich->setTitle(QStringLiteral("Anna"));

    QSignalSpy formData(plain, &Note::formDataChanged);
    notes.renameCharacter(QStringLiteral("ANNA"), QStringLiteral("Maya"));
    // Names are found regardless of case, and the new name takes on the case of the match: "ANNA"
    // becomes "MAYA" and "Anna" becomes "Maya". Only whole words count, so "Annabel" stays.
    QCOMPARE(plain->title(), QStringLiteral("About MAYA"));
    QVERIFY(plain->content().toString().startsWith(QStringLiteral("Maya meets Bob.")));
    QVERIFY(plain->content().toString().contains(QStringLiteral("Annabel")));
    QCOMPARE(plain->getFormData(QStringLiteral("q1")).toString(), QStringLiteral("MAYA runs"));
    QCOMPARE(plain->getFormData(QStringLiteral("q2")).toString(), QStringLiteral("nobody"));
    // The answers are replaced together, which gives one signal for the whole form data.
    QCOMPARE(formData.count(), 1);
    // Rich content is left as it is, although the title of the same note is renamed.
    QCOMPARE(rich->content().toObject(), delta);
    QCOMPARE(rich->title(), QStringLiteral("Maya"));
}

// The class is declared in a source file and uses Q_OBJECT, so the moc output has to be included
// below it for the test to link.
QTEST_MAIN(tst_Notes)
#include "tst_notes.moc"
