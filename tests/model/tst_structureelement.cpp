/*
 * Checks a single card of the structure: its place and canvas fractions, its title against the
 * scene heading, its stack, its saved form and the item it follows. Simple rules are tried on a
 * loose card or a local structure, while undo and screenplay cases use the shared document, which
 * cleanup resets after every case. Signal counts matter as much as values here, since they show
 * that ignored writes stay silent and that changes of the structure reach its cards.
 */
#include <QtTest>

#include "modeltesting.h"

#include "core/qobjectserializer.h"
#include "model/screenplay/sceneheading.h"

#include <QPointer>
#include <QQuickItem>

#include <memory>

using namespace ModelTesting;

namespace {

// Gives the card a scene before adding it, so the structure never holds it without one. Adding
// records no undo step, which movesAreUndoable relies on when it expects an empty stack after the
// first placement.
StructureElement *newCard(Structure *structure)
{
    auto *card = new StructureElement(structure);
    card->setScene(new Scene(card));
    structure->addElement(card);
    return card;
}

} // namespace

class tst_StructureElement : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void fuzzyPositionWrites();
    void movesAreUndoable();
    void movesNeedBothUndoFlags();
    void fractionsOfTheCanvas_data();
    void fractionsOfTheCanvas();
    void sceneIsSetOnce();
    void followsItsStructure();
    void titleParsesIntoHeading_data();
    void titleParsesIntoHeading();
    void titleFollowsHeading();
    void titleChangeIsOneUndoStep_data();
    void titleChangeIsOneUndoStep();
    void jsonLeavesOutHeadingTitle();
    void stackIdNeedsScreenplayScene();
    void stackLeaderClearedFirst();
    void unstack();
    void followsItsItem();
};

// Runs after each case, failed ones included. Handling pending events keeps deferred work of one
// case from reaching into the next.
void tst_StructureElement::cleanup()
{
    QueldaDocument::instance()->reset();
    processEvents();
}

void tst_StructureElement::fuzzyPositionWrites()
{
    StructureElement card;
    card.setX(100);
    QSignalSpy x(&card, &StructureElement::xChanged);
    QSignalSpy geometry(&card, &StructureElement::geometryChanged);
    // The difference is tiny compared with 100 and counts as no move, so nothing is announced. The
    // next line writes the same place again, with y still at its initial 0.
    card.setX(100 + 1e-11);
    card.setPosition(QPointF(100, 0));
    QCOMPARE(x.count(), 0);
    QCOMPARE(geometry.count(), 0);

    card.setWidth(300);
    card.setHeight(200);
    QCOMPARE(card.geometry(), QRectF(100, 0, 300, 200));
    // Width and height each announce the new geometry once, which makes two signals.
    QCOMPARE(geometry.count(), 2);
}

void tst_StructureElement::movesAreUndoable()
{
    ActiveUndoStack stack;
    Structure *structure = QueldaDocument::instance()->structure();
    // A move is recorded only when both the structure and the card allow it, so both flags are
    // switched on.
    structure->setUndoRedoEnabled(true);
    StructureElement *card = newCard(structure);
    card->setUndoRedoEnabled(true);
    QVERIFY(card->isUndoRedoEnabled());

    // A fresh card's first place is never recorded.
    card->setPosition(QPointF(500, 300));
    QCOMPARE(stack->count(), 0);

    card->setPosition(QPointF(700, 450));
    QCOMPARE(stack->count(), 1);
    QCOMPARE(card->position(), QPointF(700, 450));

    stack->undo();
    QCOMPARE(card->position(), QPointF(500, 300));
    // The count includes steps that were undone, so it stays at 1 and redo still has the move to
    // work with.
    QCOMPARE(stack->count(), 1);

    stack->redo();
    QCOMPARE(card->position(), QPointF(700, 450));
    QCOMPARE(stack->count(), 1);
}

void tst_StructureElement::movesNeedBothUndoFlags()
{
    ActiveUndoStack stack;
    Structure *structure = QueldaDocument::instance()->structure();
    StructureElement *card = newCard(structure);
    // Uses up the first placement, which is never recorded. The zero counts below are then due to
    // the flags alone.
    card->setPosition(QPointF(10, 10));
    card->setUndoRedoEnabled(true);

    QSignalSpy flag(card, &StructureElement::undoRedoEnabledChanged);
    // The card's own flag is on, but it reports the combined state, and the structure's flag is
    // still off.
    QVERIFY(!card->isUndoRedoEnabled());
    card->setPosition(QPointF(50, 50));
    QCOMPARE(stack->count(), 0);

    structure->setUndoRedoEnabled(true);
    // The card passes on the change of its structure's flag, because its own combined state
    // changes with it.
    QCOMPARE(flag.count(), 1);
    QVERIFY(card->isUndoRedoEnabled());
    // Now the other way round: the structure allows undo and the card does not.
    card->setUndoRedoEnabled(false);
    card->setPosition(QPointF(80, 80));
    QCOMPARE(stack->count(), 0);
}

void tst_StructureElement::fractionsOfTheCanvas_data()
{
    QTest::addColumn<qreal>("xf");
    QTest::addColumn<qreal>("x");

    QTest::newRow("inside") << 0.25 << 1000.0;
    // Fractions are held between 0 and 1, so 1.7 becomes 1 and gives 4000, the full width; -0.2
    // becomes 0 in the next row.
    QTest::newRow("beyond the right edge") << 1.7 << 4000.0;
    QTest::newRow("left of the canvas") << -0.2 << 0.0;
}

void tst_StructureElement::fractionsOfTheCanvas()
{
    QFETCH(qreal, xf);
    QFETCH(qreal, x);

    Structure structure;
    structure.setCanvasWidth(4000);
    // The card is only a child of the structure and was not added to its list. Being its child is
    // enough for the fractions to work.
    auto *card = new StructureElement(&structure);
    // Starts away from 0, so the row left of the canvas has to write a real change to pass.
    card->setX(123);
    card->setXf(xf);
    QCOMPARE(card->x(), x);
    QCOMPARE(card->xf(), x / 4000);

    // Without a structure the fractions are 0 and cannot be written.
    StructureElement loose;
    loose.setX(50);
    loose.setXf(xf);
    QCOMPARE(loose.x(), 50.0);
    QCOMPARE(loose.xf(), 0.0);

    // The card does not move, but its fraction depends on the canvas height and has to be
    // announced when that changes.
    QSignalSpy yf(card, &StructureElement::yfChanged);
    structure.setCanvasHeight(9000);
    QCOMPARE(yf.count(), 1);
}

void tst_StructureElement::followsItsStructure()
{
    Structure structure;
    structure.setGroupsData(QStringLiteral("[Beats]\nSetup\n"));
    // The name is read back from the model, so the test does not depend on how the structure
    // writes it.
    const QString setup
        = structure.groupsModel().first().toObject().value(QStringLiteral("name")).toString();
    QVERIFY(!setup.isEmpty());

    auto *card = new StructureElement(&structure);
    card->setScene(new Scene(card));
    structure.addElement(card);
    auto *left = new StructureElement(&structure);
    left->setScene(new Scene(left));
    // Taking the parent away must cut every tie to the structure. The card then has no owner, so
    // the pointer below takes it over.
    left->setParent(nullptr);
    const std::unique_ptr<StructureElement> leftOwner(left);

    // Spies are objects that cannot be copied, so the list holds shared pointers. Entries 0 to 2
    // belong to the attached card and 3 to 5 to the detached one.
    QList<std::shared_ptr<QSignalSpy>> spies;
    for (StructureElement *each : { card, left }) {
        spies << std::make_shared<QSignalSpy>(each, &StructureElement::xfChanged)
              << std::make_shared<QSignalSpy>(each, &StructureElement::yfChanged)
              << std::make_shared<QSignalSpy>(each, &StructureElement::undoRedoEnabledChanged);
        // The second name is in no group. It is accepted here and dropped only when the groups
        // change.
        each->scene()->setGroups({ setup, QStringLiteral("GONE") });
    }

    structure.setCanvasWidth(structure.canvasWidth() * 2);
    structure.setCanvasHeight(structure.canvasHeight() * 2);
    structure.setUndoRedoEnabled(!structure.isUndoRedoEnabled());
    // Setup is still among the new groups and has to survive the clean-up, so only the unknown
    // name goes.
    structure.setGroupsData(QStringLiteral("[Beats]\nSetup\nPayoff\n"));

    for (int i = 0; i < 3; ++i) {
        QCOMPARE(spies.at(i)->count(), 1);
        QCOMPARE(spies.at(i + 3)->count(), 0);
    }
    QCOMPARE(card->scene()->groups(), QStringList { setup });
    // The detached card hears nothing of the new groups and keeps both names, the unknown one
    // included.
    QCOMPARE(left->scene()->groups().size(), 2);
}

void tst_StructureElement::sceneIsSetOnce()
{
    StructureElement card;
    auto *first = new Scene;
    auto *second = new Scene;
    QSignalSpy scene(&card, &StructureElement::sceneChanged);
    // The first scene becomes a child of the card. The two later calls are ignored, so a scene can
    // be neither replaced nor removed.
    card.setScene(first);
    card.setScene(second);
    card.setScene(nullptr);
    QCOMPARE(card.scene(), first);
    QCOMPARE(first->parent(), &card);
    QCOMPARE(first->structureElement(), &card);
    QCOMPARE(scene.count(), 1);
    // The refused scene was never taken over and still belongs to the test, while the first one
    // goes with its card.
    delete second;
}

void tst_StructureElement::titleParsesIntoHeading_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("nativeTitle");
    QTest::addColumn<QString>("location");

    // A text that parses as a heading goes into the scene heading, and the card keeps no title of
    // its own.
    QTest::newRow("full heading") << "INT. OFFICE - NIGHT"
                                  << ""
                                  << "OFFICE";
    QTest::newRow("plain title") << "Opening"
                                 << "Opening"
                                 << "HALL";
    // Shaped like a heading, but ROOF is not a known location type, so the text stays a plain
    // title and the heading is untouched.
    QTest::newRow("no standard location type") << "ROOF. TOP - DAY"
                                               << "ROOF. TOP - DAY"
                                               << "HALL";
}

void tst_StructureElement::titleParsesIntoHeading()
{
    QFETCH(QString, title);
    QFETCH(QString, nativeTitle);
    QFETCH(QString, location);

    StructureElement card;
    card.setScene(new Scene);
    card.scene()->heading()->parseFrom(QStringLiteral("EXT. HALL - DAY"));
    QSignalSpy spy(&card, &StructureElement::titleChanged);
    card.setTitle(title);
    QCOMPARE(card.nativeTitle(), nativeTitle);
    QCOMPARE(card.hasNativeTitle(), !nativeTitle.isEmpty());
    QCOMPARE(card.scene()->heading()->location(), location);
    QCOMPARE(card.title(), nativeTitle.isEmpty() ? title : nativeTitle);
    // Parsing into the heading may announce the title more than once, so only a minimum is
    // required.
    QVERIFY(spy.count() >= 1);
}

void tst_StructureElement::titleFollowsHeading()
{
    StructureElement card;
    QCOMPARE(card.title(), QString());
    QVERIFY(!card.hasTitle());
    card.setTitle(QStringLiteral("INT. OFFICE - NIGHT"));
    // Without a scene the text is only stored.
    QCOMPARE(card.nativeTitle(), QStringLiteral("INT. OFFICE - NIGHT"));
    // Removes the stored text. A title of the card's own would hide the heading in the checks that
    // follow.
    card.setTitle(QString());

    card.setScene(new Scene);
    QSignalSpy title(&card, &StructureElement::titleChanged);
    card.scene()->heading()->setLocation(QStringLiteral("kitchen"));
    QCOMPARE(title.count(), 1);
    QVERIFY(card.title().contains(QStringLiteral("KITCHEN")));

    // With the heading disabled and no title of its own, the card has nothing left to show.
    card.scene()->heading()->setEnabled(false);
    QCOMPARE(card.title(), QString());
}

void tst_StructureElement::titleChangeIsOneUndoStep_data()
{
    QTest::addColumn<QString>("ownName");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("location");

    QTest::newRow("own name over the heading") << "" << "Opening" << "HALL";
    QTest::newRow("heading over the heading") << "" << "INT. OFFICE - NIGHT" << "OFFICE";
    QTest::newRow("heading over an own name") << "Opening" << "INT. OFFICE - NIGHT" << "OFFICE";
    // Replacing one name by another must not touch the heading, so the location stays HALL.
    QTest::newRow("own name over an own name") << "Opening" << "Closing" << "HALL";
}

// Undo gives back the title and the heading together, one title at a time.
void tst_StructureElement::titleChangeIsOneUndoStep()
{
    QFETCH(QString, ownName);
    QFETCH(QString, title);
    QFETCH(QString, location);

    ActiveUndoStack stack;
    StructureElement *card = newCard(QueldaDocument::instance()->structure());
    SceneHeading *heading = card->scene()->heading();
    heading->parseFrom(QStringLiteral("EXT. HALL - DAY"));
    // An empty name leaves the title to the heading, so before is then "EXT. HALL - DAY";
    // otherwise it is "Opening".
    card->setTitle(ownName);
    stack->clear();
    const QString before = card->title();

    card->setTitle(title);
    QCOMPARE(stack->count(), 1);
    QCOMPARE(heading->location(), location);
    const QString after = card->title();
    card->setTitle(QStringLiteral("Epilogue"));
    // Two title changes in a row stay two steps and are not merged. Setting the same title again
    // adds none.
    QCOMPARE(stack->count(), 2);
    card->setTitle(QStringLiteral("Epilogue"));
    QCOMPARE(stack->count(), 2);

    stack->undo();
    QCOMPARE(card->title(), after);
    stack->undo();
    QCOMPARE(card->title(), before);
    // The visible title alone does not tell whether it comes from the card or the heading, so the
    // stored name and the heading are checked as well.
    QCOMPARE(card->nativeTitle(), ownName);
    QCOMPARE(heading->text(), QStringLiteral("EXT. HALL - DAY"));

    stack->redo();
    QCOMPARE(card->title(), after);
    QCOMPARE(heading->location(), location);
    stack->redo();
    QCOMPARE(card->title(), QStringLiteral("Epilogue"));
}

void tst_StructureElement::jsonLeavesOutHeadingTitle()
{
    StructureElement card;
    card.setScene(new Scene);
    card.scene()->heading()->parseFrom(QStringLiteral("INT. OFFICE - NIGHT"));
    QJsonObject json = QObjectSerializer::toJson(&card);
    // A title taken from the heading is not saved, since the scene in the same object already
    // carries it.
    QVERIFY(!json.contains(QStringLiteral("title")));
    QVERIFY(json.contains(QStringLiteral("scene")));
    // The place is saved as fractions of the canvas, so x and the geometry are left out.
    QVERIFY(json.contains(QStringLiteral("xf")));
    QVERIFY(!json.contains(QStringLiteral("x")));
    QVERIFY(!json.contains(QStringLiteral("geometry")));

    card.setTitle(QStringLiteral("Opening"));
    json = QObjectSerializer::toJson(&card);
    QCOMPARE(json.value(QStringLiteral("title")).toString(), QStringLiteral("Opening"));

    // A disabled heading always keeps the key, even empty.
    StructureElement plain;
    plain.setScene(new Scene);
    plain.scene()->heading()->setEnabled(false);
    json = QObjectSerializer::toJson(&plain);
    QVERIFY(json.contains(QStringLiteral("title")));
}

void tst_StructureElement::stackIdNeedsScreenplayScene()
{
    QueldaDocument *document = QueldaDocument::instance();
    // The rule is checked against the shared document's screenplay, so the card has to live in its
    // structure.
    StructureElement *card = newCard(document->structure());
    QSignalSpy stack(card, &StructureElement::stackIdChanged);
    card->setStackId(QStringLiteral("{a}"));
    // The write is ignored without a signal while the scene is not in the screenplay.
    QCOMPARE(card->stackId(), QString());
    QCOMPARE(stack.count(), 0);

    // A scene that has just entered the screenplay is in it, before any renumbering ran.
    document->screenplay()->addScene(card->scene());
    card->setStackId(QStringLiteral("{a}"));
    QCOMPARE(card->stackId(), QStringLiteral("{a}"));
    QCOMPARE(stack.count(), 1);

    // Stale rows of the scene's own do not make another card a member.
    StructureElement *outside = newCard(document->structure());
    // Row 0 belongs to the first card's scene. The refusal below shows that the screenplay itself
    // is asked, not the list kept by the scene.
    outside->scene()->setScreenplayElementIndexList({ 0 });
    outside->setStackId(QStringLiteral("{a}"));
    QCOMPARE(outside->stackId(), QString());
}

void tst_StructureElement::stackLeaderClearedFirst()
{
    // A structure apart from the document accepts stack ids for cards outside the screenplay, even
    // for one without a scene as here.
    Structure structure;
    auto *card = new StructureElement(&structure);
    card->setStackId(QStringLiteral("{a}"));
    card->setStackLeader(true);

    QStringList order;
    connect(card, &StructureElement::stackLeaderChanged, this,
        [&order] { order << QStringLiteral("leader"); });
    connect(
        card, &StructureElement::stackIdChanged, this, [&order] { order << QStringLiteral("id"); });
    // Changing the id also ends the leadership, and that is announced first. Whoever reacts to the
    // new id already finds a card that leads nothing.
    card->setStackId(QStringLiteral("{b}"));
    QCOMPARE(order, QStringList({ "leader", "id" }));
    QVERIFY(!card->isStackLeader());
}

void tst_StructureElement::unstack()
{
    Structure structure;
    QList<StructureElement *> cards;
    for (int i = 0; i < 5; ++i) {
        auto *card = new StructureElement;
        card->setScene(new Scene(card));
        structure.addElement(card);
        card->setStackId(QStringLiteral("{s}"));
        cards.append(card);
    }

    // Taking out the middle card splits the stack of five: cards 0 and 1 get one new id, cards 3
    // and 4 another, and the old id is used by none.
    cards.at(2)->unstack();
    QCOMPARE(cards.at(2)->stackId(), QString());
    const QString before = cards.at(0)->stackId();
    const QString after = cards.at(3)->stackId();
    QCOMPARE(cards.at(1)->stackId(), before);
    QCOMPARE(cards.at(4)->stackId(), after);
    QVERIFY(before != after);
    QVERIFY(before != QStringLiteral("{s}") && after != QStringLiteral("{s}"));
    QCOMPARE(before.size(), 38);

    // The first card of a stack leaves the rest in place.
    cards.at(0)->unstack();
    QCOMPARE(cards.at(0)->stackId(), QString());
    QCOMPARE(cards.at(1)->stackId(), before);
}

void tst_StructureElement::followsItsItem()
{
    StructureElement card;
    // The item has no parent, so the test owns it and can delete it below to see how the card
    // reacts.
    auto *item = new QQuickItem;
    item->setSize(QSizeF(320, 180));
    item->setPosition(QPointF(40, 60));

    QSignalSpy follow(&card, &StructureElement::followChanged);
    card.setFollow(item);
    QCOMPARE(card.follow(), item);
    // The size is taken over at once, but the position stays at (0, 0) until the card starts to
    // sync.
    QCOMPARE(card.width(), 320.0);
    QCOMPARE(card.height(), 180.0);
    QCOMPARE(card.position(), QPointF(0, 0));

    // Geometry follows once the deferred switch is on.
    QTRY_VERIFY_WITH_TIMEOUT(card.isSyncWithFollow(), 30000);
    QCOMPARE(card.position(), QPointF(40, 60));
    // Once syncing is on, a move of the item reaches the card directly, without waiting for
    // events.
    item->setX(90);
    QCOMPARE(card.x(), 90.0);

    // The card does not own the item and must forget it when it is destroyed. That is the second
    // signal, after the one from setFollow.
    delete item;
    QVERIFY(card.follow() == nullptr);
    QCOMPARE(follow.count(), 2);
}

QTEST_MAIN(tst_StructureElement)
#include "tst_structureelement.moc"
