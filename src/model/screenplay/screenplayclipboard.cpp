// Copying screenplay elements to the clipboard and pasting them back.

#include "model/screenplay/screenplay.h"

#include "core/notification.h"
#include "core/qobjectserializer.h"
#include "core/undohub.h"
#include "core/utilsfile.h"
#include "model/modeldocument.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/screenplay_p.h"
#include "model/screenplay/screenplaybudget.h"
#include "model/screenplay/screenplaytextformat.h"
#include "model/screenplay/screenplayundocommands.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QMimeData>
#include <QUuid>

namespace {

// copySelection writes under this name and readScreenplayClipboard looks for it, so both have to
// use the same one.
const QString s_mimeType = QStringLiteral("quelda/screenplay");

// Null without a QGuiApplication, as in a console program, because QGuiApplication::clipboard()
// needs one. Callers have to test for it.
QClipboard *systemClipboard()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) == nullptr)
        return nullptr;
    return QGuiApplication::clipboard();
}

// Name and version joined by a hyphen. A copy is read back only when the stamp is equal, so
// entries copied by another version are not taken for this one's.
QString applicationStamp()
{
    return QCoreApplication::applicationName() + QLatin1Char('-')
        + QCoreApplication::applicationVersion();
}

bool editorSetting(const char *name, bool defaultValue = false)
{
    return ScreenplayPrivate::setting(
        QStringLiteral("Screenplay Editor/") + QLatin1String(name), defaultValue)
        .toBool();
}

// A missing clipboard and a clipboard without text both give an empty string, so callers need just
// one test.
QString clipboardText()
{
    const QClipboard *clipboard = systemClipboard();
    const QMimeData *mimeData = clipboard != nullptr ? clipboard->mimeData() : nullptr;
    return mimeData != nullptr && mimeData->hasText() ? mimeData->text() : QString();
}

QString newId()
{
    return QUuid::createUuid().toString();
}

// Gives the notes of a copied scene ids of their own.
QJsonObject withNewNoteIds(QJsonObject scene)
{
    const QString notesKey = QStringLiteral("notes");
    const QString dataKey = QStringLiteral("#data");
    const QString idKey = QStringLiteral("id");
    QJsonObject notes = scene.value(notesKey).toObject();
    if (notes.isEmpty())
        return scene;
    // The notes object has an id of its own besides those of the notes listed under its data key,
    // and both kinds are replaced.
    notes.insert(idKey, newId());
    QJsonArray data = notes.value(dataKey).toArray();
    for (qsizetype i = 0; i < data.size(); ++i) {
        QJsonObject note = data.at(i).toObject();
        note.insert(idKey, newId());
        // toObject() and toArray() return copies, so each change has to be written back: the note
        // into the array, the array into the notes, the notes into the scene.
        data.replace(i, note);
    }
    notes.insert(dataKey, data);
    scene.insert(notesKey, notes);
    return scene;
}

// With linking off every copied scene pastes as a new one: entries that
// showed one scene share its one new id.
void giveScenesNewIds(QJsonArray &data, QJsonObject &scenes)
{
    const QString sceneIdKey = QStringLiteral("sceneID");
    QHash<QString, QString> newIds;
    for (qsizetype i = 0; i < data.size(); ++i) {
        QJsonObject item = data.at(i).toObject();
        const QString oldId = item.value(sceneIdKey).toString();
        if (oldId.isEmpty())
            continue;
        // An id met for the first time gets an empty string here, which the next test fills; a
        // repeated id finds the one made before. Entries with scenes A, B, A thus get X, Y, X.
        QString &id = newIds[oldId];
        if (id.isEmpty())
            id = newId();
        item.insert(sceneIdKey, id);
        data.replace(i, item);
    }

    QJsonObject renamed;
    // The scenes are stored under their ids, so their keys must change by the same map, or the
    // entries would no longer find them.
    for (auto it = scenes.constBegin(); it != scenes.constEnd(); ++it) {
        const QString id = newIds.value(it.key());
        // No entry refers to this scene, so it keeps its key and its content.
        if (id.isEmpty()) {
            renamed.insert(it.key(), it.value());
            continue;
        }
        QJsonObject scene = it.value().toObject();
        // An empty object stays empty instead of turning into a scene that has nothing but an id.
        if (!scene.isEmpty()) {
            scene.insert(QStringLiteral("id"), id);
            scene = withNewNoteIds(scene);
        }
        renamed.insert(id, scene);
    }
    scenes = renamed;
}

// What a paste of scenes adds to the screenplay, and its largest scene.
struct PastedScenes
{
    ScreenplayBudget::Usage total;
    ScreenplayBudget::Usage largest;

    void add(const ScreenplayBudget::Usage &scene)
    {
        total.textSize += scene.textSize;
        total.paragraphCount += scene.paragraphCount;
        // The two maxima are kept apart and may come from different scenes: one of 300 KB in 10
        // paragraphs and one of 1 KB in 400 give 300 KB and 400 paragraphs.
        largest.textSize = qMax(largest.textSize, scene.textSize);
        largest.paragraphCount = qMax(largest.paragraphCount, scene.paragraphCount);
    }
};

// The scenes of copied entries: each entry shows its scene once more.
PastedScenes pastedScenes(const QJsonArray &data, const QJsonObject &scenes)
{
    // Counts by entry and not by stored scene: a scene of 10 paragraphs under two entries adds 20,
    // the way usage() counts a screenplay.
    PastedScenes pasted;
    for (const QJsonValue &item : data) {
        const QString id = item.toObject().value(QStringLiteral("sceneID")).toString();
        if (id.isEmpty())
            continue;
        ScreenplayBudget::Usage scene;
        // A missing key yields an empty object or array, so an entry whose scene is not among the
        // copied ones counts as an empty scene.
        const QJsonArray elements
            = scenes.value(id).toObject().value(QStringLiteral("elements")).toArray();
        for (const QJsonValue &element : elements) {
            scene.textSize += Utils::File::utf8Size(
                element.toObject().value(QStringLiteral("text")).toString());
            ++scene.paragraphCount;
        }
        pasted.add(scene);
    }
    return pasted;
}

// The scenes of Fountain text: a heading starts each but the first.
PastedScenes pastedScenes(const QList<ScreenplayTextFormat::Paragraph> &paragraphs)
{
    PastedScenes pasted;
    ScreenplayBudget::Usage scene;
    for (const ScreenplayTextFormat::Paragraph &paragraph : paragraphs) {
        // The heading closes the scene before it, and its own text is not counted. Text, Heading,
        // Text, Text gives scenes of one and two paragraphs; text that opens with a heading adds
        // an empty scene first, which changes neither the total nor the maxima.
        if (paragraph.kind == ScreenplayTextFormat::Paragraph::Heading) {
            pasted.add(scene);
            scene = {};
        } else if (paragraph.kind == ScreenplayTextFormat::Paragraph::Text) {
            scene.textSize += Utils::File::utf8Size(paragraph.text);
            ++scene.paragraphCount;
        }
    }
    // No heading follows the last scene, so it has to be added here.
    pasted.add(scene);
    return pasted;
}

// Why the pasted scenes do not fit the screenplay; empty when they do.
QString tooMuchToPaste(const ScreenplayBudget::Usage &held, const PastedScenes &pasted)
{
    using namespace ScreenplayBudget;
    // A free function has no tr() of its own; this one translates in the context of Screenplay.
    const auto tr = [](const char *text) { return Screenplay::tr(text); };
    // The first limit passed gives the reason, so the user is told one at a time. A screenplay of
    // 1.5 MiB still takes 0.5 MiB, since reaching the limit is allowed, but not one byte more.
    if (passes(held.textSize, pasted.total.textSize, maximumTextSize)) {
        return tr("The screenplay holds %1 and the clipboard %2; a screenplay holds at most %3.")
            .arg(Utils::File::sizeText(held.textSize), Utils::File::sizeText(pasted.total.textSize),
                Utils::File::sizeText(maximumTextSize));
    }
    if (passes(held.paragraphCount, pasted.total.paragraphCount, maximumParagraphCount)) {
        return tr("The screenplay holds %1 paragraphs and the clipboard %2; a screenplay holds at "
                  "most %3 paragraphs.")
            .arg(held.paragraphCount)
            .arg(pasted.total.paragraphCount)
            .arg(maximumParagraphCount);
    }
    // A scene is compared by itself, whatever the screenplay holds; one of exactly the maximum
    // size still fits.
    if (pasted.largest.textSize > maximumSceneTextSize) {
        return tr("The clipboard holds a scene of %1; a scene holds at most %2.")
            .arg(Utils::File::sizeText(pasted.largest.textSize),
                Utils::File::sizeText(maximumSceneTextSize));
    }
    if (pasted.largest.paragraphCount > maximumSceneParagraphCount) {
        return tr("The clipboard holds a scene of %1 paragraphs; a scene holds at most %2 "
                  "paragraphs.")
            .arg(pasted.largest.paragraphCount)
            .arg(maximumSceneParagraphCount);
    }
    return QString();
}

} // namespace

// Offers the selected entries in two forms: JSON, from which pasteAfter can rebuild entries and
// scenes, and Fountain text for other programs. The entries go in the order of the list, not in
// the order they were selected.
void Screenplay::copySelection()
{
    QJsonArray data;
    QJsonObject scenes;
    QList<ScreenplayElement *> copied;
    for (ScreenplayElement *element : std::as_const(m_elements)) {
        if (!element->isSelected())
            continue;
        data.append(QObjectSerializer::toJson(element));
        const QString id = element->sceneID();
        // Entries that show the same scene share one copy of it, stored under its id.
        if (!scenes.contains(id))
            scenes.insert(id, QObjectSerializer::toJson(element->scene()));
        copied.append(element);
    }

    QJsonObject json;
    json.insert(QStringLiteral("app"), applicationStamp());
    json.insert(QStringLiteral("source"), QStringLiteral("Screenplay"));
    json.insert(QStringLiteral("data"), data);
    json.insert(QStringLiteral("scenes"), scenes);

    QClipboard *clipboard = systemClipboard();
    if (clipboard == nullptr)
        return;
    // The clipboard takes ownership in setMimeData(), so this is not deleted here.
    auto *mimeData = new QMimeData;
    mimeData->setData(s_mimeType, QJsonDocument(json).toJson(QJsonDocument::Indented));
    if (const ScreenplayTextFormat *format = ScreenplayTextFormat::instance())
        mimeData->setText(format->entriesText(
            copied, ScreenplayTextFormat::StrictSyntax | ScreenplayTextFormat::Emphasis));
    clipboard->setMimeData(mimeData);
}

// Tries the program's own format first and turns to Fountain text when the clipboard has no usable
// copy of that kind. Either way the result is an undo command, which is carried out at the very
// end, after every check has passed.
void Screenplay::pasteAfter(int index)
{
    const ModelDocument *document = ModelDocument::instance();
    Structure *structure = document != nullptr ? document->structure() : nullptr;
    // Neither the screenplay's own data nor Fountain text goes into a read-only document.
    if (structure == nullptr || document->isReadOnly())
        return;

    // The screenplay must stay within what it may hold, and each pasted scene within what a
    // scene may hold: else nothing is pasted, and a notice tells why.
    const auto refused = [this](const PastedScenes &pasted) {
        const QString why = tooMuchToPaste(ScreenplayBudget::usage(this), pasted);
        if (!why.isEmpty())
            Notification::post(this, tr("Too much to paste."), why);
        return !why.isEmpty();
    };
    QUndoCommand *command = nullptr;
    QJsonObject json;
    if (readScreenplayClipboard(json)) {
        QJsonArray data = json.value(QStringLiteral("data")).toArray();
        QJsonObject scenes = json.value(QStringLiteral("scenes")).toObject();
        // New ids would not change the sizes, so the check can come before they are given.
        if (refused(pastedScenes(data, scenes)))
            return;
        // With linking on, the entries keep the scene ids they were copied with.
        if (!editorSetting("pasteByLinkingScenesWhenPossible", true))
            giveScenesNewIds(data, scenes);
        command = new ScreenplayPasteUndoCommand(structure, this, index, scenes, data);
    } else {
        const int options = fountainPasteOptions();
        const QString text = clipboardText();
        const ScreenplayTextFormat *format = ScreenplayTextFormat::instance();
        if (options == 0 || text.isEmpty() || format == nullptr)
            return;
        // Text past what a screenplay may hold is not even read.
        PastedScenes whole;
        // Only the total text is filled in. That is enough for a notice even in an empty
        // screenplay, since the text alone is larger than the limit.
        whole.total.textSize = Utils::File::utf8Size(text);
        if (whole.total.textSize > ScreenplayBudget::maximumTextSize) {
            refused(whole);
            return;
        }
        // The paragraphs are read here just to be counted; the command is given the raw text, with
        // the same options.
        if (refused(pastedScenes(format->paragraphs(text, options))))
            return;
        command = format->createPasteCommand(structure, this, index, text, options);
        if (command == nullptr)
            return;
    }

    // push() calls redo() itself, so the command is carried out once in both branches. Without a
    // stack nobody takes it over, and it is deleted after its one run.
    if (QUndoStack *stack = UndoHub::active()) {
        stack->push(command);
    } else {
        command->redo();
        delete command;
    }
}

// A sum of flags, 1 for strict syntax and 2 for emphasis, so both together give 3. Zero stands for
// copying being off as well as for neither flag being set.
int Screenplay::fountainCopyOptions()
{
    if (!editorSetting("copyAsFountain"))
        return 0;
    int options = 0;
    if (editorSetting("copyFountainUsingStrictSyntax"))
        options += 1;
    if (editorSetting("copyFountainWithEmphasis"))
        options += 2;
    return options;
}

// Zero means that text is not to be pasted, which pasteAfter and canPaste both test for. When it
// is on, the value runs from 3 to 3 + 4 + 8 = 15, so it cannot be mistaken for off.
int Screenplay::fountainPasteOptions()
{
    if (!editorSetting("pasteAsFountain"))
        return 0;
    int options = 3;
    if (editorSetting("pasteByMergingAdjacentElements"))
        options += 4;
    if (editorSetting("pasteAfterResolvingEmphasis"))
        options += 8;
    return options;
}

// Sets json only on success and leaves it empty on every other return. A read-only document counts
// as having nothing to paste, before the clipboard is even looked at.
bool Screenplay::readScreenplayClipboard(QJsonObject &json)
{
    json = QJsonObject();
    const ModelDocument *document = ModelDocument::instance();
    if (document == nullptr || document->isReadOnly())
        return false;
    const QClipboard *clipboard = systemClipboard();
    const QMimeData *mimeData = clipboard != nullptr ? clipboard->mimeData() : nullptr;
    if (mimeData == nullptr || !mimeData->hasFormat(s_mimeType))
        return false;
    const QByteArray bytes = mimeData->data(s_mimeType);
    if (bytes.isEmpty())
        return false;

    // Bytes that do not parse, or that hold an array at the top, count as no copy, and the caller
    // may go on to the plain text.
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !parsed.isObject())
        return false;
    const QJsonObject object = parsed.object();
    if (object.value(QStringLiteral("app")).toString() != applicationStamp()
        || object.value(QStringLiteral("source")).toString() != QStringLiteral("Screenplay"))
        return false;
    json = object;
    return true;
}

// Follows the same order as pasteAfter but does not weigh the size, so a paste that is offered may
// still end in a notice. For plain text it is not enough to be present: the format has to find
// content in it.
bool Screenplay::canPaste() const
{
    QJsonObject json;
    if (readScreenplayClipboard(json))
        return true;
    const ModelDocument *document = ModelDocument::instance();
    if (document == nullptr || document->isReadOnly() || fountainPasteOptions() == 0)
        return false;
    const QString text = clipboardText();
    const ScreenplayTextFormat *format = ScreenplayTextFormat::instance();
    return !text.isEmpty() && format != nullptr
        && format->hasContent(text, ScreenplayTextFormat::AllReadOptions);
}
