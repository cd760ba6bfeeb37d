# Native sources and QML files of src/interchange, relative to src/.
list(APPEND QUELDA_SOURCES
    interchange/deferreddelete.h
    interchange/abstractdeviceio.h interchange/abstractdeviceio.cpp
    interchange/abstractexporter.h interchange/abstractexporter.cpp
    interchange/printedparagraph.h interchange/printedparagraph.cpp
    interchange/finaldraftexporter.h interchange/finaldraftexporter.cpp
    interchange/osfexporter.h interchange/osfexporter.cpp
)
