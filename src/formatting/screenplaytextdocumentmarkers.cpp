// The page-break pass of ScreenplayTextDocument: a speech running over the
// bottom of a printed page ends that page with "(MORE)" and continues on the
// next one under the repeated cue and "(CONT'D)"; cues and scene headings are
// not left alone at the bottom of a page.

#include "formatting/screenplaytextdocument.h"

#include "formatting/pagewalk.h"
#include "formatting/sceneelementformat.h"
#include "formatting/screenplayformat.h"
#include "formatting/screenplaypagelayout.h"
#include "formatting/screenplayparagraphblockdata.h"
#include "formatting/screenplaytextobjectinterface.h"
#include "languages/languageengine.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneelement.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

#include <cmath>

namespace {

SceneElement *markersElementOf(const QTextBlock &block)
{
    const ScreenplayParagraphBlockData *data = ScreenplayParagraphBlockData::get(block);
    return data != nullptr ? data->element() : nullptr;
}

bool markersIsHeadingBlock(const QTextBlock &block)
{
    const ScreenplayParagraphBlockData *data = ScreenplayParagraphBlockData::get(block);
    return data != nullptr && data->element() == nullptr;
}

bool markersIsType(SceneElement *element, SceneElement::Type type)
{
    return element != nullptr && element->type() == type;
}

// Whether a paragraph at a page's end can need something done: a heading or cue not to be
// left there, a speech to be split or continued. Action, shots and transitions may end a
// page.
bool markersNeedsDecision(const QTextBlock &block)
{
    SceneElement *element = markersElementOf(block);
    if (element == nullptr)
        return markersIsHeadingBlock(block);
    switch (element->type()) {
    case SceneElement::Character:
    case SceneElement::Heading:
    case SceneElement::Parenthetical:
    case SceneElement::Dialogue:
        return true;
    default:
        return false;
    }
}

// Whether a cue says (CONT'D) already, in one of its bracket groups ("WILL (V.O.) (CONT'D)",
// "ANN (V.O., CONT'D)"): the cue repeated on the next page then needs no second one.
bool markersCueSaysContd(const QString &cue)
{
    const qsizetype bracket = cue.indexOf(u'(');
    if (bracket < 0)
        return false;
    const QStringView extensions = QStringView(cue).mid(bracket);
    return extensions.contains(QLatin1String("CONT'D"), Qt::CaseInsensitive)
        || extensions.contains(QStringLiteral("CONT\u2019D"), Qt::CaseInsensitive);
}

// The paragraph to push along with a cue: the scene heading when the cue
// opens its scene and a heading line was written above it.
QTextBlock markersCueOrHeading(const QTextBlock &cueBlock, SceneElement *cue)
{
    Scene *scene = cue->scene();
    if (scene != nullptr && scene->indexOfElement(cue) == 0
        && markersIsHeadingBlock(cueBlock.previous()))
        return cueBlock.previous();
    return cueBlock;
}

QTextCharFormat markerFormat(SceneElementFormat *format, int kind, const QString &text)
{
    QTextCharFormat charFormat;
    charFormat.setObjectType(ScreenplayTextObjectInterface::ObjectType);
    charFormat.setFont(format->font());
    charFormat.setForeground(QBrush(format->textColor()));
    charFormat.setProperty(ScreenplayTextObjectInterface::KindProperty, kind);
    charFormat.setProperty(ScreenplayTextObjectInterface::DataProperty, text);
    return charFormat;
}

// Format ranges of a text moved to start at offset: ranges ending before it
// go, a range across it is cut at it.
QList<QTextLayout::FormatRange> markersShiftedRanges(
    const QList<QTextLayout::FormatRange> &ranges, int offset)
{
    QList<QTextLayout::FormatRange> shifted;
    for (QTextLayout::FormatRange range : ranges) {
        const int end = range.start + range.length;
        if (end <= offset)
            continue;
        if (range.start < offset) {
            range.length = end - offset;
            range.start = 0;
        } else {
            range.start -= offset;
        }
        shifted.append(range);
    }
    return shifted;
}

bool markersBreaksAfter(const QTextFormat &format)
{
    return QTextFormat::PageBreakFlags(format.intProperty(QTextFormat::PageBreakPolicy))
        .testFlag(QTextFormat::PageBreak_AlwaysAfter);
}

bool markersBreaksBefore(const QTextFormat &format)
{
    return QTextFormat::PageBreakFlags(format.intProperty(QTextFormat::PageBreakPolicy))
        .testFlag(QTextFormat::PageBreak_AlwaysBefore);
}

// Whether a forced page break (of a paragraph or of a frame) separates from
// the paragraphs up to to.
bool markersForcedBreakBetween(const QTextBlock &from, const QTextBlock &to)
{
    if (!from.isValid())
        return false;
    const QTextDocument *document = from.document();
    QTextFrame *root = document->rootFrame();
    for (QTextBlock block = from; block.isValid() && block != to; block = block.next()) {
        if (markersBreaksAfter(block.blockFormat()))
            return true;
        const int blockEnd = block.position() + block.length() - 1;
        for (QTextFrame *frame = document->frameAt(block.position());
             frame != nullptr && frame != root; frame = frame->parentFrame()) {
            if (frame->lastPosition() == blockEnd && markersBreaksAfter(frame->frameFormat()))
                return true;
        }
    }
    if (to.isValid()) {
        if (markersBreaksBefore(to.blockFormat()))
            return true;
        for (QTextFrame *frame = document->frameAt(to.position());
             frame != nullptr && frame != root; frame = frame->parentFrame()) {
            if (frame->firstPosition() == to.position()
                && markersBreaksBefore(frame->frameFormat()))
                return true;
        }
    }
    return false;
}

} // namespace

bool ScreenplayTextDocument::beginMoreAndContdMarkers(MarkerPass &pass)
{
    pass = MarkerPass();
    if (m_purpose != ForPrinting || !m_includeMoreAndContdMarkers)
        return false;
    QTextDocument *document = m_textDocument;
    ScreenplayFormat *formatting = m_formatting;
    if (document == nullptr || formatting == nullptr)
        return false;

    applyPageLayout();

    // Characters per dialogue line. The page margins come off the content
    // width once more, so the estimate errs on the short side.
    ScreenplayPageLayout *pageLayout = formatting->pageLayout();
    SceneElementFormat *dialogue = formatting->elementFormat(SceneElement::Dialogue);
    const qreal averageWidth = QFontMetricsF(dialogue->font()).averageCharWidth();
    const qreal lineWidth = pageLayout->paintRect().width() - pageLayout->leftMargin()
        - pageLayout->rightMargin() - dialogue->leftMargin() - dialogue->rightMargin();
    pass.charsPerLine = averageWidth > 0 ? qMax(1, int(std::ceil(lineWidth / averageWidth))) : 1;

    const QTextFrameFormat rootFormat = document->rootFrame()->frameFormat();
    pass.paper = document->pageSize();
    pass.margins = QMarginsF(rootFormat.leftMargin(), rootFormat.topMargin(),
        rootFormat.rightMargin(), rootFormat.bottomMargin());
    pass.page = m_titlePage ? 1 : 0;
    pass.walk = PageWalk(document);
    pass.active = true;
    return true;
}

void ScreenplayTextDocument::continueMoreAndContdMarkers(MarkerPass &pass, bool complete)
{
    QTextDocument *document = m_textDocument;
    if (!pass.active || document == nullptr || m_formatting.isNull() || document->isEmpty())
        return;
    QAbstractTextDocumentLayout *layout = document->documentLayout();

    // Each page is looked at once, in order, as soon as a paragraph starts
    // below it (what comes later cannot move it any more), so that an edit
    // lays out again only the little written after it, not the whole rest.
    // Each push adds at most one page; the limit only guards against a
    // layout that keeps growing.
    while (pass.active) {
        // Lays out what was written since the last look.
        const int pageCount = document->pageCount();
        if (pass.page > 2 * pageCount + 8) {
            pass.active = false;
            break;
        }
        if (!complete) {
            const qreal writtenTo = layout->blockBoundingRect(document->lastBlock()).top();
            if (writtenTo < (pass.page + 1) * pass.paper.height())
                return;
        }

        const int page = pass.page++;
        // Where the next page starts: the first line at or below its top.
        // (Asking the layout to hit-test the page's bottom would look at every
        // frame after it.)
        const qreal nextPageTop = (page + 1) * pass.paper.height();
        const int pageEnd = pass.walk.startAtOrBelow(nextPageTop);
        // Nothing runs over the bottom of the last page.
        if (pageEnd < 0) {
            if (complete)
                pass.active = false;
            continue;
        }
        if (pageEnd == 0)
            continue;

        QTextBlock block = document->findBlock(pageEnd - 1);
        if (ScreenplayParagraphBlockData::get(block) == nullptr) {
            block = block.previous();
            if (ScreenplayParagraphBlockData::get(block) == nullptr)
                block = QTextBlock();
        }

        // The next page starts with the paragraph after the page's last
        // line; one whose place is still on this page (its first line went
        // over, into the bottom margin) is decided as the page's last
        // paragraph when it can need anything. When it cannot (an action
        // after a heading), the paragraph above it still ends the page.
        const QTextBlock after = document->findBlock(pageEnd);
        if (after.isValid() && after != block && after.position() == pageEnd
            && markersNeedsDecision(after) && layout->blockBoundingRect(after).top() < nextPageTop)
            block = after;

        // Edits change nothing before the paragraph before the page's last
        // one: the next page is looked for from there.
        const QTextBlock stable = document->findBlock(pageEnd).previous().previous();
        pass.walk.restartFrom(stable.isValid() ? stable.position() : 0);
        if (!block.isValid())
            continue;

        // A page that ends at a page break of its own is not full: what
        // stands at its end stays there.
        if (markersForcedBreakBetween(block, document->findBlock(pageEnd)))
            continue;

        // One layout pass for all edits of a page instead of one per edit.
        QTextCursor editBlock(document);
        editBlock.beginEditBlock();
        decideAtPageEnd(block, pageEnd, pass.charsPerLine);
        editBlock.endEditBlock();
    }
}

void ScreenplayTextDocument::decideAtPageEnd(const QTextBlock &block, int pageEnd, int charsPerLine)
{
    SceneElement *element = markersElementOf(block);
    if (element == nullptr) {
        // A scene heading opens the next page.
        pushToNextPage(block.previous());
        return;
    }

    switch (element->type()) {
    case SceneElement::Character:
        pushToNextPage(markersCueOrHeading(block, element).previous());
        break;
    case SceneElement::Heading:
        pushToNextPage(block.previous());
        break;
    case SceneElement::Parenthetical: {
        const QTextBlock before = block.previous();
        SceneElement *previous = markersElementOf(before);
        if (markersIsType(previous, SceneElement::Character))
            pushToNextPage(markersCueOrHeading(before, previous).previous());
        else if (markersIsType(previous, SceneElement::Dialogue))
            insertMoreAndContdMarkers(before);
        break;
    }
    case SceneElement::Dialogue:
        splitDialogue(block, pageEnd, charsPerLine);
        break;
    default:
        break;
    }
}

void ScreenplayTextDocument::splitDialogue(
    const QTextBlock &block, int pagePosition, int charsPerLine)
{
    SceneElement *element = markersElementOf(block);
    Scene *scene = element != nullptr ? element->scene() : nullptr;
    if (scene == nullptr)
        return;

    const QString text = block.text();
    const int blockEnd = block.position() + block.length() - 1;
    if (pagePosition >= blockEnd) {
        // The speech fits; it is split only when the same speech goes on.
        SceneElement *next = scene->elementAt(scene->indexOfElement(element) + 1);
        if (!markersIsType(next, SceneElement::Dialogue)
            && !markersIsType(next, SceneElement::Parenthetical))
            return;
    }

    // What stays on this page, less a line to make room for "(MORE)", cut
    // at a word boundary.
    QString first = text.left(qBound(0, pagePosition - 1 - block.position(), int(text.size())));
    first.chop(charsPerLine);
    while (!first.isEmpty() && !first.back().isSpace())
        first.chop(1);
    if (!first.isEmpty())
        first.chop(1);

    if (first.isEmpty()) {
        // Nothing of the speech stays: move it whole.
        const QTextBlock before = block.previous();
        SceneElement *previous = markersElementOf(before);
        if (markersIsType(previous, SceneElement::Character)) {
            pushToNextPage(markersCueOrHeading(before, previous).previous());
        } else if (markersIsType(previous, SceneElement::Dialogue)
            || markersIsType(previous, SceneElement::Parenthetical)) {
            // The speech began above this paragraph: it continues below.
            insertMoreAndContdMarkers(before);
        }
        return;
    }

    const int firstLength = int(first.size());
    const QString second = text.mid(firstLength + 1);

    SceneElementFormat *format = m_formatting->elementFormat(SceneElement::Dialogue);
    const QTextBlockFormat blockFormat = format->createQTextBlockFormat(0);
    const QTextCharFormat charFormat = format->createQTextCharFormat();

    // The paragraph keeps the first part (with its script fonts and format
    // ranges as written); the second part goes into a paragraph of its own
    // that shows the same element.
    QTextCursor cursor(block);
    cursor.setBlockFormat(blockFormat);
    cursor.setPosition(block.position() + firstLength);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    const QTextBlock firstBlock = cursor.block();

    cursor.insertBlock(blockFormat, charFormat);
    cursor.setCharFormat(charFormat);
    cursor.block().setUserData(new ScreenplayParagraphBlockData(
        element, ScreenplaySceneBlockData::screenplayElementOf(firstBlock)));
    LanguageEngine::insertTextAtCursor(cursor, second,
        markersShiftedRanges(element->textFormats(), firstLength + 1), !m_useSingleFont);

    insertMoreAndContdMarkers(firstBlock);
}

void ScreenplayTextDocument::insertMoreAndContdMarkers(const QTextBlock &block)
{
    SceneElement *element = markersElementOf(block);
    if (!markersIsType(element, SceneElement::Dialogue)
        && !markersIsType(element, SceneElement::Parenthetical))
        return;
    Scene *scene = element->scene();
    if (scene == nullptr || m_formatting.isNull())
        return;

    SceneElement *speaker = nullptr;
    for (int index = scene->indexOfElement(element) - 1; index >= 0 && speaker == nullptr;
         --index) {
        SceneElement *paragraph = scene->elementAt(index);
        if (markersIsType(paragraph, SceneElement::Character))
            speaker = paragraph;
    }
    if (speaker == nullptr)
        return;

    SceneElementFormat *format = m_formatting->elementFormat(element->type());
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    QTextBlockFormat pageBreak;
    pageBreak.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysAfter);
    cursor.mergeBlockFormat(pageBreak);
    cursor.clearSelection();
    cursor.insertText(QString(QChar::ObjectReplacementCharacter),
        markerFormat(
            format, ScreenplayTextObjectInterface::MoreMarker, QStringLiteral("  (MORE)")));

    // The repeated cue carries no paragraph data: it shows no element. It
    // belongs to the scene, though.
    SceneElementFormat *cue = m_formatting->elementFormat(SceneElement::Character);
    QTextBlockFormat cueBlockFormat = cue->createQTextBlockFormat(0);
    cueBlockFormat.setTopMargin(0);
    const QTextCharFormat cueCharFormat = cue->createQTextCharFormat();
    cursor.insertBlock(cueBlockFormat, cueCharFormat);
    cursor.block().setUserData(
        new ScreenplaySceneBlockData(ScreenplaySceneBlockData::screenplayElementOf(block)));
    cursor.setCharFormat(cueCharFormat);
    const QString name = speaker->formattedText();
    LanguageEngine::insertTextAtCursor(cursor, name, {}, !m_useSingleFont);
    if (!markersCueSaysContd(name)) {
        cursor.insertText(QString(QChar::ObjectReplacementCharacter),
            markerFormat(
                cue, ScreenplayTextObjectInterface::ContdMarker, QStringLiteral(" (CONT'D)")));
    }
}

void ScreenplayTextDocument::pushToNextPage(const QTextBlock &block)
{
    if (!block.isValid())
        return;

    QTextCursor cursor(block);
    QTextBlockFormat pageBreak;
    pageBreak.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysAfter);
    cursor.mergeBlockFormat(pageBreak);

    const QTextBlock next = block.next();
    if (next.isValid()) {
        QTextCursor nextCursor(next);
        QTextBlockFormat noTopMargin = next.blockFormat();
        noTopMargin.setTopMargin(0);
        nextCursor.setBlockFormat(noTopMargin);
    }
}
