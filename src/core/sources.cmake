# Native sources and QML files of src/core, relative to src/.
list(APPEND QUELDA_SOURCES
    core/qobjectfactory.h core/qobjectfactory.cpp
    core/qobjectserializer.h core/qobjectserializer_p.h core/qobjectserializer.cpp
    core/qobjectserializerhelpers.cpp
)
