/*
 * Assembles the statistics page as a graphics scene. Blocks build themselves in their
 * constructors, so their sizes can be read at once, and each new block is placed from the
 * rectangles of the earlier ones. The order of the steps is therefore part of the layout.
 */
#include "reports/statisticsreportpage.h"

#include "document/queldadocument.h"
#include "formatting/graphicsheaderitem.h"
#include "model/screenplay/screenplay.h"
#include "reports/statisticsreport.h"
#include "reports/statisticsreportdialogueactionratio.h"
#include "reports/statisticsreportkeynumbers.h"
#include "reports/statisticsreportsceneheadingstats.h"
#include "reports/statisticsreporttimeline.h"

#include <QGraphicsLineItem>
#include <QPen>

StatisticsReportPage::StatisticsReportPage(StatisticsReport *report)
    : PdfExportableGraphicsScene(report)
{
    auto *keyNumbers = new StatisticsReportKeyNumbers(report);
    keyNumbers->setPos(0, 0);
    addItem(keyNumbers);

    auto *ratio = new StatisticsReportDialogueActionRatio(report);
    const QRectF keyNumbersRect = keyNumbers->mapRectToScene(keyNumbers->boundingRect());
    ratio->setPos(keyNumbersRect.left(), keyNumbersRect.bottom() + 20);
    addItem(ratio);

    auto *headingStats = new StatisticsReportSceneHeadingStats(report);
    const QRectF ratioRect = ratio->mapRectToScene(ratio->boundingRect());
    headingStats->setPos(ratioRect.right() + 20, ratioRect.top());
    addItem(headingStats);

    // Measured before the timeline and header exist: its width sets theirs, its bottom edge places
    // the timeline and its top edge the header.
    const QRectF itemsRect = itemsBoundingRect();

    auto *timeline = new StatisticsReportTimeline(itemsRect.width(), report);
    timeline->setPos(itemsRect.bottomLeft());
    addItem(timeline);

    const QueldaDocument *doc = report->document();
    const QString title
        = doc != nullptr && doc->screenplay() != nullptr ? doc->screenplay()->title() : QString();
    auto *header
        = new GraphicsHeaderItem(title, QStringLiteral("Key Statistics"), itemsRect.width());
    QRectF headerRect = header->boundingRect();
    // The header grows upwards from the top of the items, so nothing already placed has to move.
    headerRect.moveBottomLeft(itemsRect.topLeft());
    header->setPos(headerRect.topLeft() - header->boundingRect().topLeft());
    addItem(header);

    // Measured again to take in the timeline and header; the rule then lies 20 below the lowest
    // item, across the full width.
    const QRectF ruleRect = itemsBoundingRect().adjusted(0, 0, 0, 20);
    auto *rule = new QGraphicsLineItem(QLineF(ruleRect.bottomLeft(), ruleRect.bottomRight()));
    rule->setPen(QPen(Qt::gray, 1));
    addItem(rule);
}

StatisticsReportPage::~StatisticsReportPage() = default;
