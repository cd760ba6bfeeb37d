# Native sources and QML files of src/items, relative to src/.
list(APPEND QUELDA_SOURCES
    items/themediconprovider.h items/themediconprovider.cpp
    items/triangulation.h items/triangulation.cpp
    items/abstractshapeitem.h items/abstractshapeitem.cpp
    items/ruleritem.h items/ruleritem.cpp
    items/textdocumentitem.h items/textdocumentitem.cpp
    items/qimageitem.h items/qimageitem.cpp
    items/imageicon.h items/imageicon.cpp
    items/imageiconprovider.h items/imageiconprovider.cpp
    items/basicfileiconprovider.h items/basicfileiconprovider.cpp
    items/colorimageprovider.h items/colorimageprovider.cpp
    items/simpletabbaritem.h items/simpletabbaritem.cpp
)
