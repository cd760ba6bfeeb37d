pragma Singleton

import QtQuick
import QtQuick.Controls
import Quelda.App

// Shows a PDF file: reports, exports and previews open their result here.
DialogLauncher {
    id: root

    // pagesPerRow is 1 or 2; allowSave offers saving a copy to dlFilePath.
    function launch(title: string, filePath: string, dlFilePath: string, pagesPerRow: int, allowSave: bool): var {
        return root.doLaunch({
            "title": title,
            "source": Url.fromPath(filePath),
            "saveFilePath": dlFilePath,
            "allowFileSave": allowSave,
            "pagesPerRow": pagesPerRow
        })
    }

    name: "PdfDialog"
    dialogSource: Qt.resolvedUrl("pdfdialog/PdfDialogImpl.qml")
    singleInstanceOnly: true
}
