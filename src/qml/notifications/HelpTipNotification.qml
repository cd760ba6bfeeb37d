import QtQuick
import Quelda.App

// One named help tip from the web service, shown until the user dismisses it for good.
QtObject {
    id: root

    readonly property string version: "_v2"
    property string tipName
    property bool enabled: _private.helpTip !== undefined

    function markTipAsShown(): void {
        Runtime.helpNotificationSettings.markTipAsShown(_private.resolvedTipName)
    }

    Notification.active: root.enabled && _private.helpTip !== undefined && !_private.tipShown
    Notification.image: _private.helpTip && _private.helpTip.image ? _private.helpTip.image.url : ""
    Notification.title: _private.helpTip ? _private.helpTip.title : ""
    Notification.text: _private.helpTip ? _private.helpTip.text : ""
    Notification.autoClose: false
    Notification.closeOnButtonClick: false
    Notification.buttons: _private.helpTip && _private.helpTip.buttons ? _private.helpTip.buttons.map(button => button.text) : []
    Notification.onImageClicked: {
        if (_private.helpTip && _private.helpTip.image)
            _private.perform(_private.helpTip.image.action)
    }
    Notification.onButtonClicked: index => {
        if (_private.helpTip && _private.helpTip.buttons && index >= 0 && index < _private.helpTip.buttons.length)
            _private.perform(_private.helpTip.buttons[index].action)
    }

    readonly property QtObject _internals: QtObject {
        id: _private

        readonly property string resolvedTipName: root.tipName === "" ? "" : root.tipName + root.version
        readonly property var helpTip: Runtime.helpTips === undefined || resolvedTipName === "" ? undefined : Runtime.helpTips[resolvedTipName]
        readonly property bool tipShown: Runtime.helpNotificationSettings.isTipShown(resolvedTipName)

        function perform(action: var): void {
            if (action === "$dismiss")
                root.markTipAsShown()
            else if (action)
                Quelda.openWebAddress(action)
        }
    }
}
