#pragma once

#include <QFlags>
#include <QObject>

#include <memory>

class Screenplay;

// A detached screenplay for an export that tidies the text (capitalisation,
// paragraph polishing) without rewriting the user's document.
//
// The copy lists the source's entries in order: breaks with their types,
// titles and indexes, scene entries with the source's scene numbers, user
// numbers, omissions and page breaks, and the title-page fields. The rules
// run on private copies of the scenes (heading, paragraphs with their
// formats, dual dialogues, mute characters, synopsis, colour, type, comments
// and card title), not of their attachments, so a changed scene shows no
// featured image. A scene whose text the rules leave alone is shown through
// the source's own scene and keeps everything. Nothing is recorded for undo
// and the document is not marked modified. The source must outlive the copy.
// GUI thread only.
class ScreenplayExportCopy
{
public:
    enum Rule { CapitalizeSentences = 1, PolishParagraphs = 2 };
    Q_DECLARE_FLAGS(Rules, Rule)

    ScreenplayExportCopy(Screenplay *source, Rules rules);
    ~ScreenplayExportCopy();
    ScreenplayExportCopy(const ScreenplayExportCopy &) = delete;
    ScreenplayExportCopy &operator=(const ScreenplayExportCopy &) = delete;

    // Owned by this object.
    Screenplay *screenplay() const { return m_screenplay.get(); }

    // Scenes whose text the rules changed, shown through a private copy.
    int changedSceneCount() const { return m_changedSceneCount; }

private:
    // Destroyed after the screenplay that refers to the scenes it holds.
    std::unique_ptr<QObject> m_sceneCopies;
    std::unique_ptr<Screenplay> m_screenplay;
    int m_changedSceneCount = 0;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ScreenplayExportCopy::Rules)
