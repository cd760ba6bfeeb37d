import QtQuick
import Qt.labs.settings
import Quelda.App

// The group "TitlePage": title page defaults of new screenplays.
Settings {
    property bool includeTimestamp: false
    property string address: ""
    property string author: ""
    property string contact: ""
    property string email: ""
    property string phone: ""
    property string website: ""

    category: "TitlePage"
    fileName: Platform.settingsPath
}
