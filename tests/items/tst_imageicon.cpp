/*
 * Checks how an ImageIcon publishes its picture under an image URL, how ImageIconProvider finds it
 * again, and how QImageItem fits and paints a picture. The id at the end of the URL is the link:
 * setImage() assigns it, url() carries it, and requestImage() takes it without the prefix. Ids are
 * counted across all icons of the process, so the tests compare them with each other and not with
 * fixed numbers.
 */
#include <QtTest>

#include "items/imageicon.h"
#include "items/imageiconprovider.h"
#include "items/qimageitem.h"

#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>

// Brings the module's static plugin into the test program, so that attachedFromQml() can import
// Quelda.App.
Q_IMPORT_QML_PLUGIN(Quelda_AppPlugin)

namespace {

QImage filled(const QSize &size, const QColor &color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// Cuts the prefix off by length, not by matching it, which works although QUrl turns the host part
// into lower case.
QString idOf(const ImageIcon &icon)
{
    return icon.url().toString().mid(QStringLiteral("image://imageIcon/").size());
}

} // namespace

class tst_ImageIcon : public QObject
{
    Q_OBJECT

private slots:
    void idsAndUrls();
    void providerLooksUpAndScales();
    void attachedFromQml();
    void imageItemTargetRect_data();
    void imageItemTargetRect();
    void imageItemIsEmpty();
};

void tst_ImageIcon::idsAndUrls()
{
    ImageIcon icon;
    QCOMPARE(icon.url(), QUrl(QStringLiteral("image://imageIcon/")));

    QSignalSpy changed(&icon, &ImageIcon::imageChanged);
    const QImage red = filled(QSize(8, 8), Qt::red);
    icon.setImage(red);
    QCOMPARE(changed.count(), 1);
    const QString first = idOf(icon);
    QVERIFY(first.startsWith(QLatin1String("icon-")));

    // Setting the same picture again keeps the id, so the URL stays stable and bound views need
    // not reload.
    icon.setImage(red);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(idOf(icon), first);

    // A new picture gets a new, higher id; ids are never reused.
    icon.setImage(filled(QSize(8, 8), Qt::blue));
    const QString second = idOf(icon);
    // mid(5) skips the five characters of "icon-".
    QCOMPARE(second.mid(5).toInt(), first.mid(5).toInt() + 1);

    ImageIcon other;
    other.setImage(red);
    // The counter is shared, and the id belongs to the icon and not to the picture: the same red
    // image gets a new number here.
    QCOMPARE(idOf(other).mid(5).toInt(), second.mid(5).toInt() + 1);

    icon.setImage(QImage());
    QCOMPARE(idOf(icon), QStringLiteral("empty"));
}

void tst_ImageIcon::providerLooksUpAndScales()
{
    ImageIconProvider provider;
    QSize size(-1, -1);

    auto icon = std::make_unique<ImageIcon>();
    icon->setImage(filled(QSize(200, 100), Qt::green));
    const QString id = idOf(*icon);

    // The provider is never handed the icon and finds it by id alone. The aspect ratio is kept:
    // 200x100 scaled by 0.32 is 64x32, and that size is reported, not the original one.
    QImage image = provider.requestImage(id, &size, QSize(64, 64));
    QCOMPARE(image.size(), QSize(64, 32));
    QCOMPARE(size, QSize(64, 32));
    QCOMPARE(image.pixelColor(10, 10), QColor(Qt::green));

    // An invalid requested size means no scaling.
    image = provider.requestImage(id, &size, QSize());
    QCOMPARE(image.size(), QSize(200, 100));
    QCOMPARE(size, QSize(200, 100));

    // Once the icon is gone its id resolves to nothing, and size is left alone.
    icon.reset();
    size = QSize(-5, -5);
    QVERIFY(provider.requestImage(id, &size, QSize()).isNull());
    QCOMPARE(size, QSize(-5, -5));
    QVERIFY(provider.requestImage(QStringLiteral("icon-999999"), &size, QSize()).isNull());
}

void tst_ImageIcon::attachedFromQml()
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    // The engine takes ownership of the provider. Import path and provider are set before
    // setData(), which already resolves the import.
    engine.addImageProvider(ImageIconProvider::name(), new ImageIconProvider);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Quelda.App\nItem { property url source: ImageIcon.url }",
        QUrl(QStringLiteral("qrc:/test.qml")));
    std::unique_ptr<QObject> item(component.create());
    QVERIFY2(item, qPrintable(component.errorString()));

    // Returns the attached object that the binding on ImageIcon.url already uses, which is why
    // setImage() below updates "source" at once.
    auto *icon = qobject_cast<ImageIcon *>(qmlAttachedPropertiesObject<ImageIcon>(item.get()));
    QVERIFY(icon != nullptr);
    QCOMPARE(icon->parent(), item.get());
    icon->setImage(filled(QSize(4, 4), Qt::red));
    QCOMPARE(item->property("source").toUrl(), icon->url());
}

void tst_ImageIcon::imageItemTargetRect_data()
{
    QTest::addColumn<int>("fillMode");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<bool>("clip");

    // A 200x100 picture in a 100x100 item: fitting scales by 0.5 and centres it with 25 above and
    // below, while cropping keeps scale 1 and lets 50 stick out on either side.
    QTest::newRow("fit") << int(QImageItem::PreserveAspectFit) << QRectF(0, 25, 100, 50) << false;
    QTest::newRow("crop") << int(QImageItem::PreserveAspectCrop) << QRectF(-50, 0, 200, 100)
                          << true;
    QTest::newRow("stretch") << int(QImageItem::Stretch) << QRectF(0, 0, 100, 100) << false;
}

void tst_ImageIcon::imageItemTargetRect()
{
    QFETCH(int, fillMode);
    QFETCH(QRectF, rect);
    QFETCH(bool, clip);

    QImageItem item;
    item.setSize(QSizeF(100, 100));
    item.setImage(filled(QSize(200, 100), Qt::red));
    // Cropping switches clipping on; the first mode differs from the default.
    item.setFillMode(QImageItem::Stretch);
    item.setFillMode(QImageItem::FillMode(fillMode));
    QCOMPARE(item.targetRect(), rect);
    QCOMPARE(item.clip(), clip);

    // The painted mechanism draws into the same rectangle.
    QImage canvas(100, 100, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    item.paint(&painter);
    painter.end();
    // Only "fit" starts below y = 10, at 25, so there the pixel stays transparent. The other modes
    // cover it.
    QCOMPARE(canvas.pixelColor(50, 10).alpha(), rect.top() > 10 ? 0 : 255);
    QCOMPARE(canvas.pixelColor(50, 50), QColor(Qt::red));
}

void tst_ImageIcon::imageItemIsEmpty()
{
    QImageItem item;
    QVERIFY(item.isImageIsEmpty());
    QSignalSpy changed(&item, &QImageItem::imageChanged);
    item.setImage(QImage(QSize(0, 0), QImage::Format_ARGB32));
    QVERIFY(item.isImageIsEmpty());
    item.setImage(filled(QSize(1, 1), Qt::red));
    QVERIFY(!item.isImageIsEmpty());
    QCOMPARE(changed.count(), 1);
    // This is a separately created image with equal pixels, so the item has to compare content and
    // not identity. The null image above gave no signal either, as the item was already empty.
    item.setImage(filled(QSize(1, 1), Qt::red));
    QCOMPARE(changed.count(), 1);
}

QTEST_MAIN(tst_ImageIcon)
#include "tst_imageicon.moc"
