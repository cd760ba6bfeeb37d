# Native sources and QML files of src/reports, relative to src/.
list(APPEND QUELDA_SOURCES
    reports/abstractreportgenerator.h reports/abstractreportgenerator.cpp
    reports/abstractscreenplaysubsetreport.h reports/abstractscreenplaysubsetreport.cpp
    reports/characterscreenplayreport.h reports/characterscreenplayreport.cpp
    reports/screenplaysubsetreport.h reports/screenplaysubsetreport.cpp
)
