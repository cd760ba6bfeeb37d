# Native sources and QML files of src/model/notebook, relative to src/.
list(APPEND QUELDA_SOURCES
    model/notebook/note.h model/notebook/note.cpp
    model/notebook/notes.h model/notebook/notes.cpp
    model/notebook/removenoteundocommand.h model/notebook/removenoteundocommand.cpp
    model/notebook/attachment.h model/notebook/attachment.cpp
    model/notebook/attachments.h model/notebook/attachments.cpp
    model/notebook/attachmentsdroparea.h model/notebook/attachmentsdroparea.cpp
    model/notebook/form.h model/notebook/form.cpp
    model/notebook/formquestion.h model/notebook/formquestion.cpp
    model/notebook/forms.h model/notebook/forms.cpp
    model/notebook/bookmarkednotes.h model/notebook/bookmarkednotes.cpp
    model/notebook/notebookmodel.h model/notebook/notebookmodel_p.h model/notebook/notebookmodel.cpp
)
