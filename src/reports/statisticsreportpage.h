#pragma once

#include "formatting/pdfexportablegraphicsscene.h"

class StatisticsReport;

// The statistics report's one page: a header, the key numbers, the action and
// dialogue pie beside the scene-heading charts, the timeline and a gray rule.
// Built completely by the constructor while the report's paginated document
// is filled; the report adds the standard items and exports it.
class StatisticsReportPage : public PdfExportableGraphicsScene
{
    Q_OBJECT

public:
    explicit StatisticsReportPage(StatisticsReport *report);
    ~StatisticsReportPage() override;
};
