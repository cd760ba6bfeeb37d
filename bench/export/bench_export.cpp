// Times a screenplay's way from a file to a PDF: the import, the pagination
// of the imported screenplay in the print format, and the PDF export (layout,
// printing and writing). Prints each stage in milliseconds and the page
// counts.
//
//   bench_export INPUT.fountain|INPUT.fdx OUTPUT.pdf

#include "benchenvironment.h"
#include "core/aggregation.h"
#include "core/errorreport.h"
#include "document/queldadocument.h"
#include "formatting/screenplaypaginator.h"
#include "interchange/abstractimporter.h"
#include "interchange/pdfexporter.h"
#include "model/screenplay/screenplay.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextDocument>

#include <cstdio>
#include <memory>

namespace {

QString benchExportFormatOf(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("fdx"))
        return QStringLiteral("Final Draft");
    if (suffix == QLatin1String("fountain") || suffix == QLatin1String("txt"))
        return QStringLiteral("Fountain");
    return QString();
}

double benchExportMs(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    const QTemporaryDir home;
    prepareBenchEnvironment(home);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quelda"));

    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: bench_export INPUT.fountain|INPUT.fdx OUTPUT.pdf\n");
        return 2;
    }
    const QString input = args.at(0);
    const QString output = args.at(1);
    const QString format = benchExportFormatOf(input);
    if (format.isEmpty()) {
        std::fprintf(stderr, "Unknown input format: %s\n", qPrintable(input));
        return 2;
    }

    QueldaDocument *doc = QueldaDocument::instance();
    QElapsedTimer timer;

    // Import.
    AbstractImporter *importer = doc->createImporter(format);
    if (importer == nullptr) {
        std::fprintf(stderr, "No importer for %s\n", qPrintable(format));
        return 1;
    }
    importer->setFileName(input);
    timer.start();
    const bool imported = importer->read();
    const double importMs = benchExportMs(timer);
    const QString importError = Aggregation::errorReport(importer)->errorMessage();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!imported) {
        std::fprintf(stderr, "Import failed: %s\n", qPrintable(importError));
        return 1;
    }
    // Let the deferred numbering and titles run, as they would before a user exports.
    QCoreApplication::processEvents();

    // Pagination in the print format.
    timer.start();
    std::unique_ptr<QTextDocument> paginated(
        ScreenplayPaginator::paginatedDocument(doc->screenplay(), doc->printFormat()));
    const double paginateMs = benchExportMs(timer);
    const int paginatedPages = paginated ? paginated->pageCount() : 0;

    // PDF export: layout, print, write.
    auto *exporter = new PdfExporter;
    exporter->setDocument(doc);
    exporter->setFileName(output);
    timer.start();
    const bool exported = exporter->write();
    const double exportMs = benchExportMs(timer);
    const int printedPages = exporter->printedPageCount();
    const QString exportError = Aggregation::errorReport(exporter)->errorMessage();
    const QString written = exporter->fileName();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!exported) {
        std::fprintf(stderr, "Export failed: %s\n", qPrintable(exportError));
        return 1;
    }

    std::printf("input     %s (%s, %d scenes)\n", qPrintable(input), qPrintable(format),
        doc->screenplay()->sceneCount());
    std::printf("import    %9.1f ms\n", importMs);
    std::printf("paginate  %9.1f ms  %d pages\n", paginateMs, paginatedPages);
    std::printf("pdf       %9.1f ms  %d pages (title page included), %lld bytes\n", exportMs,
        printedPages, static_cast<long long>(QFileInfo(written).size()));
    std::printf("output    %s\n", qPrintable(written));
    return 0;
}
