#pragma once

#include "interchange/fountainelement.h"

#include <QString>
#include <QStringList>

class QIODevice;

namespace Fountain {

// Reads Fountain text of the program's dialect into a body of typed elements
// and an optional title page. A pure text-to-data step: it never touches a
// document. The text is parsed once, on construction.
class Parser
{
public:
    enum Option {
        // A line's leading (trailing) white space does not count when the
        // line is tested for being blank or a page break.
        StripLeadingWhitespace = 1,
        StripTrailingWhitespace = 2,
        // Consecutive action lines, and consecutive dialogue lines, merge.
        MergeAdjacentElements = 4,
        // Emphasis markers become text formats.
        ResolveEmphasis = 8,
        AllOptions = 15
    };

    // Options 0 select the plain mode: every non-empty line is an action.
    Parser(const QString &text, int options);
    // Reads the whole device as UTF-8, opening it read-only when it is not
    // open yet, and closes it before returning. A null device, or one that
    // cannot be opened, gives an empty result.
    Parser(QIODevice *device, int options);

    int options() const { return m_options; }
    const Body &body() const { return m_body; }
    const TitlePage &titlePage() const { return m_titlePage; }

    // Whether the first line of a paragraph names a title-page field, which
    // makes the paragraph a title page when it opens the text.
    static bool isTitlePageLine(const QString &line);

private:
    void parse(const QString &text);
    void parseTitlePage(const QString &text);
    void parseBody(const QStringList &lines);
    Element parseLine(const QString &line) const;

    void classifySectionsAndSynopses();
    void classifyLyricsAndForcedActions();
    void classifyHeadings();
    void classifyTransitionsAndShots();
    void classifyCharacters();
    void classifyDialogues();
    void classifyActions();
    void mergeAdjacentElements();
    void extractNotes();
    void resolveEmphasis();

    bool resolvesEmphasis() const { return m_options & ResolveEmphasis; }
    bool hasBlankBefore(int index) const;
    bool hasBlankAfter(int index) const;

    int m_options = 0;
    Body m_body;
    TitlePage m_titlePage;
};

} // namespace Fountain
