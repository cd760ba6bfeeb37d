#pragma once

#include "document/abstractreportgenerator.h"

#include <QtQml/qqmlregistration.h>

// Every location of the screenplay with its scenes grouped by location type
// and time of day, each scene with its numbers and synopsis. Scenes only on
// the structure canvas are left out. GUI thread only.
class LocationReport : public AbstractReportGenerator
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

    Q_CLASSINFO("Title", "Location Report")
    Q_CLASSINFO("Description", "Generate a summary report of all locations in the screenplay.")
    Q_CLASSINFO("Icon", ":/icons/reports/location_report.png")

public:
    Q_INVOKABLE explicit LocationReport(QObject *parent = nullptr);
    ~LocationReport() override;

    bool requiresConfiguration() const override { return true; }

protected:
    bool doGenerate(QTextDocument *document) override;
};
