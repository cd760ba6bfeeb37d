pragma Singleton

import QtQuick
import Quelda.App

// Website links: a card with the page's picture, title and description, fetched once per
// address; the picture is kept in the document, so a fetched card needs no network again.
AbstractAnnotationFactory {
    id: root

    function create(parent: var, x: real, y: real): Annotation {
        return root.add(parent, Qt.rect(x - 150, y - 20, 300, 350), null, annotation => annotation.resizable = false)
    }

    // An http or https picture address as given, else nothing: pictures are never fetched
    // over another scheme, nor moved from https to plain http.
    function pictureAddress(address: string): string {
        return /^https?:\/\//i.test(address) ? address : ""
    }

    type: "url"
    delegate: AbstractAnnotationDelegate {
        id: card

        readonly property bool annotationHasLocalImage: card.attribute("imageName", "") !== ""
        readonly property string address: card.attribute("url", "")

        // Writes the attributes back in one assignment, after change has edited a copy.
        function updateAttributes(change: var): void {
            // Reading the attributes gives a copy; assigning it back is one change.
            const attrs = card.annotation.attributes // qmllint disable type
            change(attrs)
            card.annotation.attributes = attrs
        }

        // The fetched details of the address; the old picture stays in the document until
        // the save drops files no annotation names, so undo can bring it back.
        function takeFetchedAttributes(): void {
            if (linkAttributes.status !== UrlAttributes.Ready || !linkAttributes.isUrlValid)
                return
            if (card.attribute("url2", "") === card.address)
                return
            const fetched = linkAttributes.attributes // qmllint disable type
            card.updateAttributes(attrs => {
                attrs.title = fetched.title ?? ""
                attrs.description = fetched.description ?? ""
                attrs.imageUrl = fetched.image ?? ""
                attrs.imageName = ""
                attrs.url2 = card.address
            })
        }

        // A new address discards the picture of the old one.
        function dropLocalImage(): void {
            if (linkAttributes.isUrlValid && card.annotationHasLocalImage)
                card.updateAttributes(attrs => attrs.imageName = "")
        }

        color: Runtime.colors.primary.c50.background
        border.width: 1
        border.color: Runtime.colors.primary.borderColor
        opacity: 1

        UrlAttributes {
            id: linkAttributes

            url: card.address !== card.attribute("url2", "") ? card.address : ""
            // The address follows the attributes: they are written back a turn later, not
            // while the card is still taking up their last change (a binding loop), and only
            // while the card stands: a removed annotation takes its card with it.
            onUrlChanged: {
                if (!linkAttributes.isUrlValid)
                    return
                Runtime.execLater(card, 0, card.dropLocalImage)
                // Without a service the answer is there at once and the status may not change.
                Runtime.execLater(card, 0, card.takeFetchedAttributes)
            }
            onStatusChanged: Runtime.execLater(card, 0, card.takeFetchedAttributes)
        }

        Column {
            anchors.fill: parent
            anchors.margins: 8
            clip: true
            spacing: 8
            visible: card.address !== ""

            Rectangle {
                width: parent.width
                height: width * 9 / 16
                color: card.annotationHasLocalImage ? "transparent" : Runtime.colors.primary.c500.background

                Image {
                    id: picture

                    objectName: "linkPicture"
                    anchors.fill: parent
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                    source: card.annotationHasLocalImage ? card.annotation.imageUrl(card.attribute("imageName", ""))
                                                         : root.pictureAddress(card.attribute("imageUrl", "")) // qmllint disable unqualified
                    onStatusChanged: {
                        if (picture.status !== Image.Ready || card.annotationHasLocalImage || Quelda.document.readOnly)
                            return
                        picture.grabToImage(result => {
                            if (card.annotationHasLocalImage)
                                return
                            const name = card.annotation.addImage(result.image)
                            if (name !== "")
                                card.updateAttributes(attrs => attrs.imageName = name)
                        })
                    }
                }
            }

            QelLabel {
                objectName: "linkTitle"
                width: parent.width
                text: card.attribute("title", "")
                font.bold: true
                font.pointSize: Runtime.idealFontMetrics.font.pointSize + 2
                maximumLineCount: 2
                wrapMode: Text.WordWrap
                elide: Text.ElideRight
            }

            QelLabel {
                objectName: "linkDescription"
                width: parent.width
                text: card.attribute("description", "")
                font.pointSize: Runtime.idealFontMetrics.font.pointSize
                maximumLineCount: 3
                wrapMode: Text.WordWrap
                elide: Text.ElideRight
            }

            QelLabel {
                id: addressLabel

                objectName: "linkAddress"
                width: parent.width
                text: card.address
                font.pointSize: Runtime.idealFontMetrics.font.pointSize - 2
                font.underline: addressArea.containsMouse
                elide: Text.ElideRight
                // The scheme's link colour, and a red that reads on the card in both schemes.
                color: linkAttributes.status === UrlAttributes.Error ? Runtime.colors.tx("darkred") : Runtime.colors.defaultLinkColor

                MouseArea {
                    id: addressArea

                    objectName: "linkAddressArea"
                    anchors.fill: parent
                    hoverEnabled: true
                    enabled: linkAttributes.status !== UrlAttributes.Error
                    cursorShape: Qt.PointingHandCursor
                    onClicked: Quelda.openWebAddress(card.address)
                }
            }
        }

        BusyIcon {
            anchors.centerIn: parent
            running: linkAttributes.status === UrlAttributes.Loading
        }

        QelLabel {
            anchors.fill: parent
            anchors.margins: 10
            visible: card.address === ""
            font.pointSize: Runtime.idealFontMetrics.font.pointSize
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.WordWrap
            text: Platform.isMacOSDesktop ? "Set a URL to get a clickable link here." : "Set a URL to preview it here."
        }
    }
}
