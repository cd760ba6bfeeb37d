# Native sources and QML files of src/document, relative to src/.
list(APPEND QUELDA_SOURCES
    document/documentfilesystem.h document/documentfilesystem.cpp
    document/queldadocument.h document/queldadocument.cpp
)
