// Times the PDF view on a long screenplay: the PDF of a screenplay file with its script
// body six times over (about 120 pages for the-last-birthday-card.fountain) is shown in a
// PdfView at two pages a row. Prints the time from setting the source to the first frame
// that shows a row of rendered pages, and the longest frame of the GUI thread while the
// pages are flicked through to the end, half a row a frame.
//
//   bench_pdfview INPUT.fountain|INPUT.fdx|INPUT.osf
//
// Targets: the first row within 1 s, no frame over 50 ms.

#include "app/application.h"
#include "app/startup.h"
#include "benchenvironment.h"
#include "benchframes.h"
#include "benchscript.h"
#include "document/queldadocument.h"
#include "document/abstractimporter.h"
#include "interchange/pdfexporter.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <functional>

Q_IMPORT_QML_PLUGIN(Quelda_AppPlugin)

namespace {

// The items below item named name, in tree order.
void benchPdfFindItems(QQuickItem *item, const QString &name, QList<QQuickItem *> *found)
{
    if (item->objectName() == name)
        found->append(item);
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        benchPdfFindItems(child, name, found);
}

// Rows of pages whose page images have all been rendered.
bool benchPdfRowDrawn(QQuickItem *root)
{
    QList<QQuickItem *> rows;
    benchPdfFindItems(root, QStringLiteral("pageRow"), &rows);
    for (QQuickItem *row : std::as_const(rows)) {
        QList<QQuickItem *> images;
        benchPdfFindItems(row, QStringLiteral("pageImage"), &images);
        const bool ready = !images.isEmpty()
            && std::all_of(images.cbegin(), images.cend(), [](QQuickItem *image) {
                   return image->property("status").toInt() == 1; // Image.Ready
               });
        if (ready)
            return true;
    }
    return false;
}

bool benchPdfMakePdf(const QString &input, const QString &output)
{
    const QByteArray bytes = repeatedScript(input, benchScriptFormat(input), 6);
    const QString longer = QFileInfo(output).absolutePath() + QStringLiteral("/longer.")
        + QFileInfo(input).suffix().toLower();
    QFile file(longer);
    if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();

    QueldaDocument *doc = QueldaDocument::instance();
    AbstractImporter *importer = doc->createImporter(benchScriptFormat(longer));
    if (importer == nullptr)
        return false;
    importer->setFileName(longer);
    if (!importer->read())
        return false;
    QCoreApplication::processEvents();

    auto *exporter = new PdfExporter;
    exporter->setDocument(doc);
    exporter->setFileName(output);
    const bool exported = exporter->write();
    std::printf("PDF of %s x6: %d pages\n", qPrintable(QFileInfo(input).fileName()),
                exporter->printedPageCount());
    std::fflush(stdout);
    exporter->deleteLater();
    return exported;
}

} // namespace

int main(int argc, char **argv)
{
    const QTemporaryDir home;
    prepareBenchEnvironment(home);
    qputenv("QT_QUICK_BACKEND", "software");
    Application app(argc, argv, QVersionNumber(3, 2, 0));
    Startup::createSingletons();

    const QString input
        = benchInputFile(app, QStringLiteral("Times the PDF view on a long screenplay."));

    QTemporaryDir work;
    const QString pdf = work.filePath(QStringLiteral("long.pdf"));
    if (!benchPdfMakePdf(input, pdf)) {
        std::fprintf(stderr, "Cannot make the PDF.\n");
        return 1;
    }

    const QString qml = work.filePath(QStringLiteral("view.qml"));
    QFile qmlFile(qml);
    if (!qmlFile.open(QIODevice::WriteOnly)
        || qmlFile.write("import QtQuick\nimport Quelda.App\nPdfView { pagesPerRow: 2 }\n") < 0)
        return 1;
    qmlFile.close();

    QQmlEngine engine;
    Startup::setupEngine(&engine);
    QQuickView view(&engine, nullptr);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1366, 768);
    view.setSource(QUrl::fromLocalFile(qml));
    QQuickItem *root = view.rootObject();
    if (root == nullptr) {
        std::fprintf(stderr, "Cannot create the view.\n");
        return 1;
    }
    view.show();
    if (!benchFrameWhen(view, [] { return true; })) {
        std::fprintf(stderr, "The view draws no frames.\n");
        return 1;
    }

    QElapsedTimer clock;
    clock.start();
    root->setProperty("source", QUrl::fromLocalFile(pdf));
    if (!benchFrameWhen(view, [root] { return benchPdfRowDrawn(root); })) {
        std::fprintf(stderr, "No row was drawn.\n");
        return 1;
    }
    const double firstRow = double(clock.nsecsElapsed()) / 1e6;
    std::printf("first drawn row      %8.1f ms (target under 1000)\n", firstRow);
    std::fflush(stdout);

    QList<QQuickItem *> tables;
    benchPdfFindItems(root, QStringLiteral("pageTable"), &tables);
    QQuickItem *table = tables.value(0);
    if (table == nullptr)
        return 1;
    const qreal step = table->property("pdfPageCellHeight").toReal() / 2;
    double longest = 0;
    int frames = 0;
    // Bounded: the content may still grow or settle while rows are made.
    const int rows = table->property("rows").toInt();
    for (qreal y = table->property("contentY").toReal(); frames < 4 * rows + 10; ++frames) {
        const qreal end = table->property("contentHeight").toReal() - table->height();
        if (y >= end)
            break;
        y = std::min(end, y + step);
        clock.restart();
        table->setProperty("contentY", y);
        if (!benchFrameWhen(view, [] { return true; }))
            break;
        longest = std::max(longest, double(clock.nsecsElapsed()) / 1e6);
    }

    std::printf("longest flick frame  %8.1f ms over %d frames to the end (target under 50)\n",
                longest, frames);
    return 0;
}
