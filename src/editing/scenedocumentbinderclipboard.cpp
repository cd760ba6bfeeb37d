// Copy and paste of scene paragraphs: "quelda/scene" JSON with a plain-text (Fountain) twin.

#include "editing/scenedocumentbinder.h"

#include "core/notification.h"
#include "core/progressreport.h"
#include "core/utilsfile.h"
#include "editing/scenedocumentbinder_p.h"
#include "editing/scenedocumentblockuserdata.h"
#include "formatting/sceneelementformat.h"
#include "formatting/screenplayformat.h"
#include "model/screenplay/scenedualdialogue.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"
#include "model/screenplay/screenplaytextformat.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHash>
#include <QJsonDocument>
#include <QMimeData>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSet>
#include <QTextCursor>
#include <QTextDocument>

#include <functional>

namespace {

// Copying turns the blocks between two document positions into two parallel lists, a JSON array
// and text paragraphs, and puts both on the clipboard in one mime object. Pasting reads the
// clipboard into PasteRecord values, taking the JSON when there is some, and checks every limit
// before it removes the selection or touches the scene. A single record is inserted through a text
// cursor into the existing block. Several records go to pasteParagraphs(), which replaces the
// scene's element list and rebuilds the document from it. m_pasteInProgress keeps a second paste
// out meanwhile, and m_pasteProgress runs just for pastes longer than pasteStepParagraphs.
const QString sceneMimeType = QStringLiteral("quelda/scene");

QClipboard *sceneClipboard()
{
    // QGuiApplication::clipboard() needs a GUI application. With a plain QCoreApplication, or
    // none, the result is null, which the callers treat as having no clipboard.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) == nullptr)
        return nullptr;
    return QGuiApplication::clipboard();
}


// Every line of text, blank ones too: a text of lines of action alone becomes a paragraph a
// line.
qsizetype textLineCount(QStringView text)
{
    // Breaks are counted, so a text ending in a break has one more, blank, line: "a", break, "b",
    // break makes 3.
    return text.isEmpty() ? 0 : text.count(u'\n') + 1;
}

// Ranges from the clipboard, cut to their record's text: a malformed range
// must not format the text around the pasted paragraph.
QList<QTextLayout::FormatRange> clippedRanges(
    const QList<QTextLayout::FormatRange> &ranges, int textLength)
{
    QList<QTextLayout::FormatRange> result;
    for (QTextLayout::FormatRange range : ranges) {
        // With a text of 10, a range at -2 of length 5 becomes 0 to 3: the end is taken from the
        // unclipped start, so the part before the text is cut off rather than shifted in. A range
        // at 8 of length 5 becomes 8 to 10.
        const int start = qBound(0, range.start, textLength);
        const int end = qBound(start, range.start + qMax(range.length, 0), textLength);
        // Negative lengths and ranges wholly outside the text end up empty here and are dropped.
        if (end <= start)
            continue;
        range.start = start;
        range.length = end - start;
        result.append(range);
    }
    return result;
}

} // namespace

void SceneDocumentBinder::copy(int fromPosition, int toPosition)
{
    QTextDocument *doc = document();
    QClipboard *clipboard = sceneClipboard();
    if (doc == nullptr || clipboard == nullptr)
        return;

    using TextParagraph = ScreenplayTextFormat::Paragraph;
    QJsonArray json;
    QList<TextParagraph> body;
    // The character count includes the final paragraph separator, so this is the last position a
    // cursor can take; it is 0 for an empty document.
    const int end = doc->characterCount() - 1;
    // The heading and synopsis are no part of the copied blocks, so they are added just when the
    // selection covers the document from start to end.
    const bool wholeScene = fromPosition < 1 && toPosition == end;
    if (wholeScene && !m_scene.isNull() && m_scene->heading()->isEnabled()) {
        const QString heading = m_scene->heading()->displayText();
        const QString sceneNumber = m_screenplayElement.isNull()
            ? QString()
            : m_screenplayElement->userSceneNumber();
        TextParagraph headingElement;
        headingElement.kind = TextParagraph::Heading;
        headingElement.text = heading;
        headingElement.sceneNumber = sceneNumber;
        body.append(headingElement);
        // In the text form the synopsis is a paragraph of its own, while the JSON keeps it as a
        // field of the heading entry.
        if (!m_scene->synopsis().isEmpty()) {
            TextParagraph synopsis;
            synopsis.kind = TextParagraph::Synopsis;
            synopsis.text = m_scene->synopsis();
            body.append(synopsis);
        }
        json.append(QJsonObject { { QStringLiteral("type"), int(SceneElement::Heading) },
            { QStringLiteral("alignment"), 0 }, { QStringLiteral("text"), heading },
            { QStringLiteral("sceneNumber"), sceneNumber },
            { QStringLiteral("synopsis"), m_scene->synopsis() } });
    }

    // Where each element landed in either list. The two differ once a synopsis was added: the
    // first paragraph is then at 1 in the JSON and at 2 in the text.
    QHash<SceneElement *, int> jsonIndex;
    QHash<SceneElement *, int> fountainIndex;
    QList<SceneElement *> copied;
    const int from = qBound(0, fromPosition, end);
    // A selection that ends exactly at the start of a block leaves that block out, since none of
    // its text is selected.
    for (QTextBlock block = doc->findBlock(from); block.isValid() && block.position() < toPosition;
         block = block.next()) {
        const SceneDocumentBlockUserData *data = SceneDocumentBlockUserData::get(block);
        if (data == nullptr)
            continue;
        SceneElement *element = data->sceneElement;
        const int partStart = qMax(from, block.position());
        // A block's length counts its separator, which is left out. For a block at 20 with 10
        // characters and a selection from 25 to 40, the part runs from 25 to 30.
        const int partEnd = qMin(toPosition, block.position() + block.length() - 1);

        QTextCursor cursor(doc);
        cursor.setPosition(partStart);
        // When toPosition lies before the start of the part, the selection collapses to nothing
        // instead of running backwards.
        cursor.setPosition(qMax(partStart, partEnd), QTextCursor::KeepAnchor);
        const QString text = cursor.selectedText();

        QList<QTextLayout::FormatRange> ranges;
        const QList<QTextLayout::FormatRange> blockRanges = block.textFormats();
        for (QTextLayout::FormatRange range : blockRanges) {
            // Ranges are relative to the block, the selection to the document. In the block at 20
            // with the part 25 to 30, a range at 3 of length 4 covers 23 to 27; what remains is 25
            // to 27, stored as start 0, length 2.
            const int rangeStart = qMax(block.position() + range.start, partStart);
            const int rangeEnd = qMin(block.position() + range.start + range.length, partEnd);
            if (rangeEnd <= rangeStart)
                continue;
            range.start = rangeStart - partStart;
            range.length = rangeEnd - rangeStart;
            ranges.append(range);
        }

        QJsonObject paragraph { { QStringLiteral("type"), int(element->type()) },
            { QStringLiteral("alignment"), int(element->alignment()) },
            { QStringLiteral("text"), text } };
        const QJsonArray formats = SceneElement::textFormatsToJson(ranges);
        if (!formats.isEmpty())
            paragraph.insert(QStringLiteral("formats"), formats);
        // The size before the append is the index the paragraph is about to get.
        jsonIndex.insert(element, int(json.size()));
        json.append(paragraph);

        TextParagraph fountain;
        fountain.type = element->type();
        fountain.text = text;
        fountain.formats = ranges;
        fountainIndex.insert(element, int(body.size()));
        body.append(fountain);

        copied.append(element);
    }

    if (!m_scene.isNull()) {
        // Each element of a dual dialogue leads to the same object, so it is handled once, at the
        // first of its copied elements.
        QSet<SceneDualDialogue *> done;
        for (SceneElement *element : std::as_const(copied)) {
            SceneDualDialogue *dd = m_scene->findDualDialogue(element);
            if (dd == nullptr || done.contains(dd))
                continue;
            done.insert(dd);
            const auto anyCopied = [&copied](const QList<SceneElement *> &run) {
                return std::any_of(run.begin(), run.end(),
                    [&copied](SceneElement *e) { return copied.contains(e); });
            };
            // A dual dialogue is kept only if something of both sides was copied; a lone side is
            // pasted as ordinary dialogue.
            if (!anyCopied(dd->leftElements()) || !anyCopied(dd->rightElements()))
                continue;
            // The JSON marks the left cue, because pasteParagraphs() creates the dual dialogue
            // from its starting element. The text form marks the right cue, as Fountain does, and
            // paste() moves that mark back to the left one. A cue outside the selection leaves its
            // form unmarked.
            if (jsonIndex.contains(dd->leftCharacter())) {
                const int index = jsonIndex.value(dd->leftCharacter());
                // The array hands out a copy of the object, so the changed one has to be put back.
                QJsonObject object = json.at(index).toObject();
                object.insert(QStringLiteral("dualDialogue"), true);
                json.replace(index, object);
            }
            if (fountainIndex.contains(dd->rightCharacter()))
                body[fountainIndex.value(dd->rightCharacter())].dualDialogue = true;
        }
    }

    auto *mimeData = new QMimeData;
    mimeData->setData(sceneMimeType, QJsonDocument(json).toJson(QJsonDocument::Compact));
    // The copy options apply from two paragraphs on; a single one is written with no options.
    const int options = body.size() >= 2 ? Screenplay::fountainCopyOptions() : 0;
    if (const ScreenplayTextFormat *format = ScreenplayTextFormat::instance())
        mimeData->setText(format->paragraphsText(body, options));
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    clipboard->setMimeData(mimeData);
}

int SceneDocumentBinder::paste(int fromPosition, int toPosition)
{
    QTextDocument *doc = document();
    // A long paste lets the window paint in between, so another paste can arrive while this one is
    // still changing the scene; it is turned away.
    if (doc == nullptr || m_pasteInProgress)
        return -1;
    // Nothing is pasted, and the editor is not asked to paste on its own either.
    if (sceneDocumentIsReadOnly())
        return fromPosition < 0 ? m_cursorPosition : fromPosition;
    // Resets the flag on every return below, the refusals included.
    const QScopedValueRollback<bool> pasting(m_pasteInProgress, true);

    const QClipboard *clipboard = sceneClipboard();
    const QMimeData *mimeData = clipboard != nullptr ? clipboard->mimeData() : nullptr;
    Scene *scene = m_scene;
    // The clipboard's heading may become the scene's own just when pasting at position 0 of an
    // empty scene. The flag is cleared once a heading is used or, for plain text, once a paragraph
    // was taken; a later heading then becomes a paragraph.
    bool headingFlag = fromPosition == 0 && scene != nullptr && scene->isEmpty();
    // What the paste does to the scene's heading and synopsis waits until the paste is known
    // to fit.
    QList<std::function<void()>> sceneChanges;
    // The inner function keeps copies of the texts, since it runs after the records they were read
    // from are gone. An empty scene number leaves the present one alone, unlike the scene data
    // branch below, which sets it even when empty.
    const auto useHeading = [&](const QString &text, const QString &sceneNumber) {
        sceneChanges.append([this, scene, text, sceneNumber] {
            scene->heading()->parseFrom(text);
            if (!sceneNumber.isEmpty() && !m_screenplayElement.isNull())
                m_screenplayElement->setUserSceneNumber(sceneNumber);
        });
    };

    const QByteArray sceneData
        = mimeData != nullptr ? mimeData->data(sceneMimeType) : QByteArray();
    // Plain text is read only when there is no scene data, so the two forms are never both pasted.
    const QString text = sceneData.isEmpty() && mimeData != nullptr && mimeData->hasText()
        ? mimeData->text()
        : QString();
    // Each line of text, or each paragraph of scene data, may become a paragraph.
    const qint64 pasteSize = sceneData.isEmpty() ? Utils::File::utf8Size(text) : sceneData.size();
    // Counted in the raw bytes, so that an oversized clipboard is refused before the JSON is
    // parsed. This relies on copy() writing compact JSON, with no blank between key and colon; a
    // quote inside a paragraph's text is escaped and does not match.
    const qsizetype pasteLines = sceneData.isEmpty() ? textLineCount(text)
                                                     : sceneData.count("\"type\":");
    // Returns a valid position rather than -1, as for a read-only document. Every refusal comes
    // before the first change, so the selection, the heading and the synopsis stay as they were.
    const auto refuse = [&](const QString &why) {
        Notification::post(this, tr("Too much to paste."), why);
        return fromPosition < 0 ? m_cursorPosition : fromPosition;
    };
    // Refused whole, before it is read: what does not fit in memory once the editor and the
    // paginator lay it out would end the program part way.
    if (pasteSize > maximumPasteSize) {
        return refuse(tr("The clipboard holds %1; at most %2 can be pasted at once.")
                          .arg(Utils::File::sizeText(pasteSize),
                              Utils::File::sizeText(maximumPasteSize)));
    }
    if (pasteLines > maximumPasteLines) {
        return refuse(tr("The clipboard holds %1 lines; at most %2 can be pasted at once.")
                          .arg(pasteLines)
                          .arg(maximumPasteLines));
    }

    QList<PasteRecord> records;
    if (!sceneData.isEmpty()) {
        const QJsonArray array = QJsonDocument::fromJson(sceneData).array();
        // Data that does not parse, or whose root is no array, also gives an empty array and ends
        // here, before anything was changed.
        if (array.isEmpty())
            return -1;
        for (int i = 0; i < array.size(); ++i) {
            const QJsonObject object = array.at(i).toObject();
            const int type = object.value(QStringLiteral("type")).toInt(0);
            const QString text = object.value(QStringLiteral("text")).toString();
            if (i == 0 && headingFlag && type == SceneElement::Heading) {
                const QString sceneNumber = object.value(QStringLiteral("sceneNumber")).toString();
                const QString synopsis = object.value(QStringLiteral("synopsis")).toString();
                sceneChanges.append([this, scene, text, sceneNumber, synopsis] {
                    scene->heading()->parseFrom(text);
                    if (!m_screenplayElement.isNull())
                        m_screenplayElement->setUserSceneNumber(sceneNumber);
                    scene->setSynopsis(synopsis);
                });
                headingFlag = false;
                continue;
            }
            PasteRecord record;
            record.text = text;
            // A number outside this range must not be cast to the enum; such a paragraph is pasted
            // as action.
            record.type = type >= SceneElement::Action && type <= SceneElement::Transition
                ? SceneElement::Type(type)
                : SceneElement::Action;
            record.alignment = object.value(QStringLiteral("alignment")).toInt(0);
            record.formats = clippedRanges(SceneElement::textFormatsFromJson(
                                               object.value(QStringLiteral("formats")).toArray()),
                int(text.length()));
            record.dualDialogue = object.value(QStringLiteral("dualDialogue")).toBool(false);
            records.append(record);
        }
    } else if (mimeData != nullptr && mimeData->hasText()) {
        // Text without a break is taken as it stands, not read as Fountain, because it is going
        // into an existing paragraph that keeps its type.
        if (!text.contains(u'\n')) {
            records.append({ text, SceneElement::Action, 0, {}, false });
        } else {
            using TextParagraph = ScreenplayTextFormat::Paragraph;
            const ScreenplayTextFormat *format = ScreenplayTextFormat::instance();
            const QList<TextParagraph> body = format != nullptr
                ? format->paragraphs(text, Screenplay::fountainPasteOptions())
                : QList<TextParagraph>();
            // When the format sees nothing but one action paragraph, the text has no screenplay
            // structure, and the lines are taken one by one: four lines give four records, blank
            // ones included.
            if (body.size() == 1 && body.first().kind == TextParagraph::Text
                && body.first().type == SceneElement::Action) {
                for (const QString &line : text.split(u'\n'))
                    records.append({ line, SceneElement::Action, 0, {}, false });
            } else {
                for (const TextParagraph &element : body) {
                    SceneElement::Type type = element.type;
                    switch (element.kind) {
                    case TextParagraph::Heading:
                        if (headingFlag && scene != nullptr) {
                            useHeading(element.text, element.sceneNumber);
                            headingFlag = false;
                            // Goes on with the next paragraph of the outer loop, so the heading is
                            // not pasted as a record as well.
                            continue;
                        }
                        type = SceneElement::Action;
                        break;
                    case TextParagraph::Text:
                        if (type == SceneElement::Character && element.dualDialogue) {
                            // The text marks the second cue, the records the first. The marked cue
                            // is not in the list yet, so the nearest cue found backwards is its
                            // left partner: for cue A, a line, marked cue B, the flag goes to A
                            // and B is added without it.
                            for (auto it = records.rbegin(); it != records.rend(); ++it) {
                                if (it->type == SceneElement::Character) {
                                    it->dualDialogue = true;
                                    break;
                                }
                            }
                        }
                        break;
                    case TextParagraph::Synopsis:
                        if (!element.text.isEmpty() && scene != nullptr) {
                            const QString added = element.text;
                            // The old synopsis is read when the change runs, not now, so several
                            // synopsis paragraphs are added one after the other, with a blank line
                            // between them.
                            sceneChanges.append([scene, added] {
                                const QString old = scene->synopsis();
                                scene->setSynopsis(
                                    old.isEmpty() ? added : old + QStringLiteral("\n\n") + added);
                            });
                        }
                        // No record is added and headingFlag stays as it is, so a heading that
                        // follows a synopsis can still become the scene's.
                        continue;
                    default:
                        continue;
                    }
                    records.append({ element.text, type, 0,
                        clippedRanges(element.formats, int(element.text.length())), false });
                    headingFlag = false;
                }
            }
        }
    }

    const int end = doc->characterCount() - 1;
    // A negative fromPosition means the cursor, and a cursor of -1 ends up at 0. A toPosition
    // before the start is raised to it below, which means nothing is replaced.
    const int at = qBound(0, fromPosition < 0 ? m_cursorPosition : fromPosition, end);
    const int until = qBound(at, toPosition, end);

    // The screenplay and the scene must stay within what they may hold, or, when already past
    // it, not grow. What the paste replaces is taken off; its first and last paragraph join
    // the one it lands in.
    {
        // Only selects for now, to measure what would go; the removal waits until all limits have
        // been checked.
        QTextCursor replaced(doc);
        replaced.setPosition(at);
        replaced.setPosition(until, QTextCursor::KeepAnchor);
        const QString replacedText = replaced.selectedText();
        const qsizetype replacedBreaks = replacedText.count(QChar::ParagraphSeparator);
        // A paragraph break takes three bytes as U+2029, none in the scene.
        const qint64 replacedSize = Utils::File::utf8Size(replacedText) - 3 * replacedBreaks;
        qint64 pastedSize = 0;
        for (const PasteRecord &record : std::as_const(records))
            pastedSize += Utils::File::utf8Size(record.text);
        // Negative when the paste is shorter than what it replaces.
        const qint64 growth = pastedSize - replacedSize;
        const bool joins = SceneDocumentBlockUserData::get(doc->findBlock(at)) != nullptr;
        // Five records pasted into a paragraph, over a selection with one break, add 5 - 1 - 1 = 3
        // paragraphs. In a block without a paragraph there is nothing to join, so all five count.
        // A single record adds none and can only remove breaks.
        const qsizetype paragraphGrowth
            = (records.size() > 1 ? records.size() - (joins ? 1 : 0) : 0) - replacedBreaks;

        using namespace ScreenplayBudget;
        const Usage held = usage(
            m_screenplayElement.isNull() ? nullptr : m_screenplayElement->screenplay(), scene);
        const Usage sceneHeld = sceneUsage(scene);
        if (passes(held.textSize, growth, maximumTextSize)) {
            return refuse(tr("The screenplay holds %1 and the clipboard %2; a screenplay holds "
                             "at most %3.")
                              .arg(Utils::File::sizeText(held.textSize),
                                  Utils::File::sizeText(pastedSize),
                                  Utils::File::sizeText(maximumTextSize)));
        }
        if (passes(held.paragraphCount, paragraphGrowth, maximumParagraphCount)) {
            return refuse(tr("The screenplay holds %1 paragraphs and the clipboard %2 lines; a "
                             "screenplay holds at most %3 paragraphs.")
                              .arg(held.paragraphCount)
                              .arg(records.size())
                              .arg(maximumParagraphCount));
        }
        if (passes(sceneHeld.textSize, growth, maximumSceneTextSize)) {
            return refuse(tr("The scene holds %1 and the clipboard %2; a scene holds at most "
                             "%3.")
                              .arg(Utils::File::sizeText(sceneHeld.textSize),
                                  Utils::File::sizeText(pastedSize),
                                  Utils::File::sizeText(maximumSceneTextSize)));
        }
        if (passes(sceneHeld.paragraphCount, paragraphGrowth, maximumSceneParagraphCount)) {
            return refuse(tr("The scene holds %1 paragraphs and the clipboard %2 lines; a scene "
                             "holds at most %3 paragraphs.")
                              .arg(sceneHeld.paragraphCount)
                              .arg(records.size())
                              .arg(maximumSceneParagraphCount));
        }
        // The removed text starts at the paste position, so that position still holds afterwards.
        if (until > at)
            replaced.removeSelectedText();
    }
    // Run in the order they were read, which the joined synopsis texts depend on.
    for (const std::function<void()> &change : std::as_const(sceneChanges))
        change();

    if (records.size() > 1) {
        const bool stepwise = records.size() > pasteStepParagraphs;
        if (stepwise) {
            m_pasteProgress->setProgressText(QStringLiteral("%1 paragraphs").arg(records.size()));
            m_pasteProgress->start();
            // A step above zero is what isPasteStepwise() tests, so from here on
            // notePasteProgress() passes its values on.
            m_pasteProgress->setProgressStep(1.0 / 64);
        }
        // Ends the progress on every way out, also when pasteParagraphs() gives up with -1, and
        // sets the step back to 0.
        const auto finish = qScopeGuard([this, stepwise] {
            if (stepwise) {
                m_pasteProgress->setProgressStep(0);
                m_pasteProgress->finish();
            }
        });
        const int position = pasteParagraphs(records, at);
        if (position >= 0)
            emit requestCursorPosition(position);
        return position;
    }

    // One paragraph goes into the one at the position, keeping its type.
    QTextCursor cursor(doc);
    cursor.setPosition(at);
    // Empty when the clipboard held no more than a heading or synopsis; what follows then just
    // settles the cursor.
    if (!records.isEmpty()) {
        const PasteRecord &record = records.constFirst();
        // Kept because the insertion moves the cursor behind the new text. With the text starting
        // at 12, a range at 3 of length 4 formats 15 to 19; a second cursor does this, so the
        // first stays where the writer should go on.
        const int textStart = cursor.position();
        cursor.insertText(record.text);
        for (const QTextLayout::FormatRange &range : record.formats) {
            QTextCursor formatCursor(doc);
            formatCursor.setPosition(textStart + range.start);
            formatCursor.setPosition(textStart + range.start + range.length, QTextCursor::KeepAnchor);
            formatCursor.setCharFormat(range.format);
        }
        const QTextBlock block = cursor.block();
        // The formats were set after the text went in, so the block is written to its paragraph
        // once more with both.
        if (SceneDocumentBlockUserData *data = SceneDocumentBlockUserData::get(block))
            writeBlockToParagraph(block, data->sceneElement);
    }

    // The cursor is remembered as an element and an offset in its block, because the pending tasks
    // run below may change the document and so shift plain positions.
    SceneElement *element = elementAtPosition(cursor.position());
    const QTextBlock block = blockForElement(element);
    const int offset = block.isValid() ? cursor.position() - block.position() : 0;
    m_sceneElementTaskTimer.stop();
    runAllPendingTasks();
    const int position = resolvedCursorPosition(element, offset);
    emit requestCursorPosition(position);
    return position;
}

bool SceneDocumentBinder::isPasteLong() const
{
    // A paste lays out about half a megabyte of text a second; this is a fifth of a second
    // of it here, so that slower machines are covered too.
    constexpr qsizetype longPaste = 100 * 1024;
    const QClipboard *clipboard = sceneClipboard();
    const QMimeData *mimeData = clipboard != nullptr ? clipboard->mimeData() : nullptr;
    if (mimeData == nullptr)
        return false;
    // Either form is enough, whichever paste() will read. The scene data is measured in bytes, the
    // text in UTF-16 units; a missing form counts as 0.
    return mimeData->data(sceneMimeType).size() > longPaste || mimeData->text().size() > longPaste;
}

bool SceneDocumentBinder::isPasteStepwise() const
{
    return m_pasteInProgress && m_pasteProgress->progressStep() > 0;
}

void SceneDocumentBinder::notePasteProgress(qreal value)
{
    // Does nothing for a short paste, whose progress was never started, so callers can report
    // without checking.
    if (isPasteStepwise())
        m_pasteProgress->setProgress(value);
}

int SceneDocumentBinder::pasteParagraphs(const QList<PasteRecord> &records, int position)
{
    QTextDocument *doc = document();
    Scene *scene = m_scene;
    if (scene == nullptr || m_screenplayFormat.isNull())
        return -1;

    // The text of the paragraph at the position is split there: the first pasted paragraph
    // continues what comes before, the last one ends with what came after. A block that
    // carries no paragraph (of an empty scene, beside a dual dialogue) holds no scene text.
    const QTextBlock block = doc->findBlock(position);
    const SceneDocumentBlockUserData *data = SceneDocumentBlockUserData::get(block);
    SceneElement *anchor = data != nullptr ? data->sceneElement.data() : nullptr;
    QString head;
    QString tail;
    QList<QTextLayout::FormatRange> headRanges;
    QList<QTextLayout::FormatRange> tailRanges;
    int row = 0;
    if (anchor != nullptr) {
        const QString text = block.text();
        // The position relative to the block, kept within its text so that both halves are valid.
        const int offset = qBound(0, position - block.position(), int(text.length()));
        head = text.left(offset);
        tail = text.mid(offset);
        const QList<QTextLayout::FormatRange> ranges = block.textFormats();
        // Clipping to the offset cuts the ranges at the split. With 10 characters split at 4, a
        // range at 2 of length 5 leaves 2 to 4 in the head; moved by -4 and clipped to the tail,
        // it leaves 0 to 3 there.
        headRanges = clippedRanges(ranges, offset);
        for (QTextLayout::FormatRange range : ranges) {
            range.start -= offset;
            tailRanges.append(range);
        }
        tailRanges = clippedRanges(tailRanges, int(tail.length()));
        row = scene->indexOfElement(anchor);
    } else {
        // Without a paragraph here, the new ones go after the nearest earlier block that has one,
        // or to the top of the scene if there is none.
        for (QTextBlock before = block.previous(); before.isValid(); before = before.previous()) {
            if (const SceneDocumentBlockUserData *d = SceneDocumentBlockUserData::get(before)) {
                row = scene->indexOfElement(d->sceneElement) + 1;
                break;
            }
        }
    }

    // Looked up now, while the cursor position still belongs to the present document.
    const SceneElement *typing = m_cursorPosition >= 0 ? elementAtPosition(m_cursorPosition) : nullptr;
    // Inside a capture that is already open, the paste becomes part of it; only a capture begun
    // here is ended below.
    const bool capture = !scene->isInUndoCapture();
    if (capture)
        scene->beginUndoCapture(false);

    QList<SceneElement *> pasted;
    QList<SceneElement *> dualDialogueStarts;
    int lastOffset = 0;
    {
        // The scene changes in one step; the document is built once afterwards.
        const QScopedValueRollback<bool> building(m_initializingDocument, true);
        const QScopedValueRollback<bool> syncing(m_sceneSyncInProgress, true);

        const auto fillPasted = [](SceneElement *element, const PasteRecord &content) {
            element->setType(content.type);
            element->setAlignment(Qt::Alignment(content.alignment));
            element->setText(content.text);
            element->setTextFormats(content.formats);
            // The document is built from the scene: no paragraph needs its block reformatted.
            element->discardPendingChanges();
        };
        PasteRecord anchorContent;
        pasted.reserve(records.size());
        for (int i = 0; i < records.size(); ++i) {
            const PasteRecord &record = records.at(i);
            QString text = record.text;
            QList<QTextLayout::FormatRange> ranges = record.formats;
            if (i == 0) {
                // The record's text moves behind the head, and its formats with it: after a head
                // of 6 characters, a range at 2 starts at 8.
                for (QTextLayout::FormatRange &range : ranges)
                    range.start += int(head.length());
                ranges = headRanges + ranges;
                text = head + text;
            }
            if (i == records.size() - 1) {
                // Taken before the tail is added, so this is where the pasted text ends and where
                // the tail's formats begin.
                lastOffset = int(text.length());
                for (QTextLayout::FormatRange range : std::as_const(tailRanges)) {
                    range.start += lastOffset;
                    ranges.append(range);
                }
                text += tail;
                // The paragraph keeps its text trimmed, so the offset is too. Two blanks and "bye"
                // followed by " now" end the paste at 5, which becomes 3 in "bye now". The upper
                // bound covers pasted blanks at the end that trimming takes away.
                lastOffset = qBound(0, lastOffset - leadingBlankCount(text),
                    int(text.trimmed().length()));
            }

            // The paragraph pasted into is changed with the rest, after the loop: a long paste
            // lets the window paint in between, and a save or copy taken then must find the
            // scene as it was, not half pasted.
            const PasteRecord content { text, record.type, record.alignment,
                trimmedTextRanges(text, ranges), record.dualDialogue };
            SceneElement *element = anchor;
            if (i == 0 && anchor != nullptr) {
                anchorContent = content;
            } else {
                // The new element is filled right away, as it is in no element list until
                // setElements() below.
                element = new SceneElement(scene);
                fillPasted(element, content);
            }
            pasted.append(element);
            // Collected for later: the dual dialogues are created once the elements are in the
            // scene's list.
            if (record.dualDialogue)
                dualDialogueStarts.append(element);
            // For 5000 records this reports after 2048 and 4096, as about 0.08 and 0.16 of the
            // whole paste.
            if ((i + 1) % pasteStepParagraphs == 0)
                notePasteProgress(pasteBuildShare * (i + 1) / records.size());
        }

        if (anchor != nullptr && !pasted.isEmpty())
            fillPasted(anchor, anchorContent);

        QList<SceneElement *> elements;
        elements.reserve(scene->elementCount() + pasted.size());
        for (int i = 0; i < row; ++i)
            elements.append(scene->elementAt(i));
        elements += pasted;
        // The anchor is already the first of the pasted elements, so its row is skipped here. With
        // five elements, the anchor at row 2 and three pasted, the result is 0, 1, the three, then
        // 3 and 4.
        for (int i = anchor != nullptr ? row + 1 : row; i < scene->elementCount(); ++i)
            elements.append(scene->elementAt(i));
        scene->setElements(elements);

        for (SceneElement *start : std::as_const(dualDialogueStarts))
            scene->createDualDialogue(start);

        // Tidied in the scene, before the document shows them; the paragraph being typed
        // is polished once the cursor has left it.
        const bool polish = m_autoPolishParagraphs;
        // Sentences are capitalized only while the active language is written in Latin script.
        const bool capitalize
            = m_autoCapitalizeSentences && activeLanguageScript() == QChar::Script_Latin;
        Scene *before = polish ? previousScene() : nullptr;
        // Change reports are held back over the whole loop rather than sent for each tidied
        // paragraph.
        scene->holdChangeReports();
        for (SceneElement *element : std::as_const(pasted)) {
            // The paragraph being typed is spared the polish alone; it is still capitalized below.
            if (polish && element != typing)
                element->polishText(before);
            if (capitalize)
                element->capitalizeSentences();
            // Tidying can leave new pending changes after those fillPasted() dropped, and the
            // rebuild below makes them needless.
            element->discardPendingChanges();
        }
        scene->releaseChangeReports();
    }

    // Ended after the tidying, so undo takes back the paste and its polish together.
    if (capture)
        scene->endUndoCapture();

    initializeDocument();
    // The rebuild makes earlier positions meaningless, so the cursor is found again from the last
    // pasted paragraph. The list is not empty, since paste() comes here with two records or more.
    return resolvedCursorPosition(pasted.constLast(), lastOffset);
}
