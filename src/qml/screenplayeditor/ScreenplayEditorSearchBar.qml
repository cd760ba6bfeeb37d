import QtQuick
import QtQuick.Controls
import Quelda.App

// The find-and-replace strip above the screenplay editor. One search agent stands for the
// whole screenplay: it lists the matches scene by scene, makes the scene of the current match
// the current element and hands the match to that scene's editor through the element's
// transient userData (never saved, held by at most one element). Replacing the current match
// is left to that editor (replaceCurrentRequest); replace all runs here, as a short task
// behind a wait dialog. The bar's case and whole-word options apply to all three.
Rectangle {
    id: root

    required property ScreenplayAdapter screenplayAdapter
    readonly property alias searchBar: _searchBar
    readonly property SearchEngine searchEngine: _searchBar.searchEngine
    readonly property SearchAgent searchAgent: _agentLoader.item ? Object.firstChildByType(_agentLoader.item, "SearchAgent") as SearchAgent : null
    readonly property Item searchAgentItem: _agentLoader.item // qmllint disable type

    signal replaceCurrentRequest(string replacementText, SearchAgent agent)

    color: Runtime.colors.primary.c100.background
    border.width: 1
    border.color: Runtime.colors.primary.borderColor
    visible: false
    enabled: _private.screenplay !== null
    implicitHeight: _searchBar.height * root.opacity

    QtObject {
        id: _private

        readonly property Screenplay screenplay: root.screenplayAdapter ? root.screenplayAdapter.screenplay : null

        function runReplaceAllTask(searchString: string, replacementText: string, searchFlags: int): void {
            const task = _replaceAllTask.createObject(root, {
                "searchString": searchString,
                "replacementText": replacementText,
                "searchFlags": searchFlags
            })
            task.finished.connect(() => {
                const count = task.nrReplacements
                task.destroy()
                MessageBox.information("Find & Replace", "Replaced " + count + " instance(s).")
            })
            task.start()
        }
    }

    SearchBar {
        id: _searchBar

        width: root.width * 0.6
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        searchEngine.objectName: "Screenplay Search Engine"
        showReplace: false
        allowReplace: !Quelda.document.readOnly

        onShowReplaceRequest: (flag) => { _searchBar.showReplace = flag }

        Loader {
            id: _agentLoader

            active: _private.screenplay !== null

            // The agent item reads the strip's ids, which the 6.4 linter cannot follow.
            // qmllint disable unqualified
            sourceComponent: Item {
                id: _agentItem

                // The results of the last search, in the order Screenplay.search gives them.
                property var searchResults: []
                // The row whose element holds the search data; -1 for none.
                property int previousSceneIndex: -1
                property ScreenplayElement previousElement: null
                property string searchString: ""
                property int searchFlags: 0

                signal replaceCurrentRequest(string replacementText)

                function clearPreviousElementUserData(): void {
                    const screenplay = _private.screenplay
                    if (_agentItem.previousSceneIndex >= 0 && screenplay) {
                        const element = screenplay.elementAt(_agentItem.previousSceneIndex)
                        if (element)
                            element.userData = undefined
                    }
                    _agentItem.previousSceneIndex = -1
                    _agentItem.previousElement = null
                }

                onReplaceCurrentRequest: (replacementText) => root.replaceCurrentRequest(replacementText, root.searchAgent)

                SearchAgent.engine: _searchBar.searchEngine

                SearchAgent.onSearchRequest: (string) => {
                    _agentItem.searchString = string
                    _agentItem.searchFlags = _searchBar.searchEngine.searchFlags
                    _agentItem.searchResults = _private.screenplay.search(string, _agentItem.searchFlags)
                    _agentItem.SearchAgent.searchResultCount = _agentItem.searchResults.length
                }

                SearchAgent.onCurrentSearchResultIndexChanged: {
                    const agent = _agentItem.SearchAgent
                    const i = agent.currentSearchResultIndex
                    if (i < 0)
                        return
                    const entry = _agentItem.searchResults[i]
                    const sceneIndex = entry.sceneIndex
                    if (sceneIndex !== _agentItem.previousSceneIndex)
                        _agentItem.clearPreviousElementUserData()
                    const element = _private.screenplay.elementAt(sceneIndex)
                    const data = {
                        "searchString": _agentItem.searchString,
                        "sceneResultIndex": entry.sceneResultIndex,
                        "currentSearchResultIndex": i,
                        "searchResultCount": agent.searchResultCount,
                        "searchFlags": _agentItem.searchFlags
                    }
                    root.screenplayAdapter.currentIndex = sceneIndex
                    if (element)
                        element.userData = data
                    _agentItem.previousSceneIndex = sceneIndex
                    _agentItem.previousElement = element
                }

                SearchAgent.onClearSearchRequest: {
                    root.screenplayAdapter.currentIndex = _agentItem.previousSceneIndex
                    _agentItem.searchString = ""
                    _agentItem.searchResults = []
                    _agentItem.clearPreviousElementUserData()
                }

                SearchAgent.onReplaceCurrent: (replacementText) => _agentItem.replaceCurrentRequest(replacementText)

                SearchAgent.onReplaceAll: (replacementText) => {
                    _private.runReplaceAllTask(_agentItem.searchString, replacementText, _agentItem.searchFlags)
                }

                // The screenplay went away with a match shown: its element keeps no search data.
                Component.onDestruction: {
                    const element = _agentItem.previousElement
                    if (element)
                        element.userData = undefined
                }
            }
            // qmllint enable unqualified

        }
    }

    Component {
        id: _replaceAllTask

        SequentialAnimation {
            id: _task

            required property string searchString
            required property string replacementText
            required property int searchFlags
            property var waitDialog: null
            property int nrReplacements: 0

            ScriptAction {
                script: {
                    Runtime.paginator.pause()
                    _task.waitDialog = WaitDialog.launch("Please wait while replacing text ...")
                }
            }
            PauseAnimation { duration: Runtime.stdAnimationDuration }
            ScriptAction {
                script: {
                    const screenplay = _private.screenplay
                    _task.nrReplacements = screenplay ? screenplay.replace(_task.searchString, _task.replacementText, _task.searchFlags) : 0
                    Runtime.paginator.resume()
                    if (_task.waitDialog)
                        _task.waitDialog.close()
                    _task.waitDialog = null
                }
            }
            PauseAnimation { duration: Runtime.stdAnimationDuration }
        }
    }
}
