# Native sources and QML files of src/items, relative to src/.
list(APPEND QUELDA_SOURCES
    items/themediconprovider.h items/themediconprovider.cpp
    items/triangulation.h items/triangulation.cpp
    items/abstractshapeitem.h items/abstractshapeitem.cpp
)
