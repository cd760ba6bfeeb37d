/*
 * Tests writing a screenplay out as Fountain text: to a string, to a file and to the clipboard.
 * The tests share one document, which is emptied before each test row and then filled by adding
 * scenes and breaks or by importing a sample file. newExporter() binds a fresh exporter to that
 * document, and generate() or exportTo() runs it. The round-trip test exports, clears the
 * document, imports the result and compares digests, which list the document line by line. The
 * last two tests check that an export leaves the document as it was and that a failed one leaves
 * the target file as it was.
 */
#include <QtTest>

#include "../testsupport.h"
#include "filesizelimit.h"
#include "interchangetesting.h"

#include "core/errorreport.h"
#include "core/utilsclipboard.h"
#include "document/deviceiofactory.h"
#include "interchange/fountainexporter.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextCharFormat>

using namespace InterchangeTesting;

namespace {

// The exporter gets no parent, so whoever calls this has to see to its deletion.
FountainExporter *newExporter()
{
    auto *exporter = new FountainExporter;
    exporter->setDocument(QueldaDocument::instance());
    return exporter;
}

// Takes over the exporter and deletes it: the pointer must not be used after the call.
QString generate(FountainExporter *exporter)
{
    const QString ret = exporter->generateText();
    delete exporter;
    return ret;
}

// A file that cannot be opened gives the same empty result as an empty file, so callers compare
// against content they expect.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Looks the report up among the exporter's children, so the exporter must still be alive and must
// own an ErrorReport.
QString errorOf(QObject *exporter)
{
    return exporter->findChild<ErrorReport *>()->errorMessage();
}

// Exports the document to path with the default options.
bool exportTo(const QString &path, QString *error = nullptr)
{
    FountainExporter *exporter = newExporter();
    exporter->setFileName(path);
    const bool ret = exporter->write();
    // The error has to be read before the deferred deletions are run below, as the exporter may be
    // among the objects they destroy.
    if (error != nullptr)
        *error = errorOf(exporter);
    // No event loop runs between these calls, so objects waiting in deleteLater() are destroyed
    // here by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ret;
}

// Keeps the heading lines of a digest in their order and drops paragraphs and breaks, which are
// indented or start with another label.
QStringList sceneLines(const QStringList &digest)
{
    QStringList ret;
    for (const QString &line : digest) {
        if (line.startsWith(QStringLiteral("Scene:")))
            ret.append(line);
    }
    return ret;
}

// The digest without breaks, which come back with their title in the
// subtitle, and without the colon that every transition and shot is written
// with.
QStringList scenesOnly(QStringList digest)
{
    digest.removeIf([](const QString &line) { return line.startsWith(QStringLiteral("Break:")); });
    for (QString &line : digest) {
        if (line.startsWith(QStringLiteral("  Transition:"))
            || line.startsWith(QStringLiteral("  Shot:"))) {
            // One colon at most is removed: "Transition:CUT TO:" and "Transition:CUT TO" both end
            // up as the latter, so the two sides of a round trip compare equal.
            if (line.endsWith(QLatin1Char(':')))
                line.chop(1);
        }
    }
    return digest;
}

} // namespace

// Qt Test runs the private slots in the order declared here and pairs a slot with its rows by the
// suffix _data, so both names must change together.
class tst_FountainExporter : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each row of a data-driven test too, so no row sees the scenes or title that an
    // earlier one left in the shared document.
    void init() { clearDocument(); }

    void identityAndOptions();
    void options_data();
    void options();
    void fileAndClipboardHoldTheSameText();
    void realScreenplayReimportsWithTheSameScenes_data();
    void realScreenplayReimportsWithTheSameScenes();
    void exportLeavesTheDocumentAlone();
    void failedExportKeepsTheExistingFile();
};

void tst_FountainExporter::identityAndOptions()
{
    // The exporter is made by its key, as the application would look it up; the cast gives null if
    // the key is unknown or belongs to another class.
    QObject *created = DeviceIOFactory::instance().exporterFactory().create("Screenplay/Fountain");
    auto *exporter = qobject_cast<FountainExporter *>(created);
    QVERIFY(exporter != nullptr);
    QCOMPARE(exporter->formatName(), QStringLiteral("Fountain"));
    QCOMPARE(exporter->nameFilters(), QStringLiteral("Fountain (*.fountain)"));
    QCOMPARE(exporter->fileNameExtension(), QStringLiteral("fountain"));
    QVERIFY(exporter->canCopyToClipboard());
    QVERIFY(!exporter->requiresConfiguration());

    QStringList names;
    for (const Utils::ObjectConfigField &field : exporter->configuration().fields) {
        names << field.name;
        QCOMPARE(field.editor, QStringLiteral("CheckBox"));
        // Each option must start switched on, which is what exportTo() relies on as the default.
        QVERIFY(exporter->getConfigurationValue(field.name).toBool());
    }
    // The comparison covers the order of the fields as well as their names.
    QCOMPARE(names,
        QStringList({ "followStrictSyntax", "useEmphasis", "includeTitlePage", "includeActBreaks",
            "includeEpisodeBreaks" }));

    QSignalSpy spy(exporter, &FountainExporter::useEmphasisChanged);
    exporter->setUseEmphasis(false);
    // Setting the value it already has must not emit the signal again, hence a count of 1 after
    // two calls.
    exporter->setUseEmphasis(false);
    QCOMPARE(spy.count(), 1);
    delete exporter;
}

void tst_FountainExporter::options_data()
{
    QTest::addColumn<bool>("strict");
    QTest::addColumn<bool>("emphasis");
    QTest::addColumn<bool>("titlePage");
    QTest::addColumn<bool>("acts");
    QTest::addColumn<bool>("episodes");
    // "%1", "%2" and "%3" stand for the act, episode and interval titles.
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    // With both kinds of break off, no '#' may appear anywhere. The unforced forms are looked for
    // as present and the forced ones, such as ".INT", as absent.
    QTest::newRow("all off") << false << false << false << false << false
                             << QStringList { "INT. HOUSE - DAY", "Rain falls.", "ANA\nHello." }
                             << QStringList { "Title:", "Authors:", "%1", "%2", "%3", ".INT",
                                    "!Rain", "@ANA", "*falls*", "#" };
    // The newline before "# %1" pins the act to a single '#', since "# %1" alone would also be
    // found inside "## %1". The interval title is absent even here: no option brings it out.
    QTest::newRow("all on") << true << true << true << true << true
                            << QStringList { "Title: Rain", "\n# %1\n", "## %2\n",
                                   ".INT. HOUSE - DAY", "!Rain *falls*.", "@ANA\nHello." }
                            << QStringList { "%3" };
    // Strict syntax without emphasis: the action keeps its forcing '!' but loses the asterisks.
    QTest::newRow("acts only") << true << false << false << true << false
                               << QStringList { "# %1\n", "!Rain falls." }
                               << QStringList { "Title:", "%2", "%3", "*falls*" };
    QTest::newRow("episodes only") << true << false << false << false << true
                                   << QStringList { "## %2\n" } << QStringList { "# %1", "%3" };
}

void tst_FountainExporter::options()
{
    QFETCH(bool, strict);
    QFETCH(bool, emphasis);
    QFETCH(bool, titlePage);
    QFETCH(bool, acts);
    QFETCH(bool, episodes);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);

    Screenplay *screenplay = QueldaDocument::instance()->screenplay();
    screenplay->setTitle(QStringLiteral("Rain"));
    // The order of the additions fixes the rows read below: episode 0, act 1, scene 2, interval 3,
    // scene 4.
    screenplay->addBreakElement(Screenplay::Episode);
    screenplay->addBreakElement(Screenplay::Act);
    ScreenplayElement *scene = addScene(QStringLiteral("INT. HOUSE - DAY"),
        { QStringLiteral("Action:Rain falls."), QStringLiteral("Character:Ana"),
            QStringLiteral("Dialogue:Hello.") });
    screenplay->addBreakElement(Screenplay::Interval);
    addScene(QStringLiteral("EXT. YARD - NIGHT"), { QStringLiteral("Action:Quiet.") });
    // Break titles are brought up to date only after the last break is in, and before they are
    // read.
    screenplay->updateBreakTitles();

    QTextLayout::FormatRange italic;
    // Characters 5 to 9 of "Rain falls." are "falls", so the exporter should write "Rain *falls*."
    // when emphasis is on.
    italic.start = 5;
    italic.length = 5;
    italic.format.setFontItalic(true);
    scene->scene()->elementAt(0)->setTextFormats({ italic });

    const QString actTitle = screenplay->elementAt(1)->breakTitle();
    const QString episodeTitle = screenplay->elementAt(0)->breakTitle();
    const QString intervalTitle = screenplay->elementAt(3)->breakTitle();
    // An empty title would spoil the checks, because contains() is true for an empty string.
    QVERIFY(!actTitle.isEmpty() && !episodeTitle.isEmpty() && !intervalTitle.isEmpty());
    // Works by replace() and not arg(), since most patterns lack some of the markers and arg()
    // warns about a missing one.
    const auto resolve = [&](const QString &pattern) {
        return QString(pattern)
            .replace(QStringLiteral("%1"), actTitle)
            .replace(QStringLiteral("%2"), episodeTitle)
            .replace(QStringLiteral("%3"), intervalTitle);
    };

    FountainExporter *exporter = newExporter();
    exporter->setFollowStrictSyntax(strict);
    exporter->setUseEmphasis(emphasis);
    exporter->setIncludeTitlePage(titlePage);
    exporter->setIncludeActBreaks(acts);
    exporter->setIncludeEpisodeBreaks(episodes);
    const QString text = generate(exporter);

    for (const QString &pattern : present)
        QVERIFY2(text.contains(resolve(pattern)), qPrintable(resolve(pattern) + " in\n" + text));
    for (const QString &pattern : absent)
        QVERIFY2(!text.contains(resolve(pattern)), qPrintable(resolve(pattern) + " in\n" + text));
}

void tst_FountainExporter::fileAndClipboardHoldTheSameText()
{
    // Accented letters in title, heading, cue and dialogue make a wrong encoding show up in the
    // comparison.
    QueldaDocument::instance()->screenplay()->setTitle(QStringLiteral("Café"));
    addScene(QStringLiteral("INT. CAFÉ - DAY"),
        { QStringLiteral("Action:Crème brûlée."), QStringLiteral("Character:Zoë"),
            QStringLiteral("Dialogue:Merci.") });

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("script.fountain"));
    QString error;
    QVERIFY(exportTo(path, &error));
    QCOMPARE(error, QString());
    // Decoding as UTF-8 is part of the check: bytes in another encoding would not give the
    // accented text back.
    const QString fileText = QString::fromUtf8(readFile(path));
    QVERIFY(fileText.contains(QStringLiteral("Crème brûlée.")));

    QClipboard *clipboard = Utils::Clipboard::applicationClipboard();
    if (clipboard == nullptr)
        QSKIP("No clipboard on this platform.");
    // Emptied first, so text left from earlier cannot pass for the exporter's output.
    clipboard->clear();
    auto *exporter = new FountainExporter; // neither a file name nor the form
    exporter->setDocument(QueldaDocument::instance());
    QVERIFY(exporter->write(AbstractExporter::ClipboardTarget));
    QCOMPARE(errorOf(exporter), QString());
    QCOMPARE(clipboard->text(), fileText);
    // Writing to the clipboard must not make up a file name on the way.
    QVERIFY(exporter->fileName().isEmpty());
}

void tst_FountainExporter::realScreenplayReimportsWithTheSameScenes_data()
{
    QTest::addColumn<QString>("fileName");

    QTest::newRow("brick and steel") << "brick-and-steel.fountain";
    QTest::newRow("the last birthday card") << "the-last-birthday-card.fountain";
    QTest::newRow("cyrillic") << "cyrillic.fountain";
}

void tst_FountainExporter::realScreenplayReimportsWithTheSameScenes()
{
    QFETCH(QString, fileName);

    const ImportResult imported = importFile("Fountain", TestSupport::screenplayPath(fileName));
    QVERIFY2(imported.success, qPrintable(imported.errorMessage));
    const QStringList original = documentDigest();
    // Without this check an import that found no scenes would let the comparisons below pass on
    // two empty lists.
    QVERIFY(!sceneLines(original).isEmpty());
    const QString title = QueldaDocument::instance()->screenplay()->title();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("again.fountain"));
    QString error;
    QVERIFY2(exportTo(path, &error), qPrintable(error));

    // The document is emptied so that the second digest can only come from the exported file.
    clearDocument();
    const ImportResult reimported = importFile("Fountain", path);
    QVERIFY2(reimported.success, qPrintable(reimported.errorMessage));
    // Headings are compared as they are; the full digests follow with the differences that
    // scenesOnly() evens out.
    QCOMPARE(sceneLines(documentDigest()), sceneLines(original));
    QCOMPARE(scenesOnly(documentDigest()), scenesOnly(original));
    QCOMPARE(QueldaDocument::instance()->screenplay()->title(), title);
}

void tst_FountainExporter::exportLeavesTheDocumentAlone()
{
    const ImportResult imported
        = importFile("Fountain", TestSupport::screenplayPath("brick-and-steel.fountain"));
    QVERIFY(imported.success);
    QueldaDocument *doc = QueldaDocument::instance();
    const QStringList before = documentDigest();
    const QString title = doc->screenplay()->title();
    // The structure is counted on its own, next to the digest and the title.
    const int structureCount = doc->structure()->elementCount();

    QTemporaryDir dir;
    QVERIFY(exportTo(dir.filePath(QStringLiteral("out.fountain"))));

    QCOMPARE(documentDigest(), before);
    QCOMPARE(doc->screenplay()->title(), title);
    QCOMPARE(doc->structure()->elementCount(), structureCount);
}

void tst_FountainExporter::failedExportKeepsTheExistingFile()
{
    // The text must outgrow the 64-byte limit set below: a heading such as "INT. ROOM 0 - DAY" has
    // 17 characters, so four of the twenty already pass it.
    for (int i = 0; i < 20; ++i)
        addScene(QStringLiteral("INT. ROOM %1 - DAY").arg(i), { QStringLiteral("Action:Words.") });

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("precious.fountain"));
    {
        // The inner block closes the file, which puts its content on disk before the export
        // starts.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("precious");
    }

    bool written = true;
    QString error;
    {
        // The limit object lives only as long as this block, so the checks below run after it is
        // gone.
        const FileSizeLimit limit(64);
        if (!limit.isActive())
            QSKIP("File sizes cannot be limited here.");
        written = exportTo(path, &error);
    }
    QVERIFY(!written);
    QVERIFY2(error.startsWith(QStringLiteral("Could not write")), qPrintable(error));
    QCOMPARE(readFile(path), QByteArray("precious"));
    // The old file must be the only one left: a partial or temporary file beside it would fail
    // here.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { "precious.fountain" });
}

// The clipboard needs a GUI application object, which QTEST_MAIN creates when Qt Gui is in use.
// The moc file is included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_FountainExporter)

#include "tst_fountainexporter.moc"
