// Times a scene full of dual dialogues: importing a Fountain file whose one
// scene holds N pairs of side-by-side speeches, saving it, and opening the
// saved document again.
//
//   bench_dualdialogue [--pairs N]
//       runs N/8, N/4, N/2 and N pairs (default N = 2000) and prints each
//       time with its growth against the size before; a doubling of the pairs
//       should about double the time.
//
// Times cover the deferred work that the import or the open leaves for the
// next turns of the event loop.

#include "benchenvironment.h"

#include "core/errorreport.h"
#include "document/queldadocument.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

QByteArray pairsScript(int pairs)
{
    QByteArray script
        = "Title: Side by side\n\nINT. CROWDED ROOM - NIGHT\n\nThey all talk at once.\n\n";
    for (int i = 0; i < pairs; ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        script += "JOHN\nLeft words " + n + ", said over the noise.\n\n";
        script += "MARY ^\nRight words " + n + ", said at the same time.\n\n";
    }
    return script;
}

// Lets the event loop run the work that the last step left behind.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

int pairCount()
{
    Screenplay *screenplay = QueldaDocument::instance()->screenplay();
    int count = 0;
    for (int row = 0; row < screenplay->elementCount(); ++row) {
        if (Scene *scene = screenplay->elementAt(row)->scene())
            count += int(scene->dualDialogues().size());
    }
    return count;
}

bool fail(const char *what)
{
    std::fprintf(stderr, "%s failed: %s\n", what,
        qPrintable(QueldaDocument::instance()->errorReport()->errorMessage()));
    return false;
}

// Import and open times in milliseconds for one size.
bool measure(int pairs, const QTemporaryDir &dir, double *importMs, double *openMs)
{
    QueldaDocument *doc = QueldaDocument::instance();
    const QString source = dir.filePath(QStringLiteral("pairs-%1.fountain").arg(pairs));
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly) || file.write(pairsScript(pairs)) < 0)
        return false;
    file.close();

    doc->reset();
    settle();
    QElapsedTimer timer;
    timer.start();
    if (!doc->importFile(source, QStringLiteral("Fountain")))
        return fail("import");
    settle();
    *importMs = double(timer.nsecsElapsed()) / 1e6;
    if (pairCount() != pairs) {
        std::fprintf(stderr, "import made %d pairs of %d\n", pairCount(), pairs);
        return false;
    }

    const QString saved = dir.filePath(QStringLiteral("pairs-%1.quelda").arg(pairs));
    doc->saveAs(saved);
    if (!doc->errorReport()->errorMessage().isEmpty())
        return fail("save");
    doc->reset();
    settle();

    timer.restart();
    if (!doc->open(saved))
        return fail("open");
    settle();
    *openMs = double(timer.nsecsElapsed()) / 1e6;
    if (pairCount() != pairs) {
        std::fprintf(stderr, "open made %d pairs of %d\n", pairCount(), pairs);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    const QTemporaryDir home;
    prepareBenchEnvironment(home);
    QGuiApplication app(argc, argv);
    nameAsTheProgram();

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Times importing and opening a scene full of dual dialogues."));
    parser.addHelpOption();
    const QCommandLineOption pairsOption(QStringLiteral("pairs"),
        QStringLiteral("The largest number of pairs (default 2000)."), QStringLiteral("N"),
        QStringLiteral("2000"));
    parser.addOption(pairsOption);
    parser.process(app);
    const int most = qMax(8, parser.value(pairsOption).toInt());

    QTemporaryDir dir;
    QueldaDocument::instance()->setAutoSave(false);

    double lastImport = 0;
    double lastOpen = 0;
    for (const int pairs : { most / 8, most / 4, most / 2, most }) {
        double importMs = 0;
        double openMs = 0;
        if (!measure(pairs, dir, &importMs, &openMs))
            return 1;
        std::printf("%5d pairs: import %9.1f ms (growth %5.2f), open %9.1f ms (growth %5.2f)\n",
            pairs, importMs, lastImport > 0 ? importMs / lastImport : 0.0, openMs,
            lastOpen > 0 ? openMs / lastOpen : 0.0);
        std::fflush(stdout);
        lastImport = importMs;
        lastOpen = openMs;
    }
    return 0;
}
