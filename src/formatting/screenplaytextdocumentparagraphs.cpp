// Paragraph-level updates of ScreenplayTextDocument: changed scene paragraphs
// are re-formatted or re-written in place, all that changed at once in one
// pass (in a display layout the paragraph being typed in once the typing
// pauses), and a display layout refreshes a scene by touching only the
// paragraphs that changed.

#include "formatting/screenplaytextdocument.h"

#include "formatting/abstractscreenplaytextdocumentinjectioninterface.h"
#include "formatting/printedheading.h"
#include "formatting/sceneelementformat.h"
#include "formatting/screenplayformat.h"
#include "formatting/screenplayparagraphblockdata.h"
#include "formatting/screenplaysceneblockdata.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

namespace {

// Removes one paragraph of a scene whole, leaving the formats and data of the
// others as they are. The scene starts at first and ends at lastEnd (the end
// of its last paragraph); returns how much shorter the scene became.
int paragraphsRemoveBlock(QTextDocument *document, ScreenplayElement *element, int position,
    int first, int lastEnd)
{
    const QTextBlock block = document->findBlock(position);
    if (!block.isValid())
        return 0;
    const int start = block.position();
    const int length = block.length();
    const int blockEnd = start + length - 1;
    QTextCursor cursor(document);
    if (blockEnd < lastEnd) {
        cursor.setPosition(start);
        cursor.setPosition(blockEnd, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        cursor.deleteChar();
        return length;
    }
    if (start > first) {
        // The scene's last paragraph goes with the end of the one before.
        cursor.setPosition(start - 1);
        cursor.setPosition(blockEnd, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        return length;
    }
    cursor.setPosition(start);
    cursor.setPosition(blockEnd, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.block().setUserData(new ScreenplaySceneBlockData(element));
    return length - 1;
}

ScreenplayParagraphBlockData *paragraphsCopyData(const ScreenplayParagraphBlockData *data)
{
    if (data == nullptr)
        return nullptr;
    auto *copy = new ScreenplayParagraphBlockData(data->element(), data->screenplayElement());
    copy->setElementModificationCount(data->elementModificationCount());
    return copy;
}

bool paragraphsOpenScene(const QTextBlock &block)
{
    return ScreenplaySceneBlockData::screenplayElementOf(block.previous())
        != ScreenplaySceneBlockData::screenplayElementOf(block);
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
    return text + PrintedHeading::text(heading);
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

    const QTextBlockFormat oldFormat = block.blockFormat();
    QTextBlockFormat blockFormat = format->createQTextBlockFormat(
        int(element->alignment()), nullptr, cursor.currentTable() != nullptr);
    // The space above a scene's first paragraph depends on its place, and a
    // page break stays where it was put.
    if (paragraphsOpenScene(block))
        blockFormat.setTopMargin(oldFormat.topMargin());
    if (oldFormat.hasProperty(QTextFormat::PageBreakPolicy))
        blockFormat.setPageBreakPolicy(oldFormat.pageBreakPolicy());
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
    const SceneBlocks &blocks, SceneElement *element, int index) const
{
    if (!blocks.isValid() || element == nullptr || index < 0)
        return QTextBlock();

    QTextBlock found;
    int paragraph = 0;
    for (QTextBlock block = blocks.first; block.isValid(); block = block.next()) {
        const ScreenplayParagraphBlockData *data = ScreenplayParagraphBlockData::get(block);
        SceneElement *shown = data != nullptr ? data->element() : nullptr;
        if (shown != nullptr) {
            if (paragraph == index) {
                if (shown != element)
                    return QTextBlock();
                found = block;
            } else if (shown == element) {
                // Shown twice (split across pages): only a rewrite of the
                // scene keeps the text whole.
                return QTextBlock();
            }
            ++paragraph;
        }
        if (block == blocks.last)
            break;
    }
    return found;
}

void ScreenplayTextDocument::onSceneElementChanged(
    Scene *scene, SceneElement *element, int changeType)
{
    if (scene == nullptr || element == nullptr || m_screenplay == nullptr
        || m_textDocument == nullptr || scene->indexOfElement(element) < 0)
        return;

    if (changeType == Scene::ElementTypeChange) {
        markParagraphDue(element, ReformatParagraph);
    } else if (changeType == Scene::ElementTextChange) {
        if (m_purpose == ForPrinting) {
            markParagraphDue(element, RewriteParagraph);
        } else {
            // A display layout writes the paragraph being typed in once the
            // typing pauses; typing in another one writes it at once.
            if (!m_typingParagraph.isNull() && m_typingParagraph != element)
                markParagraphDue(m_typingParagraph, RewriteParagraph);
            m_typingParagraph = element;
            m_typedAt = m_clock.now();
        }
    } else {
        return;
    }
    scheduleParagraphUpdates();
}

void ScreenplayTextDocument::markParagraphDue(SceneElement *element, int change)
{
    const auto it = m_dueParagraphIndex.constFind(element);
    if (it != m_dueParagraphIndex.cend()) {
        m_dueParagraphs[it.value()].changes |= change;
        return;
    }
    m_dueParagraphIndex.insert(element, int(m_dueParagraphs.size()));
    m_dueParagraphs.append({ element, change });
}

void ScreenplayTextDocument::scheduleParagraphUpdates()
{
    if (!m_dueParagraphs.isEmpty())
        m_paragraphTimer.start(0, this);
    else if (!m_typingParagraph.isNull())
        m_paragraphTimer.start(
            int(qMax<qint64>(0, TypingPause - (m_clock.now() - m_typedAt))), this);
}

void ScreenplayTextDocument::forgetParagraphUpdates()
{
    m_paragraphTimer.stop();
    m_dueParagraphs.clear();
    m_dueParagraphIndex.clear();
    m_typingParagraph = nullptr;
}

void ScreenplayTextDocument::writeParagraphUpdates()
{
    if (!m_typingParagraph.isNull() && m_clock.now() - m_typedAt >= TypingPause) {
        markParagraphDue(m_typingParagraph, RewriteParagraph);
        m_typingParagraph = nullptr;
    }
    const QList<DueParagraph> due = std::exchange(m_dueParagraphs, {});
    m_dueParagraphIndex.clear();
    scheduleParagraphUpdates();

    Screenplay *screenplay = m_screenplay;
    QTextDocument *document = m_textDocument;
    if (due.isEmpty() || screenplay == nullptr || document == nullptr)
        return;

    // By scene, so that each scene's paragraphs are looked up once per
    // placement; all of it in one edit block, laid out once.
    QList<Scene *> scenes;
    QHash<Scene *, QList<DueParagraph>> byScene;
    for (const DueParagraph &entry : due) {
        Scene *scene = entry.element.isNull() ? nullptr : entry.element->scene();
        if (scene == nullptr)
            continue;
        auto it = byScene.find(scene);
        if (it == byScene.end()) {
            scenes.append(scene);
            it = byScene.insert(scene, {});
        }
        it->append(entry);
    }

    beginUpdate();
    QTextCursor editBlock(document);
    editBlock.beginEditBlock();
    for (Scene *scene : std::as_const(scenes)) {
        // Every placement of the scene has paragraphs of its own.
        const QList<ScreenplayElement *> placements = screenplay->sceneElements(scene);
        for (ScreenplayElement *placement : placements) {
            const SceneBlocks blocks = findSceneBlocks(placement);
            if (!blocks.isValid())
                continue;
            for (const DueParagraph &entry : byScene.value(scene)) {
                SceneElement *element = entry.element;
                const int index = element != nullptr ? scene->indexOfElement(element) : -1;
                if (index < 0)
                    continue;
                const QTextBlock block = paragraphBlock(blocks, element, index);
                if (!block.isValid()) {
                    addToSceneResetList(scene);
                    break;
                }
                if (entry.changes & ReformatParagraph) {
                    formatBlock(block);
                    // The first paragraph of a scene without heading has the
                    // space above the scene, which its type sets.
                    if (block == blocks.first)
                        updateSceneTopMargin(block);
                }
                // A text already written keeps its script fonts and formats.
                if ((entry.changes & RewriteParagraph) && block.text() != element->text())
                    formatBlock(block, element->text(), true);
            }
        }
    }
    editBlock.endEditBlock();
    endUpdate();
}

bool ScreenplayTextDocument::refreshSceneInPlace(ScreenplayElement *element)
{
    const SceneBlocks blocks = findSceneBlocks(element);
    Scene *scene = element != nullptr ? element->scene() : nullptr;
    QTextDocument *document = m_textDocument;
    if (!blocks.isValid() || scene == nullptr || document == nullptr || m_formatting.isNull())
        return false;

    // Characters line, image, synopsis, comments and injected text carry no
    // paragraph data, highlights are not kept by a rewrite of the text, and
    // an omitted scene shows no paragraphs: such scenes are written whole.
    if (element->isOmitted() || m_listSceneCharacters || m_includeSceneSynopsis
        || m_includeSceneComments || m_includeSceneFeaturedImage
        || !m_highlightDialoguesOf.isEmpty() || injectionInterface() != nullptr)
        return false;
    for (QTextBlock block = blocks.first; block.isValid(); block = block.next()) {
        if (document->frameAt(block.position()) != document->rootFrame())
            return false;
        if (block == blocks.last)
            break;
    }

    // The scene keeps its first position; its end moves as paragraphs go and
    // come.
    const int first = blocks.first.position();
    int lastEnd = blocks.last.position() + blocks.last.length() - 1;
    const auto inScene
        = [&](const QTextBlock &block) { return block.isValid() && block.position() <= lastEnd; };

    // Blocks to remove: those that show nothing of the scene any more, show a
    // paragraph twice or out of the scene's order.
    QList<int> removals;
    {
        int lastIndex = -1;
        for (QTextBlock block = blocks.first; inScene(block); block = block.next()) {
            const ScreenplayParagraphBlockData *data = ScreenplayParagraphBlockData::get(block);
            SceneElement *shown = data != nullptr ? data->element() : nullptr;
            bool keep = false;
            if (shown != nullptr) {
                const int index = scene->indexOfElement(shown);
                keep = index > lastIndex;
                if (keep)
                    lastIndex = index;
            } else {
                keep = data != nullptr && block.position() == first;
            }
            if (!keep)
                removals.prepend(block.position());
        }
    }
    for (int position : std::as_const(removals))
        lastEnd -= paragraphsRemoveBlock(document, element, position, first, lastEnd);

    const int count = scene->elementCount();
    QList<QTextBlock> places(count + 1);
    for (QTextBlock block = document->findBlock(first); inScene(block); block = block.next()) {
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

    int running = first;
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
            if (running == first) {
                // A split at the scene's start leaves the old paragraph's data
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
            cursor.block().setUserData(new ScreenplayParagraphBlockData(paragraph, element));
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
    m_sceneStarts.insert(element, document->findBlock(first));
    return true;
}
