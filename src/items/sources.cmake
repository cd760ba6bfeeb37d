# Native sources and QML files of src/items, relative to src/.
list(APPEND QUELDA_SOURCES
    items/themediconprovider.h items/themediconprovider.cpp
    items/triangulation.h items/triangulation.cpp
    items/abstractshapeitem.h items/abstractshapeitem.cpp
    items/structureelementconnector.h items/structureelementconnector.cpp
    items/flatcolornode.h
    items/abstractpathelement.h items/abstractpathelement.cpp
    items/pathelements.h items/pathelements.cpp
    items/painterpath.h items/painterpath.cpp
    items/painterpathitem.h items/painterpathitem.cpp
    items/textshapeitem.h items/textshapeitem.cpp
    items/boundingboxevaluator.h items/boundingboxevaluator.cpp
    items/scenesizehintitem.h items/scenesizehintitem.cpp
    items/boundingboxitem.h items/boundingboxitem.cpp
    items/boundingboxpreview.h items/boundingboxpreview.cpp
    items/gridbackgrounditem.h items/gridbackgrounditem.cpp
    items/timelinecursoritem.h items/timelinecursoritem.cpp
    items/segmentedrectangleitem.h items/segmentedrectangleitem.cpp
    items/ruleritem.h items/ruleritem.cpp
    items/textdocumentitem.h items/textdocumentitem.cpp
    items/qimageitem.h items/qimageitem.cpp
    items/imageicon.h items/imageicon.cpp
    items/imageiconprovider.h items/imageiconprovider.cpp
    items/basicfileiconprovider.h items/basicfileiconprovider.cpp
    items/colorimageprovider.h items/colorimageprovider.cpp
    items/simpletabbaritem.h items/simpletabbaritem.cpp
    items/repaintarea.h items/repaintarea.cpp
    items/hovershield.h items/hovershield.cpp
    items/wheelshield.h items/wheelshield.cpp
)
