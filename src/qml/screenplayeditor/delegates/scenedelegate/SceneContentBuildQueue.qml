pragma Singleton

import QtQuick

// Hands out the turns in which scene rows build their full content. A fast scroll lets the
// placeholders of many short rows come due together; building them all at once would stall
// one frame for as long as all of them take, so each frame builds only as many as fit in a
// small budget (always at least one), and the rest wait for the next frames.
QtObject {
    id: root

    // Milliseconds of building allowed per turn, and the pause between turns (about a frame).
    readonly property int budget: 8
    readonly property int pause: 16

    property var __waiting: []

    // build is called once, in a later turn; a call for an owner that is gone is dropped.
    function enqueue(owner: QtObject, build: var): void {
        root.__waiting.push({ owner: owner, build: build })
        if (!_turn.running)
            _turn.start()
    }

    function __runTurn(): void {
        const started = Date.now()
        let built = 0
        while (root.__waiting.length > 0 && (built === 0 || Date.now() - started < root.budget)) {
            const entry = root.__waiting.shift()
            // A row the list let go of is deleted only later; its owner says so. An owner
            // already deleted is not null here but reads undefined, and calling into its
            // gone context would crash.
            if (!entry.owner || entry.owner.dropped !== false)
                continue
            entry.build()
            ++built
        }
        if (root.__waiting.length > 0)
            _turn.start()
    }

    property Timer __timer: Timer {
        id: _turn

        interval: root.pause
        repeat: false
        onTriggered: root.__runTurn()
    }
}
