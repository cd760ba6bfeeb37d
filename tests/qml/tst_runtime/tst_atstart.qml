import QtQuick
import QtTest
import Quelda.App

// The runtime as the program comes up. The first file of its run and without waiting for
// the window, this test begins before the event loop has run, so before the languages'
// settings are read.
TestCase {
    id: testCase

    name: "RuntimeAtStart"

    // A field made this early gets an option all the same: an invalid one, not undefined.
    function test_transliterationOptionBeforeLanguagesLoad() {
        verify(!Runtime.language.active.valid, "the languages were read before the test began")
        const option = Runtime.language.activeTransliterationOption
        verify(option !== undefined)
        verify(!option.valid)
        tryVerify(() => Runtime.language.active.valid, 30000)
        verify(Runtime.language.activeTransliterationOption !== undefined)
    }
}
