import QtQuick
import QtQuick.Layouts
import Quelda.App

// The header of the screenplay editor's list: a title card with the title page's lines and
// the logline when there is anything to show, else one button that opens the title page
// dialog. Addresses from the document open only through Quelda.openWebAddress.
Loader {
    id: root

    required property var pageMargins
    required property bool readOnly
    required property real zoomLevel
    required property ScreenplayAdapter screenplayAdapter

    sourceComponent: _private.showTitleCard ? _titleCard : _editButton

    QtObject {
        id: _private

        readonly property Screenplay screenplay: root.screenplayAdapter ? root.screenplayAdapter.screenplay : null
        readonly property bool showTitleCard: root.screenplayAdapter !== null && root.screenplayAdapter.isSourceScreenplay
                                             && _private.screenplay !== null
                                             && (_private.screenplay.hasTitlePageAttributes
                                                 || Runtime.screenplayEditorSettings.showLoglineEditor
                                                 || _private.screenplay.coverPagePhoto !== "")
        readonly property real inset: (root.pageMargins.left + root.pageMargins.right) / 2
        readonly property font cardFont: Runtime.sceneEditorFontMetrics.font

        onShowTitleCardChanged: Object.resetProperty(root, "height")

        function openEmail(text: string): void {
            if (SMath.isValidEmail(text) && Quelda.openWebAddress("mailto:" + text))
                return
            TitlePageDialog.launch()
        }

        function openWebsite(text: string): void {
            if (SMath.isValidUrl(text) && Quelda.openWebAddress(text))
                return
            TitlePageDialog.launch()
        }
    }

    // The card and its parts are components; the 6.4 linter follows no ids into them.
    // qmllint disable unqualified
    // One line of the card; each opens the title page dialog unless told otherwise.
    component CardLink: Link {
        Layout.fillWidth: true
        enabled: !root.readOnly
        font.family: _private.cardFont.family
        font.pointSize: _private.cardFont.pointSize
        font.underline: containsMouse
        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        horizontalAlignment: Text.AlignHCenter
        onClicked: TitlePageDialog.launch()
    }

    Component {
        id: _editButton

        Item {
            height: _button.height + 40

            QelButton {
                id: _button

                objectName: "editTitlePageButton"
                anchors.centerIn: parent
                text: "Edit Title Page"
                enabled: !root.readOnly
                onClicked: TitlePageDialog.launch()
            }
        }
    }

    Component {
        id: _titleCard

        Item {
            id: _card

            readonly property Screenplay screenplay: _private.screenplay

            objectName: "titleCard"
            height: _column.height

            TextLimiterSyntaxHighlighterDelegate {
                id: _limit

                textLimiter: TextLimiter {
                    maxWordCount: 50
                    maxLetterCount: 240
                    countMode: TextLimiter.CountInText
                }
            }

            ColumnLayout {
                id: _column

                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: _private.inset
                anchors.rightMargin: _private.inset
                spacing: 10 * root.zoomLevel

                Item {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 35 * root.zoomLevel
                }

                Image {
                    id: _photo

                    readonly property real photoWidth: {
                        switch (_card.screenplay.coverPagePhotoSize) {
                        case Screenplay.SmallCoverPhoto:
                            return _column.width / 4
                        case Screenplay.MediumCoverPhoto:
                            return _column.width / 2
                        }
                        return _column.width
                    }

                    objectName: "coverPhoto"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: _photo.photoWidth
                    Layout.preferredHeight: _photo.status === Image.Ready && _photo.sourceSize.width > 0
                                            ? _photo.sourceSize.height * (_photo.photoWidth / _photo.sourceSize.width) : 0
                    visible: _card.screenplay.coverPagePhoto !== ""
                    source: visible ? "file:///" + _card.screenplay.coverPagePhoto : ""
                    asynchronous: true
                    cache: false
                    smooth: true
                    mipmap: true
                    fillMode: Image.PreserveAspectFit

                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: -6
                        color: Qt.rgba(1, 1, 1, 0.1)
                        border.width: 2
                        border.color: _title.hoverColor
                        visible: _photoMouse.containsMouse
                    }

                    MouseArea {
                        id: _photoMouse

                        anchors.fill: parent
                        enabled: !root.readOnly
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: TitlePageDialog.launch()
                    }
                }

                Item {
                    Layout.fillWidth: true
                    Layout.preferredHeight: _card.screenplay.coverPagePhoto !== "" ? 20 * root.zoomLevel : 0
                }

                CardLink {
                    id: _title

                    objectName: "title"
                    font.bold: true
                    font.pointSize: _private.cardFont.pointSize + 2
                    text: _card.screenplay.title === "" ? "<untitled>" : _card.screenplay.title
                }

                CardLink {
                    objectName: "subtitle"
                    visible: text !== ""
                    text: _card.screenplay.subtitle
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0

                    QelLabel {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                        font: _private.cardFont
                        text: "Written By"
                    }

                    CardLink {
                        objectName: "author"
                        text: _card.screenplay.author === "" ? "<unknown author>" : _card.screenplay.author
                    }
                }

                CardLink {
                    objectName: "version"
                    text: _card.screenplay.version
                }

                CardLink {
                    objectName: "basedOn"
                    visible: text !== ""
                    text: _card.screenplay.basedOn
                }

                ColumnLayout {
                    Layout.alignment: Qt.AlignLeft
                    Layout.preferredWidth: _column.width / 2
                    spacing: 5 * root.zoomLevel

                    Item {
                        Layout.preferredHeight: 20 * root.zoomLevel
                    }

                    CardLink {
                        objectName: "contact"
                        visible: text !== ""
                        horizontalAlignment: Text.AlignLeft
                        text: _card.screenplay.contact
                    }

                    CardLink {
                        objectName: "address"
                        visible: text !== ""
                        horizontalAlignment: Text.AlignLeft
                        text: _card.screenplay.address
                    }

                    CardLink {
                        objectName: "phoneNumber"
                        visible: text !== ""
                        horizontalAlignment: Text.AlignLeft
                        text: _card.screenplay.phoneNumber
                    }

                    CardLink {
                        id: _email

                        objectName: "email"
                        visible: text !== ""
                        horizontalAlignment: Text.AlignLeft
                        hoverColor: defaultColor
                        text: _card.screenplay.email
                        onClicked: _private.openEmail(_email.text)
                    }

                    CardLink {
                        id: _website

                        objectName: "website"
                        visible: text !== ""
                        horizontalAlignment: Text.AlignLeft
                        hoverColor: defaultColor
                        wrapMode: Text.NoWrap
                        elide: Text.ElideRight
                        text: _card.screenplay.website
                        onClicked: _private.openWebsite(_website.text)
                    }
                }

                Item {
                    Layout.fillWidth: true
                    Layout.preferredHeight: (Runtime.screenplayEditorSettings.showLoglineEditor ? 20 : 35) * root.zoomLevel
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 13
                    visible: Runtime.screenplayEditorSettings.showLoglineEditor

                    QelLabel {
                        objectName: "loglineLabel"
                        Layout.fillWidth: true
                        font.family: _private.cardFont.family
                        font.pointSize: _private.cardFont.pointSize - 2
                        visible: _logline.text !== ""
                        color: _limit.textLimiter.limitReached ? Runtime.colors.tx("darkred") : Runtime.colors.primary.a700.background
                        text: _logline.activeFocus
                              ? "Logline: (" + (_limit.textLimiter.limitReached ? "WARNING: " : "")
                                + _limit.textLimiter.wordCount + "/" + _limit.textLimiter.maxWordCount + " words, "
                                + _limit.textLimiter.letterCount + "/" + _limit.textLimiter.maxLetterCount + " letters)"
                              : "Logline: "
                    }

                    TextAreaInput {
                        id: _logline

                        objectName: "loglineField"
                        Layout.fillWidth: true
                        font: _private.cardFont
                        readOnly: root.readOnly
                        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                        initialText: _card.screenplay.logline
                        placeholderText: "Type your logline here, max " + _limit.textLimiter.maxWordCount
                                         + " words or " + _limit.textLimiter.maxLetterCount + " letters."

                        onTextEdited: _card.screenplay.logline = _logline.text
                        Component.onCompleted: _logline.SyntaxHighlighter.addDelegate(_limit)

                        // A change made elsewhere (the notebook, an undo) replaces the text,
                        // so the next edit here never writes stale text back over it.
                        Connections {
                            target: _card.screenplay

                            function onLoglineChanged(): void {
                                if (_logline.text !== _card.screenplay.logline)
                                    _logline.text = _card.screenplay.logline
                            }
                        }
                    }

                    Item {
                        Layout.preferredHeight: 35 * root.zoomLevel
                    }
                }
            }
        }
    }
    // qmllint enable unqualified
}
