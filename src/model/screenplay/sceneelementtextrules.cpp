// The typing conventions of screenplay paragraphs: the printed form, the
// tidying of a paragraph's text and automatic capitalisation.

#include "model/screenplay/sceneelement.h"

#include "model/modeldocument.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneelementundocommands.h"
#include "model/screenplay/sceneheading.h"
#include "model/structure/structure.h"

#include <QScopedValueRollback>
#include <QTextBoundaryFinder>

namespace {

const QString contd = QStringLiteral("CONT'D");

QString nameOfCue(const QString &text)
{
    const qsizetype bracket = text.indexOf(u'(');
    return (bracket < 0 ? text : text.left(bracket)).trimmed();
}

QString trimCommas(const QString &text)
{
    const auto isTrimmed = [](QChar ch) { return ch == u',' || ch.isSpace(); };
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isTrimmed(text.at(from)))
        ++from;
    while (to > from && isTrimmed(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
}

// The extensions of a cue ("(V.O.) (CONT'D)"), each bracket group cleaned on its own: a
// group left empty is dropped, and with dropContd every CONT'D goes, with the commas it
// leaves behind ("V.O., CONT'D" gives "V.O."). Text outside the groups stays. Empty when
// nothing is left.
QString cleanCueExtensions(const QString &text, bool dropContd)
{
    QStringList parts;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i) != u'(') {
            qsizetype next = text.indexOf(u'(', i);
            if (next < 0)
                next = text.size();
            const QString loose = text.mid(i, next - i).trimmed();
            if (!loose.isEmpty())
                parts.append(loose);
            i = next;
            continue;
        }

        // The group reaches to its matching ")", or to the end when it is left open.
        qsizetype close = i + 1;
        for (int depth = 1; close < text.size(); ++close) {
            if (text.at(close) == u'(')
                ++depth;
            else if (text.at(close) == u')' && --depth == 0)
                break;
        }
        QString group = text.mid(i + 1, close - i - 1);
        i = close + 1;
        if (dropContd) {
            group.remove(contd, Qt::CaseInsensitive);
            group = group.simplified();
            group.replace(QStringLiteral(",,"), QStringLiteral(","));
            group.replace(QStringLiteral(", ,"), QStringLiteral(","));
            group = trimCommas(group);
        }
        if (!group.trimmed().isEmpty())
            parts.append(u'(' + group + u')');
    }
    return parts.join(u' ');
}

bool isSentenceEnder(QChar ch)
{
    return ch == u'.' || ch == u'!' || ch == u'?';
}

SceneElement *previousSpeaker(const SceneElement *element, Scene *scene, Scene *previousScene)
{
    for (int i = scene->indexOfElement(const_cast<SceneElement *>(element)) - 1; i >= 0; --i) {
        SceneElement *candidate = scene->elementAt(i);
        if (candidate->type() == SceneElement::Character)
            return candidate;
    }
    if (previousScene == nullptr || scene->heading()->isEnabled())
        return nullptr;
    for (int i = previousScene->elementCount() - 1; i >= 0; --i) {
        SceneElement *candidate = previousScene->elementAt(i);
        if (candidate->type() == SceneElement::Character)
            return candidate;
    }
    return nullptr;
}

} // namespace

bool SceneElement::isBlank() const
{
    QStringView text = QStringView(m_text).trimmed();
    switch (m_type) {
    case Parenthetical:
        if (text.startsWith(u'('))
            text = text.mid(1);
        if (text.endsWith(u')'))
            text.chop(1);
        break;
    case Shot:
    case Transition:
        if (text.endsWith(u':'))
            text.chop(1);
        break;
    default:
        break;
    }
    // The brackets of an empty parenthetical stay in a paragraph whose type changed later.
    if (text.size() >= 2 && text.startsWith(u'(') && text.endsWith(u')'))
        text = text.mid(1, text.size() - 2);
    return text.trimmed().isEmpty();
}

QString SceneElement::formattedText() const
{
    // An empty parenthetical printed as "()", an empty transition as ":".
    if (isBlank())
        return QString();
    switch (m_type) {
    case Character:
    case Heading:
        return m_text.toUpper();
    case Parenthetical: {
        QString text = m_text;
        if (!text.startsWith(u'('))
            text.prepend(u'(');
        if (!text.endsWith(u')'))
            text.append(u')');
        return text;
    }
    case Shot:
    case Transition: {
        QString text = m_text.toUpper();
        // A transition that ends in a full stop ("FADE OUT.") is complete.
        if (!text.endsWith(u':') && !(m_type == Transition && text.endsWith(u'.')))
            text.append(u':');
        return text;
    }
    default:
        return m_text;
    }
}

bool SceneElement::polishText(Scene *previousScene)
{
    if (m_scene == nullptr)
        return false;

    QString text = m_text;
    switch (m_type) {
    case Shot:
    case Transition:
        text = text.trimmed().toUpper();
        if (!text.endsWith(u':') && !(m_type == Transition && text.endsWith(u'.')))
            text.append(u':');
        break;
    case Character: {
        text = text.simplified().toUpper();
        const qsizetype bracket = text.indexOf(u'(');
        if (bracket > 0) {
            if (text.at(bracket - 1).category() != QChar::Separator_Space)
                text.insert(bracket, u' ');
            if (!text.endsWith(u')'))
                text.append(u')');
        } else if (bracket == 0 && !text.endsWith(u')')) {
            text.append(u')');
        }

        const QString name = nameOfCue(text);
        const SceneElement *speaker = previousSpeaker(this, m_scene, previousScene);
        const bool sameSpeaker = speaker != nullptr
            && nameOfCue(speaker->text()).compare(name, Qt::CaseInsensitive) == 0;
        const qsizetype open = text.indexOf(u'(');
        const QString extensions
            = open < 0 ? QString() : cleanCueExtensions(text.mid(open), !sameSpeaker);
        if (sameSpeaker && extensions.isEmpty())
            text = name + QStringLiteral(" (") + contd + QStringLiteral(")");
        else if (extensions.isEmpty())
            text = name;
        else if (name.isEmpty())
            text = extensions;
        else
            text = name + u' ' + extensions;
        break;
    }
    case Parenthetical:
        text = text.trimmed();
        if (!text.startsWith(u'('))
            text.prepend(u'(');
        if (!text.endsWith(u')'))
            text.append(u')');
        break;
    default:
        break;
    }

    const QString before = m_text;
    if (text.trimmed() == before)
        return false;
    // The tidying follows from the writer's last edit of the scene (another speaker put before
    // a cue takes its CONT'D away): it is undone and redone with that edit, not on its own,
    // which the next tidying would only repeat.
    QUndoCommand *step = AbstractSceneUndoCommand::lastStepOf(m_scene);
    auto *tidy = step != nullptr ? new SceneElementTidyUndoCommand(this, step) : nullptr;
    {
        const QScopedValueRollback<bool> noTextUndo(SceneElementTextUndoCommand::enabled, false);
        setText(text);
    }
    if (tidy != nullptr)
        tidy->tidied();
    return m_text != before;
}

QStringList &SceneElement::autoCapitalizeExceptions()
{
    static QStringList exceptions;
    return exceptions;
}

QList<int> SceneElement::autoCapitalizePositions(const QStringList &exceptions) const
{
    QList<int> positions;
    if (m_type != Action && m_type != Dialogue)
        return positions;

    // Sentence starts.
    bool capitalizeNext = true;
    QChar previous;
    qsizetype wordStart = 0;
    for (qsizetype i = 0; i < m_text.length(); ++i) {
        const QChar ch = m_text.at(i);
        if (ch.isSpace()) {
            wordStart = i + 1;
            continue;
        }
        if (capitalizeNext) {
            capitalizeNext = false;
            if (ch.toUpper() != ch)
                positions.append(int(i));
        }
        if (ch == u'!' || ch == u'?') {
            capitalizeNext = true;
        } else if (ch == u'.' && !isSentenceEnder(previous)) {
            if (exceptions.isEmpty()) {
                capitalizeNext = true;
            } else {
                const QString word = m_text.mid(wordStart, i - wordStart + 1);
                const bool wordEnds = i + 1 == m_text.length() || m_text.at(i + 1).isSpace();
                const bool excepted
                    = std::any_of(exceptions.begin(), exceptions.end(), [&](const QString &e) {
                          return wordEnds ? e.compare(word, Qt::CaseInsensitive) == 0
                                          : e.startsWith(word, Qt::CaseInsensitive);
                      });
                capitalizeNext = !excepted;
            }
        }
        previous = ch;
    }

    // The pronoun "i" and known character names.
    QStringList characterNames;
    if (Structure *structure = ModelDocument::instance()->structure())
        characterNames = structure->characterNames();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, m_text);
    qsizetype start = finder.position();
    while (start >= 0 && start < m_text.length()) {
        const bool startsItem = finder.boundaryReasons().testFlag(QTextBoundaryFinder::StartOfItem);
        const qsizetype end = finder.toNextBoundary();
        if (end < 0)
            break;
        if (startsItem && end > start) {
            if (end == m_text.length())
                break;
            const QString item = m_text.mid(start, end - start);
            const QString word = item.section(u'\'', 0, 0);
            if (item.length() == 1) {
                if (word == QStringLiteral("i"))
                    positions.append(int(start));
            } else if (!word.isEmpty() && word.at(0).isLower()
                && characterNames.contains(word, Qt::CaseInsensitive)) {
                positions.append(int(start));
            }
        }
        start = end;
    }

    return positions;
}

bool SceneElement::capitalizeSentences()
{
    const QList<int> positions = autoCapitalizePositions(autoCapitalizeExceptions());
    if (positions.isEmpty())
        return false;

    QString text = m_text;
    for (int position : positions)
        text[position] = text.at(position).toUpper();

    // Through the setter, so that the document counts the change, editors
    // follow it and it can be undone. A capture already open on the scene (a
    // run over the whole scene) covers it.
    const bool capture = m_scene != nullptr && !m_scene->isInUndoCapture();
    if (capture)
        m_scene->beginUndoCapture(false);
    setText(text);
    if (capture)
        m_scene->endUndoCapture();
    return true;
}
