pragma Singleton

import QtQuick
import Quelda.App

// Renames a character everywhere, or merges it into the character that already has the new
// name. Neither can be undone, so the writer confirms that first, and a merge is spelt out.
DialogLauncher {
    id: root

    // Opens nothing for anything but a character.
    function launch(character: var): var {
        if (!character || !Object.isOfType(character, "Character")) {
            console.log("Couldn't launch " + root.name + ": invalid character specified.")
            return null
        }
        return root.doLaunch({ character: character })
    }

    // The question asked before merging oldName into newName; counts holds the number of
    // notes, attachments, photos and relationships that move (null: nothing is known).
    function mergeQuestion(oldName: string, newName: string, counts: var): string {
        const words = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"]
        const spelt = (count) => count <= 10 ? words[count] : "" + count
        const points = []
        if (counts) {
            const kinds = [["notes", " note(s)"], ["attachments", " attachment(s)"], ["photos", " photo(s)"],
                           ["relationships", " relationship(s)"]]
            for (const kind of kinds) {
                const count = counts[kind[0]] ? counts[kind[0]] : 0
                if (count > 0)
                    points.push(spelt(count) + kind[1])
            }
        }
        let question = "Merging " + oldName + " with <b>" + newName + "</b>"
        if (points.length === 0) {
            question += ".<br/>"
        } else if (points.length === 1) {
            question += ", along with " + points[0] + ".<br/>"
        } else {
            question += ", along with <br/><ul>"
            for (let i = 0; i < points.length; i++) {
                const ending = i === points.length - 1 ? "." : (i === points.length - 2 ? ", and" : ",")
                question += "<li>" + points[i] + ending + "</li>"
            }
            question += "</ul>"
        }
        return question + "<br/>Are you sure you want to do this?"
    }

    name: "RenameCharacterDialog"
    singleInstanceOnly: true

    dialogSource: Qt.resolvedUrl("impl_RenameCharacterDialog.qml")
}
