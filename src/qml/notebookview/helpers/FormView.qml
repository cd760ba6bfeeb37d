import QtQuick
import QtQuick.Controls
import Quelda.App

// Edits one form note: its title, its description and the answers to its form's questions,
// all or only the answered ones. Every edit goes into the note at once, each answer under its
// question's id; in a read-only document nothing can be edited.
Item {
    id: root

    property Note note: null
    readonly property Form form: root.note ? root.note.form : null
    readonly property int nrQuestionDigits: root.form ? root.evalNrQuestionDigits() : 2
    property real maxTextAreaSize: Runtime.idealFontMetrics.averageCharacterWidth * 80
    property real minTextAreaSize: Runtime.idealFontMetrics.averageCharacterWidth * 20

    // The width of the question numbers, in digits.
    function evalNrQuestionDigits(): int {
        const count = root.form.questionCount
        return count < 10 ? 1 : (count < 100 ? 2 : 3)
    }

    clip: true

    // The wheel scrolls the form wherever the pointer is over the view.
    EventFilter.events: [EventFilter.Wheel]
    EventFilter.onFilter: (object, event, result) => {
        root.EventFilter.forwardEventTo(_flickable)
        result.filter = true
        result.acceptEvent = true
    }

    onNoteChanged: _private.takeNote()
    Component.onCompleted: _private.takeNote()

    QtObject {
        id: _private

        property Note takenNote: null
        readonly property bool editable: root.note !== null && !Quelda.document.readOnly
        readonly property string moreInfoUrl: root.form ? "" + root.form.moreInfoUrl : ""
        // Only web and mail addresses become a link: the address comes with the form's data.
        readonly property bool moreInfoIsLink: root.form !== null && Quelda.isOpenableWebAddress(root.form.moreInfoUrl)

        // The marker of a freshly shown note picks where the cursor goes, once.
        function takeNote(): void {
            if (_private.takenNote === root.note)
                return
            _private.takenNote = root.note
            const note = root.note
            if (!note)
                return
            if (note.objectName === "_newNote") {
                _description.forceActiveFocus()
            } else if (note.objectName === "_focusNote") {
                _description.forceActiveFocus()
                _tabSequence.focusNext()
            }
            Object.changeProperty(note, "objectName", "")
        }

        function escaped(text: string): string {
            return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;")
        }

        function ensureVisible(area: rect): void {
            let y = _flickable.contentY
            const height = _flickable.height
            if (area.y < y)
                y = Math.max(area.y, 0)
            else if (area.y + area.height > y + height)
                y = Math.min(area.y + area.height - height, _flickable.contentHeight - height)
            else
                return
            _flickable.contentY = y
        }

        function visibleToUser(item: Item): bool {
            return GMath.doRectanglesIntersect(Qt.rect(item.x, item.y, item.width, item.height),
                                               Qt.rect(0, _flickable.contentY, item.width, _flickable.height))
        }

        function field(index: int): FormField {
            return _fields.itemAt(index) as FormField
        }

        function switchToNextField(index: int): void {
            if (index + 1 < _fields.count)
                _private.field(index + 1).assumeFocus(0)
        }

        function switchToPreviousField(index: int): void {
            if (index > 0)
                _private.field(index - 1).assumeFocus(-1)
        }
    }

    TabSequenceManager {
        id: _tabSequence

        wrapAround: true
    }

    SortFilterObjectListModel {
        id: _questions

        readonly property bool filterForms: !Runtime.notebookSettings.showAllFormQuestions

        sourceModel: root.form ? root.form.questionsModel : null
        filterFunction: (question) => !_questions.filterForms || (root.note !== null && root.note.getFormData(question.id) !== "")
        onFilterFormsChanged: _questions.invalidate()
    }

    Flickable {
        id: _flickable

        readonly property bool scrollBarRequired: _flickable.contentHeight > _flickable.height

        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.max(root.minTextAreaSize, Math.min(root.width - 20, root.maxTextAreaSize))
        height: parent.height
        contentWidth: _column.width
        contentHeight: _column.height
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        FlickScrollSpeedControl.factor: Runtime.workspaceSettings.flickScrollSpeedFactor
        ScrollBar.vertical: QelScrollBar {
            parent: root
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            flickable: _flickable
            orientation: Qt.Vertical
        }

        Column {
            id: _column

            width: _flickable.width - (_flickable.scrollBarRequired ? 20 : 0)
            spacing: 20

            Column {
                id: _header

                width: parent.width
                spacing: 20
                opacity: _private.visibleToUser(_header) ? 1 : 0

                Item {
                    width: 1
                    height: 1
                }

                QelTextField {
                    id: _title

                    objectName: "formTitle"
                    width: parent.width
                    placeholderText: "Title"
                    wrapMode: TextInput.WordWrap
                    font.bold: true
                    font.pointSize: Runtime.idealFontMetrics.font.pointSize + 2
                    text: root.note ? root.note.title : ""
                    readOnly: !_private.editable
                    TabSequenceItem.manager: _tabSequence
                    TabSequenceItem.sequence: 0
                    onTextEdited: {
                        if (_private.editable)
                            root.note.title = _title.text
                    }
                    onActiveFocusChanged: {
                        if (_title.activeFocus)
                            _flickable.contentY = 0
                    }
                }

                QelTextField {
                    id: _description

                    objectName: "formDescription"
                    width: parent.width
                    placeholderText: "Description"
                    wrapMode: TextInput.WordWrap
                    text: root.note ? root.note.summary : ""
                    readOnly: !_private.editable
                    TabSequenceItem.manager: _tabSequence
                    TabSequenceItem.sequence: 1
                    onTextEdited: {
                        if (_private.editable)
                            root.note.summary = _description.text
                    }
                    onActiveFocusChanged: {
                        if (_description.activeFocus)
                            _flickable.contentY = 0
                    }
                }

                QelLabel {
                    id: _moreInfo

                    objectName: "moreInfo"
                    width: parent.width
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    visible: _moreInfo.text !== ""
                    textFormat: _private.moreInfoIsLink ? Text.StyledText : Text.PlainText
                    text: {
                        const address = _private.moreInfoUrl
                        if (address === "")
                            return ""
                        if (!_private.moreInfoIsLink)
                            return "To learn more about this form, visit " + address
                        const shown = _private.escaped(address)
                        return "To learn more about this form, visit <a href=\"" + shown + "\">" + shown + "</a>"
                    }
                    onLinkActivated: Quelda.openWebAddress(root.form.moreInfoUrl)
                }
            }

            Row {
                spacing: 10

                QelLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "View"
                }

                QelRadioButton {
                    objectName: "allQuestions"
                    text: "All"
                    checked: Runtime.notebookSettings.showAllFormQuestions
                    onToggled: Runtime.notebookSettings.showAllFormQuestions = true
                }

                QelRadioButton {
                    objectName: "answeredQuestions"
                    text: "Answered"
                    checked: !Runtime.notebookSettings.showAllFormQuestions
                    onToggled: Runtime.notebookSettings.showAllFormQuestions = false
                }
            }

            // The 6.4 linter cannot tell the context of a delegate's bindings.
            // qmllint disable unqualified
            Repeater {
                id: _fields

                model: _questions

                FormField {
                    id: _field

                    required property FormQuestion objectItem
                    required property int index
                    property bool answerLoaded: false

                    width: _column.width
                    spacing: 10
                    opacity: _private.visibleToUser(_field) ? 1 : 0
                    question: _field.objectItem.questionText
                    questionNumber: _field.objectItem.number
                    questionKey: _field.objectItem.id
                    answerLength: _field.objectItem.type
                    indentation: _field.objectItem.indentation * 50
                    placeholderText: _field.objectItem.answerHint === "" ? "Your answer ..." : _field.objectItem.answerHint
                    nrQuestionDigits: root.nrQuestionDigits
                    tabSequenceManager: _tabSequence
                    tabSequenceIndex: 2 + _field.index

                    onAnswerChanged: {
                        if (_field.answerLoaded && _private.editable)
                            root.note.setFormData(_field.questionKey, _field.answer)
                    }
                    onFocusNextRequest: _private.switchToNextField(_field.index)
                    onFocusPreviousRequest: _private.switchToPreviousField(_field.index)
                    onTextFieldHasActiveFocusChanged: {
                        if (_field.textFieldHasActiveFocus)
                            _private.ensureVisible(Qt.rect(_field.x, _field.y, _field.width, _field.minHeight))
                    }
                    onCursorRectangleChanged: {
                        if (!_field.textFieldHasActiveFocus)
                            return
                        const cursor = _field.mapToItem(_column, _field.cursorRectangle)
                        _private.ensureVisible(Qt.rect(cursor.x, cursor.y - 4, cursor.width, cursor.height + 8))
                    }
                    Component.onCompleted: {
                        const stored = root.note ? root.note.getFormData(_field.questionKey) : undefined
                        if (typeof stored === "string")
                            _field.answer = stored
                        _field.answerLoaded = true
                    }
                }
            }

            // qmllint enable unqualified

            Item {
                id: _bottomSpacer

                width: parent.width
                height: 20
                opacity: _private.visibleToUser(_bottomSpacer) ? 1 : 0
            }
        }
    }
}
