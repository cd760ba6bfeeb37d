#pragma once

class QTextBlock;
class QTextDocument;

// Finds where the text of a laid-out, paged document moves on to a page: the
// start of the first line at or below the page's top. Asked for pages in
// order, it looks at every paragraph once; a hit test at a page's edge looks
// at everything after the edge each time. Lines are taken in document order,
// so in a table the left column comes before the right one, and lines that
// take no room are passed over. The document
// must outlive the walk.
class PageWalk
{
public:
    explicit PageWalk(QTextDocument *document);

    // The position of the first line, from the walk's place on, whose top is
    // at or below y; -1 when there is none. The walk moves on to that line's
    // paragraph.
    int startAtOrBelow(double y);

    // Goes on from the paragraph at position next time, for instance after
    // edits that changed what comes after it.
    void restartFrom(int position) { m_from = position; }

    // Whether a paragraph's lines take no room: an empty paragraph right
    // before or after a table. Such lines are passed over.
    static bool takesNoRoom(const QTextBlock &block);

private:
    QTextDocument *m_document = nullptr;
    int m_from = 0;
};
