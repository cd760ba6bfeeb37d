# Native sources and QML files of src/reports, relative to src/.
list(APPEND QUELDA_SOURCES
    reports/reportselectorfields.h
    reports/notereportsection.cpp reports/characterreportsection.cpp
    reports/scenereportsection.cpp reports/screenplayreportsection.cpp
    reports/structurereportsection.cpp
    reports/abstractscreenplaysubsetreport.h reports/abstractscreenplaysubsetreport.cpp
    reports/characterscreenplayreport.h reports/characterscreenplayreport.cpp
    reports/screenplaysubsetreport.h reports/screenplaysubsetreport.cpp
    reports/abstractspreadsheetreport.h reports/abstractspreadsheetreport.cpp
    reports/reportcredit.h reports/reportcredit.cpp
    reports/reportspreadsheet.h reports/reportspreadsheet.cpp
    reports/scenemetadatareport.h reports/scenemetadatareport.cpp
    reports/scenecharactermatrixreport.h reports/scenecharactermatrixreport.cpp
    reports/locationreport.h reports/locationreport.cpp
    reports/characterreport.h reports/characterreport.cpp
    reports/notebookreport.h reports/notebookreport.cpp
    reports/twocolumnreport.h reports/twocolumnreport.cpp
    reports/chartaccess.h reports/chartaccess.cpp
    reports/statisticsreport.h reports/statisticsreport.cpp
    reports/statisticsreportdialogueactionratio.h reports/statisticsreportdialogueactionratio.cpp
    reports/statisticsreportgraphvlegend.h reports/statisticsreportgraphvlegend.cpp
    reports/statisticsreportkeynumbers.h reports/statisticsreportkeynumbers.cpp
    reports/statisticsreportpage.h reports/statisticsreportpage.cpp
    reports/statisticsreportsceneheadingstats.h reports/statisticsreportsceneheadingstats.cpp
    reports/statisticsreporttimeline.h reports/statisticsreporttimeline.cpp
    reports/statisticsreporttimelinepresence.cpp reports/statisticsreporttimelinetracks.cpp
)
