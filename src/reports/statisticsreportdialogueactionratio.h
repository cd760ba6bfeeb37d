#pragma once

#include <QGraphicsRectItem>

class StatisticsReport;

// A 200 x 200 pie of action against dialogue with its legend to the right.
// Built by the constructor while the report's paginated document is filled.
class StatisticsReportDialogueActionRatio : public QGraphicsRectItem
{
public:
    StatisticsReportDialogueActionRatio(
        const StatisticsReport *report, QGraphicsItem *parent = nullptr);
    ~StatisticsReportDialogueActionRatio() override;
};
