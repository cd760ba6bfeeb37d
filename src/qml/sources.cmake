# QML files of the module Quelda.App, relative to src/.
list(APPEND QUELDA_QML_FILES
    qml/main.qml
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
    qml/controls/Link.qml
    qml/controls/QelButton.qml
    qml/controls/QelCheckBox.qml
    qml/controls/QelComboBox.qml
    qml/controls/QelGroupBox.qml
    qml/controls/QelLabel.qml
    qml/controls/QelMenu.qml
    qml/controls/QelMenuItem.qml
    qml/controls/QelRadioButton.qml
    qml/controls/QelScrollBar.qml
    qml/controls/QelSpinBox.qml
    qml/controls/QelText.qml
    qml/controls/QelToolButton.qml
    qml/dialogs/ShortcutInputDialog.qml
    qml/helpers/BoxShadow.qml
    qml/helpers/BusyIcon.qml
    qml/helpers/BusyMessage.qml
    qml/helpers/FlatToolButton.qml
    qml/helpers/LodLoader.qml
    qml/helpers/MenuLoader.qml
    qml/helpers/ShortcutField.qml
    qml/helpers/SimpleToolButton.qml
    qml/helpers/ToolTipPopup.qml
    qml/overlays/AnimatedTextOverlay.qml
    qml/overlays/BusyOverlay.qml
    qml/overlays/OverlaysLayer.qml
)

# Singletons of the module.
set_source_files_properties(
    qml/globals/ActionHub.qml
    qml/globals/Runtime.qml
    qml/dialogs/ShortcutInputDialog.qml
    qml/overlays/AnimatedTextOverlay.qml
    qml/overlays/BusyOverlay.qml
    qml/overlays/OverlaysLayer.qml
    PROPERTIES QT_QML_SINGLETON_TYPE TRUE)

# Building blocks of the views: chips, tab views, panels, the zoomable canvas viewport and
# colour pickers.
list(APPEND QUELDA_QML_FILES
    qml/helpers/ColorMenu.qml
    qml/helpers/ColorPalette.qml
    qml/helpers/ColorToolButton.qml
    qml/helpers/MarkSceneAsMenu.qml
    qml/helpers/PageView.qml
    qml/helpers/RectangleTabView.qml
    qml/helpers/RubberBand.qml
    qml/helpers/ScrollArea.qml
    qml/helpers/SidePanel.qml
    qml/helpers/TagText.qml
    qml/helpers/TextEditCursorDelegate.qml
    qml/helpers/TextListInput.qml
    qml/helpers/TextTabBar.qml
    qml/helpers/TextViewEdit.qml
    qml/helpers/TrapeziumTabView.qml
    qml/helpers/UiElementHighlight.qml
    qml/helpers/ZoomSlider.qml
)
