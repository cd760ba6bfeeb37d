/*
 * Checks three image providers by calling requestImage() directly, without a QML engine: one that
 * picks or derives icons for a light or dark theme, one that returns file type icons or
 * thumbnails, and one that paints a framed colour. Each id carries all the input, and the size
 * argument is an output. The thumbnail tests share the single QueldaDocument, whose container
 * folder decides which pictures may be loaded. As fileIconPhoto() resets that document, each test
 * asks for the folder anew.
 */
#include <QtTest>

#include "core/documentfilesystem.h"
#include "document/queldadocument.h"
#include "items/basicfileiconprovider.h"
#include "items/colorimageprovider.h"
#include "items/themediconprovider.h"

#include <QDir>
#include <QFile>

namespace {

// Resolves a name inside the container and takes its parent folder; no file of that name has to
// exist. The answer holds only until the document is reset.
QString containerFolderOf(QueldaDocument *document)
{
    return QFileInfo(document->fileSystem()->absolutePath(QStringLiteral("name"))).absolutePath();
}

} // namespace

class tst_ImageProviders : public QObject
{
    Q_OBJECT

private slots:
    void themedIcon_data();
    void themedIcon();
    void themedIconScaling_data();
    void themedIconScaling();
    void fileIconPerSuffix();
    void fileIconWithoutSuffix();
    void fileIconLongSuffixFits();
    void fileIconPhoto();
    void fileIconPhotoOutsideContainer_data();
    void fileIconPhotoOutsideContainer();
    void colour_data();
    void colour();
};

void tst_ImageProviders::themedIcon_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QColor>("pixel");

    QTest::newRow("light") << "light/qrc:/test/arrow.png" << QColor(200, 30, 10);
    // The expected colour shows that a separate dark picture was used: inverting the light one
    // would give 55, 225, 245.
    QTest::newRow("dark variant") << "dark/qrc:/test/arrow.png" << QColor(10, 30, 200);
    QTest::newRow("dark resource path") << "dark/:/test/arrow.png" << QColor(10, 30, 200);
    // Inverted: red, green and blue flipped, alpha kept.
    QTest::newRow("dark inverted") << "dark/qrc:/test/plain.png" << QColor(255, 255, 255);
    // An invalid colour marks the rows in which the provider must return a null image.
    QTest::newRow("missing") << "dark/qrc:/test/none.png" << QColor();
    QTest::newRow("no slash") << "dark" << QColor();
}

void tst_ImageProviders::themedIcon()
{
    QFETCH(QString, id);
    QFETCH(QColor, pixel);

    ThemedIconProvider provider;
    // Starts with a size no image can have, so the comparison below proves that the provider wrote
    // it.
    QSize size(-7, -7);
    const QImage image = provider.requestImage(id, &size, QSize());
    if (!pixel.isValid()) {
        QVERIFY(image.isNull());
        return;
    }
    QCOMPARE(size, QSize(40, 20));
    QCOMPARE(image.pixelColor(5, 5), pixel);
    if (id.endsWith(QLatin1String("plain.png"))) {
        // The half-transparent white half turns black and keeps its alpha.
        const QColor right = image.pixelColor(30, 5);
        QCOMPARE(right.alpha(), 128);
        QCOMPARE(right.red(), 0);
    }
}

void tst_ImageProviders::themedIconScaling_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QSize>("expected");

    // The source is 40x20 and keeps its aspect ratio, also when enlarged: the smaller factor, 48 /
    // 40 = 1.2, gives 48x24. For 10x10 the factor is 0.25, giving 10x5.
    QTest::newRow("light into 48x48") << "light/qrc:/test/arrow.png" << QSize(48, 48) << QSize(48, 24);
    QTest::newRow("dark variant into 48x48") << "dark/qrc:/test/arrow.png" << QSize(48, 48)
                                             << QSize(48, 24);
    QTest::newRow("inverted into 10x10") << "dark/qrc:/test/plain.png" << QSize(10, 10)
                                         << QSize(10, 5);
    QTest::newRow("no requested size") << "light/qrc:/test/arrow.png" << QSize() << QSize(40, 20);
}

void tst_ImageProviders::themedIconScaling()
{
    QFETCH(QString, id);
    QFETCH(QSize, requested);
    QFETCH(QSize, expected);

    ThemedIconProvider provider;
    QSize size;
    const QImage image = provider.requestImage(id, &size, requested);
    QCOMPARE(image.size(), expected);
    QCOMPARE(size, expected);
}

void tst_ImageProviders::fileIconPerSuffix()
{
    // The file does not exist; for such types the suffix alone selects the icon.
    const QImage pdf = BasicFileIconProvider::fileIcon(QFileInfo(QStringLiteral("scene.pdf")));
    QVERIFY(!pdf.isNull());
    // The upper-case suffix must find the same cache entry. Copies of one QImage share a
    // cacheKey(), while a second drawing would have its own.
    const QImage upper = BasicFileIconProvider::fileIcon(QFileInfo(QStringLiteral("notes.PDF")));
    // One cached icon: the same image data, not a second drawing.
    QCOMPARE(upper.cacheKey(), pdf.cacheKey());

    // The suffix is written on the icon: it differs from the bare type icon.
    const QImage bare(QStringLiteral(":/icons/filetype/document.png"));
    // Both sides are brought to one format first, because QImage also reports images as different
    // when only their formats differ.
    QVERIFY(pdf.convertToFormat(QImage::Format_ARGB32) != bare.convertToFormat(QImage::Format_ARGB32));

    BasicFileIconProvider provider;
    QSize size;
    QCOMPARE(provider.requestImage(QStringLiteral("a/b.pdf"), &size, QSize()).size(), QSize(96, 96));
    QCOMPARE(size, QSize(96, 96));
    // The square icon is fitted into 32x16, so the height limits it to 16x16.
    QCOMPARE(provider.requestImage(QStringLiteral("b.mp3"), &size, QSize(32, 16)).size(),
        QSize(16, 16));
    QCOMPARE(size, QSize(16, 16));
}

void tst_ImageProviders::fileIconWithoutSuffix()
{
    const QImage icon = BasicFileIconProvider::fileIcon(QFileInfo(QStringLiteral("README")));
    const QImage bare(QStringLiteral(":/icons/filetype/document.png"));
    QVERIFY(!bare.isNull());
    QCOMPARE(icon.convertToFormat(QImage::Format_ARGB32), bare.convertToFormat(QImage::Format_ARGB32));
    // Files without a suffix share one cached icon too, whatever their names.
    QCOMPARE(BasicFileIconProvider::fileIcon(QFileInfo(QStringLiteral("LICENSE"))).cacheKey(),
        icon.cacheKey());
}

void tst_ImageProviders::fileIconLongSuffixFits()
{
    const QImage icon
        = BasicFileIconProvider::fileIcon(QFileInfo(QStringLiteral("x.averyveryverylongsuffix")));
    QCOMPARE(icon.size(), QSize(96, 96));
    // The white label box stays inside the icon: the outer columns are untouched.
    const QImage bare = QImage(QStringLiteral(":/icons/filetype/document.png"))
                            .convertToFormat(QImage::Format_ARGB32);
    const QImage written = icon.convertToFormat(QImage::Format_ARGB32);
    // A label box as wide as its text would paint over the first or last column in some row, so
    // all 96 rows are compared.
    for (int y = 0; y < 96; ++y) {
        QCOMPARE(written.pixel(0, y), bare.pixel(0, y));
        QCOMPARE(written.pixel(95, y), bare.pixel(95, y));
    }
}

void tst_ImageProviders::fileIconPhoto()
{
    QueldaDocument *document = QueldaDocument::instance();
    BasicFileIconProvider provider;
    const QString folder = containerFolderOf(document);
    QVERIFY(!folder.isEmpty());
    QCOMPARE(BasicFileIconProvider::containerFolder(), folder);

    QVERIFY(QDir(folder).mkpath(QStringLiteral("attachments")));
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QVERIFY(picture.save(folder + QStringLiteral("/attachments/shot.png")));

    // The relative id is resolved against the container folder, not the working directory, and
    // must lead to the same file as the absolute one.
    for (const QString &id : { QStringLiteral("attachments/shot.png"),
             folder + QStringLiteral("/attachments/shot.png") }) {
        const QImage thumbnail = BasicFileIconProvider::fileIcon(QFileInfo(id));
        // Covering 96x96: 144x96.
        QCOMPARE(thumbnail.size(), QSize(144, 96));
        QCOMPARE(thumbnail.pixelColor(70, 50), QColor(Qt::green));
        QSize size;
        // Without a requested size the provider fits the picture inside 96x96 instead of covering
        // it: 300x200 scaled by 0.32 is 96x64.
        QCOMPARE(provider.requestImage(id, &size, QSize()).size(), QSize(96, 64));
    }

    // A reset replaces the container's folder; the provider follows it.
    document->reset();
    QVERIFY(BasicFileIconProvider::containerFolder() != folder || folder.isEmpty());
    QCOMPARE(BasicFileIconProvider::containerFolder(), containerFolderOf(document));
    // The same relative id now points into the new folder, which has no such picture. A thumbnail
    // remembered by its relative path alone would wrongly still appear here.
    QVERIFY(BasicFileIconProvider::fileIcon(QFileInfo(QStringLiteral("attachments/shot.png")))
                .isNull());
}

void tst_ImageProviders::fileIconPhotoOutsideContainer_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("climbing out") << "../outside.png";
    // The container folder is known only at run time, so the test replaces this word with the
    // absolute path of the picture it saves.
    QTest::newRow("absolute elsewhere") << "OUTSIDE";
    QTest::newRow("missing") << "attachments/none.png";
}

void tst_ImageProviders::fileIconPhotoOutsideContainer()
{
    QFETCH(QString, path);

    QueldaDocument *document = QueldaDocument::instance();
    BasicFileIconProvider provider;
    const QString folder = containerFolderOf(document);
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The picture is saved next to the container folder, where "../outside.png" leads. It does
    // exist, so a null image in the first two rows is due to its place and not to a missing file.
    const QString outside = QFileInfo(folder).absolutePath() + QStringLiteral("/outside.png");
    QVERIFY(picture.save(outside));
    if (path == QLatin1String("OUTSIDE"))
        path = outside;

    QSize size;
    QVERIFY(provider.requestImage(path, &size, QSize()).isNull());
    QFile::remove(outside);
}

void tst_ImageProviders::colour_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<int>("frame");

    QTest::newRow("red") << "red" << QColor(Qt::red) << 0;
    QTest::newRow("red/2") << "red/2" << QColor(Qt::red) << 2;
    QTest::newRow("red/0") << "red/0" << QColor(Qt::red) << 0;
    // The part after the last slash is the frame width. Negative or non-numeric widths count as 0,
    // empty parts are skipped over, and with several numbers the last one wins.
    QTest::newRow("red/-3") << "red/-3" << QColor(Qt::red) << 0;
    QTest::newRow("red//2") << "red//2" << QColor(Qt::red) << 2;
    QTest::newRow("red/1/3") << "red/1/3" << QColor(Qt::red) << 3;
    QTest::newRow("red/wide") << "red/wide" << QColor(Qt::red) << 0;
    QTest::newRow("hex") << "#ffffff/1" << QColor(Qt::white) << 1;
    // A name that is no colour gives black, not a null image.
    QTest::newRow("unknown colour") << "nosuchcolour" << QColor(Qt::black) << 0;
}

void tst_ImageProviders::colour()
{
    QFETCH(QString, id);
    QFETCH(QColor, fill);
    QFETCH(int, frame);

    ColorImageProvider provider;
    QSize size;
    const QImage image = provider.requestImage(id, &size, QSize());
    QCOMPARE(image.size(), QSize(64, 64));
    QCOMPARE(size, QSize(64, 64));
    QCOMPARE(image.pixelColor(32, 32), fill);

    // A frame of width w has its centre line inset by ceil(w / 2): it covers
    // the columns [ceil(w/2) - w/2, ceil(w/2) + w/2).
    const int inset = (frame + 1) / 2;
    for (int x = 0; x < 12; ++x) {
        const bool inFrame = frame > 0 && x >= inset - frame / 2.0 && x < inset + frame / 2.0;
        // Row 32 is halfway down, far from the top and bottom sides of the frame, so only its left
        // side is met.
        QCOMPARE(image.pixelColor(x, 32), inFrame ? QColor(Qt::black) : fill);
    }

    // A requested size shapes the image but the default size is reported.
    const QImage small = provider.requestImage(id, &size, QSize(16, 8));
    // The aspect ratio is not kept here, unlike with the themed and file icons.
    QCOMPARE(small.size(), QSize(16, 8));
    QCOMPARE(size, QSize(64, 64));
}

QTEST_MAIN(tst_ImageProviders)
#include "tst_imageproviders.moc"
