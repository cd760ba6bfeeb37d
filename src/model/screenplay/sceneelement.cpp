/*
 * Holds the text, type, alignment and formats of one paragraph and carries its changes to the
 * scene. An undoable setter returns early when nothing differs; otherwise it makes its command,
 * stores the value, emits the signals, reports the kind of change and pushes the command last.
 * Reports gather as bits in m_pendingChanges, so the paragraph is queued once for several changes.
 * Word counts are left to the scene in a similar way. m_scene receives these reports, while
 * m_listedIn is told of edits directly.
 */
#include "model/screenplay/sceneelement.h"

#include "core/textsearch.h"
#include "languages/languageengine.h"
#include "model/screenplay/abstractsceneundocommand.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneelementundocommands.h"

#include <QEvent>
#include <QJsonObject>
#include <QMetaEnum>
#include <QUuid>

SceneElement::SceneElement(QObject *parent)
    : QObject(parent)
    , m_scene(qobject_cast<Scene *>(parent))
{
}

SceneElement::~SceneElement()
{
    // With signals blocked the paragraph does not take itself out of the list. The queue entry
    // goes either way, since it would outlive the paragraph.
    if (m_listedIn != nullptr && !signalsBlocked())
        m_listedIn->removeElement(this);
    if (m_scene != nullptr)
        m_scene->unqueueElementChanges(this);
    emit aboutToDelete(this);
}

// Raised here rather than through connections of the paragraph to itself: a
// screenplay has thousands of paragraphs.
void SceneElement::emitElementChanged()
{
    markAsModified();
    // Blocked signals hold back the note to the scene as well as the signal.
    if (m_listedIn != nullptr && !signalsBlocked())
        m_listedIn->noteSceneChange();
    emit elementChanged();
}

namespace {

// Constant-initialised: set before main() by the layer that provides it.
QObject *(*sceneElementSpellCheckFactory)(SceneElement *) = nullptr;

} // namespace

// One factory serves all paragraphs.
void SceneElement::setSpellCheckFactory(QObject *(*factory)(SceneElement *element))
{
    sceneElementSpellCheckFactory = factory;
}

// Made on the first request and kept, so a paragraph that is never asked has no checker. Without a
// factory the result is null, and a later call tries again.
QObject *SceneElement::spellCheckObject()
{
    if (m_spellCheck == nullptr && sceneElementSpellCheckFactory != nullptr)
        m_spellCheck = sceneElementSpellCheckFactory(this);
    return m_spellCheck;
}

// An id is taken once. After it was set or generated, other values are ignored.
void SceneElement::setId(const QString &value)
{
    if (!m_id.isEmpty() || m_id == value)
        return;
    m_id = value;
    emit idChanged();
}

// The first read generates the id, even through a const call. A stored id must therefore be set
// before anything reads it.
QString SceneElement::id() const
{
    if (m_id.isEmpty())
        m_id = QUuid::createUuid().toString();
    return m_id;
}

void SceneElement::setType(Type value)
{
    if (m_type == value)
        return;

    // The command is made while m_type still has its old value; the other undoable setters keep
    // the same order.
    const bool mayPush = AbstractSceneUndoCommand::recording(m_scene);
    auto *command = mayPush ? new SceneElementTypeUndoCommand(this) : nullptr;

    m_type = value;
    emitElementChanged();
    emit typeChanged();
    // alignment() answers none for types other than Action, so what readers see can change here
    // while m_alignment stays untouched.
    if (value != Action && m_alignment != Qt::Alignment())
        emit alignmentChanged();
    reportChange(Scene::ElementTypeChange);

    AbstractSceneUndoCommand::pushOrDelete(command, mayPush);
}

QString SceneElement::typeAsString() const
{
    const QMetaEnum metaEnum = QMetaEnum::fromType<Type>();
    return QString::fromLatin1(metaEnum.valueToKey(m_type));
}

void SceneElement::setText(const QString &value)
{
    changeText(value, nullptr);
}

// A new text and its formats go in as one change with one undo command. When the trimmed text is
// the same, the formats alone are compared and recorded.
void SceneElement::setTextWithFormats(
    const QString &value, const QList<QTextLayout::FormatRange> &formats)
{
    if (m_text == value.trimmed())
        setTextFormats(formats);
    else
        changeText(value, &formats);
}

// Null formats leave the stored ranges as they are.
void SceneElement::changeText(const QString &value, const QList<QTextLayout::FormatRange> *formats)
{
    // A text that differs only in surrounding white space stores nothing new,
    // so it records and reports nothing either.
    const QString trimmed = value.trimmed();
    if (m_text == trimmed)
        return;

    const bool mayPush = AbstractSceneUndoCommand::recording(m_scene);
    auto *command = mayPush ? new SceneElementTextUndoCommand(this) : nullptr;

    m_text = trimmed;
    if (formats != nullptr && formatsDiffer(*formats))
        m_textFormats = *formats;
    // Only a checker that already exists is told; a new text does not create one.
    if (m_spellCheck != nullptr)
        m_spellCheck->setProperty("text", m_text);
    emitElementChanged();
    emit textChanged(value);
    reportChange(Scene::ElementTextChange);
    countWordsLater();

    AbstractSceneUndoCommand::pushOrDelete(command, mayPush);
}

void SceneElement::setAlignment(Qt::Alignment value)
{
    // For other types any value turns into none before the comparison, so aligning a Dialogue that
    // has none stored changes and records nothing.
    if (m_type != Action)
        value = Qt::Alignment();
    if (m_alignment == value)
        return;

    const bool mayPush = AbstractSceneUndoCommand::recording(m_scene);
    auto *command = mayPush ? new SceneElementAlignmentUndoCommand(this) : nullptr;

    m_alignment = value;
    emitElementChanged();
    emit alignmentChanged();
    reportChange(Scene::ElementTypeChange);

    AbstractSceneUndoCommand::pushOrDelete(command, mayPush);
}

// The stored value survives a change to another type and shows again when the paragraph returns to
// Action.
Qt::Alignment SceneElement::alignment() const
{
    return m_type == Action ? m_alignment : Qt::Alignment();
}

// Compares range by range in order, so the same ranges in another order count as different.
bool SceneElement::formatsDiffer(const QList<QTextLayout::FormatRange> &formats) const
{
    bool same = formats.size() == m_textFormats.size();
    // same starts as false when the sizes differ, which keeps the loop from reading past the
    // shorter list.
    for (qsizetype i = 0; same && i < formats.size(); ++i) {
        const QTextLayout::FormatRange &a = formats.at(i);
        const QTextLayout::FormatRange &b = m_textFormats.at(i);
        same = a.start == b.start && a.length == b.length && a.format == b.format;
    }
    if (same)
        return false;
    // Ranges without properties on a paragraph without formats look like no formats at all, so
    // they are not a change and make no undo step.
    if (m_textFormats.isEmpty()) {
        const bool allEmpty = std::all_of(formats.begin(), formats.end(),
            [](const QTextLayout::FormatRange &range) { return range.format.isEmpty(); });
        if (allEmpty)
            return false;
    }
    return true;
}

void SceneElement::setTextFormats(const QList<QTextLayout::FormatRange> &formats)
{
    if (!formatsDiffer(formats))
        return;

    const bool mayPush = AbstractSceneUndoCommand::recording(m_scene);
    auto *command = mayPush ? new SceneElementTextFormatsUndoCommand(this) : nullptr;

    m_textFormats = formats;
    emitElementChanged();
    reportChange(Scene::ElementTextChange);

    AbstractSceneUndoCommand::pushOrDelete(command, mayPush);
}

QJsonArray SceneElement::find(const QString &text, int flags) const
{
    return Utils::TextSearch::findAll(text, m_text, flags);
}

// Clears the bits but does not touch the scene's queue. The next reportChange() counts as the
// first again and queues the paragraph.
void SceneElement::discardPendingChanges()
{
    m_pendingChanges = 0;
}

// Writes just the attributes that are set and drops a range that has none. A bold range at 3 with
// length 4 becomes start 3, length 4 and attribs with bold true.
QJsonArray SceneElement::textFormatsToJson(const QList<QTextLayout::FormatRange> &formats)
{
    static const qreal transparent = 0.00001;

    QJsonArray result;
    for (const QTextLayout::FormatRange &range : formats) {
        const QTextCharFormat &format = range.format;
        QJsonObject attribs;

        if (format.isAnchor() && format.hasProperty(QTextFormat::AnchorHref)
            && !format.anchorHref().isEmpty())
            attribs.insert(QStringLiteral("href"), format.anchorHref());
        // Bold means a weight of exactly 700; a weight of 600 is not written.
        if (format.hasProperty(QTextFormat::FontWeight)
            && format.intProperty(QTextFormat::FontWeight) == 700)
            attribs.insert(QStringLiteral("bold"), true);
        if (format.hasProperty(QTextFormat::FontItalic) && format.fontItalic())
            attribs.insert(QStringLiteral("italics"), true);
        if (format.hasProperty(QTextFormat::TextUnderlineStyle) && format.fontUnderline())
            attribs.insert(QStringLiteral("underline"), true);
        if (format.hasProperty(QTextFormat::FontStrikeOut) && format.fontStrikeOut())
            attribs.insert(QStringLiteral("strikeout"), true);
        // A background that is practically transparent counts as none. name() gives #rrggbb, so
        // the alpha is tested here but not stored.
        if (format.hasProperty(QTextFormat::BackgroundBrush)
            && format.background().color().alphaF() > transparent)
            attribs.insert(QStringLiteral("background"), format.background().color().name());
        if (format.hasProperty(QTextFormat::ForegroundBrush)
            && format.foreground().color().alphaF() > transparent)
            attribs.insert(QStringLiteral("foreground"), format.foreground().color().name());

        if (attribs.isEmpty())
            continue;

        QJsonObject item;
        item.insert(QStringLiteral("start"), range.start);
        item.insert(QStringLiteral("length"), range.length);
        item.insert(QStringLiteral("attribs"), attribs);
        result.append(item);
    }
    return result;
}

// The counterpart of textFormatsToJson(). An entry that is not an object reads as an empty one and
// adds no range.
QList<QTextLayout::FormatRange> SceneElement::textFormatsFromJson(const QJsonArray &json)
{
    // A missing, empty or unreadable colour name becomes transparent, which the code below takes
    // as no colour.
    const auto colorOf = [](const QJsonValue &value) -> QColor {
        const QString name = value.toString();
        if (name.isEmpty())
            return Qt::transparent;
        const QColor color(name);
        return color.isValid() ? color : QColor(Qt::transparent);
    };

    QList<QTextLayout::FormatRange> result;
    result.reserve(json.size());
    for (const QJsonValue &value : json) {
        const QJsonObject item = value.toObject();
        const QJsonObject attribs = item.value(QStringLiteral("attribs")).toObject();

        QTextLayout::FormatRange range;
        range.start = item.value(QStringLiteral("start")).toInt();
        range.length = item.value(QStringLiteral("length")).toInt();

        const QString href = attribs.value(QStringLiteral("href")).toString();
        if (!href.isEmpty()) {
            range.format.setAnchor(true);
            range.format.setAnchorHref(href);
        }
        if (attribs.value(QStringLiteral("bold")).toBool())
            range.format.setFontWeight(700);
        if (attribs.value(QStringLiteral("italics")).toBool())
            range.format.setFontItalic(true);
        if (attribs.value(QStringLiteral("underline")).toBool())
            range.format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        if (attribs.value(QStringLiteral("strikeout")).toBool())
            range.format.setFontStrikeOut(true);
        const QColor background = colorOf(attribs.value(QStringLiteral("background")));
        if (background != QColor(Qt::transparent))
            range.format.setBackground(QBrush(background));
        const QColor foreground = colorOf(attribs.value(QStringLiteral("foreground")));
        if (foreground != QColor(Qt::transparent))
            range.format.setForeground(QBrush(foreground));

        // A range whose attributes are absent or false is dropped, so the result can be shorter
        // than the array.
        if (!range.format.properties().isEmpty())
            result.append(range);
    }
    return result;
}

// The key is left out when there is nothing to write, and reading takes a missing key as no
// formats.
void SceneElement::serializeToJson(QJsonObject &json)
{
    const QJsonArray formats = textFormatsToJson(m_textFormats);
    if (!formats.isEmpty())
        json.insert(QStringLiteral("#textFormats"), formats);
}

void SceneElement::deserializeFromJson(const QJsonObject &json)
{
    // Older documents wrote extensions without a space: "JOHN(V.O.)".
    if (m_type == Character) {
        const qsizetype bracket = m_text.indexOf(u'(');
        // In "JOHN(V.O.)" the bracket is at 4 after an N, so a space goes in at 4 and gives "JOHN
        // (V.O.)". A bracket at 0 has no character before it and is left alone.
        if (bracket > 0 && !m_text.at(bracket - 1).isSpace()) {
            m_text.insert(bracket, u' ');
            emitElementChanged();
            emit textChanged(m_text);
            reportChange(Scene::ElementTextChange);
        }
    }

    // Most paragraphs carry no formats: the key is looked for without making a value, and
    // no formats where there are none already change nothing.
    const auto formats = json.constFind(QLatin1String("#textFormats"));
    if (formats != json.constEnd())
        setTextFormats(textFormatsFromJson(formats.value().toArray()));
    else if (!m_textFormats.isEmpty())
        setTextFormats({});
    countWordsLater();
}

bool SceneElement::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange)
        resolveScene();
    return QObject::event(event);
}

// Moves the paragraph's open work along with its parent: the old scene drops its queue entry, and
// the new one takes over changes still pending and a word count still due.
void SceneElement::resolveScene()
{
    Scene *scene = qobject_cast<Scene *>(parent());
    if (scene == m_scene)
        return;
    if (m_scene != nullptr)
        m_scene->unqueueElementChanges(this);
    m_scene = scene;
    if (m_scene != nullptr) {
        if (m_pendingChanges != 0)
            m_scene->queueElementChange(this);
        if (m_wordCountStale)
            m_scene->evaluateWordCountLater();
    }
}

// Does not look at the parent, so the paragraph has no scene afterwards even if its parent is
// unchanged. A call from a scene other than the current one does nothing.
void SceneElement::leaveScene(Scene *scene)
{
    if (m_scene != scene)
        return;
    scene->unqueueElementChanges(this);
    m_scene = nullptr;
    m_pendingChanges = 0;
}

void SceneElement::reportChange(int kind)
{
    if (m_scene == nullptr)
        return;
    // Read before the new bit is set, as the paragraph would otherwise look queued already. Each
    // kind has its own bit: kinds 0 and 2 together give 1 | 4 = 5.
    const bool queued = m_pendingChanges != 0;
    m_pendingChanges |= 1 << kind;
    if (!queued)
        m_scene->queueElementChange(this);
}

// With a scene the count waits for it. Without one nothing would come back for the count, so it is
// done at once.
void SceneElement::countWordsLater()
{
    m_wordCountStale = true;
    if (m_scene != nullptr)
        m_scene->evaluateWordCountLater();
    else
        refreshWordCount();
}

void SceneElement::refreshWordCount()
{
    if (!m_wordCountStale)
        return;
    // Cleared before the signal, so that a text change made by a receiver marks the count stale
    // again and is not lost.
    m_wordCountStale = false;
    const int count = LanguageEngine::wordCount(m_text);
    if (count != m_wordCount) {
        m_wordCount = count;
        emit wordCountChanged();
    }
}

// Stores the text exactly as given, without trimming, and makes no undo command. The checker, the
// signals, the report and the word count follow as for an ordinary edit.
void SceneElement::setTextDirectly(const QString &value)
{
    if (m_text == value)
        return;
    m_text = value;
    if (m_spellCheck != nullptr)
        m_spellCheck->setProperty("text", m_text);
    emitElementChanged();
    emit textChanged(m_text);
    reportChange(Scene::ElementTextChange);
    countWordsLater();
}

#include "moc_sceneelement.cpp"
