// Registers the program's report generators with the document's registry as the
// program starts. Linked into every program as an object of its own: no call
// reaches this file, so from an archive the linker would drop it.

#include "document/deviceiofactory.h"
#include "reports/characterreport.h"
#include "reports/characterscreenplayreport.h"
#include "reports/locationreport.h"
#include "reports/notebookreport.h"
#include "reports/scenecharactermatrixreport.h"
#include "reports/scenemetadatareport.h"
#include "reports/screenplaysubsetreport.h"
#include "reports/statisticsreport.h"
#include "reports/twocolumnreport.h"

namespace {

void registerReportFormats()
{
    // In this order: ScreenplaySubsetReport, LocationReport, CharacterReport,
    // CharacterScreenplayReport, SceneMetadataReport, SceneCharacterMatrixReport,
    // StatisticsReport, NotebookReport, TwoColumnReport.
    DeviceIOFactory::addReportGenerator(&ScreenplaySubsetReport::staticMetaObject);
    DeviceIOFactory::addReportGenerator(&LocationReport::staticMetaObject);
    DeviceIOFactory::addReportGenerator(&CharacterReport::staticMetaObject);
    DeviceIOFactory::addReportGenerator(&CharacterScreenplayReport::staticMetaObject);
    DeviceIOFactory::addReportGenerator(&SceneMetadataReport::staticMetaObject);
    DeviceIOFactory::addReportGenerator(&SceneCharacterMatrixReport::staticMetaObject);
    DeviceIOFactory::addReportGenerator(&StatisticsReport::staticMetaObject);
    DeviceIOFactory::addReportGenerator(&NotebookReport::staticMetaObject);
    DeviceIOFactory::addReportGenerator(&TwoColumnReport::staticMetaObject);
}

} // namespace

Q_CONSTRUCTOR_FUNCTION(registerReportFormats)
