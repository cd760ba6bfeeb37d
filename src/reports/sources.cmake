# Native sources and QML files of src/reports, relative to src/.
list(APPEND QUELDA_SOURCES
    reports/abstractreportgenerator.h reports/abstractreportgenerator.cpp
    reports/abstractscreenplaysubsetreport.h reports/abstractscreenplaysubsetreport.cpp
    reports/characterscreenplayreport.h reports/characterscreenplayreport.cpp
    reports/screenplaysubsetreport.h reports/screenplaysubsetreport.cpp
    reports/statisticsreport.h reports/statisticsreport.cpp
    reports/statisticsreportdialogueactionratio.h reports/statisticsreportdialogueactionratio.cpp
    reports/statisticsreportgraphvlegend.h reports/statisticsreportgraphvlegend.cpp
    reports/statisticsreportkeynumbers.h reports/statisticsreportkeynumbers.cpp
    reports/statisticsreportpage.h reports/statisticsreportpage.cpp
    reports/statisticsreportsceneheadingstats.h reports/statisticsreportsceneheadingstats.cpp
    reports/statisticsreporttimeline.h reports/statisticsreporttimeline.cpp
    reports/statisticsreporttimelinepresence.cpp reports/statisticsreporttimelinetracks.cpp
)
