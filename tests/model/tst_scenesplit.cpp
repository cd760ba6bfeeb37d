/*
 * Checks the ways in which one scene becomes two: Scene::splitScene() and Scene::clone() on
 * scenes, and Structure::splitElement() and StructureElement::duplicate() on cards of the
 * document. Paragraphs are written as short tokens such as "C:JOHN"; appendParagraphs() fills a
 * scene from them and paragraphTokens() reads them back for comparison. Later tests add card
 * position, card order and the undo stack, where a whole split or duplicate is one command. init()
 * empties the shared document before each test, so card counts start at zero.
 */
#include <QtTest>

#include "modeltesting.h"

#include "model/screenplay/scenedualdialogue.h"
#include "model/screenplay/sceneheading.h"

#include <QJsonArray>
#include <QPointer>
#include <QTextLayout>

using namespace ModelTesting;

namespace {

QStringList paragraphTokens(const Scene *scene)
{
    QStringList tokens;
    for (int i = 0; i < scene->elementCount(); ++i) {
        const SceneElement *element = scene->elementAt(i);
        // Looks the letter up by type, so an action "One." gives "A:One.". Ids, alignment and
        // formats are not part of a token and need checks of their own.
        tokens.append(paragraphTypes().key(element->type()) + QLatin1Char(':') + element->text());
    }
    return tokens;
}

// The range is start plus length: boldRange(2, 7) on "A centred line." covers the word "centred".
QTextLayout::FormatRange boldRange(int start, int length)
{
    QTextLayout::FormatRange range;
    range.start = start;
    range.length = length;
    range.format.setFontWeight(700);
    return range;
}

} // namespace

class tst_SceneSplit : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void split_data();
    void split();
    void splitRefusals_data();
    void splitRefusals();
    void splitSynopses_data();
    void splitSynopses();
    void splitCarriesFormatsAndDualDialogues();
    void cloneIsIndependent();
    void structureSplitsCard();
    void duplicatePlacesCardBelow_data();
    void duplicatePlacesCardBelow();
    void copiesAreOneUndoStep();
};

void tst_SceneSplit::init()
{
    // There is no cleanup() in this class, so what a test leaves in the document stays until this
    // runs again, before the next test or data row.
    emptyDocument();
}

void tst_SceneSplit::split_data()
{
    // The columns are the heading, the paragraph tokens, the index to split at, the tokens
    // expected in each half, and the heading expected on the new scene.
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QStringList>("paragraphs");
    QTest::addColumn<int>("at");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<QStringList>("moved");
    QTest::addColumn<QString>("newHeading");

    const QStringList five { "A:John enters.", "C:JOHN", "D:Hello.", "A:He sits.", "A:Silence." };
    // The paragraph at the index is the first to move. With no heading to be read from it, the new
    // scene repeats the old heading with the moment LATER.
    QTest::newRow("at a dialogue line")
        << "INT. HOUSE - DAY" << five << 2 << QStringList { "A:John enters.", "C:JOHN" }
        << QStringList { "D:Hello.", "A:He sits.", "A:Silence." } << "INT. HOUSE - LATER";
    // A split at index 0 is allowed: it leaves the old scene without paragraphs.
    QTest::newRow("at the first paragraph")
        << "INT. HOUSE - DAY" << five << 0 << QStringList() << five << "INT. HOUSE - LATER";
    // An action that parses as a heading is used up: it becomes the new heading as it stands and
    // is in neither list of paragraphs.
    QTest::newRow("at an action that reads as a heading")
        << "INT. HOUSE - DAY" << QStringList { "A:One.", "A:EXT. GARAGE - NIGHT", "A:Two." } << 1
        << QStringList { "A:One." } << QStringList { "A:Two." } << "EXT. GARAGE - NIGHT";
    // Capitals alone give just the location. The location type comes from the old heading, the
    // moment becomes CONTINUOUS, and the action is used up here too.
    QTest::newRow("at an action in capitals")
        << "INT. HOUSE - DAY" << QStringList { "A:One.", "A:GARAGE", "A:Two." } << 1
        << QStringList { "A:One." } << QStringList { "A:Two." } << "INT. GARAGE - CONTINUOUS";
    // Without a moment in the old heading, the new one gets none either.
    QTest::newRow("at an action in capitals without a moment")
        << "INT. HOUSE" << QStringList { "A:One.", "A:GARAGE", "A:Two." } << 1
        << QStringList { "A:One." } << QStringList { "A:Two." } << "INT. GARAGE";
    // Mixed case does not count as a heading, so the action moves along as an ordinary paragraph.
    QTest::newRow("at a plain action")
        << "INT. HOUSE - DAY" << QStringList { "A:One.", "A:Later that day", "A:Two." } << 1
        << QStringList { "A:One." } << QStringList { "A:Later that day", "A:Two." }
        << "INT. HOUSE - LATER";
    QTest::newRow("at a cue")
        << "INT. HOUSE - DAY" << five << 1 << QStringList { "A:John enters." }
        << five.mid(1) << "INT. HOUSE - LATER";
}

void tst_SceneSplit::split()
{
    QFETCH(QString, heading);
    QFETCH(QStringList, paragraphs);
    QFETCH(int, at);
    QFETCH(QStringList, kept);
    QFETCH(QStringList, moved);
    QFETCH(QString, newHeading);

    Scene scene;
    scene.heading()->parseFrom(heading);
    // A row without a dash is meant to have no moment, so it is cleared whatever parseFrom()
    // leaves there.
    if (!heading.contains(u'-'))
        scene.heading()->setMoment(QString());
    scene.setColor(QColor(Qt::red));
    appendParagraphs(&scene, paragraphs);
    SceneElement *first = scene.elementAt(0);

    QSignalSpy reset(&scene, &Scene::sceneReset);
    // Declared before the unique_ptr, so it is destroyed after it. The new scene is a child of
    // parent, and the other order would delete it twice.
    StructureElement parent;
    // The second argument is a cursor position, which comes back as the first argument of
    // sceneReset on the old scene.
    std::unique_ptr<Scene> second(scene.splitScene(scene.elementAt(at), 42, &parent));
    QVERIFY(second != nullptr);
    QCOMPARE(second->parent(), &parent);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(reset.first().at(0).toInt(), 42);

    QCOMPARE(paragraphTokens(&scene), kept);
    QCOMPARE(paragraphTokens(second.get()), moved);
    // For the split at index 0 nothing is kept, so there is no first paragraph to compare.
    if (!kept.isEmpty())
        QCOMPARE(scene.elementAt(0), first);
    // Paragraphs must name their new scene, not the one they came from.
    for (int i = 0; i < second->elementCount(); ++i)
        QCOMPARE(second->elementAt(i)->scene(), second.get());
    QVERIFY(second->heading()->isEnabled());
    QCOMPARE(second->heading()->text(), newHeading);
    QCOMPARE(second->color(), QColor(Qt::red));
    QVERIFY(second->id() != scene.id());
    // A character belongs to the half that holds the cue. When the split is at index 2, "C:JOHN"
    // stays behind, so the new scene lacks JOHN although his line "Hello." moved.
    QCOMPARE(second->hasCharacter(QStringLiteral("JOHN")), moved.contains("C:JOHN"));
    QCOMPARE(scene.hasCharacter(QStringLiteral("JOHN")), kept.contains("C:JOHN"));
}

void tst_SceneSplit::splitRefusals_data()
{
    QTest::addColumn<int>("at");

    // Negative values are codes, not indexes: -2 stands for a null paragraph and -1 for one taken
    // from another scene.
    QTest::newRow("no paragraph") << -2;
    QTest::newRow("paragraph of another scene") << -1;
    QTest::newRow("heading paragraph") << 1;
    QTest::newRow("parenthetical") << 3;
}

void tst_SceneSplit::splitRefusals()
{
    QFETCH(int, at);

    ActiveUndoStack stack;
    Scene *scene = sceneInDocument();
    // Index 1 is the heading paragraph and index 3 the parenthetical that the rows refer to.
    const QStringList paragraphs { "A:One.", "H:LATER", "C:JOHN", "P:quietly", "D:Hi." };
    appendParagraphs(scene, paragraphs);
    Scene other;
    appendParagraphs(&other, paragraphs);
    // The paragraph from the other scene is an action, a type that can be split at, so the refusal
    // rests on its owner alone.
    SceneElement *element = at >= 0 ? scene->elementAt(at)
        : at == -1                  ? other.elementAt(0)
                                    : nullptr;
    // Drops the commands recorded while filling the scene, so the count below shows just those of
    // the refused split.
    stack->clear();

    QSignalSpy changed(scene, &Scene::sceneChanged);
    QSignalSpy aboutToReset(scene, &Scene::sceneAboutToReset);
    QCOMPARE(scene->splitScene(element, 0, nullptr), nullptr);
    QCOMPARE(paragraphTokens(scene), paragraphs);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(aboutToReset.count(), 0);
    QCOMPARE(stack->count(), 0);
}

void tst_SceneSplit::splitSynopses_data()
{
    QTest::addColumn<QString>("synopsis");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");

    QTest::newRow("synopsis") << "Fight" << "1st Part Of Fight" << "2nd Part Of Fight";
    QTest::newRow("empty") << "" << "" << "";
    // A blank synopsis gets no "Part Of" text: the old scene keeps its two spaces and the new one
    // gets an empty string.
    QTest::newRow("blank") << "  " << "  " << "";
}

void tst_SceneSplit::splitSynopses()
{
    QFETCH(QString, synopsis);
    QFETCH(QString, first);
    QFETCH(QString, second);

    Scene scene;
    scene.setSynopsis(synopsis);
    appendParagraphs(&scene, { "A:One.", "A:Two." });
    // With no parent given, the unique_ptr is the sole owner of the new scene.
    std::unique_ptr<Scene> part(scene.splitScene(scene.elementAt(1), 0, nullptr));
    QVERIFY(part != nullptr);
    QCOMPARE(scene.synopsis(), first);
    QCOMPARE(part->synopsis(), second);
}

void tst_SceneSplit::splitCarriesFormatsAndDualDialogues()
{
    Scene scene;
    // Cues are at 0, 2, 5 and 7. The split at 2 moves seven paragraphs, each to its old index
    // minus 2, so the centred line goes from 4 to 2 and "Now?" from 6 to 4.
    appendParagraphs(&scene,
        { "C:ANN", "D:One.", "C:BEN", "D:Two.", "A:A centred line.", "C:JOHN", "D:Now?", "C:MARY",
            "D:Now!" });
    QVERIFY(scene.createDualDialogue(scene.elementAt(0)) != nullptr);
    QVERIFY(scene.createDualDialogue(scene.elementAt(5)) != nullptr);
    SceneElement *centred = scene.elementAt(4);
    centred->setAlignment(Qt::AlignHCenter);
    centred->setTextFormats({ boldRange(2, 7) });
    scene.elementAt(6)->setTextFormats({ boldRange(0, 3) });

    // The split parts the first pair and moves the second one whole.
    std::unique_ptr<Scene> second(scene.splitScene(scene.elementAt(2), 0, nullptr));
    QVERIFY(second != nullptr);
    QCOMPARE(second->elementCount(), 7);
    QCOMPARE(second->elementAt(2)->alignment(), Qt::AlignHCenter);
    QCOMPARE(SceneElement::textFormatsToJson(second->elementAt(2)->textFormats()),
        SceneElement::textFormatsToJson({ boldRange(2, 7) }));
    QCOMPARE(SceneElement::textFormatsToJson(second->elementAt(4)->textFormats()),
        SceneElement::textFormatsToJson({ boldRange(0, 3) }));

    QCOMPARE(second->dualDialogues().size(), 1);
    // The second pair moved whole, so its cues are at 5 - 2 = 3 and 7 - 2 = 5, and it must refer
    // to the new scene's paragraphs.
    SceneDualDialogue *dd = second->dualDialogues().first();
    QCOMPARE(dd->leftCharacter(), second->elementAt(3));
    QCOMPARE(dd->rightCharacter(), second->elementAt(5));
    // ANN has lost her partner BEN to the new scene. The old scene may drop that pair later, from
    // the event loop, so the check repeats for up to 30 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!scene.hasDualDialogues(), 30000);
}

void tst_SceneSplit::cloneIsIndependent()
{
    // On the heap so that it can be deleted halfway through, while the copy lives on.
    auto *source = new Scene;
    source->setSynopsis(QStringLiteral("Fight"));
    source->setColor(QColor(Qt::blue));
    source->heading()->parseFrom(QStringLiteral("EXT. ROOF - NIGHT"));
    source->setComments(QStringLiteral("Loud."));
    source->setGroups({ QStringLiteral("Act 1") });
    source->setTags({ QStringLiteral("stunt") });
    source->setIndexCardFieldValues({ QStringLiteral("5") });
    source->setCharacterRelationshipGraph(QJsonObject { { "nodes", QJsonArray() } });
    appendParagraphs(source, { "A:They fight.", "C:JOHN", "D:Stop!" });
    source->elementAt(0)->setAlignment(Qt::AlignRight);
    source->elementAt(0)->setTextFormats({ boldRange(5, 5) });
    source->addMuteCharacter(QStringLiteral("Anna"));

    StructureElement card;
    // The copy becomes a child of card and is destroyed with it, so the test does not delete it.
    Scene *copy = source->clone(&card);
    QCOMPARE(copy->parent(), &card);
    QCOMPARE(copy->structureElement(), &card);
    QCOMPARE(copy->synopsis(), QStringLiteral("Fight [Copy]"));
    QCOMPARE(copy->color(), QColor(Qt::blue));
    QCOMPARE(copy->heading()->text(), QStringLiteral("EXT. ROOF - NIGHT"));
    QCOMPARE(copy->comments(), QStringLiteral("Loud."));
    QCOMPARE(copy->groups(), QStringList { "Act 1" });
    // Unlike groups, comments and index card values, tags are not carried over.
    QVERIFY(copy->tags().isEmpty());
    QCOMPARE(copy->indexCardFieldValues(), QStringList { "5" });
    QCOMPARE(copy->characterRelationshipGraph(), source->characterRelationshipGraph());
    QVERIFY(copy->id() != source->id());

    QCOMPARE(paragraphTokens(copy), paragraphTokens(source));
    for (int i = 0; i < copy->elementCount(); ++i) {
        // Equal tokens are not enough: the copy needs its own paragraph objects with their own
        // ids.
        QVERIFY(copy->elementAt(i) != source->elementAt(i));
        QVERIFY(copy->elementAt(i)->id() != source->elementAt(i)->id());
    }
    QCOMPARE(copy->elementAt(0)->alignment(), Qt::AlignRight);
    QCOMPARE(SceneElement::textFormatsToJson(copy->elementAt(0)->textFormats()),
        SceneElement::textFormatsToJson({ boldRange(5, 5) }));
    // The name was added as "Anna" and is found in capitals.
    QVERIFY(copy->isCharacterMute(QStringLiteral("ANNA")));

    // From here on the copy must stand alone; anything it still shared with the source would show
    // below.
    delete source;
    processEvents();
    // ANNA comes from the mute list and JOHN from the cue.
    QCOMPARE(copy->characterNames(), QStringList({ "ANNA", "JOHN" }));
    QVERIFY(copy->isCharacterMute(QStringLiteral("ANNA")));
    QCOMPARE(copy->characterPresence(QStringLiteral("JOHN")), 1);
    // The copy still follows its own cues: after the events are processed, MARY has replaced JOHN.
    copy->elementAt(1)->setText(QStringLiteral("MARY"));
    processEvents();
    QCOMPARE(copy->characterNames(), QStringList({ "ANNA", "MARY" }));
}

void tst_SceneSplit::structureSplitsCard()
{
    Structure *structure = QueldaDocument::instance()->structure();
    Scene *first = sceneInDocument();
    Scene *last = sceneInDocument();
    appendParagraphs(first, { "A:One.", "A:Two." });
    StructureElement *card = first->structureElement();
    card->setPosition(QPointF(100, 50));

    SceneElement *elsewhere = last->appendElement(QStringLiteral("Elsewhere."));
    // Three refusals: a paragraph from another card's scene, no card, and a card outside the
    // structure. None of them may add a card.
    QCOMPARE(structure->splitElement(card, elsewhere, 0), nullptr);
    QCOMPARE(structure->splitElement(nullptr, first->elementAt(1), 0), nullptr);
    StructureElement loose;
    QCOMPARE(structure->splitElement(&loose, first->elementAt(1), 0), nullptr);
    QCOMPARE(structure->elementCount(), 2);

    StructureElement *split = structure->splitElement(card, first->elementAt(1), 0);
    QVERIFY(split != nullptr);
    QCOMPARE(structure->elementCount(), 3);
    // The new card goes right behind the one that was split, which pushes the last card from index
    // 1 to 2.
    QCOMPARE(structure->indexOfElement(split), 1);
    QCOMPARE(structure->elementAt(2)->scene(), last);
    // The new card lies 300 to the right and 80 below the old one: (100 + 300, 50 + 80).
    QCOMPARE(split->position(), QPointF(400, 130));
    QCOMPARE(split->scene()->structureElement(), split);
    QCOMPARE(paragraphTokens(split->scene()), QStringList { "A:Two." });
    QCOMPARE(paragraphTokens(first), QStringList { "A:One." });
    QVERIFY(split->stackId().isEmpty());
    QCOMPARE(structure->findElementBySceneID(split->scene()->id()), split);
}

void tst_SceneSplit::duplicatePlacesCardBelow_data()
{
    QTest::addColumn<qreal>("height");
    QTest::addColumn<QPointF>("expected");

    // The copy keeps x and goes below the card with a gap of 100: 50 + 300 + 100 = 450.
    QTest::newRow("card with a height") << 300.0 << QPointF(100, 450);
    // With no height the copy still moves down, by 200 in total: 50 + 200 = 250.
    QTest::newRow("card without a height yet") << 0.0 << QPointF(100, 250);
}

void tst_SceneSplit::duplicatePlacesCardBelow()
{
    QFETCH(qreal, height);
    QFETCH(QPointF, expected);

    Structure *structure = QueldaDocument::instance()->structure();
    Scene *scene = sceneInDocument();
    Scene *last = sceneInDocument();
    scene->setSynopsis(QStringLiteral("Fight"));
    scene->addMuteCharacter(QStringLiteral("Anna"));
    StructureElement *card = scene->structureElement();
    card->setPosition(QPointF(100, 50));
    card->setHeight(height);

    StructureElement *copy = card->duplicate();
    QVERIFY(copy != nullptr);
    QCOMPARE(copy->position(), expected);
    QCOMPARE(structure->elementCount(), 3);
    QCOMPARE(structure->indexOfElement(copy), 1);
    QCOMPARE(structure->elementAt(2)->scene(), last);
    QVERIFY(copy->scene() != nullptr);
    QCOMPARE(copy->scene()->structureElement(), copy);
    QCOMPARE(copy->scene()->synopsis(), QStringLiteral("Fight [Copy]"));
    QVERIFY(copy->scene()->isCharacterMute(QStringLiteral("ANNA")));

    StructureElement loose;
    // A card that stands outside the structure cannot be duplicated.
    QCOMPARE(loose.duplicate(), nullptr);
}

void tst_SceneSplit::copiesAreOneUndoStep()
{
    ActiveUndoStack stack;
    Structure *structure = QueldaDocument::instance()->structure();
    Scene *scene = sceneInDocument();
    const QStringList five { "A:John enters.", "C:JOHN", "D:Hello.", "A:He sits.", "A:Rain." };
    appendParagraphs(scene, five);
    StructureElement *card = scene->structureElement();
    stack->clear();

    // A copy records nothing by itself.
    StructureElement holder;
    std::unique_ptr<Scene> clone(scene->clone(&holder));
    QCOMPARE(paragraphTokens(clone.get()), five);
    QCOMPARE(stack->count(), 0);

    // A duplicated card is one step, undone and redone whole.
    StructureElement *copy = card->duplicate();
    QVERIFY(copy != nullptr);
    // Ids and position are copied out now, because the undo takes the card away and the pointer
    // must not be used after it.
    const QString copyId = copy->scene()->id();
    const QString lineId = copy->scene()->elementAt(2)->id();
    const QPointF place = copy->position();
    QCOMPARE(stack->count(), 1);
    stack->undo();
    processEvents();
    QCOMPARE(structure->elementCount(), 1);
    QCOMPARE(structure->findElementBySceneID(copyId), nullptr);
    QCOMPARE(paragraphTokens(scene), five);
    stack->redo();
    processEvents();
    QCOMPARE(structure->elementCount(), 2);
    // Looked up by scene id, since the redone card need not be the same object. Equal ids show
    // that redo brings back the first copy rather than making a second one.
    StructureElement *again = structure->findElementBySceneID(copyId);
    QVERIFY(again != nullptr);
    QCOMPARE(structure->indexOfElement(again), 1);
    QCOMPARE(paragraphTokens(again->scene()), five);
    QCOMPARE(again->scene()->elementAt(2)->id(), lineId);
    QCOMPARE(again->position(), place);
    // Leaves the original card alone in the structure again, ready for the split.
    stack->undo();
    processEvents();
    QCOMPARE(structure->elementCount(), 1);

    // A split is one step too: its undo gives the scene back all five.
    stack->clear();
    StructureElement *split = structure->splitElement(card, scene->elementAt(2), 0);
    QVERIFY(split != nullptr);
    // The split at index 2 keeps the action and the cue; the other three paragraphs are in the new
    // card until the undo.
    QCOMPARE(paragraphTokens(scene), five.mid(0, 2));
    QCOMPARE(stack->count(), 1);
    stack->undo();
    processEvents();
    QCOMPARE(paragraphTokens(scene), five);
}

// Runs the tests with a QCoreApplication, so code tested here must not need a GUI application. The
// .moc file below is included because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(tst_SceneSplit)
#include "tst_scenesplit.moc"
