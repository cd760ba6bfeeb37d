# Native sources and QML files of src/core, relative to src/.
list(APPEND QUELDA_SOURCES
    core/characternames.h core/characternames.cpp
    core/color.h core/color.cpp
    core/colorscheme.h core/colorscheme.cpp
    core/painterpathtext.h core/painterpathtext.cpp
    core/qobjectfactory.h core/qobjectfactory.cpp
    core/qobjectserializer.h core/qobjectserializer_p.h core/qobjectserializer.cpp
    core/qobjectserializerhelpers.cpp
    core/scenecolors.h core/scenecolors.cpp
    core/smath.h core/smath.cpp
)
