# Native sources and QML files of src/model/screenplay, relative to src/.
list(APPEND QUELDA_SOURCES
    model/modeldocument.h model/modeldocument.cpp
    model/screenplay/modifiable.h
    model/screenplay/coalescingtimer.h model/screenplay/coalescingtimer.cpp
    model/screenplay/characterelementmap.h model/screenplay/characterelementmap.cpp
    model/screenplay/sceneelement.h model/screenplay/sceneelement.cpp
    model/screenplay/sceneelementtextrules.cpp
    model/screenplay/sceneheading.h model/screenplay/sceneheading.cpp
    model/screenplay/scene.h model/screenplay/scene_p.h model/screenplay/scene.cpp
    model/screenplay/scenecharacters.cpp
    model/screenplay/scenesynopsis.cpp
    model/screenplay/scenesplit.cpp
    model/screenplay/scenedualdialogues.cpp
    model/screenplay/scenejson.cpp
    model/screenplay/scenesnapshot.cpp
    model/screenplay/scenedualdialogue.h model/screenplay/scenedualdialogue.cpp
    model/screenplay/scenegroup.h model/screenplay/scenegroup.cpp
    model/screenplay/abstractsceneundocommand.h model/screenplay/abstractsceneundocommand.cpp
    model/screenplay/sceneelementundocommands.h model/screenplay/sceneelementundocommands.cpp
    model/screenplay/sceneheadingundocommand.h model/screenplay/sceneheadingundocommand.cpp
    model/screenplay/sceneundocommand.h model/screenplay/sceneundocommand.cpp
    model/screenplay/scenedualdialogueundocommands.h
    model/screenplay/scenedualdialogueundocommands.cpp
    model/screenplay/screenplayelement.h model/screenplay/screenplayelement.cpp
    model/screenplay/screenplaybreakinfo.h
    model/screenplay/screenplay.h model/screenplay/screenplay_p.h model/screenplay/screenplay.cpp
    model/screenplay/screenplayedits.cpp
    model/screenplay/screenplaysplitmerge.cpp
    model/screenplay/screenplaynumbering.cpp
    model/screenplay/screenplaytitlepage.cpp
    model/screenplay/screenplayclipboard.cpp
    model/screenplay/screenplaytextoperations.cpp
    model/screenplay/screenplaybudget.h model/screenplay/screenplaybudget.cpp
    model/screenplay/objectlistcommand.h
    model/screenplay/screenplayundocommands.h model/screenplay/screenplayundocommands.cpp
    model/screenplay/screenplaytextformat.h model/screenplay/screenplaytextformat.cpp
    model/screenplay/screenplayadapter.h model/screenplay/screenplayadapter.cpp
    model/screenplay/screenplaytrack.h
    model/screenplay/screenplaytracks.h model/screenplay/screenplaytracks.cpp
)
