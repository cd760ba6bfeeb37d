# Native sources and QML files of src/core, relative to src/.
list(APPEND QUELDA_SOURCES
    core/colorscheme.h core/colorscheme.cpp
    core/enumerationmodel.h core/enumerationmodel.cpp
    core/simplecrypt.h core/simplecrypt.cpp
    core/utilsclipboard.h core/utilsclipboard.cpp
    core/utilsfile.h core/utilsfile.cpp
    core/utilsfileinfo.h
    core/utilsgmath.h core/utilsgmath.cpp
    core/utilsgui.h core/utilsgui.cpp
    core/utilsinstance.h
    core/utilskeycombinations.h core/utilskeycombinations.cpp
    core/utilsmousecursor.h core/utilsmousecursor.cpp
    core/utilsplatform.h core/utilsplatform.cpp
    core/utilssystemclipboard.h core/utilssystemclipboard.cpp
    core/utilssystemenvironment.h core/utilssystemenvironment.cpp
    core/utilstmath.h core/utilstmath.cpp
    core/utilsurl.h core/utilsurl.cpp
)
