// The scene's characters (its cue index and mute characters), tags and groups.

#include "model/screenplay/scene.h"

#include "core/characternames.h"
#include "core/formatranges.h"
#include "core/garbagecollector.h"
#include "core/objectpropertyundoguard.h"
#include "model/notebook/notes.h"
#include "model/screenplay/scenedualdialogue.h"
#include "model/screenplay/sceneheading.h"
#include "model/structure/structure.h"
#include "model/structure/structureelement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QJsonObject>
#include <QSet>

namespace {

// The mark is a dynamic property that addMuteCharacter() sets. On an ordinary cue the property is
// missing, and the invalid variant it yields reads as false.
bool isMute(const SceneElement *element)
{
    return element->property("#mute").toBool();
}

// Holds the wait cursor while a possibly long operation runs.
class WaitCursor
{
public:
    WaitCursor()
    {
        // A program without a GUI application has no cursor to override, so nothing is set then.
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            m_set = true;
        }
    }
    ~WaitCursor()
    {
        // Override cursors stack, so one is taken off only where the constructor put one on;
        // otherwise a cursor set elsewhere would be lost.
        if (m_set)
            QGuiApplication::restoreOverrideCursor();
    }
    Q_DISABLE_COPY_MOVE(WaitCursor)

private:
    bool m_set = false;
};

// text with every whole-word occurrence of the name from replaced as
// Utils::replaceCharacterName does, and upper-cased when asked. The text is
// built piece by piece, so that replacements holds, in ascending order, every
// span whose length changed in the stored text: the names, the trimmed ends
// and any letter that grows when upper-cased, such as "ß". Empty when the
// name does not occur.
QString renamedParagraphText(const QString &from, const QString &to, const QString &text,
    bool upperCase, QList<Utils::TextReplacement> *replacements)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).isSpace())
        ++begin;
    while (end > begin && text.at(end - 1).isSpace())
        --end;
    // The hits count from the trimmed start, which is why begin is added to each of them below.
    // With from "ANNA", to "Eva" and the text " ANNA met", begin is 1 and the hit 0 becomes
    // position 1. The replacements are then { 0, 1, 0 } and { 1, 4, 3 }, and the result is "EVA
    // met".
    const QList<qsizetype> hits = Utils::characterNamePositions(from, text.mid(begin, end - begin));
    if (hits.isEmpty())
        return text;

    QString result;
    const auto append = [&](qsizetype position, qsizetype length, QString piece) {
        // A piece that grows is recorded as one span over its whole length, not letter by letter.
        if (upperCase)
            piece = piece.toUpper();
        if (piece.size() != length)
            replacements->append({ position, length, piece.size() });
        result += piece;
    };
    if (begin > 0)
        replacements->append({ 0, begin, 0 });
    const QString upperTo = to.toUpper();
    qsizetype cursor = begin;
    for (const qsizetype hit : hits) {
        const qsizetype position = begin + hit;
        append(cursor, position - cursor, text.mid(cursor, position - cursor));
        const QString found = text.mid(position, from.size());
        // A name found in capitals stays in capitals even in a paragraph that is not upper-cased
        // as a whole.
        QString name = found == found.toUpper() ? upperTo : to;
        if (upperCase)
            name = name.toUpper();
        // Every name counts, even one of the same length: a range over it
        // must cover the new name.
        replacements->append({ position, from.size(), name.size() });
        result += name;
        cursor = position + from.size();
    }
    append(cursor, end - cursor, text.mid(cursor, end - cursor));
    if (end < text.size())
        replacements->append({ end, text.size() - end, 0 });
    return result;
}

} // namespace

// The names are worked out again only when include() reports true, so typing in an action
// paragraph need not touch them.
void Scene::onSceneElementChanged(SceneElement *element, Scene::SceneElementChangeType type)
{
    if (m_characterElementMap.include(element))
        updateCharacterNames();

    // The pairs are checked against the paragraphs as they are now, whether
    // or not anything asked for their runs before.
    if (type == ElementTypeChange && !m_dualDialogues.isEmpty()) {
        dualDialogueParagraphsChanged();
        recheckDualDialoguesNear(indexOfElement(element));
    }
}

// Has to run while the element is still in m_elements, because its index tells which pairs lie
// near it. The element is also passed on, so that the recheck knows which paragraph is leaving.
void Scene::onAboutToRemoveSceneElement(SceneElement *element)
{
    if (m_characterElementMap.remove(element))
        updateCharacterNames();

    // A pair that the removal breaks is dissolved before the paragraph goes.
    if (!m_dualDialogues.isEmpty())
        recheckDualDialoguesNear(indexOfElement(element), element);
}

// The structure ranks the names when it has character sheets; otherwise the index's own order is
// taken over. The signal goes out on every call, even when the list was not read again.
void Scene::updateCharacterNames()
{
    Structure *structure
        = m_structureElement != nullptr ? m_structureElement->structure() : nullptr;
    if (structure != nullptr && structure->characterCount() > 0) {
        m_characterNames = structure->sortCharacterNames(m_characterElementMap.characterNames());
        // The ranking comes from outside the index, so no index stamp can vouch for this list.
        // Resetting the stamp makes the first call without sheets read the names afresh.
        m_characterNamesStamp = NoCharacterNamesStamp;
    } else if (m_characterNamesStamp != m_characterElementMap.namesStamp()) {
        // Without character sheets every name ranks the same and the index keeps its names
        // in order: they are read again only when they changed. A cue is entered again on
        // every change of its paragraph.
        m_characterNames = m_characterElementMap.characterNames();
        m_characterNamesStamp = m_characterElementMap.namesStamp();
    }
    emit characterNamesChanged();
}

bool Scene::hasCharacter(const QString &name) const
{
    return m_characterElementMap.containsCharacter(name);
}

int Scene::characterPresence(const QString &name) const
{
    return int(m_characterElementMap.characterElements(name).size());
}

// One cue without a bracket is enough: "ANNA (V.O.)" alone gives false, but a further plain "ANNA"
// gives true. A name without entries gives false.
bool Scene::isCharacterVisible(const QString &name) const
{
    const QList<SceneElement *> elements = m_characterElementMap.characterElements(name);
    return std::any_of(elements.begin(), elements.end(),
        [](const SceneElement *element) { return !element->text().contains(u'('); });
}

// A mute character has its marked cue as the sole entry. As soon as a second cue carries the name,
// the character no longer counts as mute, although the marked cue still exists.
bool Scene::isCharacterMute(const QString &name) const
{
    const QList<SceneElement *> elements = m_characterElementMap.characterElements(name);
    return elements.size() == 1 && isMute(elements.first());
}

// Takes one name or several separated by commas: "ANNA, ,BEN" gives ANNA and BEN, as the blank
// part is trimmed to nothing and skipped. Names that already have an entry in the index are
// skipped too. The new cues are children of the scene but are not put into m_elements here.
void Scene::addMuteCharacter(const QString &characterName)
{
    const WaitCursor waitCursor;

    bool added = false;
    const QStringList names = characterName.split(u',', Qt::SkipEmptyParts);
    for (const QString &part : names) {
        const QString name = part.trimmed();
        if (name.isEmpty() || !m_characterElementMap.characterElements(name).isEmpty())
            continue;
        auto *element = new SceneElement(this);
        element->setProperty("#mute", true);
        element->setType(SceneElement::Character);
        element->setText(name);
        // Comes after the mark, type and text are set, so that the index can read a finished cue.
        announceElementChange(element, ElementTypeChange);
        added = true;
    }
    // One note covers the whole batch, and none is made when every name was skipped.
    if (added)
        noteSceneChange();
}

void Scene::removeMuteCharacter(const QString &characterName)
{
    const QList<SceneElement *> elements = m_characterElementMap.characterElements(characterName);
    // A name with a spoken cue is left alone, so this cannot take a paragraph out of the script.
    if (elements.size() != 1 || !isMute(elements.first()))
        return;
    SceneElement *element = elements.first();
    announceElementRemoval(element);
    // Changes still waiting for this cue are dropped before it goes to the collector; otherwise
    // they could be delivered for a cue the scene has already given up.
    unqueueElementChanges(element);
    element->m_pendingChanges = 0;
    GarbageCollector::instance()->add(element);
    noteSceneChange();
}

// Walks the paragraphs in order and carries the current speaker along. After the cue ANNA, a
// parenthetical keeps her as speaker and the following dialogue is filed under her name. An action
// paragraph clears the speaker, and dialogue after it is left out until the next cue. Dialogue
// below a cue without a name is left out as well.
QHash<QString, QList<SceneElement *>> Scene::dialogueElements() const
{
    QHash<QString, QList<SceneElement *>> result;
    QString speaker;
    for (SceneElement *element : m_elements) {
        switch (element->type()) {
        case SceneElement::Character:
            speaker = CharacterElementMap::nameOf(element, SceneElement::Character);
            break;
        case SceneElement::Dialogue:
            if (!speaker.isEmpty())
                result[speaker].append(element);
            break;
        case SceneElement::Parenthetical:
            break;
        default:
            speaker.clear();
            break;
        }
    }
    return result;
}

// An empty argument means all names of the structure, provided the scene's parent is one. Names
// the scene already lists are taken out before the search.
void Scene::scanForMuteCharacters(const QStringList &characterNames)
{
    QStringList candidates = characterNames;
    if (candidates.isEmpty()) {
        if (auto *structure = qobject_cast<Structure *>(parent()))
            candidates = structure->characterNames();
    }
    for (const QString &name : std::as_const(m_characterNames))
        candidates.removeAll(name);

    const auto isBoundary = [](QChar ch) { return ch.isPunct() || ch.isSpace(); };

    for (SceneElement *element : std::as_const(m_elements)) {
        const SceneElement::Type type = element->type();
        if (type == SceneElement::Character || type == SceneElement::Transition
            || type == SceneElement::Shot)
            continue;
        const QString text = element->text();
        for (const QString &candidate : std::as_const(candidates)) {
            // indexOf() finds an empty string at the very place it starts from, so the loop below
            // would never advance.
            if (candidate.isEmpty())
                continue;
            qsizetype from = 0;
            // Continues behind a hit whether or not it counted. For "Anna" in "Joanna and Anna",
            // the hit at 2 fails because "o" stands before it. The search goes on from 6 and finds
            // 11, which has a space before it and the end of the text behind it.
            while (from < text.length()) {
                const qsizetype hit = text.indexOf(candidate, from, Qt::CaseInsensitive);
                if (hit < 0)
                    break;
                // A name that ends the paragraph counts like one followed by
                // punctuation ("He looks at ANNA").
                const qsizetype after = hit + candidate.length();
                if ((hit == 0 || isBoundary(text.at(hit - 1)))
                    && (after >= text.length() || isBoundary(text.at(after))))
                    addMuteCharacter(candidate);
                from = after;
            }
        }
    }
}

// Renames the character in the synopsis, heading location, paragraphs, notes and comments. The
// whole change lies between the two reset signals, so every path has to reach emitSceneReset().
void Scene::renameCharacter(const QString &from, const QString &to)
{
    emitSceneAboutToReset();

    // Asked before anything is renamed, because the answer comes from the entries under the old
    // name.
    const bool wasMute = isCharacterMute(from);

    int count = 0;
    QString replaced = Utils::replaceCharacterName(from, to, m_synopsis, &count);
    if (count > 0) {
        m_synopsis = replaced;
        announce(&Scene::synopsisChanged);
    }

    count = 0;
    replaced = Utils::replaceCharacterName(from, to, m_heading->location(), &count);
    if (count > 0)
        m_heading->setLocationDirectly(replaced.toUpper());

    for (SceneElement *element : std::as_const(m_elements)) {
        bool upperCase = false;
        switch (element->type()) {
        case SceneElement::Character:
        case SceneElement::Shot:
        case SceneElement::Transition:
        case SceneElement::Heading:
            upperCase = true;
            break;
        default:
            break;
        }
        QList<Utils::TextReplacement> replacements;
        replaced = renamedParagraphText(from, to, element->text(), upperCase, &replacements);
        // An empty list means that the name does not occur, as each replaced name is recorded even
        // at equal length.
        if (replacements.isEmpty())
            continue;
        // The emphasis stays on the same words.
        element->m_textFormats
            = Utils::formatRangesAfterReplacements(element->m_textFormats, replacements);
        element->setTextDirectly(replaced);
    }

    // The loop above goes over m_elements, where addMuteCharacter() does not put its cues. The old
    // mute cue is therefore removed and a new one made. If the new name already has an entry,
    // addMuteCharacter() adds nothing and the two characters become one.
    if (wasMute) {
        const QList<SceneElement *> elements = m_characterElementMap.characterElements(from);
        if (elements.size() == 1 && isMute(elements.first())) {
            announceElementRemoval(elements.first());
            GarbageCollector::instance()->add(elements.first());
            noteSceneChange();
        }
        addMuteCharacter(to);
    }

    if (m_notes != nullptr)
        m_notes->renameCharacter(from, to);

    count = 0;
    replaced = Utils::replaceCharacterName(from, to, m_comments, &count);
    if (count > 0) {
        m_comments = replaced;
        announce(&Scene::commentsChanged);
    }

    if (wasMute) {
        setCharacterRelationshipGraph(QJsonObject());
        updateCharacterNames();
    }

    emitSceneReset(0, nullptr);
}

// Tags and groups

void Scene::setTags(const QStringList &value)
{
    if (m_tags == value)
        return;
    // Taken after the early return and before the first write, so that it spans the change and an
    // equal list does not open one.
    const auto guard = undoGuard("tags");
    QStringList tags = value;
    // Tags are kept in the locale's order without regard to case.
    std::sort(tags.begin(), tags.end(), [](const QString &a, const QString &b) {
        return a.toLower().localeAwareCompare(b.toLower()) < 0;
    });
    tags.removeAll(QString());
    m_tags = tags;
    announce(&Scene::tagsChanged);
    relayToEntries(TagsRelay);
}

void Scene::addTag(const QString &tag)
{
    if (!tag.isEmpty() && hasTag(tag))
        return;
    setTags(m_tags + QStringList { tag });
}

void Scene::removeTag(const QString &tag)
{
    if (!hasTag(tag))
        return;
    const auto guard = undoGuard("tags");
    // Every spelling of the keyword goes, as hasTag() matched any of them.
    m_tags.removeIf([&tag](const QString &own) { return own.compare(tag, Qt::CaseInsensitive) == 0; });
    announce(&Scene::tagsChanged);
    relayToEntries(TagsRelay);
}

bool Scene::hasTag(const QString &tag) const
{
    return m_tags.contains(tag, Qt::CaseInsensitive);
}

void Scene::setGroups(const QStringList &value)
{
    if (m_groups == value)
        return;
    const auto guard = undoGuard("groups");
    // Removes duplicates by exact spelling. The resulting order is that of the set, not the
    // caller's.
    const QSet<QString> distinct(value.begin(), value.end());
    m_groups = QStringList(distinct.begin(), distinct.end());
    announce(&Scene::groupsChanged);
}

void Scene::addToGroup(const QString &group)
{
    if (group.isEmpty() || isInGroup(group))
        return;
    const auto guard = undoGuard("groups");
    m_groups.append(group);
    m_groups.sort(Qt::CaseInsensitive);
    announce(&Scene::groupsChanged);
}

void Scene::removeFromGroup(const QString &group)
{
    // Takes out the first match in any case and stops there. The guard is opened only once a match
    // is found, so an unknown group leaves everything as it was.
    for (qsizetype i = 0; i < m_groups.size(); ++i) {
        if (m_groups.at(i).compare(group, Qt::CaseInsensitive) == 0) {
            const auto guard = undoGuard("groups");
            m_groups.removeAt(i);
            announce(&Scene::groupsChanged);
            return;
        }
    }
}

bool Scene::isInGroup(const QString &group) const
{
    return m_groups.contains(group, Qt::CaseInsensitive);
}

// Drops the groups that the model does not name; an empty model drops them all. Unlike
// isInGroup(), this compares the exact spelling, so "act 1" goes when the model holds "Act 1". No
// undo guard is opened here.
void Scene::verifyGroups(const QJsonArray &groupsModel)
{
    if (m_groups.isEmpty())
        return;
    if (groupsModel.isEmpty()) {
        m_groups.clear();
        announce(&Scene::groupsChanged);
        return;
    }
    QStringList kept;
    for (const QString &group : std::as_const(m_groups)) {
        const bool known
            = std::any_of(groupsModel.begin(), groupsModel.end(), [&](const QJsonValue &item) {
                  return item.toObject().value(QStringLiteral("name")).toString() == group;
              });
        if (known)
            kept.append(group);
    }
    kept.sort(Qt::CaseInsensitive);
    // The order counts as well: "B", "a" with both known becomes "a", "B", which is stored and
    // announced.
    if (kept == m_groups)
        return;
    m_groups = kept;
    announce(&Scene::groupsChanged);
}
