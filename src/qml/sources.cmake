# QML files of the module Quelda.App, relative to src/.
list(APPEND QUELDA_QML_FILES
    qml/main.qml
)
