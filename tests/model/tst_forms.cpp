/*
 * Checks how forms and their questions are read from JSON records, files and folders, how failures
 * are reported, and how a document shares forms with the global list. The earlier tests fill a
 * Forms list of their own, mostly from the records in forms/library.json. The last three use the
 * global list, which initTestCase() connects to the same records through a source function. The
 * document is reset after each test, but the global list and its source persist, so a test that
 * replaces the source must put it back.
 */
#include <QtTest>

#include "../testsupport.h"

#include "core/errorreport.h"
#include "core/qobjectserializer.h"
#include "document/queldadocument.h"
#include "model/notebook/form.h"
#include "model/notebook/formquestion.h"
#include "model/notebook/forms.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QJsonDocument>
#include <QPointer>
#include <QTemporaryDir>
#include <QUuid>

namespace {

// Reads the file anew on each call. A file that cannot be opened, or that does not hold a JSON
// array, gives an empty array, which initTestCase() turns into a failure. Tests rely on the order:
// record 0 is the character form with five questions, record 1 the scene form with two.
QJsonArray libraryRecords()
{
    QFile file(TestSupport::dataPath(QStringLiteral("forms/library.json")));
    if (!file.open(QFile::ReadOnly))
        return QJsonArray();
    return QJsonDocument::fromJson(file.readAll()).array();
}

// The id of record 0 in the library file; the two must stay the same.
const QString characterFormId = QStringLiteral("{5b0e4d0e-0c1f-4c0a-9d3e-2f6a1b7c8d90}");

// Deferred deletes are sent explicitly, because processEvents() alone leaves deleteLater()
// requests waiting when no event loop is running, as in a test function.
void processEvents()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

class tst_Forms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void questionNumbers();
    void formFields();
    void readingTwiceKeepsFirstValues();
    void missingKeys();
    void formDataTemplateAndValidation();
    void addFormErrors();
    void addFormFromFileErrors();
    void addFormsInFolder();
    void findAndFilter();
    void jsonRoundTrip();
    void destroyedFormLeavesTheList();
    void globalListFromSource();
    void globalListReportsFailures();
    void documentCountsFormUses();
};

void tst_Forms::initTestCase()
{
    // Without records many later tests would fail in confusing ways, so an unreadable data file is
    // caught here.
    QVERIFY(!libraryRecords().isEmpty());
    Forms::setGlobalSource([](Forms *forms) { forms->loadRecords(libraryRecords()); });
}

void tst_Forms::cleanup()
{
    // The reset comes before the events are processed, so that deletions it defers are carried out
    // before the next test.
    QueldaDocument::instance()->reset();
    processEvents();
}

// Numbers follow from order and indentation. Indentations 0, 1, 1 give 1, 1.1 and 1.2; the next 0
// starts 2; and a jump straight to 2 gives 2.1.1, the skipped level counting as 1.
void tst_Forms::questionNumbers()
{
    Forms forms;
    Form *form = forms.addForm(libraryRecords().at(0).toObject());
    QVERIFY(form != nullptr);
    // The tester checks that the model answers consistently and fails the test if it does not.
    QAbstractItemModelTester tester(form->questionsModel());
    QCOMPARE(form->questionCount(), 5);

    QStringList numbers;
    QList<int> indentations;
    for (int i = 0; i < form->questionCount(); ++i) {
        numbers << form->questionAt(i)->number();
        indentations << form->questionAt(i)->indentation();
    }
    QCOMPARE(numbers, QStringList({ "1", "1.1", "1.2", "2", "2.1.1" }));
    // An indentation written as text reads as its number.
    QCOMPARE(indentations, QList<int>({ 0, 1, 1, 0, 2 }));
    // Five questions have indices 0 to 4, so 5 is the first index past the end; indices outside
    // the range give null on either side.
    QVERIFY(form->questionAt(5) == nullptr);
    QVERIFY(form->questionAt(-1) == nullptr);
}

void tst_Forms::formFields()
{
    Forms forms;
    Form *form = forms.addForm(libraryRecords().at(0).toObject());
    QCOMPARE(form->id(), characterFormId);
    QCOMPARE(form->type(), Form::CharacterForm);
    QCOMPARE(form->title(), QStringLiteral("Character Sheet"));
    QCOMPARE(form->subtitle(), QStringLiteral("Who the character is"));
    QCOMPARE(form->createdBy(), QStringLiteral("Quelda"));
    QCOMPARE(form->version(), QStringLiteral("1.0"));
    QCOMPARE(form->moreInfoUrl(), QUrl("https://example.com/forms/character"));

    const FormQuestion *want = form->questionAt(0);
    QCOMPARE(want->id(), QStringLiteral("want"));
    QCOMPARE(want->answerHint(), QStringLiteral("An outer goal"));
    QCOMPARE(want->type(), FormQuestion::LongParagraph);
    QCOMPARE(form->questionAt(3)->type(), FormQuestion::ShortParagraph);
}

// The id and title are fixed by the first reading. A second reading with other values succeeds but
// leaves both as they were, emits no titleChanged and does not add the questions a second time.
void tst_Forms::readingTwiceKeepsFirstValues()
{
    Forms forms;
    const QJsonObject json = libraryRecords().at(1).toObject();
    Form *form = forms.addForm(json);
    QJsonObject changed = json;
    changed.insert(QStringLiteral("id"), QStringLiteral("{other}"));
    changed.insert(QStringLiteral("title"), QStringLiteral("Other"));
    // Created after the first reading, so it counts only what the second one emits.
    QSignalSpy title(form, &Form::titleChanged);
    QVERIFY(QObjectSerializer::fromJson(changed, form));
    QCOMPARE(form->id(), json.value(QStringLiteral("id")).toString());
    QCOMPARE(form->title(), QStringLiteral("Scene Checklist"));
    QCOMPARE(title.count(), 0);
    QCOMPARE(form->questionCount(), 2);
}

// A form without id or type gets a generated id and the general type. Questions without ids get
// ids that differ, an unknown question type falls back to LongParagraph, and an indentation of -4
// is raised to 0, which makes the second question number 2.
void tst_Forms::missingKeys()
{
    Forms forms;
    Form *form = forms.addForm(QJsonObject { { "questions",
        QJsonArray { QJsonObject { { "question", "Why?" }, { "type", "RadioButtons" } },
            QJsonObject {
                { "question", "How?" }, { "type", "RadioButons" }, { "indentation", -4 } } } } });
    QVERIFY(form != nullptr);
    QCOMPARE(form->type(), Form::GeneralForm);
    // QUuid::fromString() gives a null id for text it cannot parse, so this shows that the
    // generated id is well formed.
    QVERIFY(QUuid::fromString(form->id()).isNull() == false);
    QVERIFY(form->id().startsWith(u'{'));
    // The key is spelt RadioButons: the two-t spelling is no type.
    QCOMPARE(form->questionAt(0)->type(), FormQuestion::LongParagraph);
    QCOMPARE(form->questionAt(1)->type(), FormQuestion::RadioButons);
    QCOMPARE(form->questionAt(1)->indentation(), 0);
    QCOMPARE(form->questionAt(1)->number(), QStringLiteral("2"));
    QVERIFY(form->questionAt(0)->id() != form->questionAt(1)->id());
}

// The template maps each question id to an empty string. Validation edits the object in place and
// removes keys that belong to no question: stray goes and goal stays. It does not fill in turn,
// which was missing.
void tst_Forms::formDataTemplateAndValidation()
{
    Forms forms;
    Form *form = forms.addForm(libraryRecords().at(1).toObject());
    const QJsonObject formTemplate = form->formDataTemplate();
    QCOMPARE(formTemplate, QJsonObject({ { "goal", "" }, { "turn", "" } }));

    QJsonObject data { { "goal", "Escape" }, { "stray", "x" } };
    form->validateFormData(data);
    QCOMPARE(data, QJsonObject({ { "goal", "Escape" } }));
}

void tst_Forms::addFormErrors()
{
    Forms forms;
    QAbstractItemModelTester tester(&forms);
    // An empty object is refused with null and a message, and nothing is added to the list.
    QVERIFY(forms.addForm(QJsonObject()) == nullptr);
    QCOMPARE(forms.errorReport()->errorMessage(),
        QStringLiteral("Cannot load form from empty JSON data."));
    QCOMPARE(forms.formCount(), 0);

    // A later success clears the report; the same id may come twice.
    QVERIFY(forms.addForm(libraryRecords().at(1).toObject()) != nullptr);
    QVERIFY(!forms.errorReport()->hasError());
    QVERIFY(forms.addForm(libraryRecords().at(1).toObject()) != nullptr);
    QCOMPARE(forms.formCount(), 2);
}

void tst_Forms::addFormFromFileErrors()
{
    Forms forms;
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.qform"));
    QVERIFY(forms.addFormFromFile(missing) == nullptr);
    QCOMPARE(forms.errorReport()->errorMessage(),
        QStringLiteral("File '%1' does not exist.").arg(missing));

    // The directory exists, so it passes the check for a missing file and fails only when it is
    // opened for reading.
    QVERIFY(forms.addFormFromFile(dir.path()) == nullptr);
    QCOMPARE(forms.errorReport()->errorMessage(),
        QStringLiteral("Couldn't load '%1' for reading.").arg(dir.path()));

    const QString good = TestSupport::dataPath(QStringLiteral("forms/folder/character.qform"));
    Form *form = forms.addFormFromFile(good);
    QVERIFY(form != nullptr);
    // The type comes from the file's content and not from its name: character.qform holds a
    // location form.
    QCOMPARE(form->type(), Form::LocationForm);
    QCOMPARE(form->questionAt(1)->type(), FormQuestion::LongParagraph);
}

// One file in the folder reads and one does not. The broken one must neither stop the good one nor
// be added, and the report names it alone.
void tst_Forms::addFormsInFolder()
{
    Forms forms;
    QAbstractItemModelTester tester(&forms);
    const QList<Form *> added
        = forms.addFormsInFolder(TestSupport::dataPath(QStringLiteral("forms/folder")));
    QCOMPARE(added.size(), 1);
    QCOMPARE(added.first()->title(), QStringLiteral("Location Scout"));
    QCOMPARE(forms.formCount(), 1);

    const QString message = forms.errorReport()->errorMessage();
    QVERIFY2(message.startsWith(QStringLiteral("broken.qform: ")), qPrintable(message));
    // Requires some detail after the file name without fixing its wording, which comes from
    // whatever rejected the file.
    QVERIFY(message.size() > QStringLiteral("broken.qform: ").size());
    QVERIFY(!message.contains(QStringLiteral("character.qform")));
}

void tst_Forms::findAndFilter()
{
    Forms forms;
    for (const QJsonValue &record : libraryRecords())
        forms.addForm(record.toObject());
    // Adds a third form with an empty id, so that looking up an empty id has something it could
    // wrongly match.
    forms.addForm(QJsonObject { { "id", "" }, { "type", "SceneForm" } });

    QCOMPARE(forms.findForm(characterFormId), forms.formAt(0));
    QVERIFY(forms.findForm(QString()) == nullptr);
    QVERIFY(forms.findForm(QStringLiteral("{none}")) == nullptr);
    // The two are library record 1 and the form added above; a type with no forms gives an empty
    // list.
    QCOMPARE(forms.forms(Form::SceneForm).size(), 2);
    QCOMPARE(forms.forms(Form::PropForm).size(), 0);
    QVERIFY(forms.formAt(3) == nullptr);
}

void tst_Forms::jsonRoundTrip()
{
    Forms forms;
    for (const QJsonValue &record : libraryRecords())
        forms.addForm(record.toObject());
    const QJsonObject json = QObjectSerializer::toJson(&forms);
    const QJsonObject first = json.value(QStringLiteral("#data")).toArray().at(0).toObject();
    // Enumerations are written by name, so reordering their values does not change stored forms,
    // but renaming one does.
    QCOMPARE(first.value(QStringLiteral("type")).toString(), QStringLiteral("CharacterForm"));
    const QJsonObject fear = first.value(QStringLiteral("questions")).toArray().at(2).toObject();
    // An indentation is written as a number, even where the library holds it as text.
    QCOMPARE(fear.value(QStringLiteral("indentation")), QJsonValue(1));
    QCOMPARE(fear.value(QStringLiteral("type")).toString(), QStringLiteral("LongParagraph"));

    Forms copy;
    // Attached while the list is still empty, so the tester also follows the rows that reading
    // adds.
    QAbstractItemModelTester tester(&copy);
    QVERIFY(QObjectSerializer::fromJson(json, &copy));
    QCOMPARE(copy.formCount(), 2);
    QCOMPARE(copy.formAt(0)->questionAt(4)->number(), QStringLiteral("2.1.1"));
    // Writing the copy must give exactly the same JSON, so that nothing is lost or altered by a
    // save and a load.
    QCOMPARE(QObjectSerializer::toJson(&copy), json);

    Forms empty;
    // An empty list still writes the key with an empty array; a missing key would give an
    // undefined value, which is not equal to it.
    QCOMPARE(QObjectSerializer::toJson(&empty).value(QStringLiteral("#data")), QJsonArray());
}

// Questions and forms are deleted directly here, not through their list. Each list must drop the
// pointer by itself, and the tester checks that the rows are removed properly.
void tst_Forms::destroyedFormLeavesTheList()
{
    Forms forms;
    QAbstractItemModelTester tester(&forms);
    Form *form = forms.addForm(libraryRecords().at(1).toObject());
    delete form->questionAt(0);
    QCOMPARE(form->questionCount(), 1);
    delete form;
    QCOMPARE(forms.formCount(), 0);
}

void tst_Forms::globalListFromSource()
{
    Forms *global = Forms::global();
    QVERIFY(global != nullptr);
    // The application is the parent, so the global list lives until the application ends and is
    // shared by all tests.
    QCOMPARE(global->parent(), QCoreApplication::instance());
    QCOMPARE(global, QueldaDocument::instance()->globalForms());
    QCOMPARE(global->formCount(), 2);
    QCOMPARE(global->findForm(characterFormId)->title(), QStringLiteral("Character Sheet"));
}

void tst_Forms::globalListReportsFailures()
{
    Forms *global = Forms::global();
    // Setting a source runs it on the list that already exists, which is why its error can be read
    // straight afterwards. A failed load keeps the two forms loaded before.
    Forms::setGlobalSource([](Forms *forms) {
        forms->failLoading(QStringLiteral("Service unavailable"), QJsonObject { { "code", 503 } });
    });
    QCOMPARE(global->errorReport()->errorMessage(), QStringLiteral("Service unavailable"));
    QCOMPARE(global->errorReport()->details().value(QStringLiteral("code")).toInt(), 503);
    QCOMPARE(global->formCount(), 2);

    // Records that do not read are reported; the others replace the list.
    Forms::setGlobalSource([](Forms *forms) {
        // Two good records and an empty one: the empty one is reported, and the good ones replace
        // the old forms, so the count is 2 and not 4.
        QJsonArray records = libraryRecords();
        records.append(QJsonObject());
        forms->loadRecords(records);
    });
    QCOMPARE(global->formCount(), 2);
    QCOMPARE(
        global->errorReport()->errorMessage(), QStringLiteral("Couldnt load form from JSON data."));

    // Puts the normal source back, because cleanup() resets only the document and the next test
    // needs the character form in the global list.
    Forms::setGlobalSource([](Forms *forms) { forms->loadRecords(libraryRecords()); });
}

// The first request copies a global form into the document's own list with a use count of 1, and a
// second request returns the same copy with a count of 2. Each release takes one off, and the copy
// leaves the list when the count reaches 0.
void tst_Forms::documentCountsFormUses()
{
    QueldaDocument *document = QueldaDocument::instance();
    QCOMPARE(document->forms()->formCount(), 0);
    QVERIFY(document->requestForm(QStringLiteral("{none}")) == nullptr);

    Form *form = document->requestForm(characterFormId);
    QVERIFY(form != nullptr);
    QVERIFY(form != Forms::global()->findForm(characterFormId));
    QCOMPARE(form->parent(), document->forms());
    QCOMPARE(form->useCount(), 1);
    QCOMPARE(form->questionCount(), 5);
    QCOMPARE(document->requestForm(characterFormId), form);
    QCOMPARE(form->useCount(), 2);

    QPointer<Form> guard(form);
    document->releaseForm(form);
    QCOMPARE(document->forms()->formCount(), 1);
    // Releasing a form that belongs to the global list must not remove it from there.
    document->releaseForm(Forms::global()->findForm(characterFormId));
    QCOMPARE(Forms::global()->formCount(), 2);
    document->releaseForm(form);
    QCOMPARE(document->forms()->formCount(), 0);
    // Leaving the list and being destroyed are separate steps: the count above is checked at once,
    // the object only after deferred deletes have run.
    processEvents();
    QVERIFY(guard.isNull());
}

// Needs only a QCoreApplication, so these tests run without a display.
QTEST_GUILESS_MAIN(tst_Forms)
#include "tst_forms.moc"
