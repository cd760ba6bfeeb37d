# Native sources and QML files of src/model/notebook, relative to src/.
list(APPEND QUELDA_SOURCES
    model/notebook/note.h model/notebook/note.cpp
    model/notebook/notes.h model/notebook/notes.cpp
    model/notebook/attachment.h model/notebook/attachment.cpp
    model/notebook/attachments.h model/notebook/attachments.cpp
)
