# Native sources and QML files of src/items, relative to src/.
list(APPEND QUELDA_SOURCES
    items/themediconprovider.h items/themediconprovider.cpp
)
