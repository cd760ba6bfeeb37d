import QtQuick
import QtTest
import Quelda.App
import QueldaOptionTest

// The help and support actions with the web site and support address set: each opens its
// address on the desktop, and only web pages and mail links are opened.
TestCase {
    name: "HelpSupport"

    function init() {
        OptionTest.clearOpenedUrls()
    }

    function test_opens_data() {
        return [
            { tag: "user guides", text: "User Guides", url: "http://127.0.0.1:9/docs/userguide/" },
            { tag: "faqs", text: "FAQs", url: "http://127.0.0.1:9/faqs/" },
            { tag: "forum", text: "Discord", url: "http://127.0.0.1:9/forum/" },
            { tag: "policies", text: "Policies", url: "http://127.0.0.1:9/policies/" },
            { tag: "mail", text: "Email Support", url: "mailto:help@quelda.invalid" },
            { tag: "source", text: "Source Code", url: "http://127.0.0.1:9/source-code" }
        ]
    }

    function test_opens(data) {
        const group = ActionHub.helpSupportOptions
        let found = null
        for (let i = 0; i < group.count; ++i) {
            if (group.at(i).text === data.text)
                found = group.at(i)
        }
        verify(found)
        verify(found.enabled)
        compare(found.visible, true)
        found.trigger()
        compare(OptionTest.openedUrls, [data.url])
    }
}
