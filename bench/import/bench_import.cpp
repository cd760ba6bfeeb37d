// Imports one screenplay file into the document, as Fountain, Final Draft or
// Open Screenplay Format by its suffix, and prints the time taken and the
// counts of scenes and of paragraphs by type.
//
//   bench_import [--repeat N] [--rounds R] FILE
//
// --repeat N imports a file made of N copies of FILE's script body (its title
// page once), to measure a feature-length script from a short sample.
// --rounds R imports R times and prints every round.

#include "benchscript.h"
#include "core/aggregation.h"
#include "core/errorreport.h"
#include "document/queldadocument.h"
#include "interchange/abstractimporter.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMap>
#include <QMetaEnum>
#include <QTemporaryDir>

#include <cstdio>

namespace {

QString paragraphTypeName(int type)
{
    return QString::fromLatin1(QMetaEnum::fromType<SceneElement::Type>().valueToKey(type));
}

void printCounts()
{
    Screenplay *screenplay = QueldaDocument::instance()->screenplay();
    int scenes = 0;
    int breaks = 0;
    int paragraphs = 0;
    QMap<int, int> byType;
    for (int row = 0; row < screenplay->elementCount(); ++row) {
        Scene *scene = screenplay->elementAt(row)->scene();
        if (scene == nullptr) {
            ++breaks;
            continue;
        }
        ++scenes;
        for (int i = 0; i < scene->elementCount(); ++i) {
            ++paragraphs;
            byType[scene->elementAt(i)->type()] += 1;
        }
    }

    std::printf("scenes %d, breaks %d, paragraphs %d\n", scenes, breaks, paragraphs);
    for (auto it = byType.cbegin(); it != byType.cend(); ++it)
        std::printf("  %-14s %d\n", qPrintable(paragraphTypeName(it.key())), it.value());
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Times the import of a screenplay file."));
    options.addHelpOption();
    const QCommandLineOption repeat(QStringLiteral("repeat"),
        QStringLiteral("Import N copies of the file's script body."), QStringLiteral("N"),
        QStringLiteral("1"));
    const QCommandLineOption rounds(QStringLiteral("rounds"), QStringLiteral("Import R times."),
        QStringLiteral("R"), QStringLiteral("1"));
    options.addOption(repeat);
    options.addOption(rounds);
    options.addPositionalArgument(
        QStringLiteral("file"), QStringLiteral("A .fountain, .txt, .fdx, .xml or .osf file."));
    options.process(app);

    if (options.positionalArguments().size() != 1) {
        options.showHelp(1);
        return 1;
    }

    QString fileName = options.positionalArguments().first();
    const QString format = benchScriptFormat(fileName);
    const int copies = qMax(1, options.value(repeat).toInt());
    const int roundCount = qMax(1, options.value(rounds).toInt());

    QTemporaryDir dir;
    if (copies > 1) {
        const QByteArray bytes = repeatedScript(fileName, format, copies);
        if (bytes.isEmpty()) {
            std::fprintf(stderr, "Cannot read '%s'.\n", qPrintable(fileName));
            return 1;
        }
        const QString repeated
            = dir.filePath(QStringLiteral("repeated.") + QFileInfo(fileName).suffix());
        QFile out(repeated);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "Cannot write '%s'.\n", qPrintable(repeated));
            return 1;
        }
        out.close();
        fileName = repeated;
    }

    std::printf("%s: %s, %lld bytes\n", qPrintable(format), qPrintable(fileName),
        static_cast<long long>(QFileInfo(fileName).size()));

    for (int round = 1; round <= roundCount; ++round) {
        AbstractImporter *importer = QueldaDocument::instance()->createImporter(format);
        importer->setFileName(fileName);
        ErrorReport *report = Aggregation::errorReport(importer);

        QElapsedTimer timer;
        timer.start();
        const bool success = importer->read();
        const qint64 elapsed = timer.nsecsElapsed();
        const QString message = report->errorMessage();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        if (!success) {
            std::fprintf(stderr, "Import failed: %s\n", qPrintable(message));
            return 1;
        }
        std::printf("round %d: %.1f ms\n", round, double(elapsed) / 1e6);
    }

    printCounts();
    return 0;
}
