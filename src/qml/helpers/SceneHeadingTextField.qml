import QtQuick
import QtQuick.Controls
import Quelda.App

// The one-line editor of a scene heading (INT. SOMEPLACE - DAY): the edit form while focused,
// the display form otherwise, completions for the part under the cursor, the heading's own
// typing language while focused, and a write-back when editing completes, or earlier when the
// document's changes are read (PendingEdit).
QelTextField {
    id: root

    required property bool sceneOmitted
    required property SceneHeading sceneHeading
    // Typing or pasting past this many characters is cut back with a visible reason; a longer
    // heading that came from elsewhere is shown and kept whole.
    readonly property int headingLengthLimit: 140
    property SceneElementFormat sceneHeadingFormat: Quelda.document.displayFormat.elementFormat(SceneElement.Heading)

    // The text the heading gives the field: what shows whenever the field is not being edited.
    readonly property string headingText: {
        if (!root.sceneHeading)
            return ""
        if (root.sceneOmitted)
            return "[OMITTED] " + (root.hovered ? root.sceneHeading.displayText : "")
        if (!root.sceneHeading.enabled)
            return ""
        return _private.editing ? root.sceneHeading.editText : root.sceneHeading.displayText
    }

    label: ""
    color: Runtime.colors.tx(root.sceneOmitted ? "gray" : (root.sceneHeadingFormat ? root.sceneHeadingFormat.textColor : "black"))
    readOnly: Quelda.document.readOnly || !root.sceneHeading || !root.sceneHeading.enabled || root.sceneOmitted
    wrapMode: TextInput.WrapAtWordBoundaryOrAnywhere
    hoverEnabled: root.sceneOmitted
    placeholderText: root.sceneHeading && root.sceneHeading.enabled ? "INT. SOMEPLACE - DAY" : "NO SCENE HEADING"
    undoRedoEnabled: false
    enableTransliteration: true
    completionStrings: _private.completionStrings
    completionPrefix: _private.completionPrefix
    includeSuggestion: (suggestion) => _private.includeSuggestion(suggestion)
    background: Item { }

    font.family: root.sceneHeadingFormat ? root.sceneHeadingFormat.font2.family : Runtime.idealFontMetrics.font.family
    font.bold: root.sceneHeadingFormat ? root.sceneHeadingFormat.font2.bold : false
    font.italic: root.sceneHeadingFormat ? root.sceneHeadingFormat.font2.italic : false
    font.underline: root.sceneHeadingFormat ? root.sceneHeadingFormat.font2.underline : false
    font.pointSize: root.sceneHeadingFormat ? root.sceneHeadingFormat.font2.pointSize : Runtime.idealFontMetrics.font.pointSize
    font.letterSpacing: root.sceneHeadingFormat ? root.sceneHeadingFormat.font2.letterSpacing : 0
    font.capitalization: _private.fontCapitalization

    onHeadingTextChanged: _private.showHeadingText()
    onTextChanged: {
        _private.textBeforeChange = _private.currentText
        _private.currentText = root.text
    }
    onTextEdited: {
        _private.keepWithinLengthLimit()
        root.PendingEdit.edited()
    }
    onEditingComplete: _private.commit(root.text)
    // The text stays as typed, the cursor where it is: the heading's own form shows once the
    // field is left.
    PendingEdit.onWriteBackRequested: _private.commit(root.text)
    onActiveFocusChanged: {
        if (root.activeFocus) {
            _private.previouslyActiveLanguageCode = Runtime.language.activeCode
            if (root.sceneHeadingFormat)
                root.sceneHeadingFormat.activateDefaultLanguage()
            _private.editing = true
            if (!root.readOnly)
                root.selectAll()
        } else {
            _private.commit(root.text)
            _private.editing = false
            Runtime.language.setActiveCode(_private.previouslyActiveLanguageCode)
        }
    }

    Component.onCompleted: _private.showHeadingText()
    onContextMenuChanged: {
        if (!root.contextMenu)
            return
        root.contextMenu.addItem(_separatorComponent.createObject(root))
        root.contextMenu.addItem(_transliterateItemComponent.createObject(root))
    }

    QtObject {
        id: _private

        // True from taking the focus until the text has been committed on losing it.
        property bool editing: false
        // True while the field writes to the heading: its own change shows nothing new.
        property bool writing: false
        // The heading's edit text as the field last took or wrote it; a commit whose heading
        // no longer holds it (an undo, a rename) would overwrite that change, so it takes the
        // heading's new text instead.
        property string takenText: ""
        property int previouslyActiveLanguageCode: QtLocale.English // qmllint disable unqualified
        property string currentText: ""
        property string textBeforeChange: ""

        readonly property bool latinScript: Runtime.language.active.charScript() === QtChar.Script_Latin // qmllint disable unqualified
        readonly property int fontCapitalization: !root.activeFocus || _private.latinScript ? Font.AllUppercase : Font.MixedCase

        readonly property int dotPosition: root.text.indexOf(".")
        readonly property int dashPosition: root.text.lastIndexOf("-")
        readonly property bool editingLocationTypePart: root.activeFocus
                                                        && (_private.dotPosition < 0 || root.cursorPosition < _private.dotPosition)
        readonly property bool editingLocationPart: root.activeFocus && _private.dotPosition >= 1
                                                    && root.cursorPosition >= _private.dotPosition
                                                    && (_private.dashPosition < 0 || root.cursorPosition < _private.dashPosition)
        readonly property bool editingMomentPart: root.activeFocus && _private.dashPosition >= 1
                                                  && root.cursorPosition >= _private.dashPosition

        readonly property var completionStrings: {
            if (_private.editingLocationPart)
                return Quelda.document.structure.allLocations()
            if (_private.editingLocationTypePart)
                return Quelda.document.structure.standardLocationTypes()
            if (_private.editingMomentPart)
                return Quelda.document.structure.standardMoments()
            return []
        }
        readonly property string completionPrefix: {
            let prefix = ""
            if (_private.editingLocationPart)
                prefix = _private.locationPart()
            else if (_private.editingLocationTypePart)
                prefix = _private.dotPosition < 0 ? root.text : _private.locationTypePart()
            else if (_private.editingMomentPart)
                prefix = _private.momentPart()
            return _private.fontCapitalization === Font.AllUppercase ? prefix.toUpperCase() : prefix
        }

        function locationTypePart(): string {
            return _private.dotPosition < 0 ? "" : root.text.substring(0, _private.dotPosition).trim()
        }

        function locationPart(): string {
            if (_private.dotPosition < 1)
                return ""
            const end = _private.dashPosition > _private.dotPosition ? _private.dashPosition : root.text.length
            return root.text.substring(_private.dotPosition + 1, end).trim()
        }

        function momentPart(): string {
            return _private.dashPosition < 0 ? "" : root.text.substring(_private.dashPosition + 1).trim()
        }

        function includeSuggestion(suggestion: string): string {
            const typeEdited = _private.editingLocationTypePart
            const locationEdited = _private.editingLocationPart
            const momentEdited = _private.editingMomentPart
            if (!typeEdited && !locationEdited && !momentEdited)
                return suggestion

            const one = typeEdited ? suggestion : _private.locationTypePart()
            const two = locationEdited ? suggestion : _private.locationPart()
            const three = momentEdited ? suggestion : _private.momentPart()
            let result = one + ". "
            if (two !== "" || three !== "")
                result += two + " - " + three

            let position = result.length
            if (typeEdited)
                position = one.length + 2
            else if (locationEdited)
                position = one.length + 2 + two.length + 3
            else
                position = one.length + two.length + three.length + 5
            Qt.callLater(() => root.cursorPosition = Math.min(position, root.length)) // qmllint disable type
            return result
        }

        // What the writer's edit added past the limit ends at the cursor; it goes, never any
        // text the heading held before.
        function keepWithinLengthLimit(): void {
            const allowed = Math.max(root.headingLengthLimit, _private.textBeforeChange.length)
            const excess = root.length - allowed
            if (excess <= 0)
                return
            const end = root.cursorPosition
            root.remove(Math.max(0, end - excess), end)
            _lengthNotice.open()
        }

        function showHeadingText(): void {
            if (_private.writing)
                return
            root.PendingEdit.pending = false
            _private.takenText = root.sceneHeading ? root.sceneHeading.editText : ""
            if (root.text !== root.headingText)
                root.text = root.headingText
        }

        function commit(text: string): void {
            root.PendingEdit.pending = false
            if (root.readOnly || !_private.editing || !root.sceneHeading)
                return
            if (root.sceneHeading.editText !== _private.takenText) {
                _private.showHeadingText()
                return
            }
            _private.writing = true
            root.sceneHeading.parseFrom(text)
            _private.writing = false
            _private.takenText = root.sceneHeading.editText
        }

        function transliterateSelection(): void {
            root.forceActiveFocus()
            const option = Runtime.language.active.preferredTransliterationOption()
            if (!option || !option.valid || !option.inApp)
                return
            const start = root.selectionStart
            const selected = root.selectedText
            const result = option.transliterateParagraph(selected)
            if (result === "" || result === selected)
                return
            root.remove(root.selectionStart, root.selectionEnd)
            root.insert(start, result)
        }
    }

    ActionHandler {
        id: _transliterateHandler

        property string text: "Transliterate to " + Runtime.language.active.name

        action: ActionHub.editOptions.count >= 0 ? ActionHub.editOptions.find("translateToActiveLanguage") : null
        enabled: !root.readOnly && root.activeFocus && root.selectedText !== ""
                 && Runtime.language.textSelectionTransliterationEnabled
        onTriggered: {
            if (_transliterateHandler.enabled)
                _private.transliterateSelection()
        }
    }

    ToolTipPopup {
        id: _lengthNotice

        objectName: "headingLengthNotice"
        parseShortcutInText: false
        delay: 0
        timeout: 4000
        text: "A scene heading holds at most " + root.headingLengthLimit + " characters."
    }

    Component {
        id: _separatorComponent

        MenuSeparator { }
    }

    Component {
        id: _transliterateItemComponent

        // The item reads the field's own ids; the 6.4 linter follows no ids into a component.
        // qmllint disable unqualified
        QelMenuItem {
            readonly property var hubAction: ActionHub.editOptions.count >= 0 ? ActionHub.editOptions.find("translateToActiveLanguage") : null

            focusPolicy: Qt.NoFocus
            text: "Transliterate to " + Runtime.language.active.name + "\t"
                  + (hubAction && hubAction.shortcut !== undefined ? Gui.nativeShortcut(Gui.portableShortcut(hubAction.shortcut)) : "")
            enabled: !root.readOnly && root.selectedText !== ""
                     && Runtime.language.activeCode === QtLocale.English
                     && Runtime.language.textSelectionTransliterationEnabled
            onClicked: {
                root.forceActiveFocus()
                if (hubAction)
                    hubAction.trigger()
            }
        }
        // qmllint enable unqualified
    }
}
