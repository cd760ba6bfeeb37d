// Copy and paste of scene paragraphs: "quelda/scene" JSON with a plain-text (Fountain) twin.

#include "editing/scenedocumentbinder.h"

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
#include <QScopedValueRollback>
#include <QSet>
#include <QTextCursor>
#include <QTextDocument>

namespace {

const QString sceneMimeType = QStringLiteral("quelda/scene");

QClipboard *sceneClipboard()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) == nullptr)
        return nullptr;
    return QGuiApplication::clipboard();
}


// One paragraph to paste.
struct PasteRecord
{
    QString text;
    SceneElement::Type type = SceneElement::Action;
    int alignment = 0;
    QList<QTextLayout::FormatRange> formats;
    bool dualDialogue = false;
};

// Ranges from the clipboard, cut to their record's text: a malformed range
// must not format the text around the pasted paragraph.
QList<QTextLayout::FormatRange> clippedRanges(
    const QList<QTextLayout::FormatRange> &ranges, int textLength)
{
    QList<QTextLayout::FormatRange> result;
    for (QTextLayout::FormatRange range : ranges) {
        const int start = qBound(0, range.start, textLength);
        const int end = qBound(start, range.start + qMax(range.length, 0), textLength);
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
    const int end = doc->characterCount() - 1;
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

    QHash<SceneElement *, int> jsonIndex;
    QHash<SceneElement *, int> fountainIndex;
    QList<SceneElement *> copied;
    const int from = qBound(0, fromPosition, end);
    for (QTextBlock block = doc->findBlock(from); block.isValid() && block.position() < toPosition;
         block = block.next()) {
        const SceneDocumentBlockUserData *data = SceneDocumentBlockUserData::get(block);
        if (data == nullptr)
            continue;
        SceneElement *element = data->sceneElement;
        const int partStart = qMax(from, block.position());
        const int partEnd = qMin(toPosition, block.position() + block.length() - 1);

        QTextCursor cursor(doc);
        cursor.setPosition(partStart);
        cursor.setPosition(qMax(partStart, partEnd), QTextCursor::KeepAnchor);
        const QString text = cursor.selectedText();

        QList<QTextLayout::FormatRange> ranges;
        const QList<QTextLayout::FormatRange> blockRanges = block.textFormats();
        for (QTextLayout::FormatRange range : blockRanges) {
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
            if (!anyCopied(dd->leftElements()) || !anyCopied(dd->rightElements()))
                continue;
            if (jsonIndex.contains(dd->leftCharacter())) {
                const int index = jsonIndex.value(dd->leftCharacter());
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
    const int options = body.size() >= 2 ? Screenplay::fountainCopyOptions() : 0;
    if (const ScreenplayTextFormat *format = ScreenplayTextFormat::instance())
        mimeData->setText(format->paragraphsText(body, options));
    clipboard->setMimeData(mimeData);
}

int SceneDocumentBinder::paste(int fromPosition)
{
    QTextDocument *doc = document();
    if (doc == nullptr || m_pasteInProgress)
        return -1;
    // Nothing is pasted, and the editor is not asked to paste on its own either.
    if (sceneDocumentIsReadOnly())
        return fromPosition < 0 ? m_cursorPosition : fromPosition;
    const QScopedValueRollback<bool> pasting(m_pasteInProgress, true);

    const QClipboard *clipboard = sceneClipboard();
    const QMimeData *mimeData = clipboard != nullptr ? clipboard->mimeData() : nullptr;
    Scene *scene = m_scene;
    bool headingFlag = fromPosition == 0 && scene != nullptr && scene->isEmpty();
    const auto useHeading = [&](const QString &text, const QString &sceneNumber) {
        scene->heading()->parseFrom(text);
        if (!sceneNumber.isEmpty() && !m_screenplayElement.isNull())
            m_screenplayElement->setUserSceneNumber(sceneNumber);
    };

    QList<PasteRecord> records;
    const QByteArray sceneData
        = mimeData != nullptr ? mimeData->data(sceneMimeType) : QByteArray();
    if (!sceneData.isEmpty()) {
        const QJsonArray array = QJsonDocument::fromJson(sceneData).array();
        if (array.isEmpty())
            return -1;
        for (int i = 0; i < array.size(); ++i) {
            const QJsonObject object = array.at(i).toObject();
            const int type = object.value(QStringLiteral("type")).toInt(0);
            const QString text = object.value(QStringLiteral("text")).toString();
            if (i == 0 && headingFlag && type == SceneElement::Heading) {
                useHeading(text, QString());
                if (!m_screenplayElement.isNull())
                    m_screenplayElement->setUserSceneNumber(
                        object.value(QStringLiteral("sceneNumber")).toString());
                scene->setSynopsis(object.value(QStringLiteral("synopsis")).toString());
                headingFlag = false;
                continue;
            }
            PasteRecord record;
            record.text = text;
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
        const QString text = mimeData->text();
        if (!text.contains(u'\n')) {
            records.append({ text, SceneElement::Action, 0, {}, false });
        } else {
            using TextParagraph = ScreenplayTextFormat::Paragraph;
            const ScreenplayTextFormat *format = ScreenplayTextFormat::instance();
            const QList<TextParagraph> body = format != nullptr
                ? format->paragraphs(text, Screenplay::fountainPasteOptions())
                : QList<TextParagraph>();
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
                            continue;
                        }
                        type = SceneElement::Action;
                        break;
                    case TextParagraph::Text:
                        if (type == SceneElement::Character && element.dualDialogue) {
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
                            const QString old = scene->synopsis();
                            scene->setSynopsis(old.isEmpty()
                                    ? element.text
                                    : old + QStringLiteral("\n\n") + element.text);
                        }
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
    QTextCursor cursor(doc);
    cursor.setPosition(qBound(0, fromPosition < 0 ? m_cursorPosition : fromPosition, end));

    QList<QPointer<SceneElement>> dualDialogueStarts;
    for (int i = 0; i < records.size(); ++i) {
        const PasteRecord &record = records.at(i);
        if (i > 0)
            cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());

        const int textStart = cursor.position();
        cursor.insertText(record.text);
        for (const QTextLayout::FormatRange &range : record.formats) {
            QTextCursor formatCursor(doc);
            formatCursor.setPosition(textStart + range.start);
            formatCursor.setPosition(textStart + range.start + range.length, QTextCursor::KeepAnchor);
            formatCursor.setCharFormat(range.format);
        }

        cursor.movePosition(QTextCursor::StartOfBlock);
        const QTextBlock block = cursor.block();
        SceneDocumentBlockUserData *data = SceneDocumentBlockUserData::get(block);
        if (data != nullptr) {
            SceneElement *element = data->sceneElement;
            writeBlockToParagraph(block, element);
            if (records.size() > 1 && !m_screenplayFormat.isNull()) {
                element->setType(record.type);
                element->setAlignment(Qt::Alignment(record.alignment));
                element->discardPendingChanges();
                SceneElementFormat *format = m_screenplayFormat->elementFormat(record.type);
                data->blockFormat = format->createQTextBlockFormat(record.alignment);
                data->charFormat = format->createQTextCharFormat();
                cursor.setBlockFormat(data->blockFormat);
                rehighlightBlock(block);
            }
            if (record.dualDialogue)
                dualDialogueStarts.append(element);
        }
        cursor.setPosition(textStart + int(record.text.length()));
    }

    SceneElement *element = elementAtPosition(cursor.position());
    const QTextBlock block = blockForElement(element);
    const int offset = block.isValid() ? cursor.position() - block.position() : 0;
    m_sceneElementTaskTimer.stop();
    runAllPendingTasks();
    if (scene != nullptr) {
        for (const QPointer<SceneElement> &start : std::as_const(dualDialogueStarts)) {
            if (!start.isNull())
                scene->createDualDialogue(start);
        }
    }
    const int position = resolvedCursorPosition(element, offset);
    emit requestCursorPosition(position);
    return position;
}
