/*
 * Checks a single screenplay entry: its defaults, what differs between scene and break entries,
 * how it is saved and read, how it finds its scene by id, and how it ends. An entry either shows a
 * scene, whose id and notes it passes on, or is a break with notes of its own. The tests use loose
 * entries where the entry alone matters, and the shared document where a structure is needed to
 * look up scenes. That document is emptied before each test. Much of the rest concerns lifetime:
 * what an entry does when its scene or its screenplay is deleted first.
 */
#include <QtTest>

#include "screenplaytesting.h"

#include "core/qobjectserializer.h"
#include "model/notebook/attachments.h"
#include "model/notebook/notes.h"

#include <QPointer>

using namespace ModelTesting;
using namespace ScreenplayTesting;

class tst_ScreenplayElement : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void defaults();
    void breakIdAndTitleByType_data();
    void breakIdAndTitleByType();
    void jsonKeysPerKind_data();
    void jsonKeysPerKind();
    void jsonRoundTripOfBreak();
    void userSceneNumberIsNormalisedAndRecorded();
    void kindRestrictedSetters();
    void elementTypeGivesOwnNotesUntilBoundById();
    void bindsSceneByIdThroughStructure();
    void unknownIdStaysUnboundAndSavesBack();
    void forcedSceneNumber();
    void heightHintComparesFuzzily();
    void deletingSceneRemovesEveryEntry();
    void entriesEndWithTheirScreenplay();
    void endingSceneUnbindsEntry_data();
    void endingSceneUnbindsEntry();
    void resolvedSceneNumber();
};

void tst_ScreenplayElement::init()
{
    emptyDocument();
}

// An entry that belongs to no screenplay and has no scene. Here -1 stands for "none" in every
// index and number, and the resolved number is then empty text.
void tst_ScreenplayElement::defaults()
{
    ScreenplayElement first;
    ScreenplayElement second;
    // Serial numbers go up by one per entry made, so the two entries have to be created directly
    // after one another.
    QCOMPARE(second.serialNumber(), first.serialNumber() + 1);
    QVERIFY(first.isExpanded());
    QCOMPARE(first.breakType(), -1);
    QCOMPARE(first.cursorPositionHint(), -1);
    QCOMPARE(first.elementIndex(), -1);
    QCOMPARE(first.actIndex(), -1);
    QCOMPARE(first.episodeIndex(), -1);
    QCOMPARE(first.sceneNumber(), -1);
    QCOMPARE(first.resolvedSceneNumber(), QString());
    QCOMPARE(first.elementType(), ScreenplayElement::SceneElementType);
    QCOMPARE(first.notes(), nullptr);
    QCOMPARE(first.wordCount(), 0);
    QCOMPARE(first.delegateKind(), QStringLiteral("scene"));
}

// Type 7 is none of the known breaks and shows the fallback: the word "Break" and the generic
// delegate.
void tst_ScreenplayElement::breakIdAndTitleByType_data()
{
    QTest::addColumn<int>("breakType");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("delegateKind");
    QTest::newRow("act") << 0 << "Act"
                         << "actBreak";
    QTest::newRow("episode") << 1 << "Episode"
                             << "episodeBreak";
    QTest::newRow("interval") << 2 << "Interval"
                              << "intervalBreak";
    QTest::newRow("other") << 7 << "Break"
                           << "genericBreak";
}

void tst_ScreenplayElement::breakIdAndTitleByType()
{
    QFETCH(int, breakType);
    QFETCH(QString, text);
    QFETCH(QString, delegateKind);

    ScreenplayElement element;
    // The kind has to be set before the break type, because a scene entry ignores setBreakType().
    element.setElementType(ScreenplayElement::BreakElementType);
    element.setBreakType(breakType);
    QCOMPARE(element.sceneID(), text);
    QCOMPARE(element.breakTitle(), text);
    QCOMPARE(element.delegateKind(), delegateKind);

    // A title that is set replaces the default word. Tabs and line breaks turn into spaces, which
    // keeps the title on one line.
    element.setBreakTitle(QStringLiteral("ONE\tTWO\nTHREE"));
    QCOMPARE(element.breakTitle(), QStringLiteral("ONE TWO THREE"));
}

// Lists exactly which keys each kind saves. Acts and episodes have a summary while intervals do
// not, and a scene entry leaves out notes and attachments, which belong to its scene.
void tst_ScreenplayElement::jsonKeysPerKind_data()
{
    QTest::addColumn<int>("elementType");
    QTest::addColumn<int>("breakType");
    QTest::addColumn<QStringList>("keys");

    const QStringList common { "breakSubtitle", "breakType", "cursorPositionHint", "elementType",
        "expanded", "heightHint", "omitted", "pageBreakAfter", "pageBreakBefore", "sceneID",
        "userSceneNumber" };
    // A break's own notes and attachments are written as nested objects.
    QStringList withSummary = common + QStringList { "attachments", "breakSummary", "notes" };
    // The written keys are compared as a sorted list, so the expected ones have to be sorted after
    // the extra keys are added.
    withSummary.sort();
    QStringList withoutSummary = common + QStringList { "attachments", "notes" };
    withoutSummary.sort();

    QTest::newRow("scene") << 0 << -1 << common;
    QTest::newRow("act") << 1 << 0 << withSummary;
    QTest::newRow("episode") << 1 << 1 << withSummary;
    QTest::newRow("interval") << 1 << 2 << withoutSummary;
}

void tst_ScreenplayElement::jsonKeysPerKind()
{
    QFETCH(int, elementType);
    QFETCH(int, breakType);
    QFETCH(QStringList, keys);

    ScreenplayElement element;
    element.setElementType(ScreenplayElement::ElementType(elementType));
    element.setBreakType(breakType);
    const QJsonObject json = QObjectSerializer::toJson(&element);
    QStringList written = json.keys();
    written.sort();
    QCOMPARE(written, keys);
    // The kind is saved by its enumerator's name, not its number, so renaming an enumerator would
    // change the saved form.
    QCOMPARE(json.value("elementType").toString(),
        elementType == 0 ? QStringLiteral("SceneElementType") : QStringLiteral("BreakElementType"));
}

void tst_ScreenplayElement::jsonRoundTripOfBreak()
{
    ScreenplayElement element;
    element.setElementType(ScreenplayElement::BreakElementType);
    element.setBreakType(Screenplay::Act);
    element.setBreakSubtitle(QStringLiteral("The Turn"));
    element.setBreakSummary(QStringLiteral("Things change."));
    element.setPageBreakBefore(true);
    element.notes()->addTextNote()->setTitle(QStringLiteral("Idea"));

    // Starts out as a scene entry without notes, so reading has to turn it into a break as well as
    // fill in the values.
    ScreenplayElement copy;
    QVERIFY(QObjectSerializer::fromJson(QObjectSerializer::toJson(&element), &copy));
    QCOMPARE(copy.elementType(), ScreenplayElement::BreakElementType);
    QCOMPARE(copy.breakType(), int(Screenplay::Act));
    QCOMPARE(copy.breakSubtitle(), QStringLiteral("The Turn"));
    QCOMPARE(copy.breakSummary(), QStringLiteral("Things change."));
    QVERIFY(copy.isPageBreakBefore());
    QCOMPARE(copy.notes()->noteCount(), 1);
    QCOMPARE(copy.notes()->noteAt(0)->title(), QStringLiteral("Idea"));
}

// A number is trimmed and put in upper case before it is stored, so " 12a " becomes "12A". Setting
// the stored value again neither signals nor adds an undo step.
void tst_ScreenplayElement::userSceneNumberIsNormalisedAndRecorded()
{
    ActiveUndoStack stack;
    ScreenplayElement element;
    QSignalSpy changed(&element, &ScreenplayElement::userSceneNumberChanged);

    element.setUserSceneNumber(QStringLiteral(" 12a "));
    QCOMPARE(element.userSceneNumber(), QStringLiteral("12A"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(stack->count(), 1);

    element.setUserSceneNumber(QStringLiteral("12A"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(stack->count(), 1);

    // Compared as given: the untrimmed text differs from the stored value.
    element.setUserSceneNumber(QStringLiteral(" 12a "));
    QCOMPARE(element.userSceneNumber(), QStringLiteral("12A"));
    QCOMPARE(changed.count(), 2);

    // Two steps back go past both accepted changes to the empty number, and a single redo brings
    // back the stored form rather than the text as typed.
    stack->undo();
    stack->undo();
    QCOMPARE(element.userSceneNumber(), QString());
    stack->redo();
    QCOMPARE(element.userSceneNumber(), QStringLiteral("12A"));
}

// Setters that do not fit the entry's kind do nothing: no change and no undo step. A break cannot
// be omitted, and a scene entry takes no break type or title.
void tst_ScreenplayElement::kindRestrictedSetters()
{
    ActiveUndoStack stack;
    ScreenplayElement breakElement;
    breakElement.setElementType(ScreenplayElement::BreakElementType);
    breakElement.setOmitted(true);
    QVERIFY(!breakElement.isOmitted());
    QCOMPARE(stack->count(), 0);

    ScreenplayElement sceneElement;
    sceneElement.setBreakType(Screenplay::Episode);
    sceneElement.setBreakTitle(QStringLiteral("X"));
    QCOMPARE(sceneElement.breakType(), -1);
    QCOMPARE(sceneElement.breakTitle(), QString());

    sceneElement.setOmitted(true);
    QCOMPARE(sceneElement.delegateKind(), QStringLiteral("omittedScene"));
    // Exactly one step, so the ignored calls above have recorded nothing.
    QCOMPARE(stack->count(), 1);
    stack->undo();
    QVERIFY(!sceneElement.isOmitted());
}

// A break owns its notes and attachments, while a scene entry has none until it is bound and then
// gives those of its scene. Once bound by id, its kind is fixed.
void tst_ScreenplayElement::elementTypeGivesOwnNotesUntilBoundById()
{
    ScreenplayElement element(documentScreenplay());
    QSignalSpy notesChanged(&element, &ScreenplayElement::notesChanged);
    element.setElementType(ScreenplayElement::BreakElementType);
    QVERIFY(element.notes() != nullptr);
    QVERIFY(element.attachments() != nullptr);
    QCOMPARE(element.notes()->parent(), &element);
    element.setElementType(ScreenplayElement::SceneElementType);
    QCOMPARE(element.notes(), nullptr);
    // One signal for gaining the notes and one for losing them again.
    QCOMPARE(notesChanged.count(), 2);

    Scene *scene = sceneInDocument();
    element.setSceneFromID(scene->id());
    QCOMPARE(element.scene(), scene);
    QVERIFY(element.isBoundById());
    QCOMPARE(element.notes(), scene->notes());
    element.setElementType(ScreenplayElement::BreakElementType);
    QCOMPARE(element.elementType(), ScreenplayElement::SceneElementType);
}

// Reading an entry from JSON binds it at once when its screenplay's document has a scene with that
// id.
void tst_ScreenplayElement::bindsSceneByIdThroughStructure()
{
    Scene *scene = sceneInDocument();
    scene->appendElement(QStringLiteral("Rain falls on the city."));

    QJsonObject json;
    json.insert("elementType", "SceneElementType");
    json.insert("sceneID", scene->id());
    json.insert("userSceneNumber", "4A");

    auto *element = new ScreenplayElement(documentScreenplay());
    QVERIFY(QObjectSerializer::fromJson(json, element));
    QCOMPARE(element->scene(), scene);
    // The stored id is only kept while the entry is unbound. After binding, sceneID() comes from
    // the scene itself.
    QCOMPARE(element->storedSceneId(), QString());
    QCOMPARE(element->sceneID(), scene->id());
    QCOMPARE(element->userSceneNumber(), QStringLiteral("4A"));

    // Without a document there is nothing to bind through.
    Screenplay privateScreenplay;
    auto *loose = new ScreenplayElement(&privateScreenplay);
    QObjectSerializer::fromJson(json, loose);
    QCOMPARE(loose->scene(), nullptr);
    QCOMPARE(loose->sceneID(), scene->id());
}

// An id that matches no scene must survive a load and a save, or saving the file would lose the
// reference for good. The entry stays in the screenplay unbound until such a scene turns up.
void tst_ScreenplayElement::unknownIdStaysUnboundAndSavesBack()
{
    const QString unknownId = QStringLiteral("{00000000-0000-0000-0000-00000000abcd}");
    QJsonObject json;
    json.insert("elementType", "SceneElementType");
    json.insert("sceneID", unknownId);
    json.insert("omitted", true);

    Screenplay *screenplay = documentScreenplay();
    auto *element = new ScreenplayElement;
    QObjectSerializer::fromJson(json, element);
    QCOMPARE(element->scene(), nullptr);
    QCOMPARE(element->sceneID(), unknownId);
    QCOMPARE(QObjectSerializer::toJson(element).value("sceneID").toString(), unknownId);

    screenplay->addElement(element);
    // Has to come before the call that warns. Qt Test also fails the test if the expected warning
    // never arrives, so this checks that it is given.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("keeps its entry unbound"));
    screenplay->evaluateSceneNumbers();
    QCOMPARE(element->scene(), nullptr);
    QCOMPARE(screenplay->unboundSceneIds(), QStringList { unknownId });
    QCOMPARE(QObjectSerializer::toJson(element).value("sceneID").toString(), unknownId);

    // Retried when the screenplay numbers again, once the scene exists.
    Structure *structure = QueldaDocument::instance()->structure();
    auto *card = new StructureElement(structure);
    auto *scene = new Scene(card);
    // The id is set before the card joins the structure, so the scene can be found under it from
    // the start.
    scene->setId(unknownId);
    card->setScene(scene);
    structure->addElement(card);
    screenplay->evaluateSceneNumbers();
    QCOMPARE(element->scene(), scene);
    QVERIFY(screenplay->unboundSceneIds().isEmpty());
}

// The name is no declared property, so setProperty() stores a dynamic one, and the entry picks its
// number up from that change.
void tst_ScreenplayElement::forcedSceneNumber()
{
    ScreenplayElement element;
    QSignalSpy resolved(&element, &ScreenplayElement::resolvedSceneNumberChanged);
    element.setProperty("#sceneNumber", 7);
    QCOMPARE(element.sceneNumber(), 7);
    QCOMPARE(element.resolvedSceneNumber(), QStringLiteral("7"));
    QCOMPARE(resolved.count(), 1);
    // Text that is not a number converts to 0, not to -1, so it does not read as "no number".
    element.setProperty("#sceneNumber", QStringLiteral("seven"));
    QCOMPARE(element.sceneNumber(), 0);
    element.setProperty("#sceneNumber", -1);
    QCOMPARE(element.sceneNumber(), -1);
    QCOMPARE(element.resolvedSceneNumber(), QString());
}

void tst_ScreenplayElement::heightHintComparesFuzzily()
{
    ScreenplayElement element;
    QSignalSpy changed(&element, &ScreenplayElement::heightHintChanged);
    element.setHeightHint(0.3);
    // In floating point 0.1 + 0.2 is slightly more than 0.3. An exact comparison would see a new
    // height and signal a second time.
    element.setHeightHint(0.1 + 0.2);
    QCOMPARE(changed.count(), 1);
}

// Three entries show two scenes, the first scene twice. Deleting it has to remove both of its
// entries and leave only the third.
void tst_ScreenplayElement::deletingSceneRemovesEveryEntry()
{
    Screenplay *screenplay = documentScreenplay();
    ScreenplayElement *first = appendScene(screenplay);
    Scene *scene = first->scene();
    screenplay->addScene(scene);
    appendScene(screenplay);
    QCOMPARE(screenplay->elementCount(), 3);

    delete scene;
    QCOMPARE(screenplay->elementCount(), 1);

    // Taking the card out of the structure removes its entries too.
    Scene *other = screenplay->elementAt(0)->scene();
    Structure *structure = QueldaDocument::instance()->structure();
    structure->removeElement(other->structureElement());
    QCOMPARE(screenplay->elementCount(), 0);
}

// Covers an entry that is still the screenplay's child and one that has been given another parent,
// which the screenplay's destructor does not delete along with its children.
void tst_ScreenplayElement::entriesEndWithTheirScreenplay()
{
    auto *screenplay = new Screenplay;
    auto *child = new ScreenplayElement(screenplay);
    auto *adopted = new ScreenplayElement(screenplay);
    QObject holder;
    adopted->setParent(&holder);
    // These pointers turn null when the entry is deleted, so the test can ask whether it still
    // exists without touching freed memory.
    const QPointer<ScreenplayElement> childGuard(child);
    const QPointer<ScreenplayElement> adoptedGuard(adopted);
    QSignalSpy childSpy(child, &ScreenplayElement::screenplayChanged);
    QSignalSpy adoptedSpy(adopted, &ScreenplayElement::screenplayChanged);

    // Both hear that their screenplay ended; the child ends with it.
    delete screenplay;
    QCOMPARE(childSpy.count(), 1);
    QCOMPARE(adoptedSpy.count(), 1);
    QVERIFY(childGuard.isNull());
    QVERIFY(!adoptedGuard.isNull());
    QCOMPARE(adopted->screenplay(), nullptr);

    // An entry another object holds is still deleted a moment later.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(adoptedGuard.isNull());
}

// Whether the entry is in the screenplay decides how it lets go of the scene. Blocking the scene's
// signals shows what still holds when nobody is told of its end.
void tst_ScreenplayElement::endingSceneUnbindsEntry_data()
{
    QTest::addColumn<bool>("listed");
    QTest::addColumn<bool>("blocked");
    QTest::addColumn<int>("sceneChanges");
    // A listed entry leaves its screenplay; an unlisted one resets its scene.
    QTest::newRow("listed entry") << true << false << 0;
    QTest::newRow("unlisted entry") << false << false << 1;
    QTest::newRow("scene with blocked signals") << false << true << 0;
}

void tst_ScreenplayElement::endingSceneUnbindsEntry()
{
    QFETCH(bool, listed);
    QFETCH(bool, blocked);
    QFETCH(int, sceneChanges);

    Screenplay *screenplay = documentScreenplay();
    ScreenplayElement *entry = appendScene(screenplay);
    Scene *scene = entry->scene();
    // Lives on the stack and outside any screenplay, so it outlasts the scene and can only reset
    // itself.
    ScreenplayElement unlisted;
    if (!listed) {
        unlisted.setScene(scene);
        entry = &unlisted;
    }
    QSignalSpy changed(entry, &ScreenplayElement::sceneChanged);
    scene->blockSignals(blocked);

    delete scene;
    // Holds in every row, even with signals blocked: an entry never keeps a pointer to a deleted
    // scene.
    QCOMPARE(entry->scene(), nullptr);
    QCOMPARE(changed.count(), sceneChanges);
    // The entry made with the scene leaves the screenplay whenever the scene's end is told.
    QCOMPARE(screenplay->elementCount(), blocked ? 1 : 0);
}

// The number given by the user wins over the counted one: the first scene shows "1", while the
// second shows its own "2B" instead of a count.
void tst_ScreenplayElement::resolvedSceneNumber()
{
    Screenplay *screenplay = documentScreenplay();
    build(screenplay, { "S", "S:2B" });
    screenplay->evaluateSceneNumbers();
    QCOMPARE(screenplay->elementAt(0)->resolvedSceneNumber(), QStringLiteral("1"));
    QCOMPARE(screenplay->elementAt(1)->resolvedSceneNumber(), QStringLiteral("2B"));
    QVERIFY(screenplay->elementAt(1)->hasUserSceneNumber());
}

// Nothing here needs windows or a clipboard, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(tst_ScreenplayElement)
#include "tst_screenplayelement.moc"
