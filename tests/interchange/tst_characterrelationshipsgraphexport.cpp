/*
 * Checks the export of a character relationship graph at three levels: the heading and label
 * texts, the graphics scene built from the graph, and the PDF file written in the end. The tests
 * that need nodes and edges first let built() lay out the graph, since the scene and the exporter
 * take their positions from it. Each test starts from an emptied structure and a screenplay titled
 * "My Film". The home folder is a temporary one, so that default file names do not point into the
 * real one.
 */
#include "../model/relationshipgraphtesting.h"

#include "core/painterpathtext.h"
#include "interchange/characterrelationshipsgraphexporter.h"
#include "interchange/characterrelationshipsgraphscene.h"
#include "model/structure/character.h"
#include "model/structure/characterrelationshipgraph.h"
#include "model/structure/characterrelationshipgraphedge.h"
#include "model/structure/characterrelationshipgraphnode.h"

#include <QFileInfo>
#include <QGraphicsPathItem>
#include <QGraphicsSimpleTextItem>
#include <QPdfDocument>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTextDocument>
#include <QtTest>

using namespace RelationshipGraphTesting;

class tst_CharacterRelationshipsGraphExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void headingNamesWhoseGraphItIs();
    void sceneHoldsOneItemPerNodeAndEdge();
    void labelPrintsNamesAsTyped();
    void defaultFileNameInTheDownloadFolder();
    void writesOnePage();

private:
    // Stands in for the user's home and receives the written PDF; it is deleted together with the
    // test object.
    QTemporaryDir m_home;
};

void tst_CharacterRelationshipsGraphExport::initTestCase()
{
    QVERIFY(m_home.isValid());
    // On Unix, QStandardPaths derives the download folder from HOME, so this has to be set before
    // an exporter works out its default file name.
    qputenv("HOME", m_home.path().toLocal8Bit());
}

void tst_CharacterRelationshipsGraphExport::init()
{
    resetCharacters(QStringLiteral("My Film"));
}

void tst_CharacterRelationshipsGraphExport::headingNamesWhoseGraphItIs()
{
    Character *hero = structure()->addCharacter(QStringLiteral("HERO"));
    CharacterRelationshipGraph graph;
    graph.setStructure(structure());
    // The heading is put together from what is known: the title alone without a character, "Hero
    // of My Film" with one, and the name alone once the title is empty. The name typed as HERO is
    // printed as "Hero".
    QCOMPARE(CharacterRelationshipsGraphScene::headingTextOf(&graph), QStringLiteral("My Film"));
    graph.setCharacter(hero);
    QCOMPARE(CharacterRelationshipsGraphScene::headingTextOf(&graph),
        QStringLiteral("Hero of My Film"));

    QueldaDocument::instance()->screenplay()->setTitle(QString());
    QCOMPARE(CharacterRelationshipsGraphScene::headingTextOf(&graph), QStringLiteral("Hero"));
}

void tst_CharacterRelationshipsGraphExport::sceneHoldsOneItemPerNodeAndEdge()
{
    Character *maya = structure()->addCharacter(QStringLiteral("MAYA"));
    maya->addRelationship(
        QStringLiteral("Sister"), structure()->addCharacter(QStringLiteral("DANIEL")));
    CharacterRelationshipGraph graph;
    graph.setStructure(structure());
    // The scene is compared with the positions the graph itself ended up with, however good they
    // are, so one iteration is enough.
    graph.setMaxIterations(1);
    QVERIFY(built(graph));
    QCOMPARE(graph.nodeList().size(), 2);

    CharacterRelationshipsGraphScene scene(&graph);
    QList<CharacterRelationshipsGraphNodeItem *> nodes;
    QList<CharacterRelationshipsGraphEdgeItem *> edges;
    // items() also returns children of other items, so nodes and edges are found although they sit
    // inside the frame. Ascending order lists the lowest item first, and siblings with the same z
    // value in the order they were added, which lets first() below be matched with the first node
    // of the graph.
    for (QGraphicsItem *item : scene.items(Qt::AscendingOrder)) {
        if (auto *node = dynamic_cast<CharacterRelationshipsGraphNodeItem *>(item))
            nodes.append(node);
        if (auto *edge = dynamic_cast<CharacterRelationshipsGraphEdgeItem *>(item))
            edges.append(edge);
    }
    QCOMPARE(nodes.size(), 2);
    QCOMPARE(edges.size(), 1);
    // Edges are stacked above nodes, so a line or its label is not hidden behind a card.
    QCOMPARE(nodes.first()->zValue(), 1.0);
    QCOMPARE(edges.first()->zValue(), 2.0);
    QCOMPARE(nodes.first()->rect(), graph.nodeList().first()->rect());
    QCOMPARE(edges.first()->path(),
        Utils::painterPathFromString(graph.edgeList().first()->pathString()));
    // The label is a child of its edge, so it moves with it. Graphics items of this kind are not
    // QObjects, hence dynamic_cast.
    const QGraphicsSimpleTextItem *label = nullptr;
    for (QGraphicsItem *child : edges.first()->childItems()) {
        if (auto *text = dynamic_cast<QGraphicsSimpleTextItem *>(child))
            label = text;
    }
    QVERIFY(label != nullptr);
    QVERIFY(!label->text().isEmpty());

    // The frame holds the drawing with a margin; the title block sits on it.
    QGraphicsItem *frame = nodes.first()->parentItem();
    QVERIFY(frame != nullptr);
    // This rectangle and the frame's rect() are both in the frame's own coordinates, so they can
    // be compared without mapping.
    const QRectF drawing = frame->childrenBoundingRect();
    const QRectF frameRect = static_cast<QGraphicsRectItem *>(frame)->rect();
    QVERIFY(frameRect.contains(drawing));
    // contains() would also accept a drawing that touches the border; the strict comparison asks
    // for a real margin at the top.
    QVERIFY(frameRect.top() < drawing.top());
    QCOMPARE(scene.title(), QStringLiteral("My Film Relationship Graph"));
}

void tst_CharacterRelationshipsGraphExport::labelPrintsNamesAsTyped()
{
    QTextDocument label;
    // Names go into HTML and must be escaped: unescaped, "<Jerry>" would be read as a tag and
    // vanish, and "<b>" would turn into bold type. Reading the label back as plain text has to
    // give the typed characters, with the name and the second text on lines of their own.
    label.setHtml(CharacterRelationshipsGraphNodeItem::labelHtml(
        QStringLiteral("Tom & <Jerry>"), QStringLiteral("Cat <b>chaser</b>")));
    QCOMPARE(label.toPlainText(), QStringLiteral("Tom & <Jerry>\nCat <b>chaser</b>"));
}

void tst_CharacterRelationshipsGraphExport::defaultFileNameInTheDownloadFolder()
{
    structure()->addCharacter(QStringLiteral("MAYA"));
    CharacterRelationshipGraph graph;
    graph.setStructure(structure());
    // The graph's title has double quotes in it, while the file name expected below has none.
    QVERIFY(graph.title().contains(u'"'));
    QPointer<QObject> object = graph.createExporterObject();
    auto *exporter = qobject_cast<CharacterRelationshipsGraphExporter *>(object);
    QVERIFY(exporter != nullptr);
    const QFileInfo file(exporter->fileName());
    QCOMPARE(file.fileName(), QStringLiteral("All Characters Of My Film.pdf"));
    QCOMPARE(file.absolutePath(),
        QFileInfo(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation))
            .absoluteFilePath());
    // Confirms that the changed HOME is in effect.
    QVERIFY(file.absolutePath().startsWith(m_home.path()));
    exporter->discard();
}

void tst_CharacterRelationshipsGraphExport::writesOnePage()
{
    Character *maya = structure()->addCharacter(QStringLiteral("MAYA & CO"));
    maya->addRelationship(
        QStringLiteral("Sister"), structure()->addCharacter(QStringLiteral("DANIEL")));
    CharacterRelationshipGraph graph;
    graph.setStructure(structure());
    graph.setCharacter(maya);
    graph.setMaxIterations(1);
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
    // Text extracted from a PDF can have spaces and line breaks at unexpected places, so all white
    // space is removed before searching. "Maya & Co of My Film" becomes "Maya&CoofMyFilm".
    const QString text = pdf.getAllText(0).text().remove(QRegularExpression(QStringLiteral("\\s")));
    QVERIFY2(text.contains(QStringLiteral("Maya&CoofMyFilm")), qPrintable(text));
    // Names may wrap inside their cards; their words still print as typed.
    QVERIFY2(text.contains(QStringLiteral("MAYA&")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Sister")));
}

QTEST_MAIN(tst_CharacterRelationshipsGraphExport)
#include "tst_characterrelationshipsgraphexport.moc"
