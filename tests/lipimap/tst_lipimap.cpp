/*
 * Tests the liblipimap transliteration library from outside, through its exported functions, its
 * saved table files and its binary. Most text cases are data rows sent through every calling style
 * by everyEntryPoint(), so the string, append, buffer and pending styles are held to the same
 * result. The tables cannot be read directly, so tableFile() saves one to a temporary folder and
 * the tests examine its bytes. The remaining tests cover null and empty arguments, truncation,
 * ownership of pending results, failed saves, and finally the exported symbols and needed
 * libraries.
 */
#include "lipimaptesting.h"
#include "../testsupport.h"

#include <QtTest>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>
#include <link.h>
#include <sys/resource.h>

using namespace LipiMapTesting;

// Qt Test runs each private slot as a test. A slot whose name ends in _data runs before the slot
// it is named after and supplies its rows, so the two names must change together.
class tst_LipiMap : public QObject
{
    Q_OBJECT

private slots:
    void builtInTables_data();
    void builtInTables();
    void hindiAndMarathiAreSeparateButAlike();

    void transliterate_data();
    void transliterate();
    void highBytesPassThroughTheByteEntryPoints();
    void wideTextKeepsNonAscii_data();
    void wideTextKeepsNonAscii();
    void nullAndEmptyGiveEmptyResults();

    void bufferIsTruncatedAndTerminated_data();
    void bufferIsTruncatedAndTerminated();
    void pendingBufferProtocol();
    void pendingBufferWithNullArguments();

    void customTranslators();

    void tableFileMatchesExpectedBytes_data();
    void tableFileMatchesExpectedBytes();
    void tableFileOfHindi();
    void tableFileReplacesAnExistingFile();
    void tableFileFailures();
    void tableFileWriteFailureKeepsOldFile();

    void exportsExactlyTheInterface();
};

namespace {

// An empty array stands for a failed save as well as a file that cannot be read back, so callers
// check for it before they compare contents. Otherwise two failures would look like two equal
// tables.
QByteArray tableFile(void *translator, const QString &path)
{
    if (!SavePhoneticTable(translator, QFile::encodeName(path).constData()))
        return QByteArray();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Every way the library offers to transliterate one text, named for messages.
QList<QPair<QString, QString>> everyEntryPoint(void *translator, const QByteArray &text)
{
    QList<QPair<QString, QString>> results;
    // Latin-1 widens each byte to the unit of the same value, so the narrow and wide calls receive
    // equivalent text and must agree.
    const std::u16string wide = toU16(QString::fromLatin1(text));

    results << qMakePair(
        QStringLiteral("string"), toQString(Translate(translator, text.constData())));
    results << qMakePair(
        QStringLiteral("string W"), toQString(Translate(translator, wide.c_str())));

    // The prefix exposes an overload that overwrites its argument instead of appending. For "ki"
    // the returned count is 2, so substr(3, 2) picks out just the new units.
    const std::u16string prefix = u"pre";
    std::u16string appended = prefix;
    const uint64_t count = Translate(translator, text.constData(), appended);
    results << qMakePair(
        QStringLiteral("append"), toQString(appended.substr(prefix.size(), count)));
    appended = prefix;
    const uint64_t countW = Translate(translator, wide.c_str(), appended);
    results << qMakePair(
        QStringLiteral("append W"), toQString(appended.substr(prefix.size(), countW)));

    // The first call has no destination and only measures. The returned length leaves out the
    // terminator, hence the extra unit in the buffer, which is cut off again before the
    // comparison.
    const uint64_t length = Translate(translator, text.constData(), nullptr, 0);
    std::u16string buffer(length + 1, u'#');
    Translate(translator, text.constData(), buffer.data(), int32_t(buffer.size()));
    results << qMakePair(QStringLiteral("buffer"), toQString(buffer.substr(0, length)));
    const uint64_t lengthW = TranslateW(translator, wide.c_str(), nullptr, 0);
    buffer.assign(lengthW + 1, u'#');
    TranslateW(translator, wide.c_str(), buffer.data(), int32_t(buffer.size()));
    results << qMakePair(QStringLiteral("buffer W"), toQString(buffer.substr(0, lengthW)));

    // Here the returned length does include the terminator, so the text has room - 1 units.
    // GetTranslatedBuffer sets the slot back to null, which lets the wide call below reuse it.
    void *pending = nullptr;
    const uint64_t room = GetTranslatedBufferLength(translator, text.constData(), &pending);
    buffer.assign(room, u'#');
    GetTranslatedBuffer(buffer.data(), &pending);
    results << qMakePair(QStringLiteral("pending"), toQString(buffer.substr(0, room - 1)));
    const uint64_t roomW = GetTranslatedBufferLengthW(translator, wide.c_str(), &pending);
    buffer.assign(roomW, u'#');
    GetTranslatedBuffer(buffer.data(), &pending);
    results << qMakePair(QStringLiteral("pending W"), toQString(buffer.substr(0, roomW - 1)));

    return results;
}

QString libraryPath()
{
    QString path;
    // The callback has to convert to a plain C function pointer, so it cannot capture path and
    // receives it through data instead. Returning 1 ends the walk at the first match. Without a
    // match path stays empty, which the caller reports.
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            const QString name = QFile::decodeName(info->dlpi_name);
            // Matching only the start of the file name also accepts a version suffix after ".so".
            if (QFileInfo(name).fileName().startsWith(QLatin1String("liblipimap.so"))) {
                *static_cast<QString *>(data) = name;
                return 1;
            }
            return 0;
        },
        &path);
    return path;
}

QStringList toolOutput(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    // A tool that cannot start, runs longer than 30 seconds or exits with an error gives an empty
    // list. Callers must treat that as a failure and not as a tool with nothing to say.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput())
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

void tst_LipiMap::builtInTables_data()
{
    QTest::addColumn<QString>("language");
    for (const Language &language : s_languages)
        QTest::newRow(language.name) << QString::fromLatin1(language.name);
}

void tst_LipiMap::builtInTables()
{
    QFETCH(QString, language);
    const Language *expected = LipiMapTesting::language(language);
    void *translator = expected->getter();
    QVERIFY(translator);
    // A second call must return the same handle: built-in translators are shared, not created for
    // each caller.
    QCOMPARE(expected->getter(), translator);

    // The table file is the one window onto the tables' sizes.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray bytes = tableFile(translator, dir.filePath(QStringLiteral("table.txt")));
    QVERIFY(!bytes.isEmpty());
    const QList<QByteArray> lines = bytes.split('\n');
    // simplified() folds the padding between the columns into single spaces and drops the trailing
    // carriage return, leaving the tag and five numbers.
    const QList<QByteArray> header = lines.first().simplified().split(' ');
    QCOMPARE(header.size(), 6);
    QCOMPARE(header.at(0), QByteArray("LipiMapTables"));
    QCOMPARE(header.at(1).toInt(), expected->vowels);
    QCOMPARE(header.at(2).toInt(), expected->consonants);
    QCOMPARE(header.at(3).toInt(), expected->digits);
    QCOMPARE(header.at(4).toInt(), expected->specials);
    QCOMPARE(header.at(5).toInt(), int(expected->virama));
    const int records
        = expected->vowels + expected->consonants + expected->digits + expected->specials;
    // CR LF separates lines and does not follow the last one. Hindi has 23 + 57 + 10 + 3 = 93
    // records, so its file has 94 lines and 93 line ends.
    QCOMPARE(lines.size(), 1 + records);
    QCOMPARE(bytes.count("\r\n"), records);
    QVERIFY(!bytes.endsWith('\n'));
}

void tst_LipiMap::hindiAndMarathiAreSeparateButAlike()
{
    // The two handles must differ even though everything behind them is equal, so a caller can
    // tell the languages apart by handle.
    QVERIFY(GetHindiTranslator() != GetMarathiTranslator());

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray hindi
        = tableFile(GetHindiTranslator(), dir.filePath(QStringLiteral("hi.txt")));
    const QByteArray marathi
        = tableFile(GetMarathiTranslator(), dir.filePath(QStringLiteral("mr.txt")));
    QVERIFY(!hindi.isEmpty());
    QCOMPARE(marathi, hindi);
    // The sample text covers a conjunct, a deferred virama and a key found among both vowels and
    // consonants, so the lookup is compared as well as the tables.
    QCOMPARE(toQString(Translate(GetMarathiTranslator(), "namastE kzk zL")),
        toQString(Translate(GetHindiTranslator(), "namastE kzk zL")));
}

void tst_LipiMap::transliterate_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("expected");

    const auto row
        = [](const char *name, const char *language, const char *input, const char16_t *expected) {
              QTest::newRow(name) << QString::fromLatin1(language) << QByteArray(input)
                                  << QString::fromUtf16(expected);
          };
    // Consonants, vowel signs and the virama.
    row("consonant alone", "Hindi", "k", u"\u0915\u094D");
    // A vowel after a consonant becomes its dependent sign and takes the place of the virama. In
    // "kya" the virama joins the two consonants, and the final "a" adds no unit because the
    // consonant already carries that sound.
    row("consonant and sign", "Hindi", "ki", u"\u0915\u093F");
    row("conjunct", "Hindi", "kya", u"\u0915\u094D\u092F");
    row("anusvara without virama", "Hindi", "kM", u"\u0915\u0902");
    row("candrabindu without virama", "Hindi", "kAO", u"\u0915\u0901");
    row("om after consonant", "Hindi", "kOM", u"\u0915\u0950");
    row("namastE", "Hindi", "namastE", u"\u0928\u092E\u0938\u094D\u0924\u0947");
    row("namastE in Marathi", "Marathi", "namastE", u"\u0928\u092E\u0938\u094D\u0924\u0947");
    // "k" gives 0915 and leaves its virama open. The consonant "zk" then causes one 094D to be
    // written before 0958, and the end of the text closes the second consonant with another.
    row("deferred virama written once", "Hindi", "kzk", u"\u0915\u094D\u0958\u094D");
    row("space then digit", "Hindi", "k z0", u"\u0915\u094D\u0020\u0966");
    row("danda", "Hindi", "k|", u"\u0915\u094D\u0964");
    row("double danda", "Hindi", "k||", u"\u0915\u094D\u0965");
    // The longest key wins: "aa" is taken first as 0906, which leaves "i" as 0907. Taking "a"
    // first would leave "ai" and give different letters. The double danda above depends on the
    // same rule.
    row("longest vowel first", "Hindi", "aai", u"\u0906\u0907");
    row("case matters", "Hindi", "aA", u"\u0905\u0906");
    // Where a key is in both tables the vowel is found first. Tamil further down has "zL" only as
    // a consonant, so there it yields 0BB4 with a virama.
    row("vowel zL hides consonant zL", "Hindi", "zL", u"\u0961");
    row("vowel zL in Malayalam", "Malayalam", "zL", u"\u0D61");
    // Plain ASCII digits are copied unchanged; the script's own digits need the "z" prefix, as the
    // next row shows.
    row("plain digits and punctuation", "Hindi", "12, 3.4!", u"12, 3.4!");
    row("script digits", "Hindi", "z1z9", u"\u0967\u096F");
    row("avagraha", "Sanskrit", "zS", u"\u093D");
    row("Gujarati avagraha", "Gujarati", "zS", u"\u0ABD");
    row("Punjabi avagraha", "Punjabi", "zS", u"\u093D");
    row("Kannada avagraha", "Kannada", "zs", u"\u0CBD");
    // "nn" is not a key of its own here. After "na" the next "n" is closed with a virama and the
    // last "na" follows, which gives 0CA8, then 0CA8 0CCD 0CA8.
    row("Kannada nanna", "Kannada", "nanna", u"\u0CA8\u0CA8\u0CCD\u0CA8");
    row("Kannada fa", "Kannada", "f", u"\u0CDE\u0CCD");
    row("Bengali v", "Bengali", "v", u"\u09AC\u09CD");
    row("Bengali V", "Bengali", "V", u"\u09AC\u09CD");
    row("Bengali w", "Bengali", "wa", u"\u09AC");
    row("Bengali e", "Bengali", "ke", u"\u0995\u09C7");
    // A letter without an entry in the language's tables is copied as it stands.
    row("Oriya has no R", "Oriya", "R", u"R");
    row("Tamil thousand", "Tamil", "Z1000", u"\u0BF2");
    // The longest digit key that fits is "z100", giving 0BF1, and the last "0" is left over as
    // plain text. The sign for a thousand needs the capital "Z" of the row above.
    row("Tamil hundred then zero", "Tamil", "z1000", u"\u0BF1\u0030");
    row("Tamil ten", "Tamil", "z10", u"\u0BF0");
    row("Tamil consonant zL", "Tamil", "zL", u"\u0BB4\u0BCD");
    row("Tamil aspirate is plain stop", "Tamil", "kha gha", u"\u0B95\u0020\u0B95");
    // "z" alone maps to a question mark and takes no virama, while "q" has no entry and is copied.
    row("Telugu z", "Telugu", "zq", u"\u003F\u0071");
    row("Telugu z alone", "Telugu", "z", u"\u003F");
    row("Telugu has no danda", "Telugu", "ka|", u"\u0C15|");
    // This key is treated as a consonant, so a virama closes it at the end of the text like any
    // other.
    row("Sanskrit nukta key", "Sanskrit", "zx", u"\u093C\u094D");
    row("Punjabi zdh", "Punjabi", "zdha", u"\u0A5E");
    row("empty", "Hindi", "", u"");
}

void tst_LipiMap::transliterate()
{
    QFETCH(QString, language);
    QFETCH(QByteArray, input);
    QFETCH(QString, expected);

    void *translator = LipiMapTesting::language(language)->getter();
    for (const auto &[entryPoint, result] : everyEntryPoint(translator, input)) {
        // QCOMPARE leaves the function on a mismatch, so the entry point must be named before it.
        // Both texts are compared as hexadecimal units because combining marks are hard to tell
        // apart in a message.
        if (units(result) != units(expected))
            qWarning() << "entry point" << entryPoint;
        QCOMPARE(units(result), units(expected));
    }
}

void tst_LipiMap::highBytesPassThroughTheByteEntryPoints()
{
    // Every byte from 0x80 up, each after a consonant, in every language:
    // copied as the unit of the same value, the consonant closed before it.
    QByteArray input;
    // The counter is an int because an 8-bit one would wrap from 0xFF to 0 and the loop would
    // never end.
    for (int byte = 0x80; byte <= 0xFF; ++byte)
        input += 'k' + QByteArray(1, char(byte));
    // These two bytes are "é" in UTF-8. The byte entry points do not decode them, so each becomes
    // a unit of its own.
    input += "\xC3\xA9";

    for (const Language &language : s_languages) {
        void *translator = language.getter();
        std::u16string ka;
        // "ka" yields the bare consonant, one unit without virama, so the expected text can be
        // built for each script without listing its letters here.
        Translate(translator, "ka", ka);
        QCOMPARE(ka.size(), size_t(1));
        QString expected;
        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            expected += QChar(ka.front());
            expected += QChar(language.virama);
            expected += QChar(byte);
        }
        // No consonant stands directly before these two, so no virama is expected. The whole
        // result has 128 * 3 + 2 = 386 units.
        expected += QChar(0xC3);
        expected += QChar(0xA9);

        QCOMPARE(units(Translate(translator, input.constData())), units(expected));
        QCOMPARE(Translate(translator, input.constData(), nullptr, 0), uint64_t(expected.size()));
    }
}

void tst_LipiMap::wideTextKeepsNonAscii_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    QTest::newRow("consonant before Devanagari")
        << QString::fromUtf16(u"k\u0905") << QString::fromUtf16(u"\u0915\u094D\u0905");
    QTest::newRow("run restarts after non-ASCII")
        << QString::fromUtf16(u"\u0905ka") << QString::fromUtf16(u"\u0905\u0915");
    // The non-ASCII character closes the consonant, so the "a" after it is written as a full vowel
    // letter, 0905. If the state carried over, the "a" would merge into the "k" and disappear.
    QTest::newRow("vowel letter after non-ASCII")
        << QString::fromUtf16(u"k\u00E9a") << QString::fromUtf16(u"\u0915\u094D\u00E9\u0905");
    QTest::newRow("surrogate pair") << QString::fromUtf16(u"k\U0001F600a")
                                    << QString::fromUtf16(u"\u0915\u094D\U0001F600\u0905");
    // This row and the next sit on either side of the ASCII boundary. Both units must come out
    // unchanged after a closed consonant, whichever side handles them.
    QTest::newRow("U+0080 ends a run")
        << QString::fromUtf16(u"k\u0080") << QString::fromUtf16(u"\u0915\u094D\u0080");
    QTest::newRow("U+007F is in the run")
        << QString::fromUtf16(u"k\u007F") << QString::fromUtf16(u"\u0915\u094D\u007F");
    QTest::newRow("only non-ASCII")
        << QString::fromUtf16(u"\u0928\u092E") << QString::fromUtf16(u"\u0928\u092E");
}

void tst_LipiMap::wideTextKeepsNonAscii()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);

    void *hindi = GetHindiTranslator();
    const std::u16string text = toU16(input);
    QCOMPARE(units(Translate(hindi, text.c_str())), units(expected));

    // Exactly enough room for the result and its terminator, so a miscounted length would cut off
    // the last unit.
    std::u16string buffer(expected.size() + 1, u'#');
    QCOMPARE(TranslateW(hindi, text.c_str(), buffer.data(), int32_t(buffer.size())),
        uint64_t(expected.size()));
    QCOMPARE(units(buffer.substr(0, expected.size())), units(expected));
}

void tst_LipiMap::nullAndEmptyGiveEmptyResults()
{
    void *hindi = GetHindiTranslator();
    const char16_t emptyWide[] = { 0 };

    QVERIFY(Translate(nullptr, "ka").empty());
    // The cast chooses the overload; a bare nullptr would fit the narrow and the wide one equally
    // well and not compile.
    QVERIFY(Translate(hindi, static_cast<const char *>(nullptr)).empty());
    QVERIFY(Translate(nullptr, u"ka").empty());
    QVERIFY(Translate(hindi, static_cast<const char16_t *>(nullptr)).empty());
    QVERIFY(Translate(hindi, "").empty());
    QVERIFY(Translate(hindi, emptyWide).empty());

    // Failed and empty calls must leave the caller's string as it was. One string goes through all
    // six calls, so a change made by any of them shows at the end.
    std::u16string out = u"kept";
    QCOMPARE(Translate(nullptr, "ka", out), uint64_t(0));
    QCOMPARE(Translate(hindi, static_cast<const char *>(nullptr), out), uint64_t(0));
    QCOMPARE(Translate(nullptr, u"ka", out), uint64_t(0));
    QCOMPARE(Translate(hindi, static_cast<const char16_t *>(nullptr), out), uint64_t(0));
    QCOMPARE(Translate(hindi, "", out), uint64_t(0));
    QCOMPARE(Translate(hindi, emptyWide, out), uint64_t(0));
    QCOMPARE(toQString(out), QStringLiteral("kept"));

    char16_t buffer[3] = { u'#', u'#', u'#' };
    QCOMPARE(Translate(nullptr, "ka", buffer, 3), uint64_t(0));
    // A missing translator still clears the whole buffer, not just its first unit, so the caller
    // reads an empty string and no leftovers.
    QCOMPARE(units(std::u16string(buffer, 3)), QStringLiteral("0000 0000 0000"));
    QCOMPARE(TranslateW(hindi, nullptr, buffer, 3), uint64_t(0));
}

void tst_LipiMap::bufferIsTruncatedAndTerminated_data()
{
    QTest::addColumn<int>("size");
    // Units of text expected in the buffer, not counting the terminator; -1 means that the buffer
    // must not be touched at all.
    QTest::addColumn<int>("copied");

    // The result of "namastE" has 6 units.
    QTest::newRow("negative size") << -1 << -1;
    QTest::newRow("size 0") << 0 << -1;
    QTest::newRow("size 1") << 1 << 0;
    QTest::newRow("size 4") << 4 << 3;
    QTest::newRow("one short") << 6 << 5;
    QTest::newRow("exact") << 7 << 6;
    QTest::newRow("larger") << 10 << 6;
}

void tst_LipiMap::bufferIsTruncatedAndTerminated()
{
    QFETCH(int, size);
    QFETCH(int, copied);

    void *hindi = GetHindiTranslator();
    const std::u16string full = Translate(hindi, "namastE");
    QCOMPARE(full.size(), size_t(6));

    for (bool wide : { false, true }) {
        // A guard beyond the size shows that nothing past it is touched.
        std::u16string buffer(16, u'#');
        // The returned length is that of the full result even when less was copied, which is how a
        // caller notices truncation.
        const uint64_t length = wide ? TranslateW(hindi, u"namastE", buffer.data(), size)
                                     : Translate(hindi, "namastE", buffer.data(), size);
        QCOMPARE(length, uint64_t(6));

        std::u16string expected(16, u'#');
        if (copied >= 0) {
            // With size 4 the buffer holds 3 units, a zero at index 3 and guards from index 4 on.
            // With size 10 it holds all 6 units and zeros at 6 to 9, because the unused part
            // within the size is cleared too.
            expected.replace(0, size_t(copied), full.substr(0, size_t(copied)));
            std::fill(expected.begin() + copied, expected.begin() + size, u'\0');
        }
        QCOMPARE(units(buffer), units(expected));

        // Without a destination the size is ignored, even a negative one, and the call only
        // measures.
        QCOMPARE(wide ? TranslateW(hindi, u"namastE", nullptr, size)
                      : Translate(hindi, "namastE", nullptr, size),
            uint64_t(6));
    }
}

void tst_LipiMap::pendingBufferProtocol()
{
    void *hindi = GetHindiTranslator();
    const std::u16string full = Translate(hindi, "namastE");

    for (bool wide : { false, true }) {
        void *pending = nullptr;
        // The first call stores its result behind the slot and tells how much room it needs. The
        // second call takes no size, so the caller must allocate at least that much.
        const uint64_t room = wide ? GetTranslatedBufferLengthW(hindi, u"namastE", &pending)
                                   : GetTranslatedBufferLength(hindi, "namastE", &pending);
        QCOMPARE(room, uint64_t(full.size() + 1));
        QVERIFY(pending);

        // The two extra units are guards: the copy has to end with its terminator and leave them
        // alone.
        std::u16string buffer(room + 2, u'#');
        GetTranslatedBuffer(buffer.data(), &pending);
        QVERIFY(!pending);
        QCOMPARE(units(buffer), units(full + u'\0' + u"##"));
    }

    // An empty pending result still needs room for its terminator.
    void *pending = nullptr;
    // A missing translator still puts a result in the slot, so the caller must collect it in the
    // same way as any other.
    QCOMPARE(GetTranslatedBufferLength(nullptr, "namastE", &pending), uint64_t(1));
    QVERIFY(pending);
    char16_t buffer[2] = { u'#', u'#' };
    GetTranslatedBuffer(buffer, &pending);
    QVERIFY(!pending);
    QCOMPARE(units(std::u16string(buffer, 2)), QStringLiteral("0000 0023"));

    QCOMPARE(GetTranslatedBufferLengthW(hindi, nullptr, &pending), uint64_t(1));
    GetTranslatedBuffer(buffer, &pending);
    QVERIFY(!pending);
}

void tst_LipiMap::pendingBufferWithNullArguments()
{
    void *hindi = GetHindiTranslator();

    // A null destination leaves the pending result where it is.
    void *pending = nullptr;
    const uint64_t room = GetTranslatedBufferLength(hindi, "ki", &pending);
    QVERIFY(pending);
    void *const held = pending;
    GetTranslatedBuffer(nullptr, &pending);
    QCOMPARE(pending, held);

    std::u16string buffer(room, u'#');
    GetTranslatedBuffer(buffer.data(), nullptr);
    QCOMPARE(units(buffer), units(std::u16string(room, u'#')));
    // Neither call with a null argument has used up the result, so it can still be delivered in
    // full here.
    GetTranslatedBuffer(buffer.data(), &pending);
    QVERIFY(!pending);
    QCOMPARE(units(buffer), QStringLiteral("0915 093F 0000"));

    // Taking from an empty slot writes nothing.
    buffer.assign(room, u'#');
    GetTranslatedBuffer(buffer.data(), &pending);
    QCOMPARE(units(buffer), units(std::u16string(room, u'#')));

    // Without a slot nothing is created that no one could free.
    QCOMPARE(GetTranslatedBufferLength(hindi, "ki", nullptr), uint64_t(0));
    QCOMPARE(GetTranslatedBufferLengthW(hindi, u"ki", nullptr), uint64_t(0));
}

void tst_LipiMap::customTranslators()
{
    QCOMPARE(CreateCustomTranslator(), nullptr);
    // Null is accepted, so the null from CreateCustomTranslator can be handed straight back.
    ReleaseCustomTranslator(nullptr);

    // A built-in handle is not freed: the translator keeps working.
    ReleaseCustomTranslator(GetTamilTranslator());
    QCOMPARE(units(Translate(GetTamilTranslator(), "ka")), QStringLiteral("0B95"));
}

void tst_LipiMap::tableFileMatchesExpectedBytes_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("expectedFile");

    QTest::newRow("Bengali") << QStringLiteral("Bengali") << QStringLiteral("data/bengali.txt");
    QTest::newRow("Tamil") << QStringLiteral("Tamil") << QStringLiteral("data/tamil.txt");
}

void tst_LipiMap::tableFileMatchesExpectedBytes()
{
    QFETCH(QString, language);
    QFETCH(QString, expectedFile);

    QFile expected(TestSupport::sourcePath(expectedFile));
    QVERIFY2(expected.open(QIODevice::ReadOnly), qPrintable(expected.fileName()));
    const QByteArray expectedBytes = expected.readAll();

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray bytes = tableFile(
        LipiMapTesting::language(language)->getter(), dir.filePath(QStringLiteral("table.txt")));
    QVERIFY(!bytes.isEmpty());
    // Comparing line by line first makes the message show the one record that differs. If all
    // shared lines match, the line counts are compared, and the whole files are compared in either
    // case.
    if (bytes != expectedBytes) {
        const QList<QByteArray> lines = bytes.split('\n');
        const QList<QByteArray> expectedLines = expectedBytes.split('\n');
        for (int i = 0; i < qMin(lines.size(), expectedLines.size()); ++i)
            QCOMPARE(lines.at(i), expectedLines.at(i));
        QCOMPARE(lines.size(), expectedLines.size());
    }
    QCOMPARE(bytes, expectedBytes);
}

void tst_LipiMap::tableFileOfHindi()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray bytes
        = tableFile(GetHindiTranslator(), dir.filePath(QStringLiteral("hi.txt")));
    const QList<QByteArray> lines = bytes.split('\n');
    QVERIFY(lines.size() > 3);
    // Splitting at the line feed leaves the carriage return on each line, and the spaces are part
    // of the format: columns are padded to a fixed width.
    QCOMPARE(
        lines.at(0), QByteArray("LipiMapTables 23       57       10       3        2381    \r"));
    QCOMPARE(lines.at(1), QByteArray("AO       2305     2305    \r"));
    // A vowel record holds its key, its letter and its dependent sign in decimal: 2310 is 0906 and
    // 2366 is 093E. "AO" above has the same mark, 0901, in both places.
    QCOMPARE(lines.at(2), QByteArray("A        2310     2366    \r"));
    QCOMPARE(lines.size(), 1 + 23 + 57 + 10 + 3);
}

void tst_LipiMap::tableFileReplacesAnExistingFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("table.txt"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // The old file is much longer than the new table, so overwriting it in place without
    // truncation would leave a tail of "x" behind.
    old.write(QByteArray(20000, 'x'));
    old.close();

    const QByteArray bytes = tableFile(GetTeluguTranslator(), path);
    QVERIFY(bytes.startsWith("LipiMapTables 22       47       10       1        3149    \r\n"));
    QVERIFY(!bytes.contains('x'));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { QStringLiteral("table.txt") });
}

void tst_LipiMap::tableFileFailures()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("table.txt")));

    QVERIFY(!SavePhoneticTable(nullptr, path.constData()));
    QVERIFY(!SavePhoneticTable(GetHindiTranslator(), nullptr));
    QVERIFY(!SavePhoneticTable(GetHindiTranslator(), ""));
    // The first call above had a usable path but no translator, so this shows that the arguments
    // are checked before a file is created.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("table.txt"))));

    const QByteArray missingFolder
        = QFile::encodeName(dir.filePath(QStringLiteral("missing/table.txt")));
    QVERIFY(!SavePhoneticTable(GetHindiTranslator(), missingFolder.constData()));

    // A folder in the way is neither replaced nor littered.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    // The file gives the folder contents whose survival can be checked after the failed save.
    QFile inside(dir.filePath(QStringLiteral("folder/keep.txt")));
    QVERIFY(inside.open(QIODevice::WriteOnly));
    inside.close();
    const QByteArray folder = QFile::encodeName(dir.filePath(QStringLiteral("folder")));
    QVERIFY(!SavePhoneticTable(GetHindiTranslator(), folder.constData()));
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("folder"))).isDir());
    QVERIFY(inside.exists());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList { QStringLiteral("folder") });
}

void tst_LipiMap::tableFileWriteFailureKeepsOldFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("table.txt"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old contents");
    old.close();

    // A file-size limit below the table's size makes the write itself fail.
    rlimit original {};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &original) == 0);
    rlimit limited = original;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again afterwards.
    limited.rlim_cur = 100;
    // Writing past the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write returns an error that the library can report.
    auto *previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (setrlimit(RLIMIT_FSIZE, &limited) != 0) {
        std::signal(SIGXFSZ, previousHandler);
        QSKIP("cannot lower the file-size limit");
    }
    // The result is kept and checked only after the limit and the handler are restored. A failing
    // QVERIFY returns at once and would leave both changed for the rest of the run.
    const bool saved = SavePhoneticTable(GetHindiTranslator(), QFile::encodeName(path).constData());
    setrlimit(RLIMIT_FSIZE, &original);
    std::signal(SIGXFSZ, previousHandler);

    QVERIFY(!saved);
    // Opening by path again reads whatever file now stands there, so a replaced or shortened one
    // would be noticed.
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old contents"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { QStringLiteral("table.txt") });
}

void tst_LipiMap::exportsExactlyTheInterface()
{
    const QString library = libraryPath();
    QVERIFY2(!library.isEmpty(), "liblipimap is not loaded");

    const QString nm = QStandardPaths::findExecutable(QStringLiteral("nm"));
    if (nm.isEmpty())
        QSKIP("nm is not installed; the exported symbols cannot be listed");

    QStringList symbols;
    for (const QString &line :
        toolOutput(nm, { QStringLiteral("-D"), QStringLiteral("--defined-only"), library }))
        symbols << line.section(QLatin1Char(' '), 2);
    symbols.sort();

    // Itanium C++ names with the standard library's C++11 string ABI.
    QStringList expected = {
        QStringLiteral("CreateCustomTranslator"),
        QStringLiteral("GetBengaliTranslator"),
        QStringLiteral("GetGujaratiTranslator"),
        QStringLiteral("GetHindiTranslator"),
        QStringLiteral("GetKannadaTranslator"),
        QStringLiteral("GetMalayalamTranslator"),
        QStringLiteral("GetMarathiTranslator"),
        QStringLiteral("GetOriyaTranslator"),
        QStringLiteral("GetPunjabiTranslator"),
        QStringLiteral("GetSanskritTranslator"),
        QStringLiteral("GetTamilTranslator"),
        QStringLiteral("GetTeluguTranslator"),
        QStringLiteral("GetTranslatedBuffer"),
        QStringLiteral("GetTranslatedBufferLength"),
        QStringLiteral("GetTranslatedBufferLengthW"),
        QStringLiteral("ReleaseCustomTranslator"),
        QStringLiteral("SavePhoneticTable"),
        QStringLiteral("Translate"),
        QStringLiteral("TranslateW"),
        QStringLiteral("_Z9TranslateB5cxx11PvPKDs"),
        QStringLiteral("_Z9TranslateB5cxx11PvPKc"),
        QStringLiteral(
            "_Z9TranslatePvPKDsRNSt7__cxx1112basic_stringIDsSt11char_traitsIDsESaIDsEEE"),
        QStringLiteral("_Z9TranslatePvPKcRNSt7__cxx1112basic_stringIDsSt11char_traitsIDsESaIDsEEE"),
    };
    expected.sort();
    QCOMPARE(symbols, expected);

    // Nothing but the C++ standard library: in particular no Qt.
    const QString readelf = QStandardPaths::findExecutable(QStringLiteral("readelf"));
    // The symbols have been compared by now, so skipping here gives up only the check of the
    // needed libraries.
    if (readelf.isEmpty())
        QSKIP("readelf is not installed; the needed libraries cannot be listed");
    QStringList needed;
    for (const QString &line : toolOutput(readelf, { QStringLiteral("-d"), library })) {
        // A matching line ends in a name such as [libstdc++.so.6]; the two section() calls keep
        // what is between the brackets.
        if (line.contains(QLatin1String("(NEEDED)")))
            needed << line.section(QLatin1Char('['), 1).section(QLatin1Char(']'), 0, 0);
    }
    // An empty list means that readelf failed or printed something unexpected. Without this check
    // the loop below would pass without testing anything.
    QVERIFY(!needed.isEmpty());
    for (const QString &name : std::as_const(needed)) {
        // The dot in "libc." and "libm." matters: without it other libraries whose names merely
        // begin that way, such as libcrypt, would pass.
        QVERIFY2(name.startsWith(QLatin1String("libstdc++"))
                || name.startsWith(QLatin1String("libgcc_s"))
                || name.startsWith(QLatin1String("libc."))
                || name.startsWith(QLatin1String("libm.")),
            qPrintable(name));
    }
}

// Creates a QCoreApplication only, so the tests run without a display. The moc output is included
// below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(tst_LipiMap)
#include "tst_lipimap.moc"
