/*
 * Checks the graphics scene that the structure export prints, by inspecting its items instead of
 * rendered output. Some tests build a whole StructureExporterScene from the document and look at
 * which items exist, where they stand and how they are layered; others construct a single card,
 * box or annotation item and inspect its children. The helpers at the top place cards and
 * annotations on the shared structure and find items by their C++ type. init() empties that
 * structure before each test function and data row. The scene must be built after the canvas is
 * filled, since the tests expect it to show the canvas as it was at construction.
 */
#include "../structuretesting.h"

#include "document/structureelementconnectors.h"
#include "interchange/structureannotationitems.h"
#include "interchange/structureexporter.h"
#include "interchange/structureexporterscene.h"
#include "interchange/structureindexcard.h"
#include "interchange/structureindexcardgroup.h"
#include "model/structure/annotation.h"
#include "model/structure/structureelementstack.h"
#include "model/structure/structureelementstacks.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGraphicsSimpleTextItem>
#include <QGuiApplication>
#include <QGraphicsTextItem>
#include <QJsonArray>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

using namespace ModelTesting;
using namespace ScreenplayTesting;
using namespace StructureTesting;

namespace {

// buildCards, the cards in a row on the canvas, in screenplay order.
QList<StructureElement *> buildCardsInARow(const QStringList &tokens)
{
    const QList<StructureElement *> cards = buildCards(tokens);
    // Cards stand 500 apart: three of them are at x = 1000, 1500 and 2000, all at y = 1000. Those
    // gaps are what stacking and connectors start from.
    for (int i = 0; i < cards.size(); ++i)
        cards.at(i)->setPosition(QPointF(1000 + 500 * i, 1000));
    settle();
    return cards;
}

// Lists matching items from the bottom of the stacking order up. Nested children and hidden items
// are included, and dynamic_cast also accepts derived classes, so ask for a specific type.
template<typename T>
QList<T *> itemsOf(const QGraphicsScene &scene)
{
    QList<T *> found;
    const QList<QGraphicsItem *> all = scene.items(Qt::AscendingOrder);
    for (QGraphicsItem *item : all) {
        if (auto *typed = dynamic_cast<T *>(item))
            found.append(typed);
    }
    return found;
}

// The annotation is a child of the structure and stays on the canvas until init() clears it.
// Callers only borrow the returned pointer.
Annotation *addAnnotation(
    const QString &type, const QRectF &geometry, const QJsonObject &attributes)
{
    auto *annotation = new Annotation(structure());
    annotation->setType(type);
    annotation->setGeometry(geometry);
    annotation->setAttributes(attributes);
    structure()->addAnnotation(annotation);
    return annotation;
}

// Looks at direct children only and counts only those of type T, from 0. For something deeper,
// call it again on the child found, as the tests do for text inside a frame. Gives null when there
// are too few matches.
template<typename T>
T *childOf(const QGraphicsItem *item, int nth = 0)
{
    int seen = 0;
    for (QGraphicsItem *child : item->childItems()) {
        if (auto *typed = dynamic_cast<T *>(child)) {
            if (seen++ == nth)
                return typed;
        }
    }
    return nullptr;
}

// The scene rectangle of the items at those stacking levels, children included.
QRectF contentRect(const QGraphicsScene &scene, const QList<qreal> &levels)
{
    // A child counts at the level of its top-level ancestor, because its own z value only orders
    // it among its siblings. Visibility is not considered. The levels are small whole numbers, so
    // comparing them exactly as qreal is sound.
    QRectF rect;
    for (QGraphicsItem *item : scene.items()) {
        if (levels.contains(item->topLevelItem()->zValue()))
            rect |= item->sceneBoundingRect();
    }
    return rect;
}

// The two lists differ only in 6, the level of annotations. The title card, at 0, is in neither,
// so it never adds to the content it is placed against.
const QList<qreal> cardLevels { 10, 9, 7, 5, 4 };
const QList<qreal> allLevels { 10, 9, 7, 6, 5, 4 };

// Describes a group or episode box at (100, 200), 300 wide and 400 high. The rectangles expected
// in boxesGrowAboveStacks() are worked out from these numbers.
QJsonObject box(const QString &name, int sceneCount)
{
    return QJsonObject { { QStringLiteral("name"), name },
        { QStringLiteral("sceneCount"), sceneCount },
        { QStringLiteral("geometry"),
            QJsonObject { { QStringLiteral("x"), 100 }, { QStringLiteral("y"), 200 },
                { QStringLiteral("width"), 300 }, { QStringLiteral("height"), 400 } } } };
}

} // namespace

class tst_StructureExportScene : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void stackShowsOnlyItsTopmostCard();
    void stackShowsAtMostFivePapers();
    void cardBorderFollowsSceneColour_data();
    void cardBorderFollowsSceneColour();
    void cardHeading_data();
    void cardHeading();
    void cutOffSynopsisGetsABorder();
    void cardGroupsLinePrintsNamesAsTyped();
    void boxesGrowAboveStacks();
    void boxTitlesCountScenesAndPrintAsTyped_data();
    void boxTitlesCountScenesAndPrintAsTyped();
    void annotationOpacityIsClamped_data();
    void annotationOpacityIsClamped();
    void textAnnotationFontStyles_data();
    void textAnnotationFontStyles();
    void textAnnotationPlacement();
    void textAnnotationFamily_data();
    void textAnnotationFamily();
    void urlAnnotation_data();
    void urlAnnotation();
    void unknownAnnotationIsHatched();
    void titleCardAvoidsAnnotations();
    void legendStandsBesideTheTitleCard();
    void titleCardPrintsTextAsTyped();

private:
    QTemporaryDir m_home;
};

void tst_StructureExportScene::initTestCase()
{
    QVERIFY(m_home.isValid());
    // On Unix, Qt takes the home directory from HOME, so this keeps home-based paths inside the
    // temporary directory.
    qputenv("HOME", m_home.path().toLocal8Bit());
}

void tst_StructureExportScene::init()
{
    emptyDocument();
    structure()->clearAnnotations();
    // The legend test defines index card fields; cleared here, they cannot add a legend to another
    // test's scene.
    structure()->setIndexCardFields(QJsonArray());
    structure()->setCanvasUIMode(Structure::IndexCardUI);
    settle();
}

void tst_StructureExportScene::stackShowsOnlyItsTopmostCard()
{
    const QList<StructureElement *> cards = buildCardsInARow({ "S", "S", "S", "S" });
    // Cards 0 to 2 form the stack and card 3 stays on its own, which leaves a single connector
    // that has to be drawn between two visible things.
    StructureElementStack::stackElements({ cards.at(0), cards.at(1), cards.at(2) });
    addAnnotation(QStringLiteral("rectangle"), QRectF(0, 0, 100, 100), {});
    settle();
    QueldaDocument::instance()->connectors()->reload();
    // Four cards in sequence have three connectors: 0-1, 1-2 and 2-3. The first two run inside the
    // stack, so the scene is expected to drop them.
    QCOMPARE(QueldaDocument::instance()->connectors()->count(), 3);
    const StructureElementStack *stack
        = structure()->elementStacks()->findStackById(cards.at(0)->stackId());
    QVERIFY(stack != nullptr);

    StructureExporter exporter;
    exporter.setDocument(QueldaDocument::instance());
    StructureExporterScene scene(&exporter);

    const QList<StructureIndexCard *> items = itemsOf<StructureIndexCard>(scene);
    QCOMPARE(items.size(), 4);
    int visible = 0;
    for (const StructureIndexCard *card : items) {
        // The card outside the stack is not subject to the rule checked below.
        if (card->element() == cards.at(3))
            continue;
        QCOMPARE(card->isVisible(), card->element() == stack->topmostElement());
        // A covered card stays in the scene as a hidden item, but without heading, synopsis or
        // other children.
        QCOMPARE(card->childItems().isEmpty(), !card->isVisible());
        visible += card->isVisible() ? 1 : 0;
    }
    QCOMPARE(visible, 1);
    QCOMPARE(itemsOf<StructureIndexCardStack>(scene).size(), 1);
    // Only the connector leaving the stack for the fourth card.
    QCOMPARE(itemsOf<StructureIndexCardConnector>(scene).size(), 1);

    // Higher values are drawn in front: cards cover connectors, which cover stack papers, then
    // annotations, with the title card lowest.
    const QHash<QString, qreal> zOfKind { { "card", 10 }, { "connector", 9 }, { "stack", 7 },
        { "annotation", 6 }, { "titlecard", 0 } };
    const auto kindOf = [](QGraphicsItem *item) -> QString {
        if (dynamic_cast<StructureIndexCard *>(item))
            return QStringLiteral("card");
        if (dynamic_cast<StructureIndexCardConnector *>(item))
            return QStringLiteral("connector");
        if (dynamic_cast<StructureIndexCardStack *>(item))
            return QStringLiteral("stack");
        if (dynamic_cast<StructureRectAnnotation *>(item))
            return QStringLiteral("annotation");
        if (dynamic_cast<StructureTitleCard *>(item))
            return QStringLiteral("titlecard");
        return QString();
    };
    QSet<QString> seen;
    for (QGraphicsItem *item : scene.items()) {
        const QString kind = kindOf(item);
        // A child's z value is relative to its siblings, so only top-level items are compared.
        // Items of a kind not listed above are passed over.
        if (item->parentItem() != nullptr || kind.isEmpty())
            continue;
        QCOMPARE(item->zValue(), zOfKind.value(kind));
        seen.insert(kind);
    }
    // Shows that each of the five kinds turned up at least once; without it the loop would also
    // pass on a scene that lacked some of them.
    QCOMPARE(seen.size(), zOfKind.size());
}

void tst_StructureExportScene::stackShowsAtMostFivePapers()
{
    const QList<StructureElement *> cards
        = buildCardsInARow({ "S", "S", "S", "S", "S", "S", "S", "S" });
    StructureElementStack::stackElements(cards);
    settle();
    StructureElementStack *stack = structure()->elementStacks()->findStackById(cards.at(0)->stackId());
    QVERIFY(stack != nullptr);
    QCOMPARE(stack->elements().size(), 8);

    StructureIndexCardStack item(stack);
    QCOMPARE(item.pos(), stack->geometry().topLeft());
    QList<qreal> offsets;
    // The cast is unchecked and relies on a stack item having nothing but rectangles as children.
    for (QGraphicsItem *child : item.childItems())
        offsets.append(static_cast<QGraphicsRectItem *>(child)->rect().left());
    // Eight cards still give only five papers, each shifted by 3. Children are listed in stacking
    // order, so the paper shifted furthest, by 12, lies at the back and the unshifted one in
    // front.
    QCOMPARE(offsets, QList<qreal>({ 12, 9, 6, 3, 0 }));
}

void tst_StructureExportScene::cardBorderFollowsSceneColour_data()
{
    QTest::addColumn<QColor>("sceneColor");
    QTest::addColumn<QColor>("borderColor");
    // The border normally takes the scene's colour. A white card is the exception, because a white
    // outline would vanish on white paper.
    QTest::newRow("white card, black border") << QColor(Qt::white) << QColor(Qt::black);
    QTest::newRow("dark blue card, dark blue border") << QColor(Qt::darkBlue) << QColor(Qt::darkBlue);
}

void tst_StructureExportScene::cardBorderFollowsSceneColour()
{
    QFETCH(QColor, sceneColor);
    QFETCH(QColor, borderColor);
    Scene *scene = sceneInDocument();
    scene->setColor(sceneColor);
    StructureIndexCard card(nullptr, scene->structureElement());
    QCOMPARE(card.brush().color(), sceneColor);
    QCOMPARE(card.pen().color(), borderColor);
    QCOMPARE(card.pen().widthF(), 2.0);
}

void tst_StructureExportScene::cardHeading_data()
{
    QTest::addColumn<QString>("ownTitle");
    QTest::addColumn<bool>("headingEnabled");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("courier");
    QTest::newRow("own title") << "The Chase" << true << "The Chase" << false;
    // The empty text stands for whatever the scene heading itself reports, which the test fills
    // in. The last row has neither a title nor an enabled heading and expects the placeholder.
    QTest::newRow("scene heading") << "" << true << "" << true;
    QTest::newRow("neither") << "" << false << "NO SCENE HEADING" << true;
}

void tst_StructureExportScene::cardHeading()
{
    QFETCH(QString, ownTitle);
    QFETCH(bool, headingEnabled);
    QFETCH(QString, text);
    QFETCH(bool, courier);
    Scene *scene = sceneInDocument();
    scene->heading()->setLocationType(QStringLiteral("INT"));
    scene->heading()->setLocation(QStringLiteral("HOUSE"));
    scene->heading()->setMoment(QStringLiteral("DAY"));
    scene->heading()->setEnabled(headingEnabled);
    StructureElement *element = scene->structureElement();
    element->setTitle(ownTitle);
    // Asking the heading for its text keeps the test independent of how location type, location
    // and moment are joined.
    if (text.isEmpty())
        text = scene->heading()->text();

    StructureIndexCard card(nullptr, element);
    // The heading is the card's first text child; cardGroupsLinePrintsNamesAsTyped() relies on the
    // groups line being the second.
    const QGraphicsTextItem *heading = childOf<QGraphicsTextItem>(&card);
    QVERIFY(heading != nullptr);
    QCOMPARE(heading->toPlainText(), text);
    QCOMPARE(heading->font().weight(), QFont::Bold);
    // Compares two booleans, so the row with an own title also fails if that title is set in
    // Courier Prime.
    QCOMPARE(heading->font().family() == QStringLiteral("Courier Prime"), courier);
}

void tst_StructureExportScene::cutOffSynopsisGetsABorder()
{
    // The same card is built with a synopsis that fits and with one of 40 lines that cannot.
    for (const bool longSynopsis : { false, true }) {
        Scene *scene = sceneInDocument();
        scene->setSynopsis(longSynopsis ? QStringLiteral("A line of synopsis.\n").repeated(40)
                                        : QStringLiteral("Short."));
        StructureIndexCard card(nullptr, scene->structureElement());
        // Paper, heading, groups line, then the content frame.
        const auto *frame = childOf<QGraphicsRectItem>(&card, 1);
        // Index 1 counts rectangles only: the paper is 0 and the frame is 1, while the text items
        // between them are skipped.
        QVERIFY(frame != nullptr);
        QVERIFY(frame->flags() & QGraphicsItem::ItemClipsChildrenToShape);
        // The frame clips in both cases, but its outline appears only when something has been cut
        // off, as a sign that the text goes on.
        QCOMPARE(frame->pen().style() != Qt::NoPen, longSynopsis);
    }
}

void tst_StructureExportScene::cardGroupsLinePrintsNamesAsTyped()
{
    Scene *scene = sceneInDocument();
    // The part before the slash becomes the label and the rest the name: "GAMES/FUN <GAMES> &
    // TRICKS" prints as "Games: Fun <Games> & Tricks". The angle brackets and the ampersand must
    // come through as text, not be taken for markup.
    scene->setGroups({ QStringLiteral("GAMES/FUN <GAMES> & TRICKS"), QStringLiteral("<I>/X") });
    StructureIndexCard card(nullptr, scene->structureElement());
    // Heading, then the groups line.
    const QGraphicsTextItem *groups = childOf<QGraphicsTextItem>(&card, 1);
    QVERIFY(groups != nullptr);
    // A line break within one paragraph is held as U+2028, so it is turned into a newline before
    // comparing. The group given second is expected on the first line.
    QCOMPARE(groups->toPlainText().replace(QChar::LineSeparator, u'\n'),
        QStringLiteral("<I>: X\nGames: Fun <Games> & Tricks"));
}

void tst_StructureExportScene::boxesGrowAboveStacks()
{
    // These two are built before any stack exists, because a box works out its rectangle from the
    // structure at construction.
    StructureEpisodeBox flatEpisode(box(QStringLiteral("Pilot"), 2), structure());
    StructureIndexCardGroup flatGroup(box(QStringLiteral("Act 1"), 2), structure());
    QCOMPARE(flatEpisode.pos(), QPointF(100, 200));
    // Relative to the box position, the episode adds 40 left, right and below and 140 above: 300 +
    // 80 = 380 wide, 400 + 140 + 40 = 580 high. The group adds 20 on each side, giving 340 by 440.
    QCOMPARE(flatEpisode.rect(), QRectF(-40, -140, 380, 580));
    QCOMPARE(flatGroup.rect(), QRectF(-20, -20, 340, 440));

    const QList<StructureElement *> cards = buildCardsInARow({ "S", "S" });
    StructureElementStack::stackElements(cards);
    settle();
    QCOMPARE(structure()->elementStacks()->stackCount(), 1);
    StructureEpisodeBox stackedEpisode(box(QStringLiteral("Pilot"), 2), structure());
    StructureIndexCardGroup stackedGroup(box(QStringLiteral("Act 1"), 2), structure());
    // With a stack on the canvas both boxes gain 15 at the top and nothing elsewhere: the top goes
    // from -140 to -155 and the height from 580 to 595, so the bottom edge stays put.
    QCOMPARE(stackedEpisode.rect(), QRectF(-40, -155, 380, 595));
    QCOMPARE(stackedGroup.rect(), QRectF(-20, -35, 340, 455));
}

void tst_StructureExportScene::boxTitlesCountScenesAndPrintAsTyped_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    // Zero takes the plural; only a count of exactly one gives "Scene".
    QTest::newRow("none") << "Act 1" << 0 << "Act 1: 0 Scenes";
    QTest::newRow("one") << "Act 1" << 1 << "Act 1: 1 Scene";
    QTest::newRow("two") << "Act 1" << 2 << "Act 1: 2 Scenes";
    QTest::newRow("markup characters") << "Fire & <b>Ice" << 1 << "Fire & <b>Ice: 1 Scene";
}

void tst_StructureExportScene::boxTitlesCountScenesAndPrintAsTyped()
{
    QFETCH(QString, name);
    QFETCH(int, count);
    QFETCH(QString, text);
    StructureEpisodeBox episode(box(name, count), structure());
    StructureIndexCardGroup group(box(name, count), structure());
    // Both box types must word their title alike, so one expected text serves for the two.
    QCOMPARE(childOf<QGraphicsTextItem>(&episode)->toPlainText(), text);
    QCOMPARE(childOf<QGraphicsTextItem>(&group)->toPlainText(), text);
}

void tst_StructureExportScene::annotationOpacityIsClamped_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<double>("percent");
    QTest::addColumn<double>("opacity");
    // The attribute is a percentage and the item wants 0 to 1: 50 becomes 0.5, while 250 and -20
    // are held at 1.0 and 0.0.
    QTest::newRow("rectangle 50") << "rectangle" << 50.0 << 0.5;
    QTest::newRow("rectangle 250") << "rectangle" << 250.0 << 1.0;
    QTest::newRow("rectangle -20") << "rectangle" << -20.0 << 0.0;
    QTest::newRow("oval 75") << "oval" << 75.0 << 0.75;
    QTest::newRow("line 30") << "line" << 30.0 << 0.3;
    QTest::newRow("line 100") << "line" << 100.0 << 1.0;
}

void tst_StructureExportScene::annotationOpacityIsClamped()
{
    QFETCH(QString, type);
    QFETCH(double, percent);
    QFETCH(double, opacity);
    // One set of attributes serves the three types. The area is 10 wide and 300 high, shaped for
    // the vertical line.
    Annotation *annotation = addAnnotation(type, QRectF(10, 20, 10, 300),
        { { "opacity", percent }, { "fillBackground", false }, { "orientation", "Vertical" },
            { "lineWidth", 4 }, { "borderWidth", 1 } });
    // The item is not added to a scene, so nothing else would delete it.
    std::unique_ptr<QGraphicsItem> item;
    if (type == QStringLiteral("line")) {
        auto *line = new StructureLineAnnotation(annotation);
        // A vertical line runs down the middle of its area: x = 10 + 10 / 2 = 15, from y = 20 to
        // 20 + 300 = 320.
        QCOMPARE(line->line(), QLineF(15, 20, 15, 320));
        item.reset(line);
    } else if (type == QStringLiteral("oval")) {
        item.reset(new StructureOvalAnnotation(annotation));
    } else {
        auto *rect = new StructureRectAnnotation(annotation, QStringLiteral("color"));
        // With fillBackground off, no brush is set at all, rather than a transparent colour.
        QCOMPARE(rect->brush().style(), Qt::NoBrush);
        QCOMPARE(rect->pos(), QPointF(10, 20));
        item.reset(rect);
    }
    QCOMPARE(item->opacity(), opacity);
}

void tst_StructureExportScene::textAnnotationFontStyles_data()
{
    QTest::addColumn<QStringList>("styles");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("underline");
    // The styles are given in a different order from the columns, since each is looked up by name
    // and not by position.
    QTest::newRow("italic and bold") << QStringList { "italic", "bold" } << true << true << false;
    QTest::newRow("underline alone") << QStringList { "underline" } << false << false << true;
    QTest::newRow("none") << QStringList() << false << false << false;
}

void tst_StructureExportScene::textAnnotationFontStyles()
{
    QFETCH(QStringList, styles);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, underline);
    Annotation *annotation = addAnnotation(QStringLiteral("text"), QRectF(0, 0, 300, 200),
        { { "text", "Beat" }, { "fontFamily", "Rubik" }, { "fontSize", 16 },
            { "fontStyle", QJsonArray::fromStringList(styles) }, { "opacity", 100 } });
    StructureTextAnnotation item(annotation);
    // The text is not a direct child of the annotation: it sits in a frame, so two lookups are
    // needed.
    const auto *frame = childOf<QGraphicsRectItem>(&item);
    QVERIFY(frame != nullptr);
    const auto *text = childOf<QGraphicsTextItem>(frame);
    QVERIFY(text != nullptr);
    // The font size is in pixels, not points, so the printed text does not depend on the screen's
    // resolution.
    QCOMPARE(text->font().pixelSize(), 16);
    QCOMPARE(text->font().weight() == QFont::Bold, bold);
    QCOMPARE(text->font().italic(), italic);
    QCOMPARE(text->font().underline(), underline);
}

void tst_StructureExportScene::textAnnotationPlacement()
{
    // Returns the item together with a pointer to its text. The text belongs to the item, so it
    // may be used only while the first half of the pair is alive; it is null when the item has no
    // frame or no text.
    const auto textOf = [](const QJsonObject &attributes) {
        Annotation *annotation
            = addAnnotation(QStringLiteral("text"), QRectF(0, 0, 300, 200), attributes);
        auto *item = new StructureTextAnnotation(annotation);
        const auto *frame = childOf<QGraphicsRectItem>(item);
        return std::make_pair(std::unique_ptr<StructureTextAnnotation>(item),
            frame != nullptr ? childOf<QGraphicsTextItem>(frame) : nullptr);
    };

    // Without text only the box is drawn.
    auto [empty, none] = textOf({ { "text", "" } });
    QVERIFY(none == nullptr);
    QVERIFY(empty->childItems().isEmpty());

    auto [bottom, text] = textOf({ { "text", "Beat" }, { "fontSize", 16 },
        { "hAlign", "right" }, { "vAlign", "bottom" } });
    QVERIFY(text != nullptr);
    // The frame leaves 20 of the annotation's height and width unused: the text ends at 200 - 20 =
    // 180 and may be 300 - 20 = 280 wide.
    QCOMPARE(text->pos().y() + text->boundingRect().height(), 180.0);
    QCOMPARE(text->textWidth(), 280.0);
    QCOMPARE(text->document()->firstBlock().blockFormat().alignment(), Qt::AlignRight);

    auto [top, topText] = textOf({ { "text", "Beat" }, { "fontSize", 16 }, { "vAlign", "top" } });
    QCOMPARE(topText->pos().y(), 0.0);
}

// A family that is not installed would be replaced by whatever the system picks, a symbol
// font as likely as any: the application's font stands in for it.
void tst_StructureExportScene::textAnnotationFamily_data()
{
    QTest::addColumn<bool>("installed");
    QTest::newRow("installed") << true;
    QTest::newRow("not installed") << false;
}

void tst_StructureExportScene::textAnnotationFamily()
{
    QFETCH(bool, installed);
    // The application's font, told apart from the family the system puts in place of one it
    // does not have.
    const QString missing = QStringLiteral("No Such Family Anywhere");
    // QFontInfo reports the font really used, so asking for a name that does not exist reveals the
    // system's replacement.
    const QString substitute = QFontInfo(QFont(missing)).family();
    QString applicationFamily;
    for (const QString &family : QFontDatabase::families()) {
        // The family must differ from the replacement, or the two outcomes could not be told
        // apart. It must also resolve to itself, since a listed name may be an alias for another
        // font.
        if (family != substitute && QFontInfo(QFont(family)).family() == family) {
            applicationFamily = family;
            break;
        }
    }
    // The test needs at least two usable font families on the machine and stops here otherwise.
    QVERIFY(!applicationFamily.isEmpty());
    const QFont applicationFont = QGuiApplication::font();
    // The application font is global state. The guard puts it back even when a failed check
    // returns early, so later tests are not affected.
    const auto restore = qScopeGuard([&] { QGuiApplication::setFont(applicationFont); });
    QGuiApplication::setFont(QFont(applicationFamily));

    // The installed case asks for the replacement family by name. Getting it shows that the
    // request was honoured, because the application's font is a different one.
    Annotation *annotation = addAnnotation(QStringLiteral("text"), QRectF(0, 0, 300, 200),
        { { "text", "Beat" }, { "fontFamily", installed ? substitute : missing }, { "fontSize", 16 } });
    StructureTextAnnotation item(annotation);
    const auto *frame = childOf<QGraphicsRectItem>(&item);
    QVERIFY(frame != nullptr);
    const auto *text = childOf<QGraphicsTextItem>(frame);
    QVERIFY(text != nullptr);
    QCOMPARE(QFontInfo(text->font()).family(), installed ? substitute : applicationFamily);
}

void tst_StructureExportScene::urlAnnotation_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("live");
    // Web and mail addresses become links, while other schemes are printed as plain text. The
    // query holds & and < to show that the address reaches the link unchanged.
    QTest::newRow("https") << "https://example.com/?a=1&b=<2>" << true;
    QTest::newRow("mailto") << "mailto:writer@example.com" << true;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("file") << "file:///etc/passwd" << false;
}

void tst_StructureExportScene::urlAnnotation()
{
    QFETCH(QString, url);
    QFETCH(bool, live);
    const QRectF geometry(50, 60, 300, 400);

    StructureUrlAnnotation unset(addAnnotation(QStringLiteral("url"), geometry, {}));
    QCOMPARE(unset.brush().color(), QColor(Qt::white));
    QCOMPARE(unset.pen().color(), QColor(Qt::black));
    const auto *message = childOf<QGraphicsTextItem>(&unset);
    QCOMPARE(message->toPlainText(), QStringLiteral("No URL was set."));
    // The message's bounds are mapped into the annotation's coordinates, because each item
    // measures from its own origin.
    QCOMPARE(message->mapRectToParent(message->boundingRect()).center(), unset.rect().center());

    StructureUrlAnnotation item(addAnnotation(QStringLiteral("url"), geometry,
        { { "url", url }, { "title", "A & B" }, { "description", "About <it>" } }));
    const auto *frame = childOf<QGraphicsRectItem>(&item);
    QVERIFY(frame != nullptr);
    // The frame is inset by 8 from the annotation's corner.
    QCOMPARE(frame->pos(), QPointF(8, 8));
    const auto *title = childOf<QGraphicsTextItem>(frame, 0);
    const auto *link = childOf<QGraphicsTextItem>(frame, 1);
    QCOMPARE(title->toPlainText(), QStringLiteral("A & B"));
    // The title starts 8 below an area of 16:9 that spans the frame's width. A frame 320 wide
    // would put it at 320 * 9 / 16 + 8 = 188.
    QCOMPARE(title->pos().y(), frame->rect().width() * 9 / 16 + 8);
    const QRectF linkRect = link->mapRectToParent(link->boundingRect());
    // The link hangs from the bottom edge whatever the length of the description above it.
    QCOMPARE(linkRect.bottomLeft(), frame->rect().bottomLeft());
    // The link target is a property of the characters, so it is read from the first run of text in
    // the document.
    const QTextCharFormat format = link->document()->firstBlock().begin().fragment().charFormat();
    QCOMPARE(format.isAnchor(), live);
    QCOMPARE(format.anchorHref(), live ? url : QString());
    QCOMPARE(link->toPlainText(), live ? QStringLiteral("Click here to open link.") : url);
}

void tst_StructureExportScene::unknownAnnotationIsHatched()
{
    StructureExporter exporter;
    exporter.setDocument(QueldaDocument::instance());
    // No item class handles this type, yet the annotation must not vanish from the export: it gets
    // a hatched box of the same size at the usual annotation level.
    addAnnotation(QStringLiteral("arrow"), QRectF(0, 0, 120, 80), {});
    StructureExporterScene scene(&exporter);
    const QList<StructureUnknownAnnotation *> items = itemsOf<StructureUnknownAnnotation>(scene);
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first()->brush().style(), Qt::CrossPattern);
    QCOMPARE(items.first()->brush().color(), QColor(Qt::lightGray));
    QCOMPARE(items.first()->rect(), QRectF(0, 0, 120, 80));
    QCOMPARE(items.first()->zValue(), 6.0);
}

void tst_StructureExportScene::titleCardAvoidsAnnotations()
{
    buildCardsInARow({ "S", "S" });
    StructureExporter exporter;
    exporter.setDocument(QueldaDocument::instance());

    StructureExporterScene clear(&exporter);
    // Covers cards, connectors and stacks without annotations, since it is their bounds that the
    // title card's normal place depends on.
    const QRectF c = contentRect(clear, cardLevels);
    StructureTitleCard *card = itemsOf<StructureTitleCard>(clear).value(0);
    QVERIFY(card != nullptr);
    const qreal h = card->boundingRect().height();
    // The card starts 20 in from the content's left edge and its lower edge is 20 above the
    // content, hence the subtraction of its height.
    QCOMPARE(card->pos(), QPointF(c.left() + 20, c.top() - 20 - h));
    QVERIFY(card->sceneBoundingRect().bottom() < c.top());

    // An annotation where the card would stand pushes it above all content.
    addAnnotation(QStringLiteral("rectangle"), QRectF(c.left() + 100, c.top() - 100, 50, 50), {});
    // The first annotation lies where the card would stand. This one is far off to the right and
    // blocks nothing, but it raises the top of the whole content by about 900.
    addAnnotation(QStringLiteral("rectangle"), QRectF(c.left() + 3000, c.top() - 900, 50, 50), {});
    StructureExporterScene blocked(&exporter);
    const QRectF a = contentRect(blocked, allLevels);
    // Confirms that the distant annotation counts towards the content; the 10 of slack allows for
    // small differences in the bounds.
    QVERIFY(a.top() < c.top() - 890);
    card = itemsOf<StructureTitleCard>(blocked).value(0);
    // A blocked card moves above everything, not just above the annotation in its way. Its x still
    // follows the cards' left edge.
    QCOMPARE(card->pos(), QPointF(c.left() + 20, a.top() - 20 - h));
}

void tst_StructureExportScene::legendStandsBesideTheTitleCard()
{
    // One field definition is enough to make the legend appear.
    structure()->setIndexCardFields(QJsonArray { QJsonObject {
        { "name", "Goal" }, { "description", "What the hero wants" } } });
    buildCardsInARow({ "S" });
    StructureExporter exporter;
    exporter.setDocument(QueldaDocument::instance());

    for (const bool withCard : { true, false }) {
        exporter.setInsertTitleCard(withCard);
        StructureExporterScene scene(&exporter);
        const auto *legend = itemsOf<StructureIndexCardFieldsLegend>(scene).value(0);
        QVERIFY(legend != nullptr);
        // The legend's position is the top-left of its bounding rectangle so placed.
        const qreal h = legend->boundingRect().height();
        if (withCard) {
            const auto *card = itemsOf<StructureTitleCard>(scene).value(0);
            const QRectF t = card->mapRectToScene(card->boundingRect());
            // The legend stands 20 to the right of the title card with their lower edges level, so
            // a taller legend grows upwards and not into the cards.
            QCOMPARE(legend->pos(), QPointF(t.right() + 20, t.bottom() - h));
        } else {
            QVERIFY(itemsOf<StructureTitleCard>(scene).isEmpty());
            const QRectF a = contentRect(scene, allLevels);
            // Without a title card the legend takes the place above the content itself, flush with
            // the left edge instead of 20 in.
            QCOMPARE(legend->pos(), QPointF(a.left(), a.top() - 20 - h));
        }
    }
}

void tst_StructureExportScene::titleCardPrintsTextAsTyped()
{
    Screenplay *screenplay = documentScreenplay();
    // An empty title brings out the fallback text checked below.
    screenplay->setTitle(QString());
    screenplay->setLogline(QStringLiteral("Cats & <dogs>"));
    StructureTitleCard card(structure(), QStringLiteral("R&D <draft>"));
    QStringList texts;
    for (QGraphicsItem *child : card.childItems()) {
        // The card mixes rich and simple text items. Neither class derives from the other, so both
        // casts are needed to collect the texts in order.
        if (auto *text = dynamic_cast<QGraphicsTextItem *>(child))
            texts.append(text->toPlainText());
        else if (auto *simple = dynamic_cast<QGraphicsSimpleTextItem *>(child))
            texts.append(simple->text());
    }
    QCOMPARE(texts.first(), QStringLiteral("Untitled Screenplay"));
    QVERIFY(texts.contains(QStringLiteral("Logline: Cats & <dogs>")));
    QVERIFY(texts.contains(QStringLiteral("Comment: R&D <draft>")));
    // The first and last texts are checked by position, so a line added after the grouping line
    // fails here.
    QCOMPARE(texts.last(), QStringLiteral("Grouping: Act Wise"));
    QCOMPARE(card.pen().widthF(), 2.0);
}

QTEST_MAIN(tst_StructureExportScene)
#include "tst_structureexportscene.moc"
