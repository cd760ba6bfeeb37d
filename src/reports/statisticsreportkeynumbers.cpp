/*
 * Lays out a row of pills, one for each text, from left to right. The texts come first, drawn from
 * the report's pagination figures and the document's screenplay and structure; the constructor
 * then sizes each pill to its label. Without a document, screenplay or structure, the counts read
 * from it become zero.
 */
#include "reports/statisticsreportkeynumbers.h"

#include "core/color.h"
#include "core/utilstmath.h"
#include "document/queldadocument.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"
#include "model/structure/structure.h"
#include "reports/statisticsreport.h"

#include <QApplication>
#include <QBrush>
#include <QGraphicsSimpleTextItem>
#include <QPen>

#include <cmath>

StatisticsReportKeyNumbers::StatisticsReportKeyNumbers(
    const StatisticsReport *report, QGraphicsItem *parent)
    : QGraphicsRectItem(parent)
{
    setPen(Qt::NoPen);
    setBrush(Qt::NoBrush);

    const QColor pillColor = StatisticsReport::pickColor(0, true, 0);
    const QColor textColor = Utils::Color::textColorFor(pillColor);
    qreal x = 0;
    for (const QString &text : texts(report)) {
        auto *label = new QGraphicsSimpleTextItem(text);
        label->setFont(QApplication::font());
        label->setBrush(QBrush(textColor, Qt::SolidPattern));
        const QRectF r = label->boundingRect();

        // The extra 20 and 8 leave 10 at each end and 4 above and below once the label is centred.
        auto *pill = new QGraphicsRectItem(0, 0, r.width() + 20, r.height() + 8, this);
        pill->setBrush(QBrush(pillColor, Qt::SolidPattern));
        pill->setPen(Qt::NoPen);

        // The label was made without a parent because the pill needed its size first; from here
        // the pill owns it.
        label->setParentItem(pill);
        QRectF centred = r;
        centred.moveCenter(pill->rect().center());
        // Subtracting the label's own origin keeps the text centred even if its rectangle does not
        // start at (0, 0).
        label->setPos(centred.topLeft() - r.topLeft());

        pill->setPos(x, 0);
        x += pill->rect().width() + 10;
    }
    setRect(childrenBoundingRect());
}

StatisticsReportKeyNumbers::~StatisticsReportKeyNumbers() = default;

QStringList StatisticsReportKeyNumbers::texts(const StatisticsReport *report)
{
    QueldaDocument *doc = report->document();
    Screenplay *screenplay = doc != nullptr ? doc->screenplay() : nullptr;
    Structure *structure = doc != nullptr ? doc->structure() : nullptr;

    const int sceneCount = int(report->sceneElements(true).size());

    // Nothing laid out has no time: it reads as zero rather than as nothing.
    auto timeText = [](const QTime &time) {
        return Utils::TMath::timeLengthString(time.isValid() ? time : QTime(0, 0));
    };
    const QString runtime = timeText(StatisticsReport::roundToMinute(report->timeLength()));
    // The average is taken in pixels and then converted: 12000 pixels over 40 scenes gives the
    // time of 300 pixels. The check avoids a division by zero.
    const QString average = sceneCount > 0
        ? timeText(report->pixelToTimeLength(report->pixelLength() / sceneCount))
        : timeText(QTime(0, 0));

    // Pages are rounded up, so a count of 90.2 reads as 91.
    return { QStringLiteral("Est. Runtime: ") + runtime,
        QString::number(sceneCount) + QStringLiteral(" Scenes"),
        QString::number(structure != nullptr ? structure->characterNames().size() : 0)
            + QStringLiteral(" Characters"),
        QString::number(qint64(std::ceil(report->pageCount()))) + QStringLiteral(" Pages"),
        QString::number(screenplay != nullptr ? screenplay->dialogueCount() : 0)
            + QStringLiteral(" Dialogues"),
        QString::number(structure != nullptr ? structure->allLocations().size() : 0)
            + QStringLiteral(" Locations"),
        QStringLiteral("Avg. Scene Time: ") + average };
}
