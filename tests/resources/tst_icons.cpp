#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtGui/QImage>
#include <QtTest/QtTest>

// Every icon and image the program names must be in its resources: a missing one
// shows as a blank button or window icon, and nothing else would notice.
class tst_Icons : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void iconResolves_data();
    void iconResolves();
    void renderedIconIsGlyph_data();
    void renderedIconIsGlyph();

private:
    QString m_sourceRoot;
    QSet<QString> m_named;
};

namespace {

// Names assembled at run time, which no literal in the sources spells out.
const char *const s_assembledNames[] = {
    "icons/action/light_mode.png", // the colour theme toggle: "light" or "dark" + "_mode.png"
    "icons/action/dark_mode.png",
    "icons/filetype/audio.png", // attachment icons: ":/icons/filetype/" + type + ".png"
    "icons/filetype/video.png",
    "icons/filetype/document.png",
};

// Icons that are transparent on purpose.
bool isBlankByDesign(const QString &name)
{
    return name == QStringLiteral("icons/content/blank.png");
}

// Pixels that are more than faintly covered.
int coveredPixels(const QImage &image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int covered = 0;
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            covered += qAlpha(line[x]) > 64 ? 1 : 0;
    }
    return covered;
}

} // namespace

void tst_Icons::initTestCase()
{
    m_sourceRoot = QDir(qEnvironmentVariable("QUELDA_TEST_SOURCE") + QStringLiteral("/../../src"))
                       .canonicalPath();
    QVERIFY2(QFileInfo(m_sourceRoot + QStringLiteral("/resources/icons/icons.txt")).isFile(),
        qPrintable(m_sourceRoot));

    static const QRegularExpression iconName(
        QStringLiteral("(?:qrc)?:/((?:icons|images)/[A-Za-z0-9_/.-]+\\.png)"));
    QDirIterator it(m_sourceRoot,
        { QStringLiteral("*.qml"), QStringLiteral("*.cpp"), QStringLiteral("*.h") }, QDir::Files,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QString text = QString::fromUtf8(file.readAll());
        auto matches = iconName.globalMatch(text);
        while (matches.hasNext())
            m_named.insert(matches.next().captured(1));
    }
    for (const char *name : s_assembledNames)
        m_named.insert(QString::fromLatin1(name));
    // A scan that finds next to nothing has looked in the wrong place.
    QVERIFY2(m_named.size() > 50, qPrintable(QString::number(m_named.size())));
}

void tst_Icons::iconResolves_data()
{
    QTest::addColumn<QString>("name");
    QStringList names(m_named.cbegin(), m_named.cend());
    names.sort();
    for (const QString &name : std::as_const(names))
        QTest::newRow(qPrintable(name)) << name;
}

void tst_Icons::iconResolves()
{
    QFETCH(QString, name);
    const QString path = QStringLiteral(":/") + name;
    QVERIFY2(QFile::exists(path), "not in the resources");
    const QImage image(path);
    QVERIFY2(!image.isNull(), "not a readable image");
    QVERIFY(image.width() >= 24 && image.height() >= 24);
    if (!isBlankByDesign(name))
        QVERIFY2(coveredPixels(image) > 0, "nothing is drawn");
}

void tst_Icons::renderedIconIsGlyph_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QFile table(m_sourceRoot + QStringLiteral("/resources/icons/icons.txt"));
    QVERIFY(table.open(QIODevice::ReadOnly | QIODevice::Text));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    while (!table.atEnd()) {
        const QString line
            = QString::fromUtf8(table.readLine()).section(QLatin1Char('#'), 0, 0).trimmed();
        const QStringList fields = line.split(blanks, Qt::SkipEmptyParts);
        if (fields.size() < 2)
            continue;
        const QStringList size = fields.value(2, QStringLiteral("48x48")).split(QLatin1Char('x'));
        QTest::newRow(qPrintable(fields.at(0)))
            << fields.at(0) << QSize(size.at(0).toInt(), size.value(1).toInt());
    }
}

// A row of the glyph table reaches the resources at the size it asks for; an
// icon is dark grey on transparent (the dark theme inverts it) and covers some
// of its square, never none or all of it.
void tst_Icons::renderedIconIsGlyph()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    const QImage image
        = QImage(QStringLiteral(":/icons/") + name).convertToFormat(QImage::Format_ARGB32);
    QVERIFY2(!image.isNull(), "not in the resources");
    QCOMPARE(image.size(), size);
    if (size != QSize(48, 48))
        return; // a page picture, with a white sheet of its own
    const int covered = coveredPixels(image);
    QVERIFY2(covered > 48 && covered < 48 * 48 * 3 / 4, qPrintable(QString::number(covered)));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) < 128)
                continue;
            const int darkest = qMin(qRed(pixel), qMin(qGreen(pixel), qBlue(pixel)));
            const int lightest = qMax(qRed(pixel), qMax(qGreen(pixel), qBlue(pixel)));
            QVERIFY2(lightest <= 0x50 && lightest - darkest <= 8,
                qPrintable(
                    QStringLiteral("pixel %1,%2 is %3").arg(x).arg(y).arg(QColor(pixel).name())));
        }
    }
}

QTEST_GUILESS_MAIN(tst_Icons)
#include "tst_icons.moc"
