// Times imports of screenplay files, as Fountain, Final Draft or Open
// Screenplay Format by their suffix.
//
//   bench_import [--rounds R] FILE
//       imports FILE and copies of it four and ten times as long (the script
//       body repeated, the title page once), each R times into the same
//       document, and prints the best time of each size and its growth
//       against the file itself; a growth well above the size factor means
//       the import is not linear. The first round of a size fills an empty
//       document, the later ones replace a script; both times are printed.
//   bench_import --hostile
//       imports generated files that once took seconds or minutes: scene
//       headings without blank lines, thousands of OSF scenes, a long
//       paragraph without a blank line, many synopsis lines under one scene,
//       scenes of many paragraphs, many act breaks and a title page of many
//       continuation lines; --only NAME picks the files whose names start
//       with NAME.
//   bench_import --scenes N
//       imports N, 2N and 4N scene headings, each with a line of action, and
//       then adds one scene at the end of the screenplay; prints both times,
//       each until the work it leaves for the event loop is done, and their
//       growth against N. Both should grow about as the scenes do (four
//       times at 4N); a search of every scene for each scene grows sixteen times.
//
// An import goes the user's way, through the document, and its time covers
// the deferred work it leaves for the next turn of the event loop.

#include "benchenvironment.h"
#include "benchscript.h"

#include "core/errorreport.h"
#include "document/queldadocument.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <limits>

namespace {

// Milliseconds for one import of fileName into the document, or -1 when it
// failed.
double timedImport(const QString &format, const QString &fileName)
{
    QueldaDocument *document = QueldaDocument::instance();
    QElapsedTimer timer;
    timer.start();
    const bool success = document->importFile(fileName, format);
    QCoreApplication::processEvents();
    const qint64 elapsed = timer.nsecsElapsed();
    const QString message = document->errorReport()->errorMessage();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    if (!success) {
        std::fprintf(stderr, "Import failed: %s\n", qPrintable(message));
        return -1;
    }
    return double(elapsed) / 1e6;
}

void printCounts()
{
    Screenplay *screenplay = QueldaDocument::instance()->screenplay();
    int scenes = 0;
    int paragraphs = 0;
    for (int row = 0; row < screenplay->elementCount(); ++row) {
        if (Scene *scene = screenplay->elementAt(row)->scene()) {
            ++scenes;
            paragraphs += scene->elementCount();
        }
    }
    std::printf("    %d scenes, %d paragraphs\n", scenes, paragraphs);
}

// Runs the work that the last step left for the event loop: posted events, zero-time
// timers and the events those post in turn.
void settle()
{
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QString writeBenchFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return QString();
    return path;
}

int runScaling(const QString &fileName, int rounds, const QTemporaryDir &dir)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "Cannot read '%s'.\n", qPrintable(fileName));
        return 1;
    }
    const QByteArray bytes = file.readAll();
    const QString format = benchScriptFormat(fileName);
    std::printf("%s: %s\n", qPrintable(format), qPrintable(fileName));

    double base = 0;
    for (const int copies : { 1, 4, 10 }) {
        const QByteArray script = repeatedScript(bytes, format, copies);
        const QString path = writeBenchFile(
            dir, QStringLiteral("copies-%1.").arg(copies) + QFileInfo(fileName).suffix(), script);
        if (path.isEmpty())
            return 1;

        double first = -1;
        double best = std::numeric_limits<double>::max();
        for (int round = 0; round < rounds; ++round) {
            const double ms = timedImport(format, path);
            if (ms < 0)
                return 1;
            if (round == 0)
                first = ms;
            else
                best = qMin(best, ms);
        }
        // The first round of the file itself fills an empty document; the
        // later ones, and every round of the copies, replace a script.
        if (rounds == 1)
            best = first;
        if (copies == 1)
            base = best;
        std::printf("  x%-2d %8lld bytes: best %8.1f ms (first %8.1f ms), growth %5.2f\n", copies,
            static_cast<long long>(script.size()), best, first, base > 0 ? best / base : 0.0);
        printCounts();
    }
    return 0;
}

int runScenes(int scenes, const QTemporaryDir &dir)
{
    QueldaDocument *document = QueldaDocument::instance();
    double baseImport = 0;
    double baseAdd = 0;
    for (const int factor : { 1, 2, 4 }) {
        const int count = scenes * factor;
        QByteArray script;
        for (int i = 0; i < count; ++i)
            script += "INT. ROOM " + QByteArray::number(i) + " - DAY\n\nA line.\n\n";
        const QString path
            = writeBenchFile(dir, QStringLiteral("scenes-%1.fountain").arg(count), script);
        if (path.isEmpty())
            return 1;

        document->reset();
        settle();
        QElapsedTimer timer;
        timer.start();
        if (!document->importFile(path, QStringLiteral("Fountain"))) {
            std::fprintf(stderr, "Import failed: %s\n",
                qPrintable(document->errorReport()->errorMessage()));
            return 1;
        }
        settle();
        const double importMs = double(timer.nsecsElapsed()) / 1e6;

        Screenplay *screenplay = document->screenplay();
        screenplay->setCurrentElementIndex(screenplay->elementCount() - 1);
        settle();
        timer.restart();
        document->createNewScene();
        settle();
        const double addMs = double(timer.nsecsElapsed()) / 1e6;

        if (factor == 1) {
            baseImport = importMs;
            baseAdd = addMs;
        }
        std::printf("%7d scenes: import %9.1f ms (growth %6.2f), one more scene %8.1f ms "
                    "(growth %6.2f)\n",
            count, importMs, baseImport > 0 ? importMs / baseImport : 0.0, addMs,
            baseAdd > 0 ? addMs / baseAdd : 0.0);
        std::fflush(stdout);
    }
    return 0;
}

int runHostile(const QTemporaryDir &dir, const QString &only)
{
    struct Case
    {
        const char *title;
        const char *name;
        QByteArray bytes;
    };

    QByteArray headings;
    for (int i = 0; i < 8000; ++i)
        headings += ".A\n";

    QByteArray osf = "<?xml version=\"1.0\"?>\n"
                     "<document type=\"Open Screenplay Format document\"><paragraphs>\n";
    for (int i = 0; i < 8000; ++i)
        osf += "<para><style basestyle=\"Scene Heading\"/><text>INT. ROOM " + QByteArray::number(i)
            + " - DAY</text></para>\n";
    osf += "</paragraphs></document>\n";

    QByteArray longParagraph;
    while (longParagraph.size() < 1600 * 1000)
        longParagraph += "no blank line\n";

    QByteArray synopses = "INT. ROOM - DAY\n\n";
    for (int i = 0; i < 20000; ++i)
        synopses += "= line " + QByteArray::number(i) + "\n";

    QByteArray paragraphs = "INT. ROOM - DAY\n\n";
    for (int i = 0; i < 40000; ++i)
        paragraphs += "Paragraph " + QByteArray::number(i) + ".\n\n";

    QByteArray manyParagraphs = "INT. ROOM - DAY\n\n";
    for (int i = 0; i < 160000; ++i)
        manyParagraphs += "P" + QByteArray::number(i) + ".\n\n";

    QByteArray acts = "INT. ROOM - DAY\n\nA start.\n\n";
    for (int i = 0; i < 50000; ++i)
        acts += "# Act\n\n";

    QByteArray titlePage = "Title: A\nNotes:\n";
    for (int i = 0; i < 200000; ++i)
        titlePage += "    line " + QByteArray::number(i) + "\n";
    titlePage += "\nINT. ROOM - DAY\n\nA start.\n";

    const Case cases[] = {
        { "8,000 scene headings without blank lines", "headings.fountain", headings },
        { "8,000 OSF scenes", "scenes.osf", osf },
        { "a paragraph of 1.6 MB without a blank line", "paragraph.fountain", longParagraph },
        { "20,000 synopsis lines under one scene", "synopses.fountain", synopses },
        { "40,000 paragraphs in one scene", "paragraphs.fountain", paragraphs },
        { "160,000 paragraphs in one scene", "manyparagraphs.fountain", manyParagraphs },
        { "50,000 act breaks", "acts.fountain", acts },
        { "200,000 title-page continuation lines", "titlepage.fountain", titlePage },
    };
    for (const Case &c : cases) {
        if (!only.isEmpty() && !QString::fromLatin1(c.name).startsWith(only))
            continue;
        const QString path = writeBenchFile(dir, QString::fromLatin1(c.name), c.bytes);
        if (path.isEmpty())
            return 1;
        const double ms = timedImport(benchScriptFormat(path), path);
        if (ms < 0)
            return 1;
        std::printf(
            "%-45s %8lld bytes: %8.1f ms\n", c.title, static_cast<long long>(c.bytes.size()), ms);
        printCounts();
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    prepareBenchEnvironment(home);
    QGuiApplication app(argc, argv);

    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Times the import of screenplay files."));
    options.addHelpOption();
    const QCommandLineOption rounds(QStringLiteral("rounds"),
        QStringLiteral("Import each size R times (default 3)."), QStringLiteral("R"),
        QStringLiteral("3"));
    const QCommandLineOption hostile(
        QStringLiteral("hostile"), QStringLiteral("Import generated hostile files."));
    const QCommandLineOption only(QStringLiteral("only"),
        QStringLiteral("With --hostile, only the files whose names start with NAME."),
        QStringLiteral("NAME"));
    options.addOption(rounds);
    options.addOption(hostile);
    options.addOption(only);
    const QCommandLineOption scenes(QStringLiteral("scenes"),
        QStringLiteral("Import N, 2N and 4N scenes and add one more to each."),
        QStringLiteral("N"));
    options.addOption(scenes);
    options.addPositionalArgument(
        QStringLiteral("file"), QStringLiteral("A .fountain, .txt, .fdx, .xml or .osf file."));
    options.process(app);

    QTemporaryDir dir;
    if (options.isSet(scenes))
        return runScenes(qMax(1, options.value(scenes).toInt()), dir);
    if (options.isSet(hostile))
        return runHostile(dir, options.value(only));
    if (options.positionalArguments().size() != 1) {
        options.showHelp(1);
        return 1;
    }
    return runScaling(
        options.positionalArguments().first(), qMax(1, options.value(rounds).toInt()), dir);
}
