// The statistics page's charts come from a module loaded with the first chart: a process
// that makes none, such as the program at start or an export, never maps Qt's charts.
// This test links the library alone, as the program does.

#include "../interchange/interchangetesting.h"
#include "reports/statisticsreport.h"
#include "reports/statisticsreportdialogueactionratio.h"
#include "reports/statisticsreportsceneheadingstats.h"

#include <QFile>
#include <QGraphicsObject>
#include <QtTest>

using namespace InterchangeTesting;

namespace {

bool isMapped(const char *library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

class OpenStatistics : public StatisticsReport
{
public:
    OpenStatistics() { setDocument(QueldaDocument::instance()); }
};

// The charts among item's children, by class name: this test does not link the charts.
int chartCount(const QGraphicsItem *item)
{
    int count = 0;
    for (QGraphicsItem *child : item->childItems()) {
        const QGraphicsObject *object = child->toGraphicsObject();
        count += object != nullptr && object->inherits("QChart") ? 1 : 0;
    }
    return count;
}

} // namespace

class tst_ChartModule : public QObject
{
    Q_OBJECT

private slots:
    void chartsLoadWithTheFirstChart();
};

void tst_ChartModule::chartsLoadWithTheFirstChart()
{
    clearDocument();
    addScene(QStringLiteral("INT. ROOM - DAY"),
        { QStringLiteral("Action:A door opens."), QStringLiteral("Character:ANNA"),
            QStringLiteral("Dialogue:Late again.") });
    addScene(QStringLiteral("EXT. YARD - NIGHT"), { QStringLiteral("Action:Rain.") });
    QVERIFY(!isMapped("libQt6Charts"));

    OpenStatistics report;
    const StatisticsReportDialogueActionRatio ratio(&report);
    QVERIFY(isMapped("libqueldacharts.so"));
    QVERIFY(isMapped("libQt6Charts"));
    QCOMPARE(chartCount(&ratio), 1);
    QVERIFY(ratio.rect().width() >= 200);

    // The pie, the moments and the locations, with their legends beside them.
    const StatisticsReportSceneHeadingStats headings(&report);
    QCOMPARE(chartCount(&headings), 3);
    QCOMPARE(headings.childItems().size(), 5);
}

QTEST_MAIN(tst_ChartModule)
#include "tst_chartmodule.moc"
