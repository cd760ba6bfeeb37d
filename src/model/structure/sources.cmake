# Native sources and QML files of src/model/structure, relative to src/.
list(APPEND QUELDA_SOURCES
    model/structure/structure.h model/structure/structure_p.h model/structure/structure.cpp
    model/structure/structurecharacters.cpp model/structure/structurederivedlists.cpp
    model/structure/structurebreaks.cpp model/structure/structuregroups.cpp
    model/structure/structureplacement.cpp model/structure/structurestorybeats.cpp
    model/structure/structureelement.h model/structure/structureelement.cpp
    model/structure/structureelementstack.h model/structure/structureelementstack.cpp
    model/structure/structureelementstacks.h model/structure/structureelementstacks.cpp
    model/structure/character.h model/structure/character.cpp
    model/structure/relationship.h model/structure/relationship.cpp
    model/structure/graphlayout.h model/structure/graphlayout.cpp
    model/structure/characternamesmodel.h model/structure/characternamesmodel.cpp
    model/structure/characterrelationshipgraphnode.h
    model/structure/characterrelationshipgraphnode.cpp
    model/structure/characterrelationshipgraphedge.h
    model/structure/characterrelationshipgraphedge.cpp
    model/structure/characterrelationshipgraph.h model/structure/characterrelationshipgraph.cpp
    model/structure/structurecanvasviewportfiltermodel.h
    model/structure/structurecanvasviewportfiltermodel.cpp
    model/structure/annotation.h model/structure/annotation.cpp
    model/structure/annotationmetadata.h model/structure/annotationmetadata.cpp
    model/structure/annotationimageprovider.h model/structure/annotationimageprovider.cpp
    model/structure/structureannotations.cpp
    model/structure/structurepersistence.cpp
    model/structure/structureclipboard.cpp
)
