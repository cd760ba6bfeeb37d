import QtQuick
import QtTest
import Quelda.App

TestCase {
    id: testCase

    name: "RuntimeTabSwitch"

    function init() {
        if (Runtime.mainWindowTab !== Runtime.ScreenplayTab) {
            finishedSpy.clear()
            Runtime.activateMainWindowTab(Runtime.ScreenplayTab)
            finishedSpy.wait(30000)
        }
        aboutSpy.clear()
        finishedSpy.clear()
    }

    function test_sameTabDoesNothing() {
        Runtime.activateMainWindowTab(Runtime.ScreenplayTab)
        compare(aboutSpy.count, 0)
        wait(0)
        compare(finishedSpy.count, 0)
        compare(Runtime.mainWindowTab, Runtime.ScreenplayTab)
    }

    function test_switchIsStaged() {
        Runtime.activateMainWindowTab(Runtime.StructureTab)
        compare(aboutSpy.count, 1)
        compare(aboutSpy.signalArguments[0][0], Runtime.ScreenplayTab)
        compare(aboutSpy.signalArguments[0][1], Runtime.StructureTab)
        compare(Runtime.mainWindowTab, Runtime.ScreenplayTab)
        finishedSpy.wait(30000)
        compare(finishedSpy.signalArguments[0][0], Runtime.StructureTab)
        compare(Runtime.mainWindowTab, Runtime.StructureTab)
    }

    function test_quickSecondRequestRetargets() {
        Runtime.activateMainWindowTab(Runtime.StructureTab)
        Runtime.activateMainWindowTab(Runtime.NotebookTab)
        finishedSpy.wait(30000)
        compare(aboutSpy.count, 1)
        compare(aboutSpy.signalArguments[0][1], Runtime.StructureTab)
        compare(finishedSpy.count, 1)
        compare(finishedSpy.signalArguments[0][0], Runtime.NotebookTab)
        compare(Runtime.mainWindowTab, Runtime.NotebookTab)
    }

    function test_requestAfterTheSwapIsNotLost() {
        Runtime.activateMainWindowTab(Runtime.StructureTab)
        tryCompare(Runtime, "mainWindowTab", Runtime.StructureTab, 30000)
        Runtime.activateMainWindowTab(Runtime.NotebookTab)
        tryCompare(Runtime, "mainWindowTab", Runtime.NotebookTab, 30000)
        tryCompare(finishedSpy, "count", 2, 30000)
        compare(finishedSpy.signalArguments[1][0], Runtime.NotebookTab)
    }

    SignalSpy {
        id: aboutSpy

        target: Runtime
        signalName: "aboutToSwitchTab"
    }

    SignalSpy {
        id: finishedSpy

        target: Runtime
        signalName: "finishedTabSwitch"
    }
}
