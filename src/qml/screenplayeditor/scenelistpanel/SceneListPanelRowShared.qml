import QtQuick
import Quelda.App

// What every row of a scene list reads alike, held once by the list: bound in each row, these
// would cost every row a dozen bindings.
QtObject {
    property bool readOnly: false
    property bool viewHasFocus: false
    property real leftPadding: 0
    property real rightPadding: 0
    property real leftPaddingRatio: 0
    property real sceneIconSize: 0
    property real sceneIconPadding: 0
    property string dragDropMimeType: ""
    property ScreenplayAdapter screenplayAdapter: null
    // Worked out once by the list rather than by every row.
    property bool multiSelection: false
    // The texts of the rows: headings on one line, or summaries of a few.
    property bool headingMode: true
    property int labelWrapMode: Text.NoWrap
    property int labelLineCount: 1
    property int labelElide: Text.ElideMiddle
    // The fonts of the labels and of the lengths: one binding in each row instead of one for
    // each of their parts.
    property font labelFont
    property font currentLabelFont
    property font breakLabelFont
    property font lengthFont
    property font breakLengthFont
    property ScreenplayPaginatorLengths lengths: null
}
