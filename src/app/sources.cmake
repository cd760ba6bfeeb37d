# Native sources of src/app, relative to src/.
list(APPEND QUELDA_SOURCES
    app/application.h app/application.cpp app/applicationwindows.cpp
    app/apprestapicalls.h app/apprestapicalls.cpp
    app/appwindow.h app/appwindow.cpp
    app/autoupdate.h app/autoupdate.cpp
    app/library.h app/library.cpp
    app/libraryservice.h app/libraryservice.cpp
    app/libraryserviceopenrecordtask.h app/libraryserviceopenrecordtask.cpp
    app/localstore.h app/localstore.cpp
    app/networkstatus.h app/networkstatus.cpp
    app/quelda.h app/quelda.cpp
    app/restapi.h app/restapi.cpp
    app/restapicall.h app/restapicall.cpp
    app/restapicalllist.h app/restapicalllist.cpp
    app/restapicallqueue.h app/restapicallqueue.cpp
    app/screenshot.h app/screenshot.cpp
    app/startuptimes.h app/startuptimes.cpp
    app/session.h app/session.cpp
    app/stylehints.h app/stylehints.cpp
    app/usercheckrestapicall.h app/usercheckrestapicall.cpp
    app/queldadocumentcollaborators.h app/queldadocumentcollaborators.cpp
    app/actionproperties.h app/actionproperties.cpp
    app/actionmanager.h app/actionmanager.cpp
    app/shortcutoverrides.h app/shortcutoverrides.cpp
    app/actionsmodel.h app/actionsmodel.cpp
    app/actionsmodelfilter.h app/actionsmodelfilter.cpp
    app/actionhandlers.h app/actionhandlers.cpp
    app/actionhandler.h app/actionhandler.cpp
    app/userguidesearchindex.h app/userguidesearchindex.cpp
    app/userguidesearchindexfilter.h app/userguidesearchindexfilter.cpp
    app/vellarynrestapicalls.h app/vellarynrestapicalls.cpp
    app/platformlayer.h app/platformlayer.cpp
    app/systemrequirements.h app/systemrequirements.cpp
    app/versionsupportcheck.h app/versionsupportcheck.cpp
    app/startup.h app/startup.cpp
    app/terminationsignals.h app/terminationsignals.cpp
)
