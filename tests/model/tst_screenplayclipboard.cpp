/*
 * Checks how a screenplay's selection travels through the system clipboard and back: which forms a
 * copy writes, when a paste is allowed, and what a paste adds to the screenplay, the structure and
 * the undo stack. The tests share one document, one settings file and one clipboard, so init()
 * resets all three before each test. A typical test fills the document, copies rows or places its
 * own clipboard data, writes the editor settings, clears the undo stack and then pastes. Settings
 * have to be written before the call that depends on them, and the stack cleared last, so that its
 * count covers the paste alone.
 */
#include <QtTest>

#include "screenplaytesting.h"

#include "app/application.h"
#include "core/documentfilesystem.h"
#include "model/notebook/attachment.h"
#include "model/notebook/attachments.h"
#include "model/notebook/note.h"
#include "model/notebook/notes.h"
#include "model/screenplay/scenedualdialogue.h"
#include "model/screenplay/screenplaybudget.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QMimeData>
#include <QSettings>
#include <QTemporaryDir>

using namespace ModelTesting;
using namespace ScreenplayTesting;

namespace {

// The format under which a copy stores its JSON. The Fountain form of the same copy goes in the
// clipboard's plain text, so a test can offer either one without the other.
const QString s_mimeType = QStringLiteral("quelda/screenplay");

// Replaces the whole editor group in the settings file with the given values. Keys are given
// without their group, so "pasteAsFountain" is stored as "Screenplay Editor/pasteAsFountain".
void setEditorSettings(const QVariantMap &values)
{
    QSettings settings(Application::settingsFilePath(), QSettings::IniFormat);
    // Removing the group drops every key below it, so a setting from an earlier call cannot
    // linger. An empty map therefore puts all editor settings back to their defaults.
    settings.remove(QStringLiteral("Screenplay Editor"));
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        settings.setValue(QStringLiteral("Screenplay Editor/") + it.key(), it.value());
    // Writes the values out now, so that another QSettings object reading the same file finds
    // them.
    settings.sync();
}

// Gives the JSON a copy left on the clipboard. With no clipboard data, no JSON form or text that
// does not parse, the result is an empty object, so callers can look up keys without checking
// first.
QJsonObject clipboardJson()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data != nullptr ? QJsonDocument::fromJson(data->data(s_mimeType)).object()
                           : QJsonObject();
}

// Places exactly the forms that are given: an empty object leaves out the JSON and an empty string
// leaves out the text. That is how a test offers Fountain text alone, or JSON alone.
void setClipboard(const QJsonObject &json, const QString &text = QString())
{
    auto *data = new QMimeData;
    if (!json.isEmpty())
        data->setData(s_mimeType, QJsonDocument(json).toJson());
    if (!text.isEmpty())
        data->setText(text);
    // The clipboard takes ownership of the data, so it must not be deleted or reused here.
    QGuiApplication::clipboard()->setMimeData(data);
}

// Copies just the given rows. The old selection is cleared first because a paste leaves its new
// entries selected, and those would otherwise be copied too.
void copyRows(Screenplay *screenplay, const QList<int> &rows)
{
    screenplay->clearSelection();
    for (const int row : rows)
        screenplay->elementAt(row)->setSelected(true);
    screenplay->copySelection();
}

// The paragraphs of a scene in order. The heading is not among them; tests compare it separately
// through heading().
QStringList texts(const Scene *scene)
{
    QStringList result;
    for (int i = 0; i < scene->elementCount(); ++i)
        result.append(scene->elementAt(i)->text());
    return result;
}

} // namespace

// Each slot is run by Qt Test as its own test. A slot whose name ends in _data supplies the rows
// for the test of the same name, which then runs once per row.
class tst_ScreenplayClipboard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void copyOptions_data();
    void copyOptions();
    void pasteOptions_data();
    void pasteOptions();
    void copyWritesJsonAndFountain();
    void canPaste_data();
    void canPaste();
    void pasteIntoAReadOnlyDocumentDoesNothing_data();
    void pasteIntoAReadOnlyDocumentDoesNothing();
    void pasteLinksExistingScenes();
    void pasteWithoutLinkingMakesNewScenes();
    void pastedScenesOwnTheirFiles();
    void pasteFountainWithDualDialogue();
    void pasteFountainStartingWithAction();
    void pasteWithinTheBudget_data();
    void pasteWithinTheBudget();

private:
    // Holds files that start outside the document, ready to be attached. The directory is removed
    // together with the test object.
    QTemporaryDir m_files;
};

void tst_ScreenplayClipboard::initTestCase()
{
    QVERIFY(m_files.isValid());
}

// Runs before each test and each data row. It also lifts read-only mode, since a failed comparison
// returns from a test early and could leave the shared document locked for the next one.
void tst_ScreenplayClipboard::init()
{
    emptyDocument();
    QueldaDocument::instance()->setReadOnly(false);
    setEditorSettings({});
    QGuiApplication::clipboard()->clear();
}

// Strict syntax adds 1 and emphasis adds 2, so both give 3. Neither counts unless copyAsFountain
// is on: the second row sets both and still expects 0.
void tst_ScreenplayClipboard::copyOptions_data()
{
    QTest::addColumn<QVariantMap>("settings");
    QTest::addColumn<int>("options");

    QTest::newRow("nothing set") << QVariantMap() << 0;
    QTest::newRow("off with both options")
        << QVariantMap { { "copyFountainUsingStrictSyntax", true },
               { "copyFountainWithEmphasis", true } }
        << 0;
    QTest::newRow("on without options") << QVariantMap { { "copyAsFountain", true } } << 0;
    QTest::newRow("strict") << QVariantMap { { "copyAsFountain", true },
        { "copyFountainUsingStrictSyntax", true } } << 1;
    QTest::newRow("emphasis") << QVariantMap { { "copyAsFountain", true },
        { "copyFountainWithEmphasis", true } } << 2;
    QTest::newRow("all") << QVariantMap { { "copyAsFountain", true },
        { "copyFountainUsingStrictSyntax", true }, { "copyFountainWithEmphasis", true } } << 3;
}

void tst_ScreenplayClipboard::copyOptions()
{
    QFETCH(QVariantMap, settings);
    QFETCH(int, options);
    setEditorSettings(settings);
    QCOMPARE(Screenplay::fountainCopyOptions(), options);
}

// Turning on pasteAsFountain gives 3 by itself; merging adds 4 and resolving emphasis adds 8, so
// all together make 15. With pasteAsFountain off the result is 0, whatever else is set.
void tst_ScreenplayClipboard::pasteOptions_data()
{
    QTest::addColumn<QVariantMap>("settings");
    QTest::addColumn<int>("options");

    QTest::newRow("off") << QVariantMap { { "pasteByMergingAdjacentElements", true } } << 0;
    QTest::newRow("on") << QVariantMap { { "pasteAsFountain", true } } << 3;
    QTest::newRow("merging") << QVariantMap { { "pasteAsFountain", true },
        { "pasteByMergingAdjacentElements", true } } << 7;
    QTest::newRow("emphasis") << QVariantMap { { "pasteAsFountain", true },
        { "pasteAfterResolvingEmphasis", true } } << 11;
    QTest::newRow("all") << QVariantMap { { "pasteAsFountain", true },
        { "pasteByMergingAdjacentElements", true }, { "pasteAfterResolvingEmphasis", true } }
                         << 15;
}

void tst_ScreenplayClipboard::pasteOptions()
{
    QFETCH(QVariantMap, settings);
    QFETCH(int, options);
    setEditorSettings(settings);
    QCOMPARE(Screenplay::fountainPasteOptions(), options);
}

// Copies a scene, an act break and the same scene again, and leaves a fourth row out. This covers
// a scene listed twice and an entry that has no scene in one copy.
void tst_ScreenplayClipboard::copyWritesJsonAndFountain()
{
    Screenplay *screenplay = documentScreenplay();
    ScreenplayElement *entry = appendScene(screenplay, QStringLiteral("John waits."));
    entry->scene()->heading()->parseFrom(QStringLiteral("INT. HALL - NIGHT"));
    appendBreak(screenplay, Screenplay::Act);
    // A second entry for the scene in row 0, not a new scene. Rows 0 and 2 therefore share one
    // scene id.
    screenplay->addScene(entry->scene());
    appendScene(screenplay, QStringLiteral("Not copied."));

    QSignalSpy canPaste(screenplay, &Screenplay::canPasteChanged);
    copyRows(screenplay, { 0, 1, 2 });
    QVERIFY(canPaste.count() > 0);
    QVERIFY(screenplay->canPaste());

    const QJsonObject json = clipboardJson();
    // The application name and version are part of the data because a paste accepts the JSON only
    // from the same version; see the "other version" rows of canPaste.
    QCOMPARE(json.value("app").toString(),
        QCoreApplication::applicationName() + "-" + QCoreApplication::applicationVersion());
    QCOMPARE(json.value("source").toString(), QStringLiteral("Screenplay"));
    const QJsonArray data = json.value("data").toArray();
    QCOMPARE(data.size(), 3);
    QCOMPARE(data.at(2).toObject().value("sceneID").toString(), entry->scene()->id());
    const QJsonObject scenes = json.value("scenes").toObject();
    // Three entries give two keys: the shared scene is written once under its id, and the break's
    // own id makes the second key.
    QCOMPARE(scenes.size(), 2);
    QCOMPARE(scenes.value(entry->scene()->id()).toObject().value("id").toString(),
        entry->scene()->id());
    // The break's id leads to an empty object, as there is no scene content to store for it.
    QVERIFY(scenes.value(data.at(1).toObject().value("sceneID").toString()).toObject().isEmpty());

    const QString text = QGuiApplication::clipboard()->text();
    // Unlike the JSON, the text follows the entries, so a scene shown twice is written out twice.
    QCOMPARE(text.count(QStringLiteral("INT. HALL - NIGHT")), 2);
    QCOMPARE(text.count(QStringLiteral("John waits.")), 2);
    QVERIFY(!text.contains(QStringLiteral("Not copied.")));
}

// JSON counts only when both its version and its source match. Otherwise the text decides, and
// only with pasteAsFountain on, which is why JSON of another version can still be pasted as
// Fountain. A read-only document refuses both forms.
void tst_ScreenplayClipboard::canPaste_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<bool>("pasteAsFountain");
    QTest::addColumn<bool>("canPaste");

    QTest::newRow("screenplay json") << "json" << false << true;
    QTest::newRow("json of another version") << "other version" << false << false;
    QTest::newRow("json of another version as fountain") << "other version" << true << true;
    QTest::newRow("json of another source") << "other source" << false << false;
    QTest::newRow("json in a read-only document") << "read-only" << false << false;
    QTest::newRow("fountain text in a read-only document") << "read-only text" << true << false;
    QTest::newRow("fountain text, pasting it off") << "text" << false << false;
    QTest::newRow("fountain text, pasting it on") << "text" << true << true;
    QTest::newRow("empty clipboard") << "none" << true << false;
}

// Starts from a real copy and changes one thing about it according to the row's name, so each
// refusal has a single cause.
void tst_ScreenplayClipboard::canPaste()
{
    QFETCH(QString, clipboard);
    QFETCH(bool, pasteAsFountain);
    QFETCH(bool, canPaste);

    Screenplay *screenplay = documentScreenplay();
    appendScene(screenplay, QStringLiteral("John waits."));
    copyRows(screenplay, { 0 });
    QJsonObject json = clipboardJson();
    // Both forms are read before the clipboard is filled again, as that replaces everything on it.
    const QString text = QGuiApplication::clipboard()->text();
    if (clipboard == QLatin1String("other version"))
        json.insert("app", json.value("app").toString() + ".1");
    else if (clipboard == QLatin1String("other source"))
        json.insert("source", "Structure");
    else if (clipboard == QLatin1String("text"))
        json = QJsonObject();
    else if (clipboard == QLatin1String("read-only"))
        QueldaDocument::instance()->setReadOnly(true);
    else if (clipboard == QLatin1String("read-only text")) {
        // Without the JSON, only the text is left to paste, so the refusal has to come from the
        // read-only state rather than from the kind of data.
        json = QJsonObject();
        QueldaDocument::instance()->setReadOnly(true);
    }
    if (clipboard == QLatin1String("none"))
        QGuiApplication::clipboard()->clear();
    else
        setClipboard(json, text);
    setEditorSettings({ { "pasteAsFountain", pasteAsFountain } });

    QCOMPARE(screenplay->canPaste(), canPaste);
    QueldaDocument::instance()->setReadOnly(false);
}

void tst_ScreenplayClipboard::pasteIntoAReadOnlyDocumentDoesNothing_data()
{
    QTest::addColumn<bool>("asFountain");
    QTest::newRow("screenplay json") << false;
    QTest::newRow("fountain text") << true;
}

// Calls pasteAfter() directly, without asking canPaste() first, so the paste itself has to respect
// the read-only state for both clipboard forms.
void tst_ScreenplayClipboard::pasteIntoAReadOnlyDocumentDoesNothing()
{
    QFETCH(bool, asFountain);

    ActiveUndoStack stack;
    Screenplay *screenplay = documentScreenplay();
    appendScene(screenplay, QStringLiteral("John waits."));
    copyRows(screenplay, { 0 });
    if (asFountain)
        setClipboard(QJsonObject(), QGuiApplication::clipboard()->text());
    setEditorSettings({ { "pasteAsFountain", true } });
    stack->clear();

    // The document is locked only around the paste, since the setup has to change it. It is
    // unlocked before the comparisons, which return from the test when they fail.
    QueldaDocument::instance()->setReadOnly(true);
    screenplay->pasteAfter(0);
    QueldaDocument::instance()->setReadOnly(false);
    QCOMPARE(screenplay->elementCount(), 1);
    QCOMPARE(QueldaDocument::instance()->structure()->elementCount(), 1);
    QCOMPARE(stack->count(), 0);
}

// With linking left at its default, a pasted entry points at the scene that is already in the
// structure. Only when that scene is gone is it rebuilt from the clipboard, under its old id.
void tst_ScreenplayClipboard::pasteLinksExistingScenes()
{
    ActiveUndoStack stack;
    Screenplay *screenplay = documentScreenplay();
    Structure *structure = QueldaDocument::instance()->structure();
    ScreenplayElement *entry = appendScene(screenplay, QStringLiteral("Written."));
    Scene *scene = entry->scene();
    appendScene(screenplay, QStringLiteral("Second."));
    copyRows(screenplay, { 0 });
    // Edited after copying: the paste must not bring the copied text back.
    scene->elementAt(0)->setText(QStringLiteral("Rewritten."));
    stack->clear();

    screenplay->pasteAfter(1);
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->text(0), QStringLiteral("Paste Paragraphs"));
    QCOMPARE(screenplay->elementCount(), 3);
    QCOMPARE(screenplay->elementAt(2)->scene(), scene);
    QCOMPARE(screenplay->currentElementIndex(), 2);
    QVERIFY(screenplay->elementAt(2)->isSelected());
    QCOMPARE(texts(scene), QStringList { "Rewritten." });
    // Still two: the pasted entry is a third row in the screenplay but needs no new card in the
    // structure.
    QCOMPARE(structure->elementCount(), 2);

    stack->undo();
    QCOMPARE(screenplay->elementCount(), 2);
    QCOMPARE(screenplay->currentElementIndex(), 1);
    QCOMPARE(texts(scene), QStringList { "Rewritten." });
    stack->redo();
    QCOMPARE(screenplay->elementAt(2)->scene(), scene);

    // A scene the structure no longer holds is made again from the clipboard.
    stack->undo();
    // The id is taken while the scene is still held by the structure; after the removal below the
    // old pointer is not used again.
    const QString id = scene->id();
    screenplay->removeElement(entry);
    structure->removeElement(scene->structureElement());
    processEvents();
    // Removing the entry and its card may not be part of what is undone later, so the stack starts
    // empty and the last undo reverts the paste alone.
    stack->clear();
    screenplay->pasteAfter(0);
    QCOMPARE(structure->elementCount(), 2);
    Scene *made = screenplay->elementAt(1)->scene();
    QVERIFY(made != nullptr);
    QCOMPARE(made->id(), id);
    // The clipboard was filled before the scene was edited, so the rebuilt scene has the copied
    // text and not "Rewritten.".
    QCOMPARE(texts(made), QStringList { "Written." });
    stack->undo();
    QCOMPARE(structure->elementCount(), 1);
    QCOMPARE(screenplay->elementCount(), 1);
}

// With linking off, one copied scene becomes one new scene, however many copied entries show it.
// The scene, its notes and each note need ids of their own, or the copy and the original could not
// be told apart by id.
void tst_ScreenplayClipboard::pasteWithoutLinkingMakesNewScenes()
{
    ActiveUndoStack stack;
    Screenplay *screenplay = documentScreenplay();
    Structure *structure = QueldaDocument::instance()->structure();
    ScreenplayElement *entry = appendScene(screenplay, QStringLiteral("Shown twice."));
    Scene *scene = entry->scene();
    Note *note = scene->notes()->addTextNote();
    appendBreak(screenplay, Screenplay::Act);
    screenplay->addScene(scene);
    copyRows(screenplay, { 0, 1, 2 });
    setEditorSettings({ { "pasteByLinkingScenesWhenPossible", false } });
    stack->clear();

    screenplay->pasteAfter(2);
    // The break pastes nothing; the scene pastes once, shown twice.
    QCOMPARE(screenplay->elementCount(), 5);
    Scene *copy = screenplay->elementAt(3)->scene();
    QVERIFY(copy != nullptr && copy != scene);
    QCOMPARE(screenplay->elementAt(4)->scene(), copy);
    QVERIFY(copy->id() != scene->id());
    QCOMPARE(screenplay->elementAt(3)->sceneID(), copy->id());
    QCOMPARE(structure->findElementBySceneID(copy->id()), copy->structureElement());
    QCOMPARE(structure->elementCount(), 2);
    QCOMPARE(texts(copy), QStringList { "Shown twice." });
    QCOMPARE(copy->notes()->noteCount(), 1);
    QVERIFY(copy->notes()->noteAt(0)->id() != note->id());
    QVERIFY(copy->notes()->id() != scene->notes()->id());
    // Kept as a value because undoing takes the copy out of the document. After the redo the scene
    // is fetched from the screenplay again and compared by id.
    const QString copyId = copy->id();

    stack->undo();
    processEvents();
    QCOMPARE(screenplay->elementCount(), 3);
    QCOMPARE(structure->elementCount(), 1);
    stack->redo();
    QCOMPARE(screenplay->elementCount(), 5);
    QCOMPARE(screenplay->elementAt(3)->scene()->id(), copyId);
    QCOMPARE(screenplay->elementAt(4)->scene(), screenplay->elementAt(3)->scene());
}

// A pasted copy gets its own files in the document's container, for the scene's attachments and
// for those of its notes alike. Sharing a path would let a removal in one scene take the file from
// the other.
void tst_ScreenplayClipboard::pastedScenesOwnTheirFiles()
{
    Screenplay *screenplay = documentScreenplay();
    DocumentFileSystem *container = QueldaDocument::instance()->fileSystem();
    ScreenplayElement *entry = appendScene(screenplay, QStringLiteral("With files."));
    Scene *scene = entry->scene();
    const QString source = m_files.filePath(QStringLiteral("plan.txt"));
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("The plan.");
    file.close();
    Attachment *original = scene->attachments()->includeAttachment(source);
    QVERIFY(original != nullptr);
    QVERIFY(scene->notes()->addTextNote()->attachments()->includeAttachment(source) != nullptr);
    copyRows(screenplay, { 0 });

    // One more attachment names a file this container does not hold.
    QJsonObject json = clipboardJson();
    QJsonObject scenes = json.value("scenes").toObject();
    QJsonObject sceneJson = scenes.value(scene->id()).toObject();
    QJsonObject attachments = sceneJson.value("attachments").toObject();
    QJsonArray items = attachments.value("#data").toArray();
    // Reuses a real attachment's JSON and changes only its path, so the missing file is the one
    // thing wrong with it.
    QJsonObject missing = items.first().toObject();
    missing.insert("#filePath", "attachments/missing.txt");
    items.append(missing);
    attachments.insert("#data", items);
    // QJsonObject and QJsonArray are values, so a change to an inner one reaches the outer only
    // when it is inserted again, from the innermost outwards.
    sceneJson.insert("attachments", attachments);
    scenes.insert(scene->id(), sceneJson);
    json.insert("scenes", scenes);
    setClipboard(json);
    setEditorSettings({ { "pasteByLinkingScenesWhenPossible", false } });

    screenplay->pasteAfter(0);
    Scene *copy = screenplay->elementAt(1)->scene();
    QVERIFY(copy != nullptr && copy != scene);
    // The clipboard listed two attachments. The one whose file the container does not hold is
    // dropped, and the rest of the scene is still pasted.
    QCOMPARE(copy->attachments()->attachmentCount(), 1);
    Attachment *copied = copy->attachments()->attachmentAt(0);
    QVERIFY(copied->filePath() != original->filePath());
    QVERIFY(container->contains(copied->filePath()));
    Attachment *noteCopy = copy->notes()->noteAt(0)->attachments()->attachmentAt(0);
    QVERIFY(noteCopy != nullptr);
    QVERIFY(noteCopy->filePath() != scene->notes()->noteAt(0)->attachments()->attachmentAt(0)
                                        ->filePath());

    // Removing the copy's file leaves the original's.
    QVERIFY(copied->removeAttachedFile());
    QVERIFY(original->hasAttachedFile());
}

// A paste of Fountain text makes one scene per heading and records them all as one undo step. In
// Fountain a caret after a character's name marks dual dialogue with the speech before it.
void tst_ScreenplayClipboard::pasteFountainWithDualDialogue()
{
    ActiveUndoStack stack;
    Screenplay *screenplay = documentScreenplay();
    Structure *structure = QueldaDocument::instance()->structure();
    appendScene(screenplay, QStringLiteral("Existing."));
    setEditorSettings({ { "pasteAsFountain", true } });
    setClipboard(QJsonObject(),
        QStringLiteral("INT. HALL - NIGHT\n\nANNA\nWho?\n\nJOHN\nMe.\n\nMARY ^\nUs.\n\n"
                       "EXT. ROOF - DAY\n\nWind."));
    QVERIFY(screenplay->canPaste());
    stack->clear();

    screenplay->pasteAfter(0);
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->text(0), QStringLiteral("Paste Fountain"));
    QCOMPARE(screenplay->elementCount(), 3);
    QCOMPARE(structure->elementCount(), 3);
    Scene *hall = screenplay->elementAt(1)->scene();
    QCOMPARE(hall->heading()->text(), QStringLiteral("INT. HALL - NIGHT"));
    QCOMPARE(texts(hall), QStringList({ "ANNA", "Who?", "JOHN", "Me.", "MARY", "Us." }));
    QCOMPARE(hall->dualDialogues().size(), 1);
    // JOHN is paragraph 2 and MARY paragraph 4. The pair joins the marked speech to the one just
    // before it, so ANNA stays outside, and the caret is gone from MARY's text.
    QCOMPARE(hall->dualDialogues().first()->leftCharacter(), hall->elementAt(2));
    QCOMPARE(hall->dualDialogues().first()->rightCharacter(), hall->elementAt(4));
    QCOMPARE(texts(screenplay->elementAt(2)->scene()), QStringList { "Wind." });
    QVERIFY(screenplay->elementAt(1)->isSelected() && screenplay->elementAt(2)->isSelected());
    const QStringList ids = sceneIds(screenplay);
    const QByteArray hallSnapshot = hall->toByteArray();

    // Goes round twice, since the second undo works on what the first redo put back. Scenes are
    // looked up again each time, and the snapshot shows that ids and content return unchanged.
    for (int round = 0; round < 2; ++round) {
        stack->undo();
        QCOMPARE(screenplay->elementCount(), 1);
        QCOMPARE(structure->elementCount(), 1);
        stack->redo();
        QCOMPARE(sceneIds(screenplay), ids);
        QCOMPARE(structure->elementCount(), 3);
        QCOMPARE(screenplay->elementAt(1)->scene()->toByteArray(), hallSnapshot);
        QCOMPARE(screenplay->elementAt(1)->scene()->dualDialogues().size(), 1);
    }
}

// Text before the first heading is not lost: it becomes a scene of its own with its heading
// disabled.
void tst_ScreenplayClipboard::pasteFountainStartingWithAction()
{
    Screenplay *screenplay = documentScreenplay();
    setEditorSettings({ { "pasteAsFountain", true } });
    setClipboard(QJsonObject(), QStringLiteral("Rain falls.\n\nINT. HALL - NIGHT\n\nThunder."));

    // An index of -1 pastes before the first row, which also works for a screenplay with no
    // entries.
    screenplay->pasteAfter(-1);
    QCOMPARE(screenplay->elementCount(), 2);
    Scene *first = screenplay->elementAt(0)->scene();
    QVERIFY(!first->heading()->isEnabled());
    QCOMPARE(texts(first), QStringList { "Rain falls." });
    QCOMPARE(texts(screenplay->elementAt(1)->scene()), QStringList { "Thunder." });

    // Plain text is not pasted while pasting Fountain is off.
    setEditorSettings({});
    screenplay->pasteAfter(1);
    QCOMPARE(screenplay->elementCount(), 2);
}

// Sizes sit exactly at a limit or one byte past it. The messages round up, so 524,289 bytes read
// as 512.1 KiB and a refused size never looks equal to its limit.
void tst_ScreenplayClipboard::pasteWithinTheBudget_data()
{
    QTest::addColumn<QString>("fountain");
    QTest::addColumn<int>("copiedScenes");
    QTest::addColumn<int>("pastedScenes");
    QTest::addColumn<QString>("message");

    const qint64 sceneLimit = ScreenplayBudget::maximumSceneTextSize;
    // One "A" and sceneLimit - 1 further letters make a paragraph of exactly the limit. The first
    // row expects this to be pasted, so the heading does not count towards it.
    const QString scene = QStringLiteral("INT. A - DAY\n\nA") + QString(sceneLimit - 1, u'a');
    QTest::newRow("Fountain scenes at what a scene holds")
        << scene + u'\n' + u'\n' + scene << 0 << 2 << QString();
    QTest::newRow("a Fountain scene past what a scene holds")
        << scene + u'a' << 0 << 0
        << "The clipboard holds a scene of 512.1 KiB; a scene holds at most 512 KiB.";
    // Four full scenes are 4 x 524,288 = 2,097,152 bytes, already 2 MiB, and the last letter goes
    // past that. The final scene is then too long as well, but the message about the whole
    // screenplay is expected.
    QTest::newRow("Fountain text past what a screenplay holds")
        << (scene + u'\n' + u'\n').repeated(4) + u'a' << 0 << 0
        << "The screenplay holds 30 bytes and the clipboard 2.1 MiB; a screenplay holds at most "
           "2 MiB.";
    // Three scenes of 400,000 bytes copied whole, to a screenplay that holds them.
    QTest::newRow("copied scenes past what a screenplay holds")
        << QString() << 3 << 0
        << "The screenplay holds 1.2 MiB and the clipboard 1.2 MiB; a screenplay holds at most "
           "2 MiB.";
    // 1,200,000 bytes are present and one more scene brings 400,000, which stays under 2,097,152.
    // Three more would make 2,400,000, so the row above is refused.
    QTest::newRow("copied scenes within it") << QString() << 1 << 1 << QString();
}

// A paste of scenes keeps the screenplay and each scene within what it may hold, or pastes
// nothing and tells why.
void tst_ScreenplayClipboard::pasteWithinTheBudget()
{
    QFETCH(QString, fountain);
    QFETCH(int, copiedScenes);
    QFETCH(int, pastedScenes);
    QFETCH(QString, message);

    ActiveUndoStack stack;
    Screenplay *screenplay = documentScreenplay();
    setEditorSettings({ { "pasteAsFountain", true } });
    if (copiedScenes > 0) {
        // All three scenes are always made, and copiedScenes only says how many of them are
        // copied. The screenplay's starting size is thus the same in both rows.
        for (int i = 0; i < 3; ++i)
            appendScene(screenplay, QString(400000, u'a'));
        QList<int> rows;
        for (int i = 0; i < copiedScenes; ++i)
            rows.append(i);
        copyRows(screenplay, rows);
    } else {
        appendScene(screenplay, QStringLiteral("Thirty bytes of existing text."));
        setClipboard(QJsonObject(), fountain);
    }
    const int entries = screenplay->elementCount();
    stack->clear();

    // Starts watching after the setup, so only notices raised by the paste are collected.
    const NoticeWatch notices;
    screenplay->pasteAfter(entries - 1);
    QCOMPARE(screenplay->elementCount(), entries + pastedScenes);
    // A refused paste must not leave an empty step on the undo stack, and an accepted one is a
    // single step.
    QCOMPARE(stack->count(), pastedScenes > 0 ? 1 : 0);
    QCOMPARE(notices.take(), message.isEmpty() ? message : "Too much to paste.: " + message);
}

// This main function creates a GUI application, which the clipboard needs.
QTEST_MAIN(tst_ScreenplayClipboard)
#include "tst_screenplayclipboard.moc"
