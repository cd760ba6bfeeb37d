import QtQuick
import QtQuick.Controls
import Quelda.App

CheckBox {
    font.pointSize: Runtime.idealFontMetrics.font.pointSize
}
