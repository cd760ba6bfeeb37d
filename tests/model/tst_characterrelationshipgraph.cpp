/*
 * Checks how a relationship graph turns a structure's characters into titled, laid-out nodes and
 * edges and how that graph is exported to PDF. Tests add characters to the structure that init()
 * resets, give that structure, and sometimes a character or scene, to a local graph, and call
 * built() before reading nodes or edges. That call is needed because setting a property does not
 * build the graph at once. Where only the choice of nodes and edges matters, the layout is held to
 * one iteration. Exporters are made by the graph and write into a temporary directory shared by
 * the tests.
 */
#include <QtTest>

#include "core/aggregation.h"
#include "core/errorreport.h"
#include "document/queldadocument.h"
#include "interchange/characterrelationshipsgraphexporter.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/screenplay.h"
#include "model/structure/character.h"
#include "model/structure/characterrelationshipgraph.h"
#include "model/structure/relationship.h"
#include "model/structure/structure.h"
#include "model/structure/structureelement.h"
#include "relationshipgraphtesting.h"

#include <QPdfDocument>
#include <QPointer>
#include <QSignalSpy>

#include <limits>

using namespace RelationshipGraphTesting;

class tst_CharacterRelationshipGraph : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void titles();
    void noCharactersGivesTheDefaultArea();
    void unrelatedCharactersStandInAGrid_data();
    void unrelatedCharactersStandInAGrid();
    void onePairGivesOneEdge();
    void characterShowsItsDirectRelations();
    void relatedGroupsStandApart();
    void storedRectanglesWinAndResetForgetsThem();
    void maxTimeIsClamped();
    void pendingBuildIsDroppedWithTheGraph();
    void exporterNamedAfterTheGraph();
    void exportsOnePageOrRefusesAnEmptyGraph();

private:
    // QTemporaryDir removes its directory when it is destroyed, so exported files last as long as
    // the test object and no longer.
    QTemporaryDir m_home;
};

void tst_CharacterRelationshipGraph::initTestCase()
{
    // Checked first because an invalid temporary directory would give HOME an unusable path.
    QVERIFY(m_home.isValid());
    // On Unix QDir::homePath() reads HOME, so paths derived from the home directory after this
    // point lie inside the temporary directory.
    qputenv("HOME", m_home.path().toLocal8Bit());
}

void tst_CharacterRelationshipGraph::init()
{
    // This name is part of the titles and of the PDF file name that the tests expect, so changing
    // it means changing those strings as well.
    resetCharacters(QStringLiteral("Rain"));
}

// The title follows the properties and needs no build: a general text without a structure, the
// structure's name once one is set, and the character's name together with it once a character is
// chosen.
void tst_CharacterRelationshipGraph::titles()
{
    Character *maya = structure()->addCharacter(QStringLiteral("MAYA"));
    CharacterRelationshipGraph graph;
    QCOMPARE(graph.title(), QStringLiteral("Character Relationship Graph"));
    graph.setStructure(structure());
    QCOMPARE(graph.title(), QStringLiteral("All Characters Of \"Rain\""));
    graph.setCharacter(maya);
    QCOMPARE(graph.title(), QStringLiteral("Relationships Of \"MAYA\" in \"Rain\""));
}

// A graph without characters still builds and still has an area. Before margins are set it is 500
// by 500 at the origin. With margins, left and top give the position and right and bottom give the
// width and height, so 10, 20, 30, 40 becomes QRectF(10, 20, 30, 40).
void tst_CharacterRelationshipGraph::noCharactersGivesTheDefaultArea()
{
    CharacterRelationshipGraph graph;
    graph.setStructure(structure());
    QVERIFY(built(graph));
    QVERIFY(graph.isEmpty());
    QCOMPARE(graph.graphBoundingRect(), QRectF(0, 0, 500, 500));

    graph.setLeftMargin(10);
    graph.setTopMargin(20);
    graph.setRightMargin(30);
    graph.setBottomMargin(40);
    // The graph is built again before the rectangle is read, since the new margins count from the
    // next build on.
    QVERIFY(built(graph));
    QCOMPARE(graph.graphBoundingRect(), QRectF(10, 20, 30, 40));
}

// The expected column count is the whole part of the square root of the number of characters. The
// rows sit on both sides of two steps: 3 gives 1 and 4 gives 2, then 8 still gives 2 and 9 gives
// 3.
void tst_CharacterRelationshipGraph::unrelatedCharactersStandInAGrid_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("columns");
    QTest::newRow("three") << 3 << 1;
    QTest::newRow("four") << 4 << 2;
    QTest::newRow("eight") << 8 << 2;
    QTest::newRow("nine") << 9 << 3;
}

void tst_CharacterRelationshipGraph::unrelatedCharactersStandInAGrid()
{
    QFETCH(int, count);
    QFETCH(int, columns);
    for (int i = 0; i < count; ++i)
        structure()->addCharacter(QStringLiteral("PERSON %1").arg(i + 1));

    CharacterRelationshipGraph graph;
    graph.setStructure(structure());
    QVERIFY(built(graph));
    const QList<CharacterRelationshipGraphNode *> nodes = graph.nodeList();
    QCOMPARE(nodes.size(), count);
    // Positions are measured from the first node's centre, so the check holds wherever the margins
    // put the grid.
    const QPointF origin = nodes.first()->rect().center();
    for (int i = 0; i < count; ++i) {
        // Nodes fill the grid row by row. With three columns, node 5 is in column 5 % 3 = 2 and
        // row 5 / 3 = 1, so its centre is 300 right of and 150 below the first. The row must come
        // from integer division before it is multiplied by 150.0; a floating-point division would
        // slide nodes down within a row.
        const QPointF expected = origin + QPointF((i % columns) * 150.0, (i / columns) * 150.0);
        QCOMPARE(nodes.at(i)->rect().center(), expected);
        // Nodes are 100 wide with centres 150 apart, which leaves a gap of 50 between neighbours.
        QCOMPARE(nodes.at(i)->rect().size(), QSizeF(100, 100));
    }
    QCOMPARE(graph.edgeList().size(), 0);
}

// One relationship from maya to daniel gives exactly one edge, running from the character that
// holds the relationship to the other one. The edge keeps the very object that addRelationship()
// returned, and this name labels both directions.
void tst_CharacterRelationshipGraph::onePairGivesOneEdge()
{
    Character *maya = structure()->addCharacter(QStringLiteral("MAYA"));
    Character *daniel = structure()->addCharacter(QStringLiteral("DANIEL"));
    Relationship *forward = maya->addRelationship(QStringLiteral("Siblings"), daniel);
    QVERIFY(forward != nullptr);

    CharacterRelationshipGraph graph;
    // One iteration is enough, as nothing here depends on where the two nodes end up.
    graph.setMaxIterations(1);
    graph.setStructure(structure());
    QVERIFY(built(graph));
    QCOMPARE(graph.nodeList().size(), 2);
    QCOMPARE(graph.edgeList().size(), 1);
    CharacterRelationshipGraphEdge *edge = graph.edgeList().first();
    QCOMPARE(edge->relationship(), forward);
    QCOMPARE(edge->forwardLabel(), QStringLiteral("Siblings"));
    QCOMPARE(edge->reverseLabel(), QStringLiteral("Siblings"));
    // The edge hands out its ends as a base type. The static_cast is not checked at run time, so
    // it holds only while the ends are character nodes.
    QCOMPARE(static_cast<CharacterRelationshipGraphNode *>(edge->node1())->character(), maya);
    QCOMPARE(static_cast<CharacterRelationshipGraphNode *>(edge->node2())->character(), daniel);
    // The curve is computed off the GUI thread.
    QTRY_VERIFY_WITH_TIMEOUT(!edge->path().isEmpty(), 30000);
}

// With a character set, the graph holds that character and those one relationship away. REYES is
// two steps away, through DANIEL, and STRANGER has no relationship, so both stay out.
void tst_CharacterRelationshipGraph::characterShowsItsDirectRelations()
{
    Character *maya = structure()->addCharacter(QStringLiteral("MAYA"));
    Character *daniel = structure()->addCharacter(QStringLiteral("DANIEL"));
    Character *reyes = structure()->addCharacter(QStringLiteral("REYES"));
    structure()->addCharacter(QStringLiteral("STRANGER"));
    maya->addRelationship(QStringLiteral("Sister"), daniel);
    daniel->addRelationship(QStringLiteral("Partner"), reyes);

    CharacterRelationshipGraph graph;
    graph.setMaxIterations(1);
    graph.setStructure(structure());
    graph.setCharacter(maya);
    QVERIFY(built(graph));
    QStringList names;
    for (const CharacterRelationshipGraphNode *node : graph.nodeList())
        names << node->character()->name();
    // The order counts too: the chosen character comes first, then the related ones.
    QCOMPARE(names, QStringList({ QStringLiteral("MAYA"), QStringLiteral("DANIEL") }));
}

void tst_CharacterRelationshipGraph::relatedGroupsStandApart()
{
    // A web of forty characters and a pair apart from it.
    ModelTesting::addCharacterWeb(structure(), 40);
    // X and Y are related only to each other, so they form a second group. Their names must not
    // start with W, because the loop below tells the groups apart by that letter.
    Character *x = structure()->addCharacter(QStringLiteral("X"));
    x->addRelationship(QStringLiteral("pair"), structure()->addCharacter(QStringLiteral("Y")));

    CharacterRelationshipGraph graph;
    graph.setMaxIterations(1);
    graph.setStructure(structure());
    QVERIFY(built(graph));
    QCOMPARE(graph.nodeList().size(), 42);
    // One of the 81 edges joins X and Y, so the web accounts for the other 80.
    QCOMPARE(graph.edgeList().size(), 81);

    // The groups are laid out side by side, the web first, 100 apart.
    qreal webRight = 0;
    // Starting from the largest value lets the first node of the pair replace it in qMin().
    qreal pairLeft = std::numeric_limits<qreal>::max();
    for (const CharacterRelationshipGraphNode *node : graph.nodeList()) {
        if (node->character()->name().startsWith(QLatin1Char('W')))
            webRight = qMax(webRight, node->rect().right());
        else
            pairLeft = qMin(pairLeft, node->rect().left());
    }
    // The gap should be 100; the 0.1 of slack absorbs rounding in the scaled positions.
    QVERIFY2(pairLeft >= webRight + 99.9,
        qPrintable(QStringLiteral("%1 %2").arg(pairLeft).arg(webRight)));

    // A scene with one of the web shows the whole web and not the pair.
    auto *card = new StructureElement(structure());
    card->setScene(new Scene(card));
    structure()->addElement(card);
    card->scene()->appendElement(QStringLiteral("W5"), SceneElement::Character);
    card->scene()->appendElement(QStringLiteral("Hello."), SceneElement::Dialogue);
    // Confirms the starting point of the scene check: only the Character paragraph contributes a
    // name, the Dialogue paragraph does not.
    QCOMPARE(card->scene()->characterNames(), QStringList { QStringLiteral("W5") });
    CharacterRelationshipGraph sceneGraph;
    sceneGraph.setMaxIterations(1);
    sceneGraph.setStructure(structure());
    sceneGraph.setScene(card->scene());
    QVERIFY(built(sceneGraph));
    QCOMPARE(sceneGraph.nodeList().size(), 40);
    // The scene brings in all forty related characters but marks only those that appear in it,
    // here just W5.
    int marked = 0;
    for (const CharacterRelationshipGraphNode *node : sceneGraph.nodeList()) {
        QVERIFY(node->character()->name().startsWith(QLatin1Char('W')));
        marked += node->isMarked() ? 1 : 0;
    }
    QCOMPARE(marked, 1);
}

void tst_CharacterRelationshipGraph::storedRectanglesWinAndResetForgetsThem()
{
    Character *maya = structure()->addCharacter(QStringLiteral("MAYA"));
    structure()->addCharacter(QStringLiteral("DANIEL"));
    // Stored rectangles are keyed by character name. MAYA has a full one, which must be used as it
    // is; DANIEL has a string where an object is expected, which must be ignored rather than stop
    // the build.
    structure()->setCharacterRelationshipGraph(QJsonObject {
        { QStringLiteral("MAYA"),
            QJsonObject { { QStringLiteral("x"), 700 }, { QStringLiteral("y"), 800 },
                { QStringLiteral("width"), 120 }, { QStringLiteral("height"), 90 } } },
        { QStringLiteral("DANIEL"), QStringLiteral("not a rectangle") } });

    CharacterRelationshipGraph graph;
    graph.setStructure(structure());
    QVERIFY(built(graph));
    CharacterRelationshipGraphNode *node = graph.nodeList().first();
    QCOMPARE(node->character(), maya);
    QCOMPARE(node->rect(), QRectF(700, 800, 120, 90));
    QVERIFY(node->isPlaced());
    // DANIEL falls back to the default size of 100 by 100, as if nothing were stored for the name.
    QCOMPARE(graph.nodeList().at(1)->rect().size(), QSizeF(100, 100));

    // The spy has to exist before reset(), or the signal of the rebuild could be missed. The
    // stored rectangles are gone as soon as reset() returns, while the nodes are replaced only
    // when updated arrives.
    QSignalSpy spy(&graph, &CharacterRelationshipGraph::updated);
    graph.reset();
    QVERIFY(structure()->characterRelationshipGraph().isEmpty());
    QVERIFY(spy.wait(10000));
    // The node is taken from the list again, because the earlier pointer belongs to the build
    // before the reset.
    QVERIFY(!graph.nodeList().first()->isPlaced());
}

// Values outside 10 to 5000 are moved to the nearer end: 1 becomes 10 and 100000 becomes 5000.
void tst_CharacterRelationshipGraph::maxTimeIsClamped()
{
    CharacterRelationshipGraph graph;
    graph.setMaxTime(1);
    QCOMPARE(graph.maxTime(), 10);
    graph.setMaxTime(100000);
    QCOMPARE(graph.maxTime(), 5000);
}

void tst_CharacterRelationshipGraph::pendingBuildIsDroppedWithTheGraph()
{
    structure()->addCharacter(QStringLiteral("MAYA"));
    // Counts updated signals. A build running inside setStructure() would already raise it to 1
    // before the graph goes out of scope.
    int nodesMade = 0;
    {
        CharacterRelationshipGraph graph;
        connect(&graph, &CharacterRelationshipGraph::updated, this, [&nodesMade] { ++nodesMade; });
        graph.setStructure(structure());
    }
    // Events are processed only after the graph is gone, so a build still queued for it would run
    // now and reach a destroyed object.
    ModelTesting::processEvents();
    QCOMPARE(nodesMade, 0);
}

void tst_CharacterRelationshipGraph::exporterNamedAfterTheGraph()
{
    structure()->addCharacter(QStringLiteral("MAYA"));
    CharacterRelationshipGraph graph;
    graph.setStructure(structure());
    // The graph is the exporter's parent, so the exporter lives no longer than the graph; the
    // QPointer turns null if it goes earlier.
    QPointer<QObject> object = graph.createExporterObject();
    auto *exporter = qobject_cast<CharacterRelationshipsGraphExporter *>(object);
    QVERIFY(exporter != nullptr);
    QCOMPARE(exporter->parent(), &graph);
    QCOMPARE(exporter->graph(), &graph);
    // The file name is the title without its quotation marks, and only the last part of the path
    // is compared.
    QCOMPARE(
        QFileInfo(exporter->fileName()).fileName(), QStringLiteral("All Characters Of Rain.pdf"));
    exporter->discard();
}

// An empty graph must be refused with a message and leave no file behind. The same graph, once it
// has two characters, exports to a PDF that loads again, has one page and carries the graph's
// title.
void tst_CharacterRelationshipGraph::exportsOnePageOrRefusesAnEmptyGraph()
{
    CharacterRelationshipGraph graph;
    graph.setStructure(structure());
    QVERIFY(built(graph));

    auto *refused
        = qobject_cast<CharacterRelationshipsGraphExporter *>(graph.createExporterObject());
    // The report is looked up before write(), which puts the reason for a refusal into it.
    QPointer<ErrorReport> report = Aggregation::errorReport(refused);
    refused->setFileName(m_home.filePath(QStringLiteral("empty.pdf")));
    QVERIFY(!refused->write());
    QCOMPARE(report->errorMessage(), QStringLiteral("No graph to export."));
    QVERIFY(!QFile::exists(m_home.filePath(QStringLiteral("empty.pdf"))));

    Character *maya = structure()->addCharacter(QStringLiteral("MAYA"));
    maya->addRelationship(
        QStringLiteral("Siblings"), structure()->addCharacter(QStringLiteral("DANIEL")));
    graph.setMaxIterations(1);
    // The characters were added after the first build, so the graph is built again before a new
    // exporter writes it.
    QVERIFY(built(graph));
    auto *exporter
        = qobject_cast<CharacterRelationshipsGraphExporter *>(graph.createExporterObject());
    const QString path = m_home.filePath(QStringLiteral("graph.pdf"));
    exporter->setFileName(path);
    QVERIFY(exporter->write());
    ModelTesting::processEvents();
    QPdfDocument pdf;
    QCOMPARE(pdf.load(path), QPdfDocument::Error::None);
    QCOMPARE(pdf.pageCount(), 1);
    QCOMPARE(pdf.metaData(QPdfDocument::MetaDataField::Title).toString(), graph.title());
}

// The class with Q_OBJECT is declared in this .cpp file, so the moc output has to be included
// after it.
QTEST_MAIN(tst_CharacterRelationshipGraph)
#include "tst_characterrelationshipgraph.moc"
