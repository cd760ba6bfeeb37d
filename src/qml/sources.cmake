# QML files of the module Quelda.App, relative to src/.
list(APPEND QUELDA_QML_FILES
    qml/main.qml
    qml/floatingdockpanels/FloatingDock.qml
    qml/floatingdockpanels/FloatingDockLayer.qml
    qml/floatingdockpanels/FloatingMarkupToolsDock.qml
    qml/init/AppInitStateMachine.qml
    qml/native/ActionManagerNativeMenu.qml
    qml/native/NativeActionMenuItem.qml
    qml/native/NativeMenuBar.qml
    qml/notifications/AutoUpdateNotifications.qml
    qml/notifications/HelpTipNotification.qml
    qml/notifications/NotificationsLayer.qml
    qml/notifications/NotificationsView.qml
    qml/globals/ActionHub.qml
    qml/globals/Runtime.qml
    qml/globals/runtime/AnnouncementIds_RT.qml
    qml/globals/runtime/ApplicationSettings_RT.qml
    qml/globals/runtime/ColorPair_RT.qml
    qml/globals/runtime/ColorTheme_RT.qml
    qml/globals/runtime/Colors_RT.qml
    qml/globals/runtime/HelpNotificationSettings_RT.qml
    qml/globals/runtime/Language_RT.qml
    qml/globals/runtime/MarkupToolsSettings_RT.qml
    qml/globals/runtime/NotebookSettings_RT.qml
    qml/globals/runtime/PdfExportSettings_RT.qml
    qml/globals/runtime/QueldadSettings_RT.qml
    qml/globals/runtime/RecentFiles_RT.qml
    qml/globals/runtime/RichTextEditorSettings_RT.qml
    qml/globals/runtime/SceneListPanelSettings_RT.qml
    qml/globals/runtime/ScreenplayEditorSettings_RT.qml
    qml/globals/runtime/ScreenplayPaginator_RT.qml
    qml/globals/runtime/ScreenplayTracksSettings_RT.qml
    qml/globals/runtime/ScrollAreaSettings_RT.qml
    qml/globals/runtime/StructureCanvasSettings_RT.qml
    qml/globals/runtime/TimelineViewSettings_RT.qml
    qml/globals/runtime/TitlePageSettings_RT.qml
    qml/globals/runtime/WorkspaceSettings_RT.qml
)

# Singletons of the module.
set_source_files_properties(
    qml/floatingdockpanels/FloatingDockLayer.qml
    qml/floatingdockpanels/FloatingMarkupToolsDock.qml
    qml/globals/ActionHub.qml
    qml/globals/Runtime.qml
    qml/notifications/AutoUpdateNotifications.qml
    qml/notifications/NotificationsLayer.qml
    qml/notifications/NotificationsView.qml
    PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
