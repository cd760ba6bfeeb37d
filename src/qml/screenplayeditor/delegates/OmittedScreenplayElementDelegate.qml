import QtQuick
import QtQuick.Layouts
import Quelda.App

// The row of a scene omitted from the screenplay: one bar with its number and heading and a
// button that includes the scene again. It is not edited here, so it takes no focus.
AbstractScreenplayElementDelegate {
    id: root

    canFocus: false

    // The content is a component; the 6.4 linter follows no ids into it.
    // qmllint disable unqualified
    Rectangle {
        height: _row.height
        color: Runtime.colors.primary.c200.background

        RowLayout {
            id: _row

            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: root.pageLeftMargin
            anchors.rightMargin: root.pageRightMargin

            QelText {
                objectName: "omittedText"
                Layout.fillWidth: true
                font: root.font
                elide: Text.ElideRight
                text: root.scene && root.scene.heading.enabled
                      ? "[OMITTED] " + root.screenplayElement.resolvedSceneNumber + ": " + root.scene.heading.displayText
                      : "[OMITTED]"
            }

            QelButton {
                objectName: "includeButton"
                text: "Include"
                enabled: !root.readOnly
                onClicked: root.screenplayElement.omitted = false
            }
        }
    }
    // qmllint enable unqualified
}
