/*
 * Draws language tiles through the image provider and checks their size, colours and the ids that
 * yield no image. An id is a language code, a slash and a font family in lower case without
 * spaces. Apart from the registration test, the tests call one provider directly, once the
 * engine's list of languages has been filled. Colours are read from single pixels and by counting
 * exact matches.
 */
#include <QtTest>

#include "core/utilsobjectregistry.h"
#include "languages/availablelanguages.h"
#include "languages/languageengine.h"
#include "languages/languageiconprovider.h"

#include <QQmlEngine>

// The "language" image provider's tiles.
class tst_LanguageIconProvider : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void registeredWithQml();
    void tileSize_data();
    void tileSize();
    void nullImage_data();
    void nullImage();
    void defaultColours();
    void themeColours();
    void languageWithoutScriptOfItsOwn();

private:
    LanguageIconProvider m_provider;
};

namespace {

// Pixels of the image with exactly this colour.
int countColour(const QImage &image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour ? 1 : 0;
    }
    return count;
}

} // namespace

void tst_LanguageIconProvider::initTestCase()
{
    LanguageEngine *engine = LanguageEngine::instance();
    QVERIFY(engine);
    // The list fills while the event loop runs, so this waits for it, for up to 30 seconds.
    // Drawing earlier could find no languages.
    QTRY_VERIFY_WITH_TIMEOUT(engine->availableLanguages()->count() > 0, 30000);
}

void tst_LanguageIconProvider::registeredWithQml()
{
    QQmlEngine engine;
    LanguageEngine::init(&engine);
    // Without a provider of that name the pointer is null and the cast fails the check as well.
    QVERIFY(dynamic_cast<LanguageIconProvider *>(engine.imageProvider("language")));
}

void tst_LanguageIconProvider::tileSize_data()
{
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QSize>("expected");

    QTest::newRow("32") << QSize(32, 32) << QSize(32, 32);
    // A default QSize is invalid and stands for no wish, which gives a 64 by 64 tile.
    QTest::newRow("none requested") << QSize() << QSize(64, 64);
    QTest::newRow("wide") << QSize(48, 24) << QSize(48, 24);
}

void tst_LanguageIconProvider::tileSize()
{
    QFETCH(QSize, requested);
    QFETCH(QSize, expected);

    QSize size;
    const QImage image = m_provider.requestImage("105/lohitdevanagari", &size, requested);
    QCOMPARE(image.size(), expected);
    QCOMPARE(size, expected);
    QCOMPARE(image.format(), QImage::Format_ARGB32);
    // Transparent corners around the tile.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
}

void tst_LanguageIconProvider::nullImage_data()
{
    QTest::addColumn<QString>("id");

    QTest::newRow("not a number") << "hindi/lohitdevanagari";
    QTest::newRow("empty") << "";
    QTest::newRow("right to left") << "14/courierprime";
    QTest::newRow("unknown code") << "99999/courierprime";
}

void tst_LanguageIconProvider::nullImage()
{
    QFETCH(QString, id);
    // The size pointer is optional, so null is passed here.
    QVERIFY(m_provider.requestImage(id, nullptr, QSize(32, 32)).isNull());
}

void tst_LanguageIconProvider::defaultColours()
{
    const QImage image = m_provider.requestImage("105/lohitdevanagari", nullptr, QSize());
    // On the 64 pixel tile this point is halfway across and near the top, on the background and
    // clear of the letter.
    QCOMPARE(image.pixel(32, 4), QColor(Qt::darkGray).rgba());
    // The letter is white.
    QVERIFY(countColour(image, QColor(Qt::white).rgba()) > 20);
}

void tst_LanguageIconProvider::themeColours()
{
    QObject theme;
    QObject shade;
    // One colour is given as a string and the other as a QColor, so both forms have to be
    // understood.
    shade.setProperty("background", QStringLiteral("#123456"));
    shade.setProperty("text", QColor(Qt::yellow));
    theme.setProperty("c800", QVariant::fromValue<QObject *>(&shade));
    Utils::ObjectRegistry::add(&theme, QStringLiteral("primaryColors"));

    const QImage image = m_provider.requestImage("283/lohittamil", nullptr, QSize());
    // Removed before the checks, because a failing one returns at once and would leave the
    // registry with a pointer to a destroyed local object.
    Utils::ObjectRegistry::remove(&theme);
    QCOMPARE(image.pixel(32, 4), QColor(QStringLiteral("#123456")).rgba());
    QVERIFY(countColour(image, QColor(Qt::yellow).rgba()) > 20);
    QCOMPARE(countColour(image, QColor(Qt::white).rgba()), 0);
}

void tst_LanguageIconProvider::languageWithoutScriptOfItsOwn()
{
    // Swahili is drawn like English: the letter A in the Latin font.
    QCOMPARE(m_provider.requestImage("273/courierprime", nullptr, QSize()),
        m_provider.requestImage("75/courierprime", nullptr, QSize()));
    // Two null images compare equal, so this second comparison shows that the tiles are drawn and
    // do differ between languages.
    QVERIFY(m_provider.requestImage("75/courierprime", nullptr, QSize())
        != m_provider.requestImage("105/lohitdevanagari", nullptr, QSize()));
}

QTEST_MAIN(tst_LanguageIconProvider)
#include "tst_languageiconprovider.moc"
