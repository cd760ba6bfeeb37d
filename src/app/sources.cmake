# Native sources of src/app, relative to src/.
list(APPEND QUELDA_SOURCES
    app/application.h app/application.cpp
    app/appwindow.h app/appwindow.cpp
    app/currentuser.h app/currentuser.cpp
    app/networkaccessmanager.h app/networkaccessmanager.cpp
    app/restapicall.h app/restapicall.cpp
    app/usercheckrestapicall.h app/usercheckrestapicall.cpp
)
