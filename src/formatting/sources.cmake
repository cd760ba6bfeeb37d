# Native sources and QML files of src/formatting, relative to src/.
list(APPEND QUELDA_SOURCES
    formatting/screenplayformat.h formatting/screenplayformat.cpp
    formatting/sceneelementformat.h formatting/sceneelementformat.cpp
    formatting/screenplaypagelayout.h formatting/screenplaypagelayout.cpp
)
