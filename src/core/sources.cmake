# Native sources and QML files of src/core, relative to src/.
list(APPEND QUELDA_SOURCES
    core/execlatertimer.h core/execlatertimer.cpp
    core/steadyclock.h
    core/heappolicy.h core/heappolicy.cpp
    core/qobjectproperty.h core/qobjectproperty.cpp
    core/garbagecollector.h core/garbagecollector.cpp
    core/abstractqobjectlistmodel.h core/abstractqobjectlistmodel.cpp
    core/qobjectlistmodel.h
    core/objectlistmodel.h core/objectlistmodel.cpp
    core/sortfilterobjectlistmodel.h core/sortfilterobjectlistmodel.cpp
    core/undohub.h core/undohub.cpp
    core/undostack.h core/undostack.cpp
    core/currentuser.h core/currentuser.cpp
    core/programchangescope.h core/programchangescope.cpp
    core/objectpropertyinfo.h core/objectpropertyinfo.cpp
    core/objectpropertyundocommand.h core/objectpropertyundocommand.cpp
    core/objectpropertyundoguard.h core/objectpropertyundoguard.cpp
    core/characternames.h core/characternames.cpp
    core/formatranges.h core/formatranges.cpp
    core/color.h core/color.cpp
    core/colorscheme.h core/colorscheme.cpp
    core/painterpathtext.h core/painterpathtext.cpp
    core/textsearch.h core/textsearch.cpp
    core/curvedarrowpath.h core/curvedarrowpath.cpp
    core/qobjectfactory.h core/qobjectfactory.cpp
    core/qobjectserializer.h core/qobjectserializer_p.h core/qobjectserializer.cpp
    core/qobjectserializerhelpers.cpp
    core/scenecolors.h core/scenecolors.cpp
    core/smath.h core/smath.cpp
    core/fuzzycompare.h
    core/enumerationmodel.h core/enumerationmodel.cpp
    core/booleanresult.h core/booleanresult.cpp
    core/genericarraymodel.h core/genericarraymodel.cpp
    core/genericarraysortfilterproxymodel.h core/genericarraysortfilterproxymodel.cpp
    core/simplecrypt.h core/simplecrypt.cpp
    core/utilsclipboard.h core/utilsclipboard.cpp
    core/utilsfile.h core/utilsfile.cpp
    core/utilsfileinfo.h
    core/xmlcharacters.h
    core/defaultdpi.h core/defaultdpi.cpp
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
    core/errorreport.h core/errorreport.cpp
    core/progressreport.h core/progressreport.cpp
    core/utilsobject.h core/utilsobject.cpp
    core/utilsobjectconfig.h core/utilsobjectconfig.cpp
    core/utilsobjectregistry.h core/utilsobjectregistry.cpp
    core/utilsobjectregister.h core/utilsobjectregister.cpp
    core/aggregation.h core/aggregation.cpp
    core/notification.h core/notification.cpp
    core/notificationmanager.h core/notificationmanager.cpp
    core/modelaggregator.h core/modelaggregator.cpp
    core/urlattributes.h core/urlattributes.cpp
    core/eventfilter.h core/eventfilter.cpp
    core/contextmenuevent.h core/contextmenuevent.cpp
    core/delayedproperty.h core/delayedproperty.cpp
    core/batchchange.h core/batchchange.cpp
    core/completionmodel.h core/completionmodel.cpp
    core/announcement.h core/announcement.cpp
    core/featurehost.h core/featurehost.cpp
    core/featureprovider.h core/featureprovider.cpp
    core/basicfileinfo.h core/basicfileinfo.cpp
    core/tabsequencemanager.h core/tabsequencemanager.cpp
    core/tabsequenceitem.h core/tabsequenceitem.cpp
    core/abstracttextlimiter.h core/abstracttextlimiter.cpp
    core/textlimiter.h core/textlimiter.cpp
    core/textdocument.h core/textdocument.cpp
    core/abstractobjecttracker.h core/abstractobjecttracker.cpp
    core/trackmodelrow.h core/trackmodelrow.cpp
    core/trackerpack.h core/trackerpack.cpp
    core/focustracker.h core/focustracker.cpp
    core/focustrackerindicator.h core/focustrackerindicator.cpp
    core/filemanager.h core/filemanager.cpp
    core/standardpaths.h core/standardpaths.cpp
    core/flickscrollspeedcontrol.h core/flickscrollspeedcontrol.cpp
    core/itempositionmapper.h core/itempositionmapper.cpp
    core/placeholdervisibility.h core/placeholdervisibility.cpp
    core/pendingedit.h core/pendingedit.cpp
    core/propertyalias.h core/propertyalias.cpp
    core/resetonchange.h core/resetonchange.cpp
    core/applicationservices.h core/applicationservices.cpp
    core/networkreplyguard.h core/networkreplyguard.cpp
    core/networkaccessmanager.h core/networkaccessmanager.cpp
    core/zipfunctions.h core/zipfunctions.cpp
    core/partialsavefiles.h core/partialsavefiles.cpp
    core/backgroundjobqueue.h core/backgroundjobqueue.cpp
    core/documentfilesystem.h core/documentfilesystem.cpp
    core/jsonparts.h core/jsonparts.cpp
    core/filesystemlook.h core/filesystemlook.cpp
    core/folderlisting.h core/folderlisting.cpp
    core/filewatch.h core/filewatch.cpp
    core/heldlock.h core/heldlock.cpp
    core/filelocker.h core/filelocker.cpp
    core/programmodule.h core/programmodule.cpp
)
