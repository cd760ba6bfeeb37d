# Native sources and QML files of src/document, relative to src/.
list(APPEND QUELDA_SOURCES
    document/filemodificationtracker.h document/filemodificationtracker.cpp
    document/queldadocument.h document/queldadocument.cpp
    document/queldadocumentsave.cpp document/queldadocumentscenes.cpp
    document/queldadocumentload.cpp document/queldadocument_p.h
    document/queldadocumentlock.cpp
    document/structureelementconnectors.h document/structureelementconnectors.cpp
    document/deferreddelete.h
    document/abstractdeviceio.h document/abstractdeviceio.cpp
    document/abstractimporter.h document/abstractimporter.cpp
    document/abstractexporter.h document/abstractexporter.cpp
    document/abstractreportgenerator.h document/abstractreportgenerator.cpp
    document/deviceiofactory.h document/deviceiofactory.cpp
    document/queldadocumentdispatch.cpp
    document/valueindexlookup.h document/valueindexlookup.cpp
    document/queldadocumentbackups.h document/queldadocumentbackups.cpp
    document/backupcopy.h document/backupcopy.cpp
    document/queldadocumentextras.cpp
    document/queldafileinfo.h document/queldafileinfo.cpp
    document/queldafilelistmodel.h document/queldafilelistmodel.cpp
    document/queldadocumentvault.h document/queldadocumentvault.cpp
    document/vaultcopytext.h document/vaultcopytext.cpp
)
