import QtQuick
import QtQuick.Controls
import Quelda.App

ComboBox {
    font.pointSize: Runtime.idealFontMetrics.font.pointSize
}
