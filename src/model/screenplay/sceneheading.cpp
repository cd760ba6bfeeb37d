/*
 * Keeps a heading as location type, location and moment, joined by toString() and split by
 * parse(). The usual text setters bring their value to upper case without outer spaces, then store
 * and announce it inside record(), which wraps the change in an undo command.
 * setLocationDirectly() and restoreTexts() store text as given and make no undo record. Each of
 * these paths ends in announce(), which marks the word count stale, informs the scene and emits
 * the signals.
 */
#include "model/screenplay/sceneheading.h"

#include "languages/languageengine.h"
#include "model/screenplay/abstractsceneundocommand.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneheadingundocommand.h"
#include "model/structure/structure.h"

#include <QRegularExpression>
#include <QStringBuilder>

#include <algorithm>

// A parent that is not a Scene leaves m_scene null; the heading then counts its words at once.
SceneHeading::SceneHeading(QObject *parent)
    : QObject(parent)
    , m_scene(qobject_cast<Scene *>(parent))
{
}

SceneHeading::~SceneHeading() = default;

void SceneHeading::announce(void (SceneHeading::*changed)())
{
    // Every part of the heading is its text, and the text is the scene's.
    if (!signalsBlocked()) {
        markAsModified();
        // Has to be set before refreshWordCount(), which returns at once while the count is not
        // stale. With a scene, the count is left to the scene's later evaluation.
        m_wordCountStale = true;
        if (m_scene != nullptr) {
            m_scene->evaluateWordCountLater();
            m_scene->noteSceneChange();
        } else {
            refreshWordCount();
        }
    }
    emit textChanged();
    if (m_scene != nullptr)
        m_scene->relayToEntries(Scene::HeadingTextRelay);
    if (changed == &SceneHeading::enabledChanged && m_scene != nullptr && !signalsBlocked())
        m_scene->noteSceneChange();
    // The scene's cards hear first, as when they were the first receivers of these signals.
    if (m_scene != nullptr && !signalsBlocked())
        m_scene->relayHeadingToCards(changed == &SceneHeading::locationChanged);
    emit(this->*changed)();
    if (changed == &SceneHeading::enabledChanged && m_scene != nullptr)
        m_scene->relayToEntries(Scene::HeadingEnabledRelay);
}

template <typename Store> void SceneHeading::record(Store store)
{
    const bool mayPush = AbstractSceneUndoCommand::recording(scene());
    // Built before store() runs, while the heading still holds its old values, and null when
    // nothing is recorded.
    auto *command = mayPush ? new SceneHeadingUndoCommand(this) : nullptr;
    store();
    AbstractSceneUndoCommand::pushOrDelete(command, mayPush);
}

void SceneHeading::setEnabled(bool value)
{
    if (m_enabled == value)
        return;
    record([&] {
        m_enabled = value;
        announce(&SceneHeading::enabledChanged);
    });
}

void SceneHeading::setLocationType(const QString &value)
{
    // Compared after normalising: " int " on a heading with "INT" changes nothing and leaves no
    // undo record.
    const QString normalized = value.toUpper().trimmed();
    if (m_locationType == normalized)
        return;
    record([&] {
        m_locationType = normalized;
        announce(&SceneHeading::locationTypeChanged);
    });
}

void SceneHeading::setLocation(const QString &value)
{
    const QString normalized = value.toUpper().trimmed();
    if (m_location == normalized)
        return;
    record([&] {
        m_location = normalized;
        announce(&SceneHeading::locationChanged);
    });
}

void SceneHeading::setMoment(const QString &value)
{
    const QString normalized = value.toUpper().trimmed();
    if (m_moment == normalized)
        return;
    record([&] {
        m_moment = normalized;
        announce(&SceneHeading::momentChanged);
    });
}

void SceneHeading::setLocationDirectly(const QString &value)
{
    if (m_location == value)
        return;
    m_location = value;
    announce(&SceneHeading::locationChanged);
}

// Announces each part as it is stored, so a receiver of the first signal can still see the old
// location and moment.
void SceneHeading::restoreTexts(
    const QString &locationType, const QString &location, const QString &moment)
{
    if (m_locationType != locationType) {
        m_locationType = locationType;
        announce(&SceneHeading::locationTypeChanged);
    }
    setLocationDirectly(location);
    if (m_moment != moment) {
        m_moment = moment;
        announce(&SceneHeading::momentChanged);
    }
}

// INT, KITCHEN and no moment give "INT. KITCHEN - " in form 0 and "INT. KITCHEN" in any other
// form; a disabled heading gives an empty string.
QString SceneHeading::toString(int form) const
{
    if (!m_enabled)
        return QString();

    // Joined in one allocation: headings are compared and counted often.
    const QLatin1String typeSeparator(". ");
    const QLatin1String momentSeparator(" - ");

    if (m_locationType.isEmpty()) {
        if (m_moment.isEmpty())
            return m_location;
        return m_location % momentSeparator % m_moment;
    }
    if (m_moment.isEmpty()) {
        if (form == 0)
            return m_locationType % typeSeparator % m_location % momentSeparator;
        return m_locationType % typeSeparator % m_location;
    }
    return m_locationType % typeSeparator % m_location % momentSeparator % m_moment;
}

void SceneHeading::parseFrom(const QString &text)
{
    if (!m_enabled || text == toString(1))
        return;

    // parse() leaves parts it does not find untouched, so these must start empty; the setters then
    // clear the old values. The parts are filled even when parse() returns false.
    QString locationType, location, moment;
    parse(text, locationType, location, moment, false);
    setLocationType(locationType);
    setLocation(location);
    setMoment(moment);
}

bool SceneHeading::parse(
    const QString &line, QString &locationType, QString &location, QString &moment, bool strict)
{
    // "INT./EXT." and its spellings name one location type; the full stop
    // after "INT" is no separator between location type and location.
    static const QRegularExpression combinedType(
        QStringLiteral("^(INT\\.?\\s*/\\s*EXT|EXT\\.?\\s*/\\s*INT|I\\s*/\\s*E)(?=[\\s.\\-]|$)"));

    // For "INT./EXT. CAR - DAY" the text becomes "I/E. CAR - DAY": first is 3, last is 9, and the
    // parts are I/E, CAR and DAY.
    QString text = line.toUpper().trimmed();
    // Every combined type holds a "/": most headings need no expression.
    if (text.contains(QLatin1Char('/')))
        text.replace(combinedType, QStringLiteral("I/E"));

    const auto isSeparator = [](QChar c) { return c == QLatin1Char('.') || c == QLatin1Char('-'); };
    const auto firstSeparator = std::find_if(text.cbegin(), text.cend(), isSeparator);
    const qsizetype first = firstSeparator == text.cend() ? -1 : firstSeparator - text.cbegin();
    const auto lastSeparator = std::find_if(text.crbegin(), text.crend(), isSeparator);
    // A reverse iterator's distance to crend() is the index plus one. A lone separator is counted
    // as first only.
    qsizetype last = lastSeparator == text.crend() ? -1 : text.crend() - lastSeparator - 1;
    if (last == first)
        last = -1;

    const QStringList standardTypes = Structure::standardLocationTypes();
    const QStringList standardMoments = Structure::standardMoments();

    if (first >= 0 && last >= 0) {
        locationType = text.left(first).trimmed();
        moment = text.mid(last + 1).trimmed();
        location = text.mid(first + 1, last - first - 1).trimmed();
        if (strict)
            return standardTypes.contains(locationType);
        return standardTypes.contains(locationType) && standardMoments.contains(moment);
    }

    if (strict)
        return false;

    // Without a separator the whole text goes to one part, and location takes what neither list
    // knows.
    if (first < 0) {
        if (standardTypes.contains(text))
            locationType = text;
        else if (standardMoments.contains(text))
            moment = text;
        else
            location = text;
        return false;
    }

    // One separator: "INT. KITCHEN" gives type INT and location KITCHEN, and no moment.
    locationType = text.left(first).trimmed();
    location = text.mid(first + 1).trimmed();
    return false;
}

void SceneHeading::refreshWordCount()
{
    if (!m_wordCountStale)
        return;
    // Cleared before the signal, so a receiver that calls back in here does not count again.
    m_wordCountStale = false;
    const int count = LanguageEngine::wordCount(toString(0));
    if (count != m_wordCount) {
        m_wordCount = count;
        emit wordCountChanged();
    }
}

#include "moc_sceneheading.cpp"
