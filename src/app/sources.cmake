# Native sources of src/app, relative to src/.
list(APPEND QUELDA_SOURCES
    app/application.h app/application.cpp
    app/apprestapicalls.h app/apprestapicalls.cpp
    app/currentuser.h app/currentuser.cpp
    app/localstore.h app/localstore.cpp
    app/networkaccessmanager.h app/networkaccessmanager.cpp
    app/restapi.h app/restapi.cpp
    app/restapicall.h app/restapicall.cpp
    app/session.h app/session.cpp
    app/usercheckrestapicall.h app/usercheckrestapicall.cpp
    app/vellarynrestapicalls.h app/vellarynrestapicalls.cpp
)
