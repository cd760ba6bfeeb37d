/*
 * Exercises Structure, the ordered list of StructureElement cards, through its public calls: how
 * the list and the current index change together, which edits are announced, and what survives
 * JSON and the defaults file. Tests that depend on a document take the structure of the shared
 * QueldaDocument, while the others build a Structure of their own. Many attach a
 * QAbstractItemModelTester to elementsModel(), so a row signal that disagrees with the list fails
 * the test at once. Signal spies are set up after the preparation, so they count only the step
 * under test. Stacking and the deletion of cards may finish in the event loop, so those tests wait
 * or call processEvents() before they check.
 */
#include <QtTest>

#include "modeltesting.h"

#include "core/qobjectserializer.h"
#include "model/notebook/attachments.h"
#include "model/notebook/notes.h"
#include "model/screenplay/sceneheading.h"
#include "model/structure/structureelementstacks.h"

#include <QAbstractItemModelTester>
#include <QPointer>

using namespace ModelTesting;

namespace {

// count new cards appended to the document's structure, each with a scene.
QList<StructureElement *> addCards(Structure *structure, int count)
{
    // The list is in insertion order, so on an empty structure cards.at(i) is also row i. The
    // tests lean on that when they name rows.
    QList<StructureElement *> cards;
    for (int i = 0; i < count; ++i) {
        auto *card = new StructureElement(structure);
        // The scene is a child of its card, so deleting the card deletes the scene too.
        card->setScene(new Scene(card));
        structure->addElement(card);
        cards.append(card);
    }
    return cards;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order of
// declaration. A slot ending in _data fills the table for the test of the same name and is not run
// as a test.
class tst_Structure : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void defaults();
    void fuzzySetters();
    void addIgnoresNullAndRepeats();
    void insertSetsCurrentIndex_data();
    void insertSetsCurrentIndex();
    void removeElementReclampsCurrentIndex();
    void removeElementsMovesCurrentPastFirst();
    void moveElementKeepsCurrentNumber();
    void removedCardIsDeletedOnlyWhenOwned();
    void destroyedCardLeavesTheList();
    void removedCardCanComeBack();
    void uiModeStaysIndexCardsWhileStacked();
    void documentFollowsParent();
    void structureChangedSources();
    void jsonRoundTrip();
    void indexCardFieldsKeepNamedObjects();
    void defaultIndexCardFieldsSeedNewStructures();
};

void tst_Structure::init()
{
    // The document is a singleton that outlives each test, and Qt Test calls init() before every
    // test function and every data row. Expected counts, such as one element after adding one
    // card, hold only if the structure starts out empty.
    emptyDocument();
}

void tst_Structure::defaults()
{
    Structure structure;
    QCOMPARE(structure.canvasWidth(), 120000.0);
    QCOMPARE(structure.canvasHeight(), 120000.0);
    QCOMPARE(structure.canvasGridSize(), 10.0);
    QCOMPARE(structure.zoomLevel(), 1.0);
    QCOMPARE(structure.canvasUIMode(), Structure::IndexCardUI);
    QCOMPARE(structure.indexCardContent(), Structure::Synopsis);
    QVERIFY(!structure.isUndoRedoEnabled());
    QCOMPARE(structure.currentElementIndex(), -1);
    QCOMPARE(structure.elementCount(), 0);
    // A structure on the stack has no parent and so no document. The last check of this test
    // covers the opposite case, the structure that belongs to the document.
    QVERIFY(structure.queldaDocument() == nullptr);
    QCOMPARE(structure.notes()->ownerType(), Notes::StructureOwner);
    QCOMPARE(structure.notes()->parent(), &structure);
    QCOMPARE(structure.attachments()->parent(), &structure);
    QCOMPARE(QueldaDocument::instance()->structure()->queldaDocument(), QueldaDocument::instance());
}

void tst_Structure::fuzzySetters()
{
    Structure structure;
    QSignalSpy zoom(&structure, &Structure::zoomLevelChanged);
    QSignalSpy changed(&structure, &Structure::structureChanged);
    // The sum is a different double from 1.0, but the relative difference of 1e-14 lies far below
    // the 1e-12 that qFuzzyCompare tolerates, so the setter must see no change.
    structure.setZoomLevel(1.0 + 1e-14);
    QCOMPARE(zoom.count(), 0);
    structure.setZoomLevel(1.5);
    QCOMPARE(zoom.count(), 1);
    QCOMPARE(changed.count(), 1);

    // Canvas settings are no stored content the document follows.
    QSignalSpy grid(&structure, &Structure::canvasGridSizeChanged);
    // A grid size of 0 is accepted as it is, neither refused nor raised to a minimum. The
    // structureChanged count stays at the 1 left by the zoom change.
    structure.setCanvasGridSize(0);
    structure.setCanvasWidth(5000);
    QCOMPARE(grid.count(), 1);
    QCOMPARE(structure.canvasGridSize(), 0.0);
    QCOMPARE(changed.count(), 1);
}

void tst_Structure::addIgnoresNullAndRepeats()
{
    Structure *structure = QueldaDocument::instance()->structure();
    QAbstractItemModelTester tester(structure->elementsModel());
    StructureElement *card = addCards(structure, 1).first();

    QSignalSpy count(structure, &Structure::elementCountChanged);
    QSignalSpy elements(structure, &Structure::elementsChanged);
    // The card is already listed, so adding it again must neither list it twice nor emit a signal.
    // The same holds for insertElement() below, which must not treat a listed card as a move.
    structure->addElement(card);
    structure->addElement(nullptr);
    structure->insertElement(card, 0);
    QCOMPARE(count.count(), 0);
    QCOMPARE(elements.count(), 0);
    QCOMPARE(structure->elementCount(), 1);
    QCOMPARE(card->parent(), structure);
}

void tst_Structure::insertSetsCurrentIndex_data()
{
    // Each row gives the number of cards beforehand, the index passed to insertElement(), the row
    // where the card must land and the current index expected afterwards.
    QTest::addColumn<int>("existing");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("current");

    QTest::newRow("inside") << 5 << 2 << 2 << 2;
    QTest::newRow("append leaves no current card") << 5 << -1 << 5 << -1;
    // With three cards the rows are 0 to 2, so index 10 puts the new card at row 3, and the
    // current index becomes 3 instead of 10.
    QTest::newRow("past the end appends, clamps current") << 3 << 10 << 3 << 3;
    QTest::newRow("first of none") << 0 << 0 << 0 << 0;
}

void tst_Structure::insertSetsCurrentIndex()
{
    QFETCH(int, existing);
    QFETCH(int, index);
    QFETCH(int, row);
    QFETCH(int, current);

    Structure *structure = QueldaDocument::instance()->structure();
    QAbstractItemModelTester tester(structure->elementsModel());
    addCards(structure, existing);
    // Starting from 0 makes a change visible: the append case must end at -1, not stay at 0. In
    // the last data row the list is still empty at this point.
    structure->setCurrentElementIndex(0);

    // Created without a parent, so the check of card->structure() below shows that the insertion
    // itself makes the link.
    auto *card = new StructureElement;
    card->setScene(new Scene(card));
    structure->insertElement(card, index);
    QCOMPARE(structure->indexOfElement(card), row);
    QCOMPARE(structure->elementAt(row), card);
    QCOMPARE(structure->currentElementIndex(), current);
    QCOMPARE(card->structure(), structure);
    QCOMPARE(structure->indexOfScene(card->scene()), row);
}

void tst_Structure::removeElementReclampsCurrentIndex()
{
    Structure *structure = QueldaDocument::instance()->structure();
    QAbstractItemModelTester tester(structure->elementsModel());
    const QList<StructureElement *> cards = addCards(structure, 3);
    structure->setCurrentElementIndex(2);

    QSignalSpy current(structure, &Structure::currentElementIndexChanged);
    QSignalSpy removing(structure, &Structure::aboutToRemoveElement);
    // The scene announces its removal as well, so code that knows only the scene can react before
    // it goes.
    QSignalSpy sceneRemoving(cards.at(2)->scene(), &Scene::aboutToRemoveScene);
    structure->removeElement(cards.at(2));
    // Rows 0 and 1 are left, so the old index 2 is clamped to the last row, 1.
    QCOMPARE(structure->currentElementIndex(), 1);
    QCOMPARE(current.count(), 1);
    QCOMPARE(removing.count(), 1);
    QCOMPARE(sceneRemoving.count(), 1);

    // Announced even when the number stays the same.
    structure->removeElement(cards.at(0));
    // One card is left, so index 1 is clamped to 0.
    QCOMPARE(structure->currentElementIndex(), 0);
    QCOMPARE(current.count(), 2);

    // This card has already left the list, so removing it again must change nothing and emit
    // nothing.
    structure->removeElement(cards.at(0));
    QCOMPARE(current.count(), 2);

    structure->removeElement(cards.at(1));
    QCOMPARE(structure->currentElementIndex(), -1);
    QCOMPARE(structure->elementCount(), 0);
}

void tst_Structure::removeElementsMovesCurrentPastFirst()
{
    Structure *structure = QueldaDocument::instance()->structure();
    QAbstractItemModelTester tester(structure->elementsModel());
    const QList<StructureElement *> cards = addCards(structure, 6);

    structure->setCurrentElementIndex(4);
    QSignalSpy current(structure, &Structure::currentElementIndexChanged);
    // The cards are passed out of row order on purpose. Cards 0, 1, 3 and 5 stay, and the new
    // index 3 is card 5, which stood right behind the removed current card.
    structure->removeElements({ cards.at(4), cards.at(2) });
    QCOMPARE(structure->elementCount(), 4);
    QCOMPARE(structure->currentElementIndex(), 3);
    // Once for -1 as the current card goes, once for the final value.
    QCOMPARE(current.count(), 2);

    // An empty list is accepted and must not announce a current index.
    structure->removeElements({});
    QCOMPARE(current.count(), 2);

    const QList<StructureElement *> rest = { cards.at(0), cards.at(1), cards.at(3), cards.at(5) };
    structure->removeElements(rest);
    // With no card left there is no valid row, so the index falls back to -1.
    QCOMPARE(structure->currentElementIndex(), -1);
}

void tst_Structure::moveElementKeepsCurrentNumber()
{
    Structure *structure = QueldaDocument::instance()->structure();
    QAbstractItemModelTester tester(structure->elementsModel());
    const QList<StructureElement *> cards = addCards(structure, 4);
    structure->setCurrentElementIndex(1);

    QSignalSpy moved(structure->elementsModel(), &QAbstractItemModel::rowsMoved);
    QSignalSpy count(structure, &Structure::elementCountChanged);
    QSignalSpy current(structure, &Structure::currentElementIndexChanged);
    // The target is the final row of the card. QAbstractItemModel counts a downward move
    // differently: its destination would be 4 here, because it is taken before the row leaves its
    // old place.
    structure->moveElement(cards.at(0), 3);
    QCOMPARE(structure->elementAt(3), cards.at(0));
    QCOMPARE(structure->elementAt(0), cards.at(1));
    // The index keeps its number, not its card. The order is now 1, 2, 3, 0, so index 1 stood for
    // card 1 before and stands for card 2 now. The signal is emitted for that reason although the
    // number is equal.
    QCOMPARE(structure->currentElementIndex(), 1);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(count.count(), 0);
    QCOMPARE(current.count(), 1);

    structure->moveElement(cards.at(0), 0);
    QCOMPARE(structure->elementAt(0), cards.at(0));

    // Out of range, absent or unchanged: nothing.
    structure->moveElement(cards.at(0), 4);
    structure->moveElement(cards.at(0), 0);
    structure->moveElement(nullptr, 1);
    // Four cards have rows 0 to 3, so target 4 is out of range. Only the two effective moves above
    // are counted.
    QCOMPARE(moved.count(), 2);
}

void tst_Structure::removedCardIsDeletedOnlyWhenOwned()
{
    Structure *structure = QueldaDocument::instance()->structure();
    QObject owner;
    auto *foreign = new StructureElement(&owner);
    structure->addElement(foreign);
    // Set again after adding, so that the card belongs to owner at the time of removal, whatever
    // addElement() did with its parent.
    foreign->setParent(&owner);
    QPointer<StructureElement> owned = addCards(structure, 1).first();

    structure->removeElement(foreign);
    structure->removeElement(owned);
    // Lets a pending deletion take place. The QPointer then turns null by itself, whereas a plain
    // pointer would dangle.
    processEvents();
    QVERIFY(owned.isNull());
    // The foreign card must still be alive to be asked for its parent. It is deleted with owner at
    // the end of the test.
    QCOMPARE(foreign->parent(), &owner);
    QCOMPARE(structure->elementCount(), 0);
}

void tst_Structure::destroyedCardLeavesTheList()
{
    Structure *structure = QueldaDocument::instance()->structure();
    QAbstractItemModelTester tester(structure->elementsModel());
    const QList<StructureElement *> cards = addCards(structure, 2);
    // Deleted directly, without removeElement(). No events are processed before the checks, so the
    // list must drop the card during the deletion itself.
    delete cards.at(0);
    QCOMPARE(structure->elementCount(), 1);
    QCOMPARE(structure->elementAt(0), cards.at(1));

    // Deleting the scene takes its card along on the next pass.
    QPointer<StructureElement> card = cards.at(1);
    delete card->scene();
    // The link to the scene is cleared at once, while the card itself goes only when events are
    // processed.
    QVERIFY(card->scene() == nullptr);
    processEvents();
    QVERIFY(card.isNull());
    QCOMPARE(structure->elementCount(), 0);
}

// A card that left the list is listed again when added again, once.
void tst_Structure::removedCardCanComeBack()
{
    Structure *structure = QueldaDocument::instance()->structure();
    QAbstractItemModelTester tester(structure->elementsModel());
    QObject owner;
    auto *card = new StructureElement(&owner);
    addCards(structure, 2);
    structure->addElement(card);
    // Owned by something other than the structure, the card survives its removal and can be
    // inserted again.
    card->setParent(&owner);
    structure->removeElement(card);
    QCOMPARE(structure->elementCount(), 2);

    structure->insertElement(card, 0);
    // The card is listed again by now, so this call and the next must neither move it nor
    // duplicate it: 2 + 1 = 3 cards, with this one still at row 0.
    structure->insertElement(card, 1);
    structure->addElement(card);
    QCOMPARE(structure->elementCount(), 3);
    QCOMPARE(structure->indexOfElement(card), 0);
}

void tst_Structure::uiModeStaysIndexCardsWhileStacked()
{
    Structure structure;
    QList<StructureElement *> cards;
    for (int i = 0; i < 2; ++i) {
        auto *card = new StructureElement;
        card->setScene(new Scene(card));
        structure.addElement(card);
        cards.append(card);
    }

    // Without stacks the mode can be switched freely. It goes back to index cards before the stack
    // forms, so the refusal below starts from a known mode.
    structure.setCanvasUIMode(Structure::SynopsisEditorUI);
    QCOMPARE(structure.canvasUIMode(), Structure::SynopsisEditorUI);
    structure.setCanvasUIMode(Structure::IndexCardUI);

    for (StructureElement *card : std::as_const(cards))
        card->setStackId(QStringLiteral("{stack}"));
    // The stacks form on their timer.
    QTRY_COMPARE_WITH_TIMEOUT(structure.elementStacks()->stackCount(), 1, 30000);
    QSignalSpy mode(&structure, &Structure::canvasUIModeChanged);
    // Refused while a stack exists: the mode stays as it was and no signal is emitted.
    structure.setCanvasUIMode(Structure::SynopsisEditorUI);
    QCOMPARE(structure.canvasUIMode(), Structure::IndexCardUI);
    QCOMPARE(mode.count(), 0);
}

void tst_Structure::documentFollowsParent()
{
    QObject other;
    auto *structure = new Structure(&other);
    QVERIFY(structure->queldaDocument() == nullptr);

    // Without a document the current card is left alone on insertion.
    addCards(structure, 2);
    QCOMPARE(structure->currentElementIndex(), -1);
    auto *card = new StructureElement;
    // With a document the same call would make row 0 current, as insertSetsCurrentIndex() checks.
    structure->insertElement(card, 0);
    QCOMPARE(structure->currentElementIndex(), -1);

    structure->setParent(QueldaDocument::instance());
    QCOMPARE(structure->queldaDocument(), QueldaDocument::instance());
    // By now the structure is a child of the document, which would otherwise keep it beyond this
    // test.
    delete structure;
}

void tst_Structure::structureChangedSources()
{
    Structure *structure = QueldaDocument::instance()->structure();
    StructureElement *card = addCards(structure, 1).first();
    QSignalSpy changed(structure, &Structure::structureChanged);

    structure->notes()->addTextNote();
    // Only some signal is required, not an exact number, since one edit may be announced more than
    // once.
    QVERIFY(changed.count() > 0);
    changed.clear();
    card->setX(400);
    QVERIFY(changed.count() > 0);
    changed.clear();
    // These three settings must stay silent together, unlike the zoom level, which does emit
    // structureChanged.
    structure->setCanvasHeight(300);
    structure->setUndoRedoEnabled(true);
    structure->setIndexCardContent(Structure::FeaturedPhoto);
    QCOMPARE(changed.count(), 0);
}

void tst_Structure::jsonRoundTrip()
{
    Structure *structure = QueldaDocument::instance()->structure();
    structure->setCanvasWidth(10000);
    structure->setCanvasHeight(8000);
    structure->setZoomLevel(0.5);
    structure->setIndexCardContent(Structure::FeaturedPhoto);
    structure->notes()->addTextNote()->setTitle(QStringLiteral("Theme"));
    const QList<StructureElement *> cards = addCards(structure, 2);
    // Positions are stored relative to the canvas: 2500 / 10000 = 0.25 and 4000 / 8000 = 0.5, the
    // xf and yf values checked below.
    cards.at(0)->setPosition(QPointF(2500, 4000));
    cards.at(1)->setTitle(QStringLiteral("Finale"));
    cards.at(0)->scene()->heading()->parseFrom(QStringLiteral("INT. HALL - DAY"));
    cards.at(1)->scene()->heading()->parseFrom(QStringLiteral("EXT. ROAD - NIGHT"));
    processEvents();

    const QJsonObject json = QObjectSerializer::toJson(structure);
    QVERIFY(!json.contains(QStringLiteral("currentElementIndex")));
    const QJsonArray elements = json.value(QStringLiteral("elements")).toArray();
    QCOMPARE(elements.size(), 2);
    QCOMPARE(elements.at(0)[QStringLiteral("xf")].toDouble(), 0.25);
    QCOMPARE(elements.at(0)[QStringLiteral("yf")].toDouble(), 0.5);

    Structure copy;
    QVERIFY(QObjectSerializer::fromJson(json, &copy));
    QCOMPARE(copy.canvasWidth(), 10000.0);
    QCOMPARE(copy.zoomLevel(), 0.5);
    QCOMPARE(copy.indexCardContent(), Structure::FeaturedPhoto);
    QCOMPARE(copy.elementCount(), 2);
    // The position comes back only if the stored canvas size is used: 0.25 of the default width of
    // 120000 would give 30000 instead of 2500.
    QCOMPARE(copy.elementAt(0)->position(), QPointF(2500, 4000));
    // A card without a title of its own shows its scene heading. The second card has one, which
    // nativeTitle() returns.
    QCOMPARE(copy.elementAt(0)->title(), QStringLiteral("INT. HALL - DAY"));
    QCOMPARE(copy.elementAt(1)->nativeTitle(), QStringLiteral("Finale"));
    QCOMPARE(copy.notes()->noteCount(), 1);
    QCOMPARE(copy.notes()->id(), structure->notes()->id());
    // Comparing the whole output also covers the properties that are not checked one by one above.
    QCOMPARE(QObjectSerializer::toJson(&copy), json);
}

void tst_Structure::indexCardFieldsKeepNamedObjects()
{
    Structure structure;
    QSignalSpy fields(&structure, &Structure::indexCardFieldsChanged);
    const QJsonObject goal { { QStringLiteral("name"), QStringLiteral(" Goal ") },
        { QStringLiteral("description"), QStringLiteral("What the scene wants") },
        { QStringLiteral("colour"), QStringLiteral("red") } };
    // A blank name, an object without a name and a plain string are dropped, so only the last
    // entry survives.
    const QJsonArray given { QJsonObject { { QStringLiteral("name"), QStringLiteral("   ") } },
        QJsonObject(), QStringLiteral("Conflict"), goal };
    structure.setIndexCardFields(given);
    QCOMPARE(fields.count(), 1);
    // Kept as given: no trimming, other keys stay.
    QCOMPARE(structure.indexCardFields(), QJsonArray { goal });

    structure.setIndexCardFields(given);
    // Both calls reduce to the stored array, so the comparison must take place after the filtering
    // for the signal to stay at 1.
    structure.setIndexCardFields(QJsonArray { goal });
    QCOMPARE(fields.count(), 1);
}

void tst_Structure::defaultIndexCardFieldsSeedNewStructures()
{
    const QString path = Structure::defaultIndexCardFieldsFile();
    // The file is shared by all structures and may be left from an earlier run, so it is removed
    // to start without defaults.
    QFile::remove(path);
    {
        Structure structure;
        QCOMPARE(structure.defaultIndexCardFields(), QJsonArray());
        QCOMPARE(structure.indexCardFields(), QJsonArray());
    }

    const QJsonArray defaults { QJsonObject { { QStringLiteral("name"), QStringLiteral("Ziel") } },
        QJsonObject { { QStringLiteral("name"), QStringLiteral("लक्ष्य") } } };
    {
        Structure structure;
        QSignalSpy changed(&structure, &Structure::defaultIndexCardFieldsChanged);
        // The empty object is dropped on the way in, so the two named fields are what is kept and
        // saved.
        structure.setDefaultIndexCardFields(QJsonArray { defaults.at(0), QJsonObject(),
            defaults.at(1) });
        QCOMPARE(changed.count(), 1);
        QCOMPARE(structure.defaultIndexCardFields(), defaults);
        // The document's own fields do not follow the defaults.
        QCOMPARE(structure.indexCardFields(), QJsonArray());
    }
    QVERIFY(QFile::exists(path));

    // Created after the file was written, so it reads the defaults and takes them as its own
    // fields too. The Devanagari name shows that text beyond ASCII survives the file.
    Structure next;
    QCOMPARE(next.defaultIndexCardFields(), defaults);
    QCOMPARE(next.indexCardFields(), defaults);

    // A broken file gives no defaults.
    QFile file(path);
    // WriteOnly truncates the file, so nothing of the valid content remains.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("{ not json");
    file.close();
    Structure broken;
    QCOMPARE(broken.defaultIndexCardFields(), QJsonArray());
    // Left in place, the file would be read by structures created later.
    QFile::remove(path);
}

// A QCoreApplication is enough for the timers and deletions used here. The moc output is included
// below because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(tst_Structure)
#include "tst_structure.moc"
