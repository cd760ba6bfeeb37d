/*
 * Tests a graphics scene that exports itself to PDF, and the items that decorate it. Export is
 * checked from outside: the PDF is read back for its page count, page size and metadata. The
 * standard items are checked by their geometry, with the header, footer and watermark laid around
 * the drawing together with its creator line. The image and header items are tested apart from the
 * export, by rendered pixels and by their child items.
 */
#include "app/application.h"
#include "document/queldadocument.h"
#include "formatting/graphicsheaderfooteritem.h"
#include "formatting/graphicsheaderitem.h"
#include "formatting/graphicsimagerectitem.h"
#include "formatting/graphicswatermarkitem.h"
#include "formatting/pdfexportablegraphicsscene.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

class tst_PdfExportableGraphicsScene : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void exportsOnePageSizedToItems();
    void failedWriteIsReported();
    void standardItems_data();
    void standardItems();
    void imageFillModes_data();
    void imageFillModes();
    void idealSceneWidth_data();
    void idealSceneWidth();
    void headerItemHoldsTitleAndLogo();
};

namespace {

// Picks items by dynamic_cast, so subclasses of T match too. The scene goes on owning the items
// returned.
template<typename T>
QList<T *> itemsOfType(const QGraphicsScene &scene)
{
    QList<T *> result;
    for (QGraphicsItem *item : scene.items()) {
        if (auto *typed = dynamic_cast<T *>(item))
            result.append(typed);
    }
    return result;
}

} // namespace

void tst_PdfExportableGraphicsScene::initTestCase()
{
    // The creator line and the PDF's Creator field are expected to contain this name, so it is set
    // before any scene exists.
    QCoreApplication::setApplicationName(QStringLiteral("Quelda"));
    QVERIFY(QueldaDocument::instance() != nullptr);
}

void tst_PdfExportableGraphicsScene::exportsOnePageSizedToItems()
{
    PdfExportableGraphicsScene scene;
    scene.setTitle(QStringLiteral("Relationships of Maya"));
    // Without a pen the item's bounds are exactly 1000 x 500, with no outline width added. The
    // shifted origin shows that the page follows the items and not the scene's zero point.
    scene.addRect(QRectF(-200, 100, 1000, 500), QPen(Qt::NoPen), QBrush(Qt::darkGreen));

    QByteArray bytes;
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QVERIFY(scene.exportToPdf(&buffer));
    buffer.close();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scene.pdf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    QPdfDocument pdf;
    QCOMPARE(pdf.load(path), QPdfDocument::Error::None);
    QCOMPARE(pdf.pageCount(), 1);
    // 1192 x 692 pixels at 96 dpi, in points.
    const QSizeF page = pdf.pagePointSize(0);
    // 1192 is 1000 plus 96 pixels on both sides and 692 is 500 plus the same, which makes 894 x
    // 519 points. The tolerance leaves room for a rounded page size.
    QVERIFY2(qAbs(page.width() - 1192 * 72.0 / 96) < 1.5, qPrintable(QString::number(page.width())));
    QVERIFY2(qAbs(page.height() - 692 * 72.0 / 96) < 1.5, qPrintable(QString::number(page.height())));
    QCOMPARE(pdf.metaData(QPdfDocument::MetaDataField::Title).toString(),
        QStringLiteral("Relationships of Maya"));
    QCOMPARE(pdf.metaData(QPdfDocument::MetaDataField::Creator).toString(),
        QStringLiteral("Quelda ") + Application::versionAsString());
}

void tst_PdfExportableGraphicsScene::failedWriteIsReported()
{
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        QSKIP("Needs /dev/full to fail a write.");
    PdfExportableGraphicsScene scene;
    scene.addRect(QRectF(0, 0, 100, 100));
    // This device opens normally and fails on writing for lack of space, so the error arises
    // during the export and has to reach the return value.
    QFile full(QStringLiteral("/dev/full"));
    QVERIFY(full.open(QIODevice::WriteOnly));
    QVERIFY(!scene.exportToPdf(&full));

    // The cast names the overload that takes a device.
    QVERIFY(!scene.exportToPdf(static_cast<QIODevice *>(nullptr)));
}

void tst_PdfExportableGraphicsScene::standardItems_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("creator");
    QTest::addColumn<bool>("header");
    QTest::addColumn<bool>("footer");
    QTest::addColumn<int>("watermarkZ"); // 0: none

    using S = PdfExportableGraphicsScene;
    // OmitCreatorLine works the other way round from the layer flags: with no flags set, the line
    // is there.
    QTest::newRow("nothing but the creator line") << 0 << true << false << false << 0;
    QTest::newRow("footer, overlay, no creator")
        << int(S::FooterLayer | S::WatermarkOverlayLayer | S::OmitCreatorLine) << false << false
        << true << 999;
    QTest::newRow("overlay only") << int(S::WatermarkOverlayLayer) << true << false << false
                                  << 999;
    QTest::newRow("header and underlay")
        << int(S::HeaderLayer | S::WatermarkUnderlayLayer) << true << true << false << -999;
    QTest::newRow("omit creator only") << int(S::OmitCreatorLine) << false << false << false << 0;
}

void tst_PdfExportableGraphicsScene::standardItems()
{
    QFETCH(int, flags);
    QFETCH(bool, creator);
    QFETCH(bool, header);
    QFETCH(bool, footer);
    QFETCH(int, watermarkZ);

    PdfExportableGraphicsScene scene;
    const QRectF drawing(10, 20, 600, 300);
    scene.addRect(drawing, QPen(Qt::NoPen));
    scene.addStandardItems(PdfExportableGraphicsScene::StandardItems(flags));

    const auto texts = itemsOfType<QGraphicsSimpleTextItem>(scene);
    QCOMPARE(texts.size(), creator ? 1 : 0);
    // Becomes the area that the bands and the watermark must follow: the drawing alone, or the
    // drawing united with the creator line below it.
    QRectF covered = drawing;
    if (creator) {
        const QRectF line = texts.first()->sceneBoundingRect();
        QCOMPARE(texts.first()->text(), QStringLiteral("Created using Quelda"));
        // The drawing ends at y = 20 + 300 = 320, so the line starts at 370, centred on x = 310.
        QCOMPARE(line.top(), drawing.bottom() + 50);
        QCOMPARE(line.center().x(), drawing.center().x());
        covered = covered.united(line);
    }

    // Header and footer share one item class and are told apart by type. A header ends where the
    // drawing starts, at y = 20, and so begins at -20; without a creator line the footer begins at
    // 320.
    const auto bands = itemsOfType<GraphicsHeaderFooterItem>(scene);
    QCOMPARE(bands.size(), int(header) + int(footer));
    for (const GraphicsHeaderFooterItem *band : bands) {
        const QRectF area = band->sceneBoundingRect();
        QCOMPARE(area.width(), covered.width());
        QCOMPARE(area.height(), 40.0);
        QCOMPARE(area.left(), covered.left());
        if (band->headerFooter()->type() == HeaderFooter::Header)
            QCOMPARE(area.bottom(), covered.top());
        else
            QCOMPARE(area.top(), covered.bottom());
        // The scene is exported as one page, so a band hidden on page one would not be seen.
        QVERIFY(band->headerFooter()->isVisibleFromPageOne());
    }

    const auto watermarks = itemsOfType<GraphicsWatermarkItem>(scene);
    QCOMPARE(watermarks.size(), watermarkZ == 0 ? 0 : 1);
    if (watermarkZ != 0) {
        QCOMPARE(watermarks.first()->sceneBoundingRect(), covered);
        // Items have a z value of 0 by default, so 999 puts the watermark over the drawing and
        // -999 under it.
        QCOMPARE(int(watermarks.first()->zValue()), watermarkZ);
    }
}

void tst_PdfExportableGraphicsScene::imageFillModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("greenAtLeft");
    QTest::addColumn<bool>("topRowPainted");
    // Stretched to 100 wide, the green quarter covers x from 0 to 25, which includes the probe at
    // x = 5.
    QTest::newRow("stretch") << 0 << true << true;
    // Scaled by 0.5 to 100 x 50, the image leaves part of the square empty: the probe at y = 2
    // stays white while those at y = 50 are painted.
    QTest::newRow("fit") << 1 << true << false;
    // The image keeps its size of 200 x 100 and loses both sides equally. The square shows source
    // columns 50 to 150, just past the green quarter.
    QTest::newRow("fill and clip") << 2 << false << true;
}

void tst_PdfExportableGraphicsScene::imageFillModes()
{
    QFETCH(int, mode);
    QFETCH(bool, greenAtLeft);
    QFETCH(bool, topRowPainted);

    // 200 x 100, its left quarter green, the rest red.
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The temporary painter is gone at the end of the statement, so nothing is painting on the
    // image when it is used below.
    QPainter(&image).fillRect(QRect(0, 0, 50, 100), Qt::green);

    QGraphicsScene scene;
    auto *item = new GraphicsImageRectItem;
    item->setRect(0, 0, 100, 100);
    item->setImage(image);
    item->setFillMode(GraphicsImageRectItem::FillMode(mode));
    scene.addItem(item);

    QImage out(100, 100, QImage::Format_RGB32);
    // White occurs nowhere in the image, so a white pixel means that nothing was painted there.
    out.fill(Qt::white);
    QPainter painter(&out);
    scene.render(&painter, QRectF(0, 0, 100, 100), QRectF(0, 0, 100, 100));
    painter.end();

    QCOMPARE(out.pixelColor(5, 50) == QColor(Qt::green), greenAtLeft);
    QCOMPARE(out.pixelColor(80, 2) != QColor(Qt::white), topRowPainted);
    QCOMPARE(out.pixelColor(80, 50), QColor(Qt::red));
}

void tst_PdfExportableGraphicsScene::idealSceneWidth_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("atLeast");
    QTest::newRow("short title") << QStringLiteral("Hi") << true;
    QTest::newRow("long title")
        << QStringLiteral("The Character Relationships of a Very Long Film Title") << false;
    QTest::newRow("two words") << QStringLiteral("Character Relationships") << false;
}

void tst_PdfExportableGraphicsScene::idealSceneWidth()
{
    QFETCH(QString, title);
    QFETCH(bool, atLeast);

    const qreal ideal = GraphicsHeaderItem::idealSceneWidth(title);
    const qreal inkWidth = QFontMetricsF(GraphicsHeaderItem::titleFont()).boundingRect(title).width();
    // A short title gets the minimum of 712. Otherwise 35% of the width must hold the title's ink
    // with less than 40 pixels to spare: an ink width of 350 allows 1000 up to about 1114.
    if (atLeast)
        QCOMPARE(ideal, 712.0);
    else
        QVERIFY(ideal >= inkWidth / 0.35 && ideal < (inkWidth + 40) / 0.35);

    // At that width the title block keeps the title on one line.
    GraphicsHeaderItem header(title, QStringLiteral("The Long Road"), ideal);
    // The header has two text children of the same type, so the title is found by its content.
    QGraphicsTextItem *titleItem = nullptr;
    for (QGraphicsItem *child : header.childItems()) {
        auto *text = dynamic_cast<QGraphicsTextItem *>(child);
        if (text != nullptr && text->toPlainText() == title)
            titleItem = text;
    }
    QVERIFY(titleItem != nullptr);
    QCOMPARE(titleItem->document()->firstBlock().layout()->lineCount(), 1);
    QCOMPARE(GraphicsHeaderItem::titleFont().pointSize(), 24);
    QCOMPARE(GraphicsHeaderItem::titleFont().weight(), QFont::Bold);
}

void tst_PdfExportableGraphicsScene::headerItemHoldsTitleAndLogo()
{
    GraphicsHeaderItem header(QStringLiteral("Maya"), QStringLiteral("Relationships"), 800);
    const QList<QGraphicsItem *> children = header.childItems();
    int texts = 0;
    int pixmaps = 0;
    for (const QGraphicsItem *child : children) {
        texts += dynamic_cast<const QGraphicsTextItem *>(child) ? 1 : 0;
        pixmaps += dynamic_cast<const QGraphicsPixmapItem *>(child) ? 1 : 0;
    }
    QCOMPARE(texts, 2);
    QCOMPARE(pixmaps, 1);
    QVERIFY2(header.rect().right() <= 801, qPrintable(QString::number(header.rect().right())));
    // The rect ends 20 pixels below its lowest child.
    QCOMPARE(header.rect().bottom(), header.childrenBoundingRect().bottom() + 20);
}

QTEST_MAIN(tst_PdfExportableGraphicsScene)
#include "tst_pdfexportablegraphicsscene.moc"
