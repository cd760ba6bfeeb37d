/*
 * Saves a structure to JSON with QObjectSerializer, reads that JSON into a second structure and
 * compares the two: cards, stacks, characters, relationships, annotations and settings. Other
 * tests read hand-written JSON to pin down what loading drops, converts or resets. The structures
 * read into are local to their test, some without a parent and so outside the document, others
 * with the document as parent. Events are run before a check where an update may still be queued.
 */
#include <QtTest>

#include "modeltesting.h"
#include "screenplaytesting.h"

#include "core/qobjectserializer.h"
#include "core/documentfilesystem.h"
#include "model/notebook/notes.h"
#include "model/screenplay/sceneheading.h"
#include "model/structure/annotation.h"
#include "model/structure/character.h"
#include "model/structure/relationship.h"

#include <QAbstractItemModelTester>
#include <QImage>
#include <QJsonArray>

using namespace ModelTesting;

namespace {

// The scene belongs to the card and the card to the structure, so callers have nothing to delete.
// Heading and position are set before the card is added.
StructureElement *addCard(Structure *structure, const QString &heading, const QPointF &position)
{
    auto *card = new StructureElement(structure);
    card->setScene(new Scene(card));
    card->scene()->heading()->parseFrom(heading);
    card->setPosition(position);
    structure->addElement(card);
    return card;
}

QJsonObject characterJson(const QString &name, const QJsonArray &relationships)
{
    return QJsonObject { { QStringLiteral("name"), name },
        { QStringLiteral("relationships"), relationships } };
}

// The direction is written as the key of its enum value, not as a number, so
// Relationship::Direction has to be registered with the meta-object system.
QJsonObject relationshipJson(const QString &with, Relationship::Direction direction)
{
    const QMetaEnum directions = QMetaEnum::fromType<Relationship::Direction>();
    return QJsonObject { { QStringLiteral("with"), with },
        { QStringLiteral("direction"), QString::fromLatin1(directions.valueToKey(direction)) },
        { QStringLiteral("name"), QStringLiteral("Friend") } };
}

} // namespace

class tst_StructurePersistence : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void wholeStructureComesBackEqual();
    void loadedCardsRelayStacking();
    void cardsReadReplaceTheCardsThere();
    void relationshipsNeedTheirMirror();
    void legacyValuesAreConverted();
    void fieldsAreEmptyWithoutTheKey();
};

void tst_StructurePersistence::init()
{
    emptyDocument();
}

void tst_StructurePersistence::wholeStructureComesBackEqual()
{
    Structure *structure = QueldaDocument::instance()->structure();
    // Only cards of scenes in the screenplay can be stacked.
    Screenplay *screenplay = ScreenplayTesting::documentScreenplay();
    ScreenplayTesting::build(screenplay, { QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("S") });
    QCOMPARE(structure->elementCount(), 3);
    StructureElement *hall = structure->elementAt(0);
    structure->elementAt(1)->setStackId(QStringLiteral("stack-1"));
    structure->elementAt(2)->setStackId(QStringLiteral("stack-1"));
    hall->setTitle(QStringLiteral("Arrival"));
    hall->setPosition(QPointF(100, 200));
    const QStringList headings { QStringLiteral("INT. HALL - DAY"), QStringLiteral("EXT. ROAD - NIGHT"),
        QStringLiteral("INT. CAVE - NIGHT") };
    for (int i = 0; i < 3; ++i)
        structure->elementAt(i)->scene()->heading()->parseFrom(headings.at(i));

    Character *anna = structure->addCharacter(QStringLiteral("Anna"));
    Character *ben = structure->addCharacter(QStringLiteral("Ben"));
    structure->addCharacter(QStringLiteral("Cleo"));
    QVERIFY(anna->addRelationship(QStringLiteral("Sister"), ben) != nullptr);

    Annotation *image = structure->createAnnotation(QStringLiteral("image"));
    QImage picture(80, 60, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    // addImage() hands back the value to store: the attribute only names the picture, and the
    // picture itself stays in the file system that the copy is checked against below.
    image->setAttribute(QStringLiteral("image"), image->addImage(QVariant::fromValue(picture)));
    image->setAttribute(QStringLiteral("caption"), QStringLiteral("Location \"scout\""));
    image->setGeometry(QRectF(10, 20, 160, 120));
    structure->addAnnotation(image);
    for (const QString &type : { QStringLiteral("oval"), QStringLiteral("rectangle"),
             QStringLiteral("text"), QStringLiteral("url"), QStringLiteral("line") }) {
        Annotation *annotation = structure->createAnnotation(type);
        annotation->setGeometry(QRectF(-400, 50 * structure->annotationCount(), 100, 40));
        structure->addAnnotation(annotation);
    }
    structure->setIndexCardFields(QJsonArray { QJsonObject {
        { QStringLiteral("name"), QStringLiteral("Goal") },
        { QStringLiteral("description"), QStringLiteral("What the scene wants") } } });
    structure->setGroupsData(QStringLiteral("[Beats]\nOpening\nMidpoint\n"));
    structure->setForceBeatBoardLayout(false);
    // Lets queued updates finish before the JSON is taken, because the last check compares the
    // copy with exactly this JSON.
    processEvents();

    const QJsonObject json = QObjectSerializer::toJson(structure);
    QCOMPARE(json.value(QStringLiteral("annotations")).toArray().size(), 6);

    // Outside the document, so the copied cards are not checked against its screenplay.
    Structure copy;
    QVERIFY(QObjectSerializer::fromJson(json, &copy));
    processEvents();

    QCOMPARE(copy.elementCount(), 3);
    QCOMPARE(copy.elementAt(1)->stackId(), QStringLiteral("stack-1"));
    QCOMPARE(copy.characterCount(), 3);
    Character *copiedAnna = copy.findCharacter(QStringLiteral("ANNA"));
    QVERIFY(copiedAnna != nullptr);
    QCOMPARE(copiedAnna->relationshipCount(), 1);
    // The partner has to be the copy's own BEN, not the sheet in the source, so a relationship is
    // resolved within the structure being read.
    QCOMPARE(copiedAnna->relationshipAt(0)->with(), copy.findCharacter(QStringLiteral("BEN")));
    QCOMPARE(copy.annotationCount(), 6);
    QCOMPARE(copy.annotationAt(0)->attributes(), image->attributes());
    QVERIFY(image->fileSystem()->contains(copy.annotationAt(0)->attributes()
                                              .value(QStringLiteral("image")).toString()));
    QCOMPARE(copy.indexCardFields(), structure->indexCardFields());
    // Covers whatever is saved but not checked singly above: the copy has to give the same JSON
    // again.
    QCOMPARE(QObjectSerializer::toJson(&copy), json);
}

void tst_StructurePersistence::loadedCardsRelayStacking()
{
    Structure *structure = QueldaDocument::instance()->structure();
    addCard(structure, QStringLiteral("INT. HALL - DAY"), QPointF(0, 0));
    addCard(structure, QStringLiteral("INT. ROOM - DAY"), QPointF(400, 0));
    const QJsonObject json = QObjectSerializer::toJson(structure);

    Structure copy;
    QVERIFY(copy.canSetPropertyFromObjectList(QStringLiteral("elements")));
    // Created before the load, to show that the current card goes to 0 in one step although two
    // cards come in.
    QSignalSpy current(&copy, &Structure::currentElementIndexChanged);
    QVERIFY(QObjectSerializer::fromJson(json, &copy));
    QCOMPARE(copy.elementCount(), 2);
    QCOMPARE(copy.currentElementIndex(), 0);
    QCOMPARE(current.count(), 1);
    QCOMPARE(copy.elementAt(0)->parent(), &copy);

    // Stacking views follow cards taken over whole by the load.
    QSignalSpy stacking(&copy, &Structure::elementStackingChanged);
    // The change is made on the card but counted on the structure, so the load itself must have
    // connected the cards it took over.
    copy.elementAt(1)->setStackId(QStringLiteral("stack-9"));
    QCOMPARE(stacking.count(), 1);
}

void tst_StructurePersistence::cardsReadReplaceTheCardsThere()
{
    Structure *structure = QueldaDocument::instance()->structure();
    addCard(structure, QStringLiteral("INT. HALL - DAY"), QPointF(0, 0));
    addCard(structure, QStringLiteral("INT. ROOM - DAY"), QPointF(400, 0));
    const QJsonObject json = QObjectSerializer::toJson(structure);

    // As after a reset: one card of an empty scene stands where the cards read go.
    Structure target;
    auto *blank = new StructureElement(&target);
    blank->setScene(new Scene(blank));
    target.addElement(blank);
    // Set up once the blank card is in, so it watches that row go and the two rows read come in.
    QAbstractItemModelTester tester(target.elementsModel());
    QSignalSpy removed(&target, &Structure::aboutToRemoveElement);

    QVERIFY(QObjectSerializer::fromJson(json, &target));
    // The replaced card is announced just once, and the two cards read must not set the signal
    // off.
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(0).value<StructureElement *>(), blank);
    QCOMPARE(target.elementCount(), 2);
    QCOMPARE(target.elementsModel()->rowCount(), 2);
    QCOMPARE(target.elementAt(0)->scene()->heading()->text(), QStringLiteral("INT. HALL - DAY"));
    QCOMPARE(target.elementAt(1)->scene()->heading()->text(), QStringLiteral("INT. ROOM - DAY"));
    // The pointer serves for comparison only; the card may be deleted by now.
    QCOMPARE(target.indexOfElement(blank), -1);
    // Where clearing the card there was leaves it; the document picks the current card later.
    QCOMPARE(target.currentElementIndex(), -1);
}

void tst_StructurePersistence::relationshipsNeedTheirMirror()
{
    // A relationship is kept when the partner's entry points back with the opposite direction: A
    // names B as OfWith, and B names A as WithOf. The other entries break that rule, and the last
    // character, which has no name, is dropped whole.
    const QJsonArray characters {
        // A and B: a proper pair.
        characterJson(QStringLiteral("A"),
            { relationshipJson(QStringLiteral("B"), Relationship::OfWith) }),
        characterJson(QStringLiteral("B"),
            { relationshipJson(QStringLiteral("A"), Relationship::WithOf) }),
        // C and D: both halves claim to lead.
        characterJson(QStringLiteral("C"),
            { relationshipJson(QStringLiteral("D"), Relationship::OfWith) }),
        characterJson(QStringLiteral("D"),
            { relationshipJson(QStringLiteral("C"), Relationship::OfWith) }),
        // E: a partner that does not exist, and itself.
        characterJson(QStringLiteral("E"),
            { relationshipJson(QStringLiteral("NOBODY"), Relationship::OfWith),
                relationshipJson(QStringLiteral("E"), Relationship::OfWith) }),
        characterJson(QString(), {}),
    };

    // It sits on the stack yet has the document as parent. That works because it is destroyed
    // first and then leaves the parent's list of children.
    Structure structure(QueldaDocument::instance());
    QVERIFY(QObjectSerializer::fromJson(
        QJsonObject { { QStringLiteral("characters"), characters } }, &structure));
    processEvents();

    QCOMPARE(structure.characterCount(), 5);
    Character *a = structure.findCharacter(QStringLiteral("A"));
    Character *b = structure.findCharacter(QStringLiteral("B"));
    QCOMPARE(a->relationshipCount(), 1);
    QCOMPARE(b->relationshipCount(), 1);
    // With both halves claiming OfWith there is no pair, so neither is kept.
    QCOMPARE(structure.findCharacter(QStringLiteral("C"))->relationshipCount(), 0);
    QCOMPARE(structure.findCharacter(QStringLiteral("D"))->relationshipCount(), 0);
    QCOMPARE(structure.findCharacter(QStringLiteral("E"))->relationshipCount(), 0);

    // The halves are tied: removing one takes the other along.
    a->removeRelationship(a->relationshipAt(0));
    // The other half may go by way of the event loop, so events are run before B is checked.
    processEvents();
    QCOMPARE(b->relationshipCount(), 0);
}

void tst_StructurePersistence::legacyValuesAreConverted()
{
    Structure structure(QueldaDocument::instance());
    // Two of the values come in an older form. The list of categories is cut down to its first
    // entry, and the entry in the plain notes list becomes a note of notes(). The zoom level shows
    // that an ordinary value beside them is read as it stands.
    const QJsonObject json {
        { QStringLiteral("preferredGroupCategory"),
            QJsonArray { QStringLiteral("Save The Cat"), QStringLiteral("Hero's Journey") } },
        { QStringLiteral("notes"),
            QJsonArray { QJsonObject { { QStringLiteral("heading"), QStringLiteral("Old") },
                { QStringLiteral("content"), QStringLiteral("An old note") } } } },
        { QStringLiteral("zoomLevel"), 0.75 },
    };
    QVERIFY(QObjectSerializer::fromJson(json, &structure));
    QCOMPARE(structure.preferredGroupCategory(), QStringLiteral("Save The Cat"));
    QCOMPARE(structure.notes()->noteCount(), 1);
    QCOMPARE(structure.zoomLevel(), 0.75);
}

void tst_StructurePersistence::fieldsAreEmptyWithoutTheKey()
{
    Structure structure(QueldaDocument::instance());
    structure.setIndexCardFields(QJsonArray { QJsonObject { { QStringLiteral("name"), QStringLiteral("Goal") } } });
    // The JSON has no index card fields, and the Goal set before must not survive: a missing key
    // empties the list instead of leaving it as it was.
    QVERIFY(QObjectSerializer::fromJson(
        QJsonObject { { QStringLiteral("zoomLevel"), 2.0 } }, &structure));
    QCOMPARE(structure.indexCardFields(), QJsonArray());
}

// QTEST_MAIN brings up the application class that the linked Qt modules call for, where
// tst_structurenames.cpp makes do with a QCoreApplication.
QTEST_MAIN(tst_StructurePersistence)

#include "tst_structurepersistence.moc"
