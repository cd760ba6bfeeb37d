# Native sources and QML files of src/reports, relative to src/.
list(APPEND QUELDA_SOURCES
    reports/abstractreportgenerator.h reports/abstractreportgenerator.cpp
)
