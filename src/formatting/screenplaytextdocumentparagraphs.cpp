// Paragraph-level updates of ScreenplayTextDocument: a changed scene
// paragraph is re-formatted or re-written in place (in a display layout its
// text 500 ms after the last keystroke), and a display layout refreshes a
// scene frame by touching only the paragraphs that changed.

#include "formatting/screenplaytextdocument.h"

#include "formatting/abstractscreenplaytextdocumentinjectioninterface.h"
#include "formatting/sceneelementblocktextupdater.h"
#include "formatting/sceneelementformat.h"
#include "formatting/screenplayformat.h"
#include "formatting/screenplayparagraphblockdata.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"

#include <QHash>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

namespace {

bool paragraphsInFrame(const QTextBlock &block, QTextFrame *frame)
{
    return block.isValid() && block.position() <= frame->lastPosition();
}

// Removes one paragraph of a frame whole, leaving the formats and data of the
// others as they are.
void paragraphsRemoveBlock(QTextDocument *document, QTextFrame *frame, int position)
{
    const QTextBlock block = document->findBlock(position);
    if (!block.isValid())
        return;
    const int blockEnd = block.position() + block.length() - 1;
    QTextCursor cursor(document);
    if (blockEnd < frame->lastPosition()) {
        cursor.setPosition(block.position());
        cursor.setPosition(blockEnd, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        cursor.deleteChar();
    } else if (block.position() > frame->firstPosition()) {
        // The frame's last paragraph goes with the separator before it.
        cursor.setPosition(block.position() - 1);
        cursor.setPosition(blockEnd, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    } else {
        cursor.setPosition(block.position());
        cursor.setPosition(blockEnd, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        cursor.block().setUserData(nullptr);
    }
}

ScreenplayParagraphBlockData *paragraphsCopyData(const ScreenplayParagraphBlockData *data)
{
    if (data == nullptr)
        return nullptr;
    auto *copy = new ScreenplayParagraphBlockData(data->element());
    copy->setElementModificationCount(data->elementModificationCount());
    return copy;
}

} // namespace

QString ScreenplayTextDocument::displayHeadingText(ScreenplayElement *element) const
{
    Scene *scene = element != nullptr ? element->scene() : nullptr;
    if (scene == nullptr)
        return QString();
    const SceneHeading *heading = scene->heading();
    if (!heading->isEnabled())
        return QStringLiteral("NO SCENE HEADING");

    QString text;
    if (m_sceneNumbers)
        text = element->resolvedSceneNumber() + QStringLiteral(". ");
    return text + heading->locationType() + QStringLiteral(". ") + heading->location()
        + QStringLiteral(" - ") + heading->moment();
}

bool ScreenplayTextDocument::formatBlock(
    const QTextBlock &block, const QString &text, bool replaceText)
{
    if (m_formatting.isNull() || !block.isValid())
        return false;
    const ScreenplayParagraphBlockData *data = ScreenplayParagraphBlockData::get(block);
    SceneElement *element = data != nullptr ? data->element() : nullptr;
    if (element == nullptr)
        return false;

    SceneElementFormat *format = m_formatting->elementFormat(element->type());
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);

    QTextBlockFormat blockFormat = format->createQTextBlockFormat(
        int(element->alignment()), nullptr, cursor.currentTable() != nullptr);
    // The first paragraph of a frame has no space above it; the frame has.
    if (QTextFrame *frame = cursor.currentFrame(); frame != nullptr
        && frame != m_textDocument->rootFrame() && block.position() == frame->firstPosition())
        blockFormat.setTopMargin(block.blockFormat().topMargin());
    const QTextCharFormat charFormat = format->createQTextCharFormat();

    cursor.setBlockFormat(blockFormat);
    cursor.setBlockCharFormat(charFormat);
    cursor.setCharFormat(charFormat);
    if (replaceText) {
        cursor.removeSelectedText();
        if (!text.isEmpty())
            cursor.insertText(text, charFormat);
    } else if (!text.isEmpty()) {
        cursor.insertText(text, charFormat);
    }
    return true;
}

QTextBlock ScreenplayTextDocument::paragraphBlock(
    QTextFrame *frame, SceneElement *element, int index) const
{
    if (frame == nullptr || element == nullptr || index < 0 || m_textDocument == nullptr)
        return QTextBlock();

    QTextBlock found;
    int paragraph = 0;
    for (QTextBlock block = m_textDocument->findBlock(frame->firstPosition());
         paragraphsInFrame(block, frame); block = block.next()) {
        const ScreenplayParagraphBlockData *data = ScreenplayParagraphBlockData::get(block);
        SceneElement *shown = data != nullptr ? data->element() : nullptr;
        if (shown == nullptr)
            continue;
        if (paragraph == index) {
            if (shown != element)
                return QTextBlock();
            found = block;
        } else if (shown == element) {
            // Shown twice (split across pages): only a rewrite of the frame
            // keeps the text whole.
            return QTextBlock();
        }
        ++paragraph;
    }
    return found;
}

void ScreenplayTextDocument::onSceneElementChanged(
    Scene *scene, SceneElement *element, int changeType)
{
    Screenplay *screenplay = m_screenplay;
    if (scene == nullptr || element == nullptr || screenplay == nullptr
        || m_textDocument == nullptr)
        return;
    const int index = scene->indexOfElement(element);
    if (index < 0)
        return;

    beginUpdate();
    bool scheduled = false;
    // Every placement of the scene has a frame of its own.
    const QList<ScreenplayElement *> placements = screenplay->sceneElements(scene);
    for (ScreenplayElement *placement : placements) {
        QTextFrame *frame = findTextFrame(placement);
        if (frame == nullptr)
            continue;
        const QTextBlock block = paragraphBlock(frame, element, index);
        if (!block.isValid()) {
            addToSceneResetList(scene);
            continue;
        }

        if (changeType == Scene::ElementTypeChange) {
            formatBlock(block);
        } else if (changeType == Scene::ElementTextChange) {
            if (m_purpose == ForPrinting) {
                formatBlock(block, element->text(), true);
            } else if (!scheduled) {
                SceneElementBlockTextUpdater *updater
                    = SceneElementBlockTextUpdater::find(this, element);
                updater->schedule();
                updater->flushOthers();
                scheduled = true;
            }
        }
    }
    endUpdate();
}

void ScreenplayTextDocument::updateParagraphText(SceneElement *element)
{
    Screenplay *screenplay = m_screenplay;
    Scene *scene = element != nullptr ? element->scene() : nullptr;
    if (scene == nullptr || screenplay == nullptr || m_textDocument == nullptr)
        return;
    const int index = scene->indexOfElement(element);
    if (index < 0)
        return;

    beginUpdate();
    const QList<ScreenplayElement *> placements = screenplay->sceneElements(scene);
    for (ScreenplayElement *placement : placements) {
        QTextFrame *frame = findTextFrame(placement);
        if (frame == nullptr)
            continue;
        const QTextBlock block = paragraphBlock(frame, element, index);
        if (block.isValid())
            formatBlock(block, element->text(), true);
        else
            addToSceneResetList(scene);
    }
    endUpdate();
}

bool ScreenplayTextDocument::refreshSceneInPlace(ScreenplayElement *element)
{
    QTextFrame *frame = findTextFrame(element);
    Scene *scene = element != nullptr ? element->scene() : nullptr;
    QTextDocument *document = m_textDocument;
    if (frame == nullptr || scene == nullptr || document == nullptr || m_formatting.isNull())
        return false;

    // Characters line, image, synopsis, comments and injected text carry no
    // paragraph data, highlights are not kept by a rewrite of the text, and
    // an omitted scene shows no paragraphs: such frames are written whole.
    if (element->isOmitted() || m_listSceneCharacters || m_includeSceneSynopsis
        || m_includeSceneComments || m_includeSceneFeaturedImage
        || !m_highlightDialoguesOf.isEmpty() || injectionInterface() != nullptr
        || !frame->childFrames().isEmpty())
        return false;

    // Blocks to remove: those that show nothing of the scene any more, show a
    // paragraph twice or out of the scene's order.
    QList<int> removals;
    {
        int lastIndex = -1;
        for (QTextBlock block = document->findBlock(frame->firstPosition());
             paragraphsInFrame(block, frame); block = block.next()) {
            const ScreenplayParagraphBlockData *data = ScreenplayParagraphBlockData::get(block);
            SceneElement *shown = data != nullptr ? data->element() : nullptr;
            bool keep = false;
            if (shown != nullptr) {
                const int index = scene->indexOfElement(shown);
                keep = index > lastIndex;
                if (keep)
                    lastIndex = index;
            } else {
                keep = data != nullptr && block.position() == frame->firstPosition();
            }
            if (!keep)
                removals.prepend(block.position());
        }
    }
    for (int position : std::as_const(removals))
        paragraphsRemoveBlock(document, frame, position);

    const int count = scene->elementCount();
    QList<QTextBlock> places(count + 1);
    for (QTextBlock block = document->findBlock(frame->firstPosition());
         paragraphsInFrame(block, frame); block = block.next()) {
        const ScreenplayParagraphBlockData *data = ScreenplayParagraphBlockData::get(block);
        if (data == nullptr)
            continue;
        if (data->element() == nullptr)
            places[0] = block;
        else if (const int index = scene->indexOfElement(data->element()); index >= 0)
            places[index + 1] = block;
    }

    struct Formats
    {
        QTextBlockFormat block;
        QTextCharFormat character;
    };
    QHash<quint64, Formats> formatCache;
    const auto formatsOf = [&](SceneElement::Type type, int alignment) -> const Formats & {
        const quint64 key = (quint64(quint32(type)) << 32) | quint32(alignment);
        auto it = formatCache.find(key);
        if (it == formatCache.end()) {
            SceneElementFormat *format = m_formatting->elementFormat(type);
            it = formatCache.insert(key,
                { format->createQTextBlockFormat(alignment), format->createQTextCharFormat() });
        }
        return it.value();
    };

    int running = frame->firstPosition();
    for (int place = 0; place <= count; ++place) {
        SceneElement *paragraph = place > 0 ? scene->elementAt(place - 1) : nullptr;
        if (place > 0 && paragraph == nullptr)
            continue;
        const SceneElement::Type type
            = paragraph != nullptr ? paragraph->type() : SceneElement::Heading;
        const Formats &formats
            = formatsOf(type, paragraph != nullptr ? int(paragraph->alignment()) : 0);
        QTextCursor cursor(document);
        QTextBlock block = places.at(place);
        bool write = paragraph == nullptr;

        if (!block.isValid()) {
            QTextBlockFormat blockFormat = formats.block;
            if (place == 0)
                blockFormat.setTopMargin(0);
            if (running == frame->firstPosition()) {
                // A split at the frame's start leaves the old paragraph's data
                // and format with the empty first half: hand them on.
                cursor.setPosition(running);
                const QTextBlock old = cursor.block();
                const QTextBlockFormat oldBlockFormat = old.blockFormat();
                const QTextCharFormat oldCharFormat = old.charFormat();
                ScreenplayParagraphBlockData *oldData
                    = paragraphsCopyData(ScreenplayParagraphBlockData::get(old));
                cursor.insertBlock(oldBlockFormat, oldCharFormat);
                cursor.block().setUserData(oldData);
                for (QTextBlock &later : places) {
                    if (later == old)
                        later = cursor.block();
                }
                cursor.setPosition(running);
                cursor.setBlockFormat(blockFormat);
                cursor.setBlockCharFormat(formats.character);
            } else {
                cursor.setPosition(running);
                cursor.insertBlock(blockFormat, formats.character);
            }
            cursor.block().setUserData(new ScreenplayParagraphBlockData(paragraph));
            block = cursor.block();
            write = true;
        }

        auto *data = ScreenplayParagraphBlockData::get(block);
        if (paragraph != nullptr && data != nullptr) {
            write = write || data->elementModificationCount() < paragraph->modificationCounter();
            data->setElementModificationCount(paragraph->modificationCounter());
        }

        if (write) {
            cursor.setPosition(block.position());
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            const QString text
                = paragraph != nullptr ? paragraph->text() : displayHeadingText(element);
            if (!text.isEmpty())
                cursor.insertText(text, formats.character);
        }
        running = block.position() + block.length() - 1;
    }
    return true;
}
