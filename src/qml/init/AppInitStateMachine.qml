import QtQuick
import QtQml.StateMachine as DSM
import Quelda.App

// Brings the runtime, the action hub, the layers and the first document up in a fixed
// order. Every state waits for the previous one, including any dialog it shows, and
// leaves through Qt.callLater so that pending events run first.
DSM.StateMachine {
    id: root

    required property Loader contentLoader

    function start(): void {
        root.running = true
    }

    // The platform's default text size becomes the interface's ideal size, once.
    function _determineDefaultFontSize(): void {
        if (Quelda.app.customFontPointSize !== 0)
            return
        const text = Qt.createQmlObject("import QtQuick; Text { text: \"Welcome to Quelda\" }", root.contentLoader) as Text
        if (!text)
            return
        Quelda.app.customFontPointSize = text.font.pointSize
        text.destroy()
    }

    initialState: s1RuntimeInit
    running: false

    DSM.State {
        id: s1RuntimeInit

        objectName: "s1RuntimeInit"

        signal done()

        onEntered: {
            Runtime.init(root.contentLoader)
            root._determineDefaultFontSize()
            if (Quelda.window) {
                Quelda.window.showMaximized()
                Quelda.window.raise()
            }
            Qt.callLater(s1RuntimeInit.done) // qmllint disable
        }

        DSM.SignalTransition {
            targetState: s2Prelaunch
            signal: s1RuntimeInit.done
        }
    }

    DSM.State {
        id: s2Prelaunch

        objectName: "s2Prelaunch"

        signal passed()
        signal failed()

        onEntered: {
            const info = Quelda.prelaunchChecks()
            if (info === null || info === undefined) {
                Qt.callLater(s2Prelaunch.passed) // qmllint disable
                return
            }

            const title = "Previous Version Detected"
            if (info.uninstaller !== "YES") {
                const version = info.version ? "v" + info.version + " " : ""
                const launchButton = "Launch " + version + "Uninstaller"
                MessageBox.question(title,
                                    "A previous version of Quelda is installed on this computer.\n\nPlease uninstall it before running this version. Would you like to launch the uninstaller now?",
                                    [launchButton, "No, I Will Uninstall Myself"],
                                    answer => {
                                        if (answer === launchButton)
                                            Quelda.launchLegacyUninstaller(info.uninstaller)
                                        s2Prelaunch.failed()
                                    })
            } else {
                MessageBox.information(title,
                                       "A previous version of Quelda is installed on this computer.\n\nPlease uninstall it via \"Add or Remove Programs\" in Windows Settings before running this version.",
                                       () => s2Prelaunch.failed())
            }
        }

        DSM.SignalTransition {
            targetState: s4AppInit
            signal: s2Prelaunch.passed
        }

        DSM.SignalTransition {
            targetState: sQuit
            signal: s2Prelaunch.failed
        }
    }

    DSM.State {
        id: s4AppInit

        objectName: "s4AppInit"

        signal done()

        onEntered: {
            ActionHub.init(root.contentLoader)
            HelpCenter.init(root.contentLoader)
            CommandCenter.init(root.contentLoader)
            // A file named on the command line replaces the empty document soon: its tab is
            // built once, for that file, rather than first for the empty one.
            if (Quelda.fileNameToOpen !== "")
                Runtime.loadMainUiContent = false
            // The content comes after the hub exists and before the layers above it.
            root.contentLoader.active = true
            BusyOverlay.init(root.contentLoader)
            FloatingDockLayer.init(root.contentLoader)
            OverlaysLayer.init(root.contentLoader)
            NotificationsLayer.init(root.contentLoader)
            Qt.callLater(s4AppInit.done) // qmllint disable
        }

        DSM.SignalTransition {
            targetState: s5LegacyMigration
            signal: s4AppInit.done
        }
    }

    DSM.State {
        id: s5LegacyMigration

        objectName: "s5LegacyMigration"

        signal done()

        onEntered: {
            if (Quelda.app.hasLegacyDataMovedRecently()) {
                const dialog = LegacyDataMigrationDialog.launch()
                if (dialog) {
                    dialog.accepted.connect(s5LegacyMigration.done)
                    return
                }
            }
            Qt.callLater(s5LegacyMigration.done) // qmllint disable
        }

        DSM.SignalTransition {
            targetState: s6Splash
            signal: s5LegacyMigration.done
        }
    }

    DSM.State {
        id: s6Splash

        objectName: "s6Splash"

        // The splash on show, for whoever watches the start-up.
        property var splash: null

        signal done()

        onEntered: {
            const splash = SplashScreen.launch()
            s6Splash.splash = splash
            if (splash) {
                splash.closed.connect(s6Splash.done)
                return
            }
            Qt.callLater(s6Splash.done) // qmllint disable
        }

        DSM.SignalTransition {
            targetState: s7HomeOrFile
            signal: s6Splash.done
        }
    }

    DSM.State {
        id: s7HomeOrFile

        objectName: "s7HomeOrFile"

        signal done()

        onEntered: {
            // Work that the last run left unsettled (it crashed, was killed, the machine went
            // down) is offered first: of the file named, or else of any document.
            if (Quelda.fileNameToOpen === "") {
                if (!Quelda.app.maybeOpenAnonymously()
                        && !OpenFileTask.offerUnsavedWork(restored => {
                            if (!restored)
                                HomeScreen.launch()
                        }))
                    HomeScreen.launch()
            } else {
                Quelda.document.open(Quelda.fileNameToOpen)
                Runtime.loadMainUiContent = true
                OpenFileTask.offerUnsavedWork(null)
            }
            Qt.callLater(s7HomeOrFile.done) // qmllint disable
        }

        DSM.SignalTransition {
            targetState: sDone
            signal: s7HomeOrFile.done
        }
    }

    DSM.FinalState {
        id: sDone

        objectName: "sDone"
    }

    DSM.State {
        id: sQuit

        objectName: "sQuit"

        onEntered: Qt.quit()
    }
}
