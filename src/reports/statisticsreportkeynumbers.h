#pragma once

#include <QGraphicsRectItem>
#include <QStringList>

class StatisticsReport;

// One row of seven pills with the screenplay's key numbers: running time,
// scenes, characters, pages, dialogues, locations and average scene time.
// Built by the constructor while the report's paginated document is filled.
class StatisticsReportKeyNumbers : public QGraphicsRectItem
{
public:
    StatisticsReportKeyNumbers(const StatisticsReport *report, QGraphicsItem *parent = nullptr);
    ~StatisticsReportKeyNumbers() override;

    // The seven texts, in the order of the pills.
    static QStringList texts(const StatisticsReport *report);
};
