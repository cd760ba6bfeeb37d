// Breaks, scene numbering and break titles of Screenplay.

#include "model/screenplay/screenplay.h"

#include "core/undohub.h"
#include "model/modeldocument.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneheading.h"
#include "model/structure/structure.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QVariantMap>

#include <algorithm>
#include <functional>

namespace {

// Walks the rows of the screenplay in order and derives from its breaks and scenes the act and
// episode indexes, the scene numbers, the counts and the titles of the breaks. The work is one
// pass in evaluateSceneNumbers, which carries running counters from row to row. updateBreakTitles
// names the breaks before it starts that pass, because scenes store the names of the breaks above
// them. The two undoable operations wrap the same pass in a macro and raise m_recordRenumbering
// while it runs, which selects the setter used for rewritten user numbers.
Q_LOGGING_CATEGORY(lcNumbering, "quelda.screenplay.numbering")

const QRegularExpression &letteredSceneNumberPattern()
{
    // Matches "12A" and "3AB", but not "12", "A12" or "12a". Static, so the expression is built
    // once and not for each scene.
    static const QRegularExpression pattern(QStringLiteral("^\\d+[A-Z]+$"));
    return pattern;
}

// n in bijective base 26: 1 is A, 26 is Z, 27 is AA; empty below 1.
QString letters(int n)
{
    QString text;
    while (n > 0) {
        // The digits run from 1 to 26 with no zero, hence the decrement before each division: 28
        // becomes 27, giving B and leaving 1, which becomes 0 and gives A, so the text is "AB".
        --n;
        text.prepend(QChar(u'A' + n % 26));
        n /= 26;
    }
    return text;
}

// The name a break gives the scenes after it: its title (its id when the
// title is empty) and, when set, ": " and its subtitle.
QString breakName(const ScreenplayElement *element)
{
    QString name = element->breakTitle();
    if (!element->breakSubtitle().isEmpty())
        name += QStringLiteral(": ") + element->breakSubtitle();
    return name;
}

// False for an entry without a scene. Numbering and break titles both ask this, so they agree on
// which scenes open an act or episode that has no break of its own.
bool isHeadingEnabled(const Scene *scene)
{
    return scene != nullptr && scene->heading() != nullptr && scene->heading()->isEnabled();
}

} // namespace

// Turns the (scene, row) pairs into one row list per scene, reordering the caller's list on the
// way. X at 0, Y at 1 and X at 3 give X the rows 0 and 3, and Y the row 1. The pairs must arrive
// with rows ascending, since the stable sort keeps that order within a scene.
void Screenplay::setSceneRows(QList<std::pair<Scene *, int>> &sceneRows)
{
    // Grouped by scene, rows ascending within a group; the groups are then handed out in the
    // order their scenes were first met.
    std::stable_sort(sceneRows.begin(), sceneRows.end(),
        [](const auto &a, const auto &b) { return std::less<Scene *>()(a.first, b.first); });
    struct Group
    {
        qsizetype begin;
        qsizetype end;
    };
    QList<Group> groups;
    groups.reserve(sceneRows.size());
    for (qsizetype i = 0; i < sceneRows.size();) {
        qsizetype end = i + 1;
        while (end < sceneRows.size() && sceneRows.at(end).first == sceneRows.at(i).first)
            ++end;
        groups.append({ i, end });
        i = end;
    }
    // The first sort leaves the groups in address order, which can differ from run to run. Sorting
    // by first row makes the order of the updates follow the screenplay.
    std::sort(groups.begin(), groups.end(), [&sceneRows](const Group &a, const Group &b) {
        return sceneRows.at(a.begin).second < sceneRows.at(b.begin).second;
    });

    for (const Group &group : std::as_const(groups)) {
        Scene *scene = sceneRows.at(group.begin).first;
        const int first = sceneRows.at(group.begin).second;
        // A scene listed once in the row it had: nothing to set.
        const QList<int> current = scene->screenplayElementIndexList();
        if (group.end - group.begin == 1 && current.size() == 1 && current.first() == first)
            continue;
        QList<int> rows;
        rows.reserve(group.end - group.begin);
        for (qsizetype i = group.begin; i < group.end; ++i)
            rows.append(sceneRows.at(i).second);
        scene->setScreenplayElementIndexList(rows);
    }
}

// Advances the running counters by one scene; a minor of -1 means no letter. With both rewrite
// flags set, the user numbers none, "5A", "9C", none, "12" come out as 1, "1A", "1B", 2, "3". The
// counters move even when nothing is written, so the scenes that follow are numbered alike in
// either case.
void Screenplay::numberSceneElement(ScreenplayElement *element, int &major, int &minor,
    bool setSceneNumber, bool rewriteLettered, bool rewriteOther)
{
    const QString userNumber = element->userSceneNumber();
    if (userNumber.isEmpty()) {
        minor = -1;
        ++major;
        if (setSceneNumber)
            element->setEvaluatedSceneNumber(major);
        return;
    }

    bool rewrite = false;
    if (letteredSceneNumberPattern().match(userNumber).hasMatch()) {
        // A lettered scene belongs to the number before it and leaves major alone. Ahead of any
        // counted scene major is raised from 0 to 1, so it becomes "1A" and the next plain scene
        // gets 2.
        major = qMax(major, 1);
        minor = qMax(minor, 0) + 1;
        rewrite = rewriteLettered;
    } else {
        ++major;
        minor = -1;
        rewrite = rewriteOther;
    }
    if (!rewrite)
        return;

    const QString number = QString::number(qMax(major, 1)) + letters(minor);
    // An equal number is not set again, so a repeated numbering writes nothing here.
    if (number == userNumber)
        return;
    if (m_recordRenumbering)
        element->setUserSceneNumber(number);
    else
        element->setUserSceneNumberDirectly(number);
}

// Recomputes everything that depends on the order of the rows. minorAlso lets lettered user
// numbers be rewritten; user numbers of another form keep their text but still advance the count.
// Nothing happens without a document.
void Screenplay::evaluateSceneNumbers(bool minorAlso)
{
    if (queldaDocument() == nullptr)
        return;

    // -1 stands for no act or episode so far, and lets the first increment give index 0.
    int actIndex = -1;
    int episodeIndex = -1;
    int sceneElementIndex = -1;
    int actTotal = -1;
    int sceneCount = 0;
    bool nonStandard = false;
    bool actBreakPassed = false;
    const ScreenplayElement *lastActBreak = nullptr;
    const ScreenplayElement *lastEpisodeBreak = nullptr;
    QString actName;
    QString episodeName;
    int major = 0;
    int minor = -1;
    QStringList unbound;
    // Each scene's rows, gathered once all are known: most scenes are listed once, and a
    // list per scene in a hash cost more than the rest of the numbering.
    QList<std::pair<Scene *, int>> sceneRows;
    sceneRows.reserve(m_elements.size());

    for (int row = 0; row < m_elements.size(); ++row) {
        ScreenplayElement *element = m_elements.at(row);
        if (element->elementType() == ScreenplayElement::SceneElementType) {
            // An entry still without a scene is tried again by its stored id on each numbering, so
            // it can bind once the structure has that scene.
            if (element->scene() == nullptr && !element->storedSceneId().isEmpty())
                element->setSceneFromID(element->storedSceneId());
            Scene *scene = element->scene();
            // Unbound entries take an index too: it counts scene entries, not the scenes found.
            element->setElementIndex(++sceneElementIndex);
            if (scene == nullptr) {
                // Kept unbound with its id, never given a stand-in scene.
                unbound.append(element->sceneID());
                element->setActIndex(actIndex);
                element->setEpisodeIndex(episodeIndex);
                continue;
            }

            const bool headingEnabled = isHeadingEnabled(scene);
            // The first scene with an enabled heading opens act 0 and episode 0 without a break. A
            // first act break after it gets index 1, while one at the very top gets 0. Scenes
            // before both keep -1 and the "No Act" name.
            if (actIndex < 0 && headingEnabled)
                actIndex = 0;
            if (episodeIndex < 0 && headingEnabled)
                episodeIndex = 0;
            element->setActIndex(actIndex);
            element->setEpisodeIndex(episodeIndex);

            scene->setAct(lastActBreak != nullptr
                    ? actName
                    : (actIndex < 0 ? QStringLiteral("No Act") : QStringLiteral("ACT 1")));
            scene->setActIndex(actIndex);
            scene->setEpisode(lastEpisodeBreak != nullptr
                    ? episodeName
                    : (episodeIndex < 0 ? QStringLiteral("No Episode")
                                        : QStringLiteral("EPISODE 1")));
            scene->setEpisodeIndex(episodeIndex);

            // Recorded before the heading is checked, so a scene that gets no number still learns
            // its rows.
            sceneRows.append({ scene, row });

            // Scenes without an enabled heading are neither counted nor numbered. A scene shown by
            // two entries counts twice.
            if (headingEnabled) {
                ++sceneCount;
                numberSceneElement(element, major, minor, true, minorAlso, false);
            }
            if (scene->type() != Scene::Standard)
                nonStandard = true;
            continue;
        }

        element->setElementIndex(-1);
        switch (element->breakType()) {
        case Act:
            ++actIndex;
            // Counts act breaks through the whole screenplay, as actIndex starts over at each
            // episode. The first one takes it from -1 to 1.
            actTotal = qMax(actTotal, 0) + 1;
            actBreakPassed = true;
            lastActBreak = element;
            // Upper case, as every scene of the act stores it: cased once here rather than
            // by each of them on every numbering.
            actName = breakName(element).toUpper();
            break;
        case Episode:
            ++episodeIndex;
            // An episode starts in its own first act, so the act break before it no longer names
            // the scenes that follow; they get "ACT 1" until the next act break.
            actIndex = 0;
            lastActBreak = nullptr;
            lastEpisodeBreak = element;
            episodeName = breakName(element);
            if (m_restartEpisodeScenesAtOne) {
                major = 0;
                minor = -1;
            }
            break;
        default:
            break;
        }
        element->setActIndex(actIndex);
        element->setEpisodeIndex(episodeIndex);
    }

    setSceneRows(sceneRows);

    // Episodes are counted only if there is an episode break, and then scenes ahead of the first
    // one count as an episode: a leading scene and one break give 2.
    const int episodeCount = lastEpisodeBreak != nullptr ? episodeIndex + 1 : 0;
    int actCount = 0;
    if (lastEpisodeBreak != nullptr)
        actCount = actTotal + 1;
    else if (actBreakPassed)
        actCount = actIndex + 1;

    // Each value is stored before its signal, so a receiver reads the new one, and an unchanged
    // value sends nothing.
    if (m_sceneCount != sceneCount) {
        m_sceneCount = sceneCount;
        emit sceneCountChanged();
    }
    if (m_actCount != actCount) {
        m_actCount = actCount;
        emit actCountChanged();
    }
    if (m_episodeCount != episodeCount) {
        m_episodeCount = episodeCount;
        emit episodeCountChanged();
    }
    if (m_hasNonStandardScenes != nonStandard) {
        m_hasNonStandardScenes = nonStandard;
        emit hasNonStandardScenesChanged();
    }
    setUnboundSceneIds(unbound);
}

void Screenplay::setUnboundSceneIds(const QStringList &ids)
{
    if (m_unboundSceneIds == ids)
        return;
    // Only ids absent from the previous list are logged; otherwise each numbering would repeat the
    // warning for the same entry.
    for (const QString &id : ids) {
        if (!m_unboundSceneIds.contains(id))
            qCWarning(lcNumbering).noquote() << "No scene of the structure has the id" << id
                                             << "- the screenplay keeps its entry unbound.";
    }
    m_unboundSceneIds = ids;
    emit unboundSceneIdsChanged();
}

// Also rewrites lettered numbers, as one undo step. The flag is up only during the pass, so
// ordinary numbering goes back to the direct setter.
void Screenplay::reevaluateSceneNumbers()
{
    UndoHub::beginMacro(QStringLiteral("Reevaluate Scene Numbers"));
    m_recordRenumbering = true;
    evaluateSceneNumbers(true);
    m_recordRenumbering = false;
    UndoHub::endMacro();
}

void Screenplay::removeUserSceneNumbers()
{
    UndoHub::beginMacro(QStringLiteral("Remove Scene Numbers"));
    // Cleared before the pass, so that each scene takes the branch without a user number: 1, "1A",
    // 2 become 1, 2, 3.
    for (ScreenplayElement *element : std::as_const(m_elements)) {
        if (!element->userSceneNumber().isEmpty())
            element->setUserSceneNumber(QString());
    }
    m_recordRenumbering = true;
    evaluateSceneNumbers(true);
    m_recordRenumbering = false;
    UndoHub::endMacro();
}

// Names the breaks by position, replacing the titles they had. Setting the dynamic property on the
// screenplay turns this off, together with the numbering at its end.
void Screenplay::updateBreakTitles()
{
    if (property("#avoidUpdateBreakTitles").toBool())
        return;

    QStringList actNames;
    if (const ModelDocument *document = queldaDocument()) {
        if (const Structure *structure = document->structure()) {
            const QVariantMap categoryActNames = structure->property("categoryActNames").toMap();
            const QString category = structure->property("preferredGroupCategory").toString();
            // The map is keyed by the categories' upper-case names.
            actNames = categoryActNames.value(category.toUpper()).toStringList();
        }
    }

    int acts = 0;
    int intervals = 0;
    int episodes = 0;
    // Zero or one, added to the break counts: 1 when a scene with an enabled heading comes before
    // the first break of that kind.
    int leadingEpisodeScene = 0;
    int leadingActScene = 0;
    for (ScreenplayElement *element : std::as_const(m_elements)) {
        if (element->elementType() == ScreenplayElement::SceneElementType) {
            const bool headingEnabled = isHeadingEnabled(element->scene());
            if (leadingEpisodeScene == 0 && episodes == 0 && headingEnabled)
                leadingEpisodeScene = 1;
            if (leadingActScene == 0 && acts == 0 && headingEnabled)
                leadingActScene = 1;
            continue;
        }

        switch (element->breakType()) {
        case Act: {
            ++acts;
            // After a leading scene the first act break is 1 + 1 = 2, thus "ACT 2" or the second
            // name of the category. A number beyond the list of names falls back to the "ACT"
            // form.
            const int n = leadingActScene + acts;
            element->setBreakTitle(
                actNames.size() >= n ? actNames.at(n - 1) : QStringLiteral("ACT %1").arg(n));
            break;
        }
        case Episode:
            // Acts and intervals are numbered afresh within each episode, and its own leading
            // scenes decide whether its first act break is 1 or 2.
            acts = 0;
            intervals = 0;
            leadingActScene = 0;
            ++episodes;
            element->setBreakTitle(
                QStringLiteral("EPISODE %1").arg(leadingEpisodeScene + episodes));
            break;
        case Interval:
            ++intervals;
            element->setBreakTitle(QStringLiteral("INTERVAL %1").arg(intervals));
            break;
        default:
            break;
        }
    }

    // Must follow the loop: the pass copies the new titles into the scenes. False keeps lettered
    // numbers as they are.
    evaluateSceneNumbers(false);
}

void Screenplay::insertBreakElement(Screenplay::BreakType type, int index)
{
    auto *element = new ScreenplayElement(this);
    // Both types are set before the insertion, so the screenplay never holds a half-described
    // break.
    element->setElementType(ScreenplayElement::BreakElementType);
    element->setBreakType(type);
    insertElementAt(element, index);
}

// Gives the rows of the scene entries after element up to the next break of the same kind; breaks
// of other kinds are stepped over. An element without a row starts the walk at row 0, and with
// null no break ends it.
QList<int> Screenplay::sceneElementsInBreak(ScreenplayElement *element) const
{
    QList<int> rows;
    const int breakRow = indexOfElement(element);
    for (int row = breakRow < 0 ? 0 : breakRow + 1; row < elementCount(); ++row) {
        const ScreenplayElement *e = m_elements.at(row);
        if (e->elementType() == ScreenplayElement::BreakElementType) {
            if (element != nullptr && e->breakType() == element->breakType())
                break;
            continue;
        }
        rows.append(row);
    }
    return rows;
}

// Reads the indexes left by the last numbering, so that must be current. Scenes ahead of the first
// episode break have no entry here, and that break then carries number 2.
QList<ScreenplayBreakInfo> Screenplay::episodeInfoList() const
{
    QList<ScreenplayBreakInfo> list;
    if (m_episodeCount == 0)
        return list;
    for (const ScreenplayElement *element : m_elements) {
        if (element->elementType() != ScreenplayElement::BreakElementType
            || element->breakType() != Episode)
            continue;
        ScreenplayBreakInfo info;
        info.index = element->episodeIndex();
        info.number = info.index + 1;
        info.title = element->breakTitle();
        info.subtitle = element->breakSubtitle();
        list.append(info);
    }
    return list;
}
