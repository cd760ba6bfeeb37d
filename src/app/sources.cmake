# Native sources of src/app, relative to src/.
list(APPEND QUELDA_SOURCES
    app/application.h app/application.cpp
)
