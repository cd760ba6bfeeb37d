import QtQuick
import QtTest
import Quelda.App

TestCase {
    id: testCase

    property var heard: []

    name: "RuntimeDeferred"

    function init() {
        testCase.heard = []
    }

    function test_execLaterArguments_data() {
        return [
            { tag: "no arguments", args: undefined, expected: 0 },
            { tag: "null", args: null, expected: 0 },
            { tag: "zero", args: 0, expected: 1 },
            { tag: "false", args: false, expected: 1 },
            { tag: "empty text", args: "", expected: 1 },
            { tag: "a list", args: [1, 2], expected: 1 }
        ]
    }

    function test_execLaterArguments(data) {
        let calls = []
        Runtime.execLater(testCase, 0, function() { calls.push(Array.from(arguments)) }, data.args)
        tryCompare(calls, "length", 1, 30000)
        compare(calls[0].length, data.expected)
        if (data.expected === 1)
            compare(JSON.stringify(calls[0][0]), JSON.stringify(data.args))
    }

    function test_execLaterDefaults() {
        let called = false
        const timer = Runtime.execLater(null, undefined, () => { called = true })
        compare(timer.interval, 100)
        compare(timer.repeat, false)
        tryVerify(() => called, 30000)
    }

    function test_execLaterTimerBelongsToItsContext() {
        // Owned by its context, the timer dies with it, and the callback with the timer.
        const context = contextComponent.createObject(testCase)
        const timer = Runtime.execLater(context, 60000, () => { })
        compare(Object.parentOf(timer), context)
        const ownedByRuntime = Runtime.execLater(null, 60000, () => { })
        compare(Object.parentOf(ownedByRuntime), Runtime)
        ownedByRuntime.destroy()
        context.destroy()
    }

    // A view lets a delegate go at once and deletes it later; a call it asked for no longer
    // runs in between.
    function test_execLaterEndsWhenTheOwnerIsLetGo() {
        delegates.model = 1
        const item = delegates.itemAt(0)
        verify(item)
        let calls = 0
        let laterCalls = 0
        Runtime.execLater(item, 0, () => calls++)
        delegates.model = 0
        // A call asked for after it, of an owner that stands, runs after it would have.
        Runtime.execLater(testCase, 0, () => laterCalls++)
        tryVerify(() => laterCalls === 1, 30000)
        compare(calls, 0)
    }

    function test_shoutoutTiming_data() {
        return [
            { tag: "no delay", delay: undefined, atOnce: true },
            { tag: "delay 0", delay: 0, atOnce: true },
            { tag: "delay as text", delay: "300", atOnce: true },
            { tag: "delay 300", delay: 300, atOnce: false }
        ]
    }

    function test_shoutoutTiming(data) {
        Runtime.shoutout("test-shoutout", data.tag, data.delay)
        compare(testCase.heard.length, data.atOnce ? 1 : 0)
        tryCompare(testCase.heard, "length", 1, 30000)
        compare(testCase.heard[0], "test-shoutout:" + data.tag)
    }

    function test_helpTipsNeedTheService() {
        // Without a web service address nothing is fetched and tips are never shown.
        Runtime.init(testCase)
        compare(Runtime.helpTips, undefined)
        Runtime.showHelpTip("welcome")
        compare(testCase.heard.length, 0)
    }

    Announcement.onIncoming: (type, data) => testCase.heard.push(type + ":" + data)

    Repeater {
        id: delegates

        model: 0

        Item { }
    }

    Component {
        id: contextComponent

        QtObject { }
    }
}
