/*
 * Pins down the value helpers for colours, scene palettes, text, character names and painter
 * paths, mostly by running tables of inputs against exact results. Colour results are compared
 * with a small tolerance where blending is involved, through one shared macro. The painter path
 * tests write a path as text and read it back, then damage that text at fixed offsets to see it
 * refused. One test changes the application palette and another drives a modal dialog, so a widget
 * application is needed. The last test calls a selection of the same helpers from QML, to check
 * that they are registered and that default arguments work there.
 */
#include "core/characternames.h"
#include "core/color.h"
#include "core/colorscheme.h"
#include "core/painterpathtext.h"
#include "core/scenecolors.h"
#include "core/smath.h"

#include <QApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QColorDialog>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

// Links the statically built QML module into this program. Without it the import of Quelda.App in
// reachableFromQml() could not be resolved. The macro has to stay at file scope.
Q_IMPORT_QML_PLUGIN(Quelda_AppPlugin)

using Utils::Color;
using Utils::SceneColors;
using Utils::SMath;

// The _data slots build the rows for their partners. Some of them call the code under test while
// doing so, which means a crash there shows up before the partner has started.
class tst_ValueUtils : public QObject
{
    Q_OBJECT

private slots:
    void brightnessTests_data();
    void brightnessTests();
    void stackedAndTransform_data();
    void stackedAndTransform();
    void transformFollowsApplicationScheme();
    void alphaAndWashing_data();
    void alphaAndWashing();
    void tint_data();
    void tint();
    void pickReturnsChosenOrInitial();
    void sceneColors();
    void paletteForVersion_data();
    void paletteForVersion();
    void titleCased_data();
    void titleCased();
    void doListsIntersect_data();
    void doListsIntersect();
    void urlAndEmailChecks_data();
    void urlAndEmailChecks();
    void bulletPointsAndSpaces();
    void uniqueIds();
    void replaceCharacterName_data();
    void replaceCharacterName();
    void replaceCharacterNameInDelta();
    void painterPathRoundTrip_data();
    void painterPathRoundTrip();
    void painterPathFromBadText_data();
    void painterPathFromBadText();
    void reachableFromQml();
};

namespace {

// Float components are stored in 16 bits; allow one step of the 8-bit scale.
bool closeTo(const QColor &a, const QColor &b)
{
    // Validity is compared as well as the channels, because an invalid QColor reads as black and
    // would otherwise match a real black.
    return a.isValid() == b.isValid() && qAbs(a.red() - b.red()) <= 1
        && qAbs(a.green() - b.green()) <= 1 && qAbs(a.blue() - b.blue()) <= 1
        && qAbs(a.alpha() - b.alpha()) <= 1;
}

QByteArray describe(const QColor &c)
{
    // name() on an invalid colour returns the text for black, so that case gets its own word.
    // HexArgb puts alpha first: half red reads "#80ff0000".
    return c.isValid() ? c.name(QColor::HexArgb).toLatin1() : QByteArray("invalid");
}

// A macro and not a function, so that a failure is reported at the calling line and leaves the
// calling test. Both arguments are expanded twice, so pass expressions without side effects.
#define COMPARE_COLOR(actual, expected)                                                            \
    QVERIFY2(                                                                                      \
        closeTo(actual, expected), (describe(actual) + " != " + describe(expected)).constData())

} // namespace

void tst_ValueUtils::brightnessTests_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<bool>("light");
    QTest::addColumn<bool>("veryLight");
    QTest::addColumn<QColor>("textColor");

    const QColor black(Qt::black);
    const QColor white(Qt::white);
    QTest::newRow("black") << black << false << false << white;
    QTest::newRow("white") << white << true << true << black;
    // Sits right at the boundary: 128 of 255 is just above one half.
    QTest::newRow("mid grey is just light") << QColor(128, 128, 128) << true << false << black;
    // Translucent colours are judged as if laid over white. Black at 153 leaves 255 - 153 = 102,
    // which is dark; at 77 it leaves 178, light but not very light; at 25 it leaves 230, very
    // light.
    QTest::newRow("black at alpha 0.6") << QColor(0, 0, 0, 153) << false << false << white;
    QTest::newRow("black at alpha 0.3 over white") << QColor(0, 0, 0, 77) << true << false << black;
    QTest::newRow("black at alpha 0.1") << QColor(0, 0, 0, 25) << true << true << black;
    QTest::newRow("transparent counts as white") << QColor(0, 0, 0, 0) << true << true << black;
    // Blue and yellow have the same HSL lightness, 0.5, yet end at opposite ends here. Brightness
    // therefore has to weigh the channels the way the eye does.
    QTest::newRow("pure blue is dark") << QColor(Qt::blue) << false << false << white;
    QTest::newRow("yellow is very light") << QColor(Qt::yellow) << true << true << black;
}

void tst_ValueUtils::brightnessTests()
{
    QFETCH(QColor, color);
    QFETCH(bool, light);
    QFETCH(bool, veryLight);
    QFETCH(QColor, textColor);
    QCOMPARE(Color::isLight(color), light);
    QCOMPARE(Color::isVeryLight(color), veryLight);
    // The text colour follows isLight(): black on light rows, white on the others.
    QCOMPARE(Color::textColorFor(color), textColor);
}

void tst_ValueUtils::stackedAndTransform_data()
{
    QTest::addColumn<QColor>("foreground");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("stacked");
    QTest::addColumn<QColor>("light");
    QTest::addColumn<QColor>("dark");

    const QColor translucentBlue(0, 0, 255, 100);
    // With nothing to stack, the background comes back with its own alpha of 100, and the dark
    // scheme does not invert it either.
    QTest::newRow("transparent gives the background as it is")
        << QColor(255, 0, 0, 0) << translucentBlue << translucentBlue << translucentBlue
        << translucentBlue;
    // The dark result keeps hue and saturation and mirrors lightness. For 10, 20, 30 the lightness
    // is 20/255, about 0.08, and becomes about 0.92.
    QTest::newRow("opaque gives the foreground")
        << QColor(10, 20, 30) << QColor(Qt::white) << QColor(10, 20, 30) << QColor(10, 20, 30)
        << QColor::fromHslF(QColor(10, 20, 30).hslHueF(), QColor(10, 20, 30).hslSaturationF(),
               1.f - QColor(10, 20, 30).lightnessF());
    // The background's alpha of 10 is ignored and the result is opaque: red 128, blue 255 *
    // 127/255 = 127. Mirrored for dark, lightness 0.25 becomes 0.75 at full saturation, which
    // gives 255, 128, 255.
    QTest::newRow("half red over blue")
        << QColor(255, 0, 0, 128) << QColor(0, 0, 255, 10) << QColor(128, 0, 127)
        << QColor(128, 0, 127) << QColor(255, 128, 255);
    QTest::newRow("white over black") << QColor(Qt::white) << QColor(Qt::black) << QColor(Qt::white)
                                      << QColor(Qt::white) << QColor(Qt::black);
    // Same dark result as over black: an opaque foreground hides the background, and the inversion
    // applies to the stacked colour.
    QTest::newRow("white over white") << QColor(Qt::white) << QColor(Qt::white) << QColor(Qt::white)
                                      << QColor(Qt::white) << QColor(Qt::black);
}

void tst_ValueUtils::stackedAndTransform()
{
    QFETCH(QColor, foreground);
    QFETCH(QColor, background);
    QFETCH(QColor, stacked);
    QFETCH(QColor, light);
    QFETCH(QColor, dark);
    COMPARE_COLOR(Color::stacked(foreground, background), stacked);
    COMPARE_COLOR(Color::transform(foreground, background, ColorScheme::Light), light);
    // An unknown scheme is handled as light, where the result is the plain stacked colour.
    COMPARE_COLOR(Color::transform(foreground, background, ColorScheme::Unknown), light);
    COMPARE_COLOR(Color::transform(foreground, background, ColorScheme::Dark), dark);
}

void tst_ValueUtils::transformFollowsApplicationScheme()
{
    // The palette belongs to the whole application, so it is kept here and put back at the end for
    // the tests that follow.
    const QPalette original = QGuiApplication::palette();
    const QColor halfRed(255, 0, 0, 128);

    QPalette light;
    light.setColor(QPalette::Window, QColor(240, 240, 240));
    light.setColor(QPalette::WindowText, Qt::black);
    QGuiApplication::setPalette(light);
    // Read straight after setPalette(), with no event loop in between, so the scheme has to be
    // worked out from the palette in force.
    QCOMPARE(ColorScheme::current(), ColorScheme::Light);
    // Without a background argument the light scheme stacks over white: green and blue become 255
    // * 127/255 = 127.
    COMPARE_COLOR(Color::transform(halfRed), QColor(255, 127, 127));

    QPalette dark;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, Qt::white);
    QGuiApplication::setPalette(dark);
    QCOMPARE(ColorScheme::current(), ColorScheme::Dark);
    // Over black: (128, 0, 0), whose lightness 0.25 becomes 0.75.
    COMPARE_COLOR(Color::transform(halfRed), QColor(255, 127, 127));
    // Half red ends at the same colour in both schemes, so opaque white is what tells them apart:
    // lightness 1 becomes 0 here, while the light scheme would leave it white.
    COMPARE_COLOR(Color::transform(QColor(Qt::white)), QColor(Qt::black));

    QGuiApplication::setPalette(original);
}

// The helpers run while the rows are being built; the test itself just compares the stored pairs.
void tst_ValueUtils::alphaAndWashing_data()
{
    QTest::addColumn<QColor>("actual");
    QTest::addColumn<QColor>("expected");

    QColor alpha08(10, 20, 30);
    alpha08.setAlphaF(0.8f);
    // The factor multiplies the alpha already there: 0.8 * 2 = 1.6 is cut to 1, and 0.8 * -1 in
    // the next row is raised to 0. The other channels stay as they are.
    QTest::newRow("translucent clamps at 1")
        << Color::translucent(alpha08, 2) << QColor(10, 20, 30);
    QTest::newRow("translucent clamps at 0")
        << Color::translucent(alpha08, -1) << QColor(10, 20, 30, 0);
    QTest::newRow("translucent halves by default")
        << Color::translucent(QColor(10, 20, 30, 200)) << QColor(10, 20, 30, 100);
    QTest::newRow("whitewash 1 gives white, alpha kept")
        << Color::whitewash(QColor(10, 20, 30, 40), 1) << QColor(255, 255, 255, 40);
    QTest::newRow("whitewash below 0 keeps the colour")
        << Color::whitewash(QColor(10, 20, 30, 40), -0.5) << QColor(10, 20, 30, 40);
    // Each channel moves halfway to 255 and drops its fraction: 100 + 77.5 gives 177, 0 + 127.5
    // gives 127, 254 + 0.5 gives 254.
    QTest::newRow("whitewash truncates")
        << Color::whitewash(QColor(100, 0, 254), 0.5) << QColor(177, 127, 254);
    // With an opaque second colour, 255 minus its channels is added to the first: 0 + (255 - 55) =
    // 200, 0 + (255 - 155) = 100, 0 + 0 = 0. The first colour's alpha of 10 is dropped.
    QTest::newRow("mix adds the inverse scaled by alpha")
        << Color::mix(QColor(0, 0, 0, 10), QColor(55, 155, 255)) << QColor(200, 100, 0);
    QTest::newRow("mix with transparent b keeps a, opaque")
        << Color::mix(QColor(1, 2, 3, 10), QColor(0, 0, 0, 0)) << QColor(1, 2, 3);
    // Red would be 10 + 255 = 265. Sums are not clamped, and a channel out of range makes the
    // whole QColor invalid.
    QTest::newRow("mix overflowing is invalid")
        << Color::mix(QColor(10, 0, 0), QColor(0, 255, 255)) << QColor();
}

void tst_ValueUtils::alphaAndWashing()
{
    QFETCH(QColor, actual);
    QFETCH(QColor, expected);
    COMPARE_COLOR(actual, expected);
}

void tst_ValueUtils::tint_data()
{
    QTest::addColumn<QColor>("input");
    // A QVariant because the second argument may be a colour, a colour name, a number or numeric
    // text, and its kind decides what happens.
    QTest::addColumn<QVariant>("alpha");
    QTest::addColumn<QColor>("expected");

    const QColor blue(0, 0, 255, 200);
    QTest::newRow("opaque colour replaces") << blue << QVariant(QColor(Qt::red)) << QColor(Qt::red);
    QTest::newRow("transparent colour keeps input")
        << blue << QVariant(QColor(255, 0, 0, 0)) << blue;
    // Channels mix by the tint's alpha alone: red 128, blue 127. Alpha adds what the tint leaves
    // uncovered: 128 + 200 * 127/255 is about 227.
    QTest::newRow("half colour blends")
        << blue << QVariant(QColor(255, 0, 0, 128)) << QColor(128, 0, 127, 227);
    QTest::newRow("colour name") << blue << QVariant(QStringLiteral("red")) << QColor(Qt::red);
    // A plain number scales the alpha and leaves the colour alone: 200 * 0.5 = 100.
    QTest::newRow("number scales alpha") << blue << QVariant(0.5) << QColor(0, 0, 255, 100);
    QTest::newRow("numeric text scales alpha")
        << blue << QVariant(QStringLiteral("0.5")) << QColor(0, 0, 255, 100);
    // Text that is neither a colour nor a number must not turn the input black or invalid.
    QTest::newRow("anything else keeps input") << blue << QVariant(QStringLiteral("junk")) << blue;
    QTest::newRow("no value keeps input") << blue << QVariant() << blue;
}

void tst_ValueUtils::tint()
{
    QFETCH(QColor, input);
    QFETCH(QVariant, alpha);
    QFETCH(QColor, expected);
    COMPARE_COLOR(Color::tint(input, alpha), expected);
}

void tst_ValueUtils::pickReturnsChosenOrInitial()
{
    const QColor initial(1, 2, 3);
    // pick() blocks until its dialog closes, so the reply is queued first and runs inside the
    // dialog's own event loop. The flag is captured by value because the timer fires after this
    // lambda has returned.
    auto answer = [](bool accept) {
        QTimer::singleShot(0, qApp, [accept] {
            auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
            // A failed check returns from the inner lambda, so a null dialog is not used below.
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Select Color"));
            QVERIFY(dialog->testOption(QColorDialog::ShowAlphaChannel));
            // A native dialog is no QWidget, and activeModalWidget() could not find it.
            QVERIFY(dialog->testOption(QColorDialog::DontUseNativeDialog));
            // Set before rejecting too, so that the second run shows a changed colour being thrown
            // away.
            dialog->setCurrentColor(QColor(40, 50, 60, 70));
            accept ? dialog->accept() : dialog->reject();
        });
    };
    answer(true);
    QCOMPARE(Color::pick(initial), QColor(40, 50, 60, 70));
    answer(false);
    QCOMPARE(Color::pick(initial), initial);
    // The name leaves out alpha: 255, 0, 16 give ff, 00, 10, and the 128 does not appear.
    QCOMPARE(Color::name(QColor(255, 0, 16, 128)), QStringLiteral("#ff0010"));
}

void tst_ValueUtils::sceneColors()
{
    const QVariantList palette = SceneColors::palette();
    QCOMPARE(palette.size(), 12);
    QCOMPARE(palette.constFirst().value<QColor>(), QColor(33, 150, 243));
    QCOMPARE(palette.constLast().value<QColor>(), QColor(205, 220, 57));
    // A negative index gives the first colour; it does not count back from the end.
    QCOMPARE(SceneColors::pick(-3), QColor(33, 150, 243));
    // Past the end the index wraps: 13 modulo 12 is 1.
    QCOMPARE(SceneColors::pick(13), QColor(233, 30, 99));
    QCOMPARE(SceneColors::pick(11), QColor(205, 220, 57));
    // Without a version the current palette of twelve is meant.
    QCOMPARE(SceneColors::paletteForVersion().size(), 12);
}

void tst_ValueUtils::paletteForVersion_data()
{
    QTest::addColumn<QVersionNumber>("version");
    QTest::addColumn<bool>("older");
    // The last version with the older palette; 0.2.18 below is the first with the present one.
    QTest::newRow("0.2.17") << QVersionNumber(0, 2, 17) << true;
    QTest::newRow("0.1") << QVersionNumber(0, 1) << true;
    QTest::newRow("0.2.18") << QVersionNumber(0, 2, 18) << false;
    // An empty QVersionNumber sorts before 0.2.18, so a bare comparison would take it for an old
    // version. It has to be handled separately.
    QTest::newRow("empty") << QVersionNumber() << false;
}

void tst_ValueUtils::paletteForVersion()
{
    QFETCH(QVersionNumber, version);
    QFETCH(bool, older);
    const QList<QColor> palette = SceneColors::paletteForVersion(version);
    QCOMPARE(palette.size(), older ? 10 : 12);
    QCOMPARE(palette.at(0), older ? QColor(Qt::blue) : QColor(33, 150, 243));
    if (older) {
        // Spot checks inside the older list, whose order counts as much as its contents.
        QCOMPARE(palette.at(8), QColor(0xa0, 0xa0, 0xa4));
        QCOMPARE(palette.at(7), QColor(165, 42, 42));
    }
}

void tst_ValueUtils::titleCased_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QString() << QString();
    // Letters after the first are lowered, so names typed in capitals come out in title case.
    QTest::newRow("capitals") << "JOHN SMITH"
                              << "John Smith";
    QTest::newRow("apostrophe starts no word") << "o'neil"
                                               << "O'neil";
    QTest::newRow("hyphen starts a word") << "mary-jane"
                                          << "Mary-Jane";
    // The digit is no letter, so the "s" after it counts as the start of a word.
    QTest::newRow("digit starts a word") << "1st"
                                         << "1St";
    // Literals streamed into a QString column are read as UTF-8, so this file has to stay in that
    // encoding.
    QTest::newRow("accented latin") << "éLODIE"
                                    << "Élodie";
    // One letter outside Latin leaves the whole text alone, including its Latin words.
    QTest::newRow("latin and cyrillic unchanged") << "ivan Иван"
                                                  << "ivan Иван";
    QTest::newRow("devanagari unchanged") << "राम"
                                          << "राम";
}

void tst_ValueUtils::titleCased()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(SMath::titleCased(input), expected);
}

void tst_ValueUtils::doListsIntersect_data()
{
    QTest::addColumn<QStringList>("a");
    QTest::addColumn<QStringList>("b");
    QTest::addColumn<bool>("insensitive");
    QTest::addColumn<bool>("sensitive");
    QTest::newRow("case differs") << QStringList { "A" } << QStringList { "a" } << true << false;
    // An empty list shares nothing with any other, whichever side it is on.
    QTest::newRow("empty list") << QStringList() << QStringList { "a" } << false << false;
    QTest::newRow("shorter in longer")
        << QStringList { "x", "y", "z" } << QStringList { "z" } << true << true;
    QTest::newRow("disjoint") << QStringList { "x" } << QStringList { "y" } << false << false;
}

void tst_ValueUtils::doListsIntersect()
{
    QFETCH(QStringList, a);
    QFETCH(QStringList, b);
    QFETCH(bool, insensitive);
    QFETCH(bool, sensitive);
    QCOMPARE(SMath::doListsIntersect(a, b), insensitive);
    // Swapping the lists must not matter, also when their lengths differ.
    QCOMPARE(SMath::doListsIntersect(b, a), insensitive);
    // Case is ignored by default, so the strict comparison has to be asked for.
    QCOMPARE(SMath::doListsIntersect(a, b, Qt::CaseSensitive), sensitive);
}

void tst_ValueUtils::urlAndEmailChecks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("url");
    QTest::addColumn<bool>("email");
    QTest::newRow("empty") << QString() << false << false;
    // QUrl accepts a bare word as a relative address, so the check must ask for more than a
    // successful parse.
    QTest::newRow("bare word") << "word" << false << false;
    QTest::newRow("web address") << "https://example.org/x" << true << false;
    QTest::newRow("mail address") << "jo.doe+x@mail.example.com" << false << true;
    // The scheme makes this a URL, and the same prefix stops it from being a mail address.
    QTest::newRow("mailto url") << "mailto:jo@example.com" << true << false;
    // The last part of the domain needs at least two letters.
    QTest::newRow("one-letter top label") << "jo@example.c" << false << false;
    QTest::newRow("no at sign") << "jo.example.com" << false << false;
}

void tst_ValueUtils::urlAndEmailChecks()
{
    QFETCH(QString, text);
    QFETCH(bool, url);
    QFETCH(bool, email);
    QCOMPARE(SMath::isValidUrl(text), url);
    QCOMPARE(SMath::isValidEmail(text), email);
}

void tst_ValueUtils::bulletPointsAndSpaces()
{
    // Null text, an invalid variant and a null pointer are skipped. With no items left the result
    // is empty text and not an empty list element.
    QCOMPARE(SMath::formatAsBulletPoints({ QString(), QVariant(), QVariant::fromValue(nullptr) }),
        QString());
    // Skipped entries leave no empty bullet, and numbers are converted to text.
    QCOMPARE(SMath::formatAsBulletPoints({ "one", QString(), 2 }),
        QStringLiteral("<ul><li>one</li><li>2</li></ul>"));
    // The items are markup already: bold labels stay bold.
    QCOMPARE(SMath::formatAsBulletPoints({ "<b>Duration</b> 1:30m" }),
        QStringLiteral("<ul><li><b>Duration</b> 1:30m</li></ul>"));

    const QString text = QStringLiteral("a\tb\n\nc\r\n");
    const QString spaced = SMath::removeNewlineAndTabsIn(text);
    // Each newline or tab becomes one space, so two newlines give two spaces and the length stays
    // at 8. Carriage returns are left in place.
    QCOMPARE(spaced, QStringLiteral("a b  c\r "));
    QCOMPARE(spaced.size(), text.size());
}

void tst_ValueUtils::uniqueIds()
{
    const QString a = SMath::createUniqueId();
    const QString b = SMath::createUniqueId();
    // Braces around lower-case groups of 8, 4, 4, 4 and 12 digits, 38 characters in total. The
    // anchors refuse anything before or after.
    const QRegularExpression form(
        QStringLiteral("^\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}$"));
    QVERIFY2(form.match(a).hasMatch(), qPrintable(a));
    QVERIFY(a != b);
}

void tst_ValueUtils::replaceCharacterName_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("count"); // -1: not written

    QTest::newRow("in the middle") << "JOHN"
                                   << "Hello JOHN, bye."
                                   << "Hello MARY, bye." << 1;
    QTest::newRow("mixed case takes the name as given") << "JOHN"
                                                        << "I met John today."
                                                        << "I met Mary today." << 1;
    // The search ignores case. A match in capitals gets the new name in capitals; any other match
    // gets the name exactly as passed, so "john" becomes "Mary" and not "mary".
    QTest::newRow("capitals and mixed") << "john"
                                        << "JOHN and john."
                                        << "MARY and Mary." << 2;
    QTest::newRow("letter after is no word") << "JOHN"
                                             << " JOHNSON left "
                                             << " JOHNSON left " << -1;
    QTest::newRow("letter before is no word") << "JOHN"
                                              << "LITTLEJOHN"
                                              << "LITTLEJOHN" << -1;
    // The end of the text counts as a word boundary, just like a space or punctuation.
    QTest::newRow("at the end of the text") << "JOHN"
                                            << "I saw JOHN"
                                            << "I saw MARY" << 1;
    QTest::newRow("the whole text") << "JOHN"
                                    << "JOHN"
                                    << "MARY" << 1;
    QTest::newRow("the whole text with spaces") << "JOHN"
                                                << "  JOHN \n"
                                                << "MARY" << 1;
    QTest::newRow("punctuation around") << "JOHN"
                                        << "(JOHN)"
                                        << "(MARY)" << 1;
    // Outer white space is stripped once something was replaced, while the next row shows text
    // without a match returned untouched.
    QTest::newRow("trimmed when replaced") << "JOHN"
                                           << "  JOHN runs. "
                                           << "MARY runs." << 1;
    QTest::newRow("untrimmed without match") << "JOHN"
                                             << "  nobody here  "
                                             << "  nobody here  " << -1;
    // An empty name could match at every position, so it is refused and the text comes back as it
    // was.
    QTest::newRow("empty name") << ""
                                << " JOHN "
                                << " JOHN " << -1;
    // The first JOHN has a letter after it and the second has one before it, so the third alone is
    // a whole word.
    QTest::newRow("repeated without boundary") << "JOHN"
                                               << "JOHNJOHN JOHN"
                                               << "JOHNJOHN MARY" << 1;
}

void tst_ValueUtils::replaceCharacterName()
{
    QFETCH(QString, from);
    QFETCH(QString, in);
    QFETCH(QString, expected);
    QFETCH(int, count);
    // Starts at -1 so that a row can tell "not written" from a written number.
    int replacements = -1;
    QCOMPARE(
        Utils::replaceCharacterName(from, QStringLiteral("Mary"), in, &replacements), expected);
    QCOMPARE(replacements, count);
}

void tst_ValueUtils::replaceCharacterNameInDelta()
{
    // A mix of operations: plain text, an embedded image, formatted text, text without the name,
    // and one that inserts nothing.
    const QJsonArray ops {
        QJsonObject { { "insert", "JOHN enters. John sits.\n" } },
        QJsonObject { { "insert", QJsonObject { { "image", "x.png" } } } },
        QJsonObject {
            { "insert", " and JOHN" }, { "attributes", QJsonObject { { "bold", true } } } },
        QJsonObject { { "insert", "Nobody\n" } },
        QJsonObject { { "retain", 3 } },
    };
    const QJsonObject delta { { "ops", ops }, { "version", 2 } };

    int count = -1;
    const QJsonObject result = Utils::replaceCharacterNameInDelta("JOHN", "Mary", delta, &count);
    // Two matches in the first insert and one in the third, summed over the whole delta.
    QCOMPARE(count, 3);
    QCOMPARE(result.value("version"), QJsonValue(2));
    const QJsonArray out = result.value("ops").toArray();
    QCOMPARE(out.size(), ops.size());
    // Spaces and newlines around an insert separate it from its neighbours.
    QCOMPARE(out.at(0).toObject().value("insert"), QJsonValue("MARY enters. Mary sits.\n"));
    QCOMPARE(out.at(1), ops.at(1));
    // Unlike the plain text function, the outer space stays here. Trimming it would join this
    // insert to the one before, and losing a final newline would merge paragraphs.
    QCOMPARE(out.at(2).toObject().value("insert"), QJsonValue(" and MARY"));
    QCOMPARE(out.at(2).toObject().value("attributes"), ops.at(2).toObject().value("attributes"));
    QCOMPARE(out.at(3), ops.at(3));
    QCOMPARE(out.at(4), ops.at(4));

    // Reset first, so that the check below shows the counter untouched when no name matches.
    count = -1;
    QCOMPARE(Utils::replaceCharacterNameInDelta("PETER", "Mary", delta, &count), delta);
    QCOMPARE(count, -1);
    // An object without "ops" is handed back unchanged.
    const QJsonObject noOps { { "other", 1 } };
    QCOMPARE(Utils::replaceCharacterNameInDelta("JOHN", "Mary", noOps, &count), noOps);
}

void tst_ValueUtils::painterPathRoundTrip_data()
{
    QTest::addColumn<QPainterPath>("path");
    QTest::addColumn<QString>("text"); // checked when not empty

    // An empty path is written as its element count alone, eight zeros, with no trailing fields.
    QTest::newRow("empty") << QPainterPath() << QStringLiteral("00000000");
    QPainterPath moveOnly;
    moveOnly.moveTo(3, 4);
    QTest::newRow("single move-to") << moveOnly << QStringLiteral("00000000");

    QPainterPath line;
    line.moveTo(0, 0);
    line.lineTo(1, 0);
    // Layout in hexadecimal digits: 8 for the element count, then 40 per element (8 for the type,
    // 16 for x, 16 for y), then 8 for the start of the last subpath and 8 for the fill rule. Two
    // elements make 8 + 80 + 16 = 104.
    QTest::newRow("line") << line
                          << QStringLiteral("00000002"
                                            "00000000"
                                            "0000000000000000"
                                            "0000000000000000"
                                            "00000001"
                                            "3ff0000000000000"
                                            "0000000000000000"
                                            "00000000"
                                            "00000000");

    // Gives ten elements: the starting move-to, three for the cubic, the line, the line added by
    // closing, the second move-to, and three for the quadratic, which Qt stores as a cubic.
    QPainterPath curves(QPointF(10.5, -3));
    curves.cubicTo(20, 30, 40, 50, 60.25, 70);
    curves.lineTo(5, 5);
    curves.closeSubpath();
    curves.moveTo(100, 100);
    curves.quadTo(110, 120, 130, 100);
    curves.setFillRule(Qt::WindingFill);
    // No expected text, so this row checks the round trip alone.
    QTest::newRow("curves, subpaths, winding") << curves << QString();
}

void tst_ValueUtils::painterPathRoundTrip()
{
    QFETCH(QPainterPath, path);
    QFETCH(QString, text);
    const QString written = Utils::painterPathToString(path);
    if (!text.isEmpty())
        QCOMPARE(written, text);
    // A lone move-to counts as empty and is read back as the empty path.
    const QPainterPath expected = path.isEmpty() ? QPainterPath() : path;
    const QPainterPath read = Utils::painterPathFromString(written);
    QCOMPARE(read, expected);
    QCOMPARE(read.fillRule(), expected.fillRule());
    QCOMPARE(read.elementCount(), expected.elementCount());

    // Characters that are not hexadecimal digits are ignored.
    QString spaced = written;
    // Works from the back so that an insertion does not shift the positions still to come. For 104
    // digits it visits 96, 88 and so on down to 8.
    for (qsizetype i = spaced.size() - 8; i > 0; i -= 8)
        spaced.insert(i, QLatin1Char(' '));
    QCOMPARE(Utils::painterPathFromString(spaced), expected);
}

void tst_ValueUtils::painterPathFromBadText_data()
{
    QTest::addColumn<QString>("text");
    QPainterPath line;
    line.moveTo(0, 0);
    line.lineTo(1, 1);
    // The damaged rows are cut from this text of 104 digits. The first type sits at 8, the second
    // type at 48, its x at 56, the subpath start at 88 and the fill rule at 96. A change to the
    // format moves these offsets.
    const QString good = Utils::painterPathToString(line);

    QTest::newRow("empty") << QString();
    // Skipping everything that is no hexadecimal digit leaves just the two letters "a", one byte,
    // too little for a count.
    QTest::newRow("not hexadecimal") << QStringLiteral("not a path");
    QTest::newRow("truncated") << good.left(good.size() - 4);
    // Claims 2147483647 elements while two follow, so the count cannot be trusted for reading or
    // reserving memory. The next row reads as -1 when signed.
    QTest::newRow("huge count") << QStringLiteral("7fffffff") + good.mid(8);
    QTest::newRow("negative count") << QStringLiteral("ffffffff") + good.mid(8);
    // replace() changes the string in place, hence the fresh copy of the good text in these rows.
    QTest::newRow("unknown element type") << QString(good).replace(48, 8, "00000007");
    // A path has to open with a move-to; here the first element claims to be a line.
    QTest::newRow("line first") << QString(good).replace(8, 8, "00000001");
    // Type 2 starts a curve and needs two data elements after it, but the path ends there.
    QTest::newRow("curve without data") << QString(good).replace(48, 8, "00000002");
    // Points at element 9 in a path of two.
    QTest::newRow("subpath start out of range")
        << QString(good).replace(good.size() - 16, 8, "00000009");
    QTest::newRow("unknown fill rule") << QString(good).replace(good.size() - 8, 8, "00000005");
    QTest::newRow("infinite coordinate") << QString(good).replace(56, 16, "7ff0000000000000");
}

void tst_ValueUtils::painterPathFromBadText()
{
    QFETCH(QString, text);
    const QPainterPath path = Utils::painterPathFromString(text);
    QVERIFY(path.isEmpty());
    // isEmpty() is also true for a lone move-to, so the count makes sure that no part of the bad
    // path was kept.
    QCOMPARE(path.elementCount(), 0);
}

void tst_ValueUtils::reachableFromQml()
{
    QQmlEngine engine;
    // The module is compiled into the resources, so the engine has to search there for Quelda.App.
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import Quelda.App
        QtObject {
            property color text: Color.textColorFor("#808080")
            property color half: Color.translucent("#ff0000")
            property color dark: Color.transform("white", "black", ColorScheme.Dark)
            property color tinted: Color.tint("blue", "red")
            property int paletteSize: SceneColors.palette.length
            property color picked: SceneColors.pick(13)
            property string title: SMath.titleCased("MARY-JANE")
            property bool intersect: SMath.doListsIntersect(["A"], ["a"])
        }
    )",
        QUrl());
    // Declared after the engine and the component, so it is destroyed before them. If the text
    // fails to compile or a name is unknown, create() returns null and the next line prints the
    // reason.
    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    QCOMPARE(object->property("text").value<QColor>(), QColor(Qt::black));
    // The default factor of 0.5 applies from QML as well: 255 * 0.5 = 127.5, rounded to 128.
    QCOMPARE(object->property("half").value<QColor>().alpha(), 128);
    QCOMPARE(object->property("dark").value<QColor>(), QColor(Qt::black));
    QCOMPARE(object->property("tinted").value<QColor>(), QColor(Qt::red));
    QCOMPARE(object->property("paletteSize").toInt(), 12);
    // Index 13 wraps to 1 here too, matching the C++ check in sceneColors().
    QCOMPARE(object->property("picked").value<QColor>(), QColor(233, 30, 99));
    QCOMPARE(object->property("title").toString(), QStringLiteral("Mary-Jane"));
    QCOMPARE(object->property("intersect").toBool(), true);
}

// Creates a QApplication, which the colour dialog needs because it is a widget.
QTEST_MAIN(tst_ValueUtils)
#include "tst_valueutils.moc"
