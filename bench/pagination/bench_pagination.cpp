// Pagination of a feature-length screenplay (about 120 US Letter pages):
// a full layout, a repagination after one paragraph changed (the worker
// writes that paragraph again and builds the records from its scene on), what
// an edit costs the GUI thread, and how long the background paginator takes
// to show the new page count.

#include "benchenvironment.h"
#include "formatting/scenecontent.h"
#include "formatting/sceneparagraph.h"
#include "formatting/screenplayformat.h"
#include "formatting/screenplaypagelayout.h"
#include "formatting/screenplaypaginator.h"
#include "formatting/screenplaypaginatorworker.h"
#include "screenplaybuilder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Rounds = 5;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    const QTemporaryDir home;
    prepareBenchEnvironment(home);
    QApplication app(argc, argv);

    Screenplay screenplay;
    ScreenplayBuilder::generateFeature(&screenplay, 230, 2024);
    QCoreApplication::processEvents();
    ScreenplayFormat format;
    format.pageLayout()->setPaperSize(ScreenplayPageLayout::Letter);
    format.pageLayout()->evaluateRectsNow();

    // Full layouts, each from scratch, as the worker runs them.
    QTextDocument document;
    int pageCount = 0;
    std::vector<double> full;
    for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        ScreenplayPaginatorWorker worker(&document, &format);
        worker.setSynchronousSync(true);
        QObject::connect(&worker, &ScreenplayPaginatorWorker::paginationComplete, &worker,
            [&pageCount](const QList<ScreenplayPaginatorRecord> &, qreal, int pages) {
                pageCount = pages;
            });
        worker.reset(SceneContent::fromScreenplay(&screenplay));
        full.push_back(clock.nsecsElapsed() / 1e6);
    }

    // One paragraph changes: the GUI thread builds its value, the worker
    // writes it into its laid-out copy and measures from its scene on.
    ScreenplayPaginatorWorker worker(&document, &format);
    worker.setSynchronousSync(true);
    worker.reset(SceneContent::fromScreenplay(&screenplay));
    ScreenplayElement *element = screenplay.elementAt(screenplay.elementCount() / 2);
    SceneElement *paragraph = element->scene()->elementAt(0);
    const QString original = paragraph->text();
    std::vector<double> edit;
    std::vector<double> guiCost;
    for (int round = 0; round < Rounds; ++round) {
        paragraph->setText(original + QStringLiteral(" And then some more words, round %1.").arg(round));
        QElapsedTimer clock;
        clock.start();
        const SceneParagraph value = SceneParagraph::fromElement(paragraph);
        guiCost.push_back(clock.nsecsElapsed() / 1e3);
        clock.restart();
        worker.updateParagraph(value, element->serialNumber());
        edit.push_back(clock.nsecsElapsed() / 1e6);
    }

    // The background paginator: from an edit to the new page count on the
    // GUI thread (includes the 500 ms coalescing delay).
    ScreenplayPaginator paginator;
    paginator.setFormat(&format);
    paginator.setScreenplay(&screenplay);
    QEventLoop loop;
    QObject::connect(&paginator, &ScreenplayPaginator::paginationUpdated, &loop, [&] {
        if (paginator.recordCount() > 0)
            loop.quit();
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    QTimer::singleShot(2000, &loop, &QEventLoop::quit); // let the first run's interval pass
    loop.exec();
    QObject::connect(&paginator, &ScreenplayPaginator::paginationUpdated, &loop, &QEventLoop::quit);
    QElapsedTimer latency;
    latency.start();
    paragraph->setText(original + QStringLiteral(" One last change."));
    loop.exec();
    const double backgroundLatency = latency.nsecsElapsed() / 1e6;

    std::printf("Screenplay: %d entries, %d pages (US Letter)\n", screenplay.elementCount(),
        pageCount);
    std::printf("Full pagination:               %8.1f ms (median of %d)\n", median(full), Rounds);
    std::printf("Repagination after one edit:   %8.1f ms (median of %d, on the worker)\n",
        median(edit), Rounds);
    std::printf("GUI-thread cost of one edit:   %8.1f us (building the paragraph value)\n",
        median(guiCost));
    std::printf("Edit to updated page count:    %8.1f ms (background, incl. 500 ms coalescing)\n",
        backgroundLatency);
    std::printf("Background page count:         %8d\n", paginator.pageCount());
    return 0;
}
