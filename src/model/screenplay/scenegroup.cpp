/*
 * Works out what a set of chosen scenes has in common: which structure groups, tags, acts and card
 * stacks they share, and how long they are together. Changes of the scene list, or of a scene's
 * groups or tags, only start a zero timer; its event runs evaluate(), which recomputes the cached
 * answers, signals those that differ and ends in updateLengths(). A change of the structure or its
 * groups goes through reload(), which refills the rows and evaluates at once. toggle() and the
 * open tag edits write to the scenes and bring the cached state up to date themselves.
 */
#include "model/screenplay/scenegroup.h"

#include "core/objectpropertyundoguard.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/screenplay.h"
#include "model/structure/structure.h"
#include "model/structure/structureelement.h"

#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QTimerEvent>
#include <QUuid>

#include <cmath>

namespace {

// Constant-initialised: set before main() by the layer that paginates.
QObject *(*sceneGroupPaginatorFactory)(QObject *) = nullptr;

} // namespace

void SceneGroup::setPaginatorFactory(QObject *(*factory)(QObject *parent))
{
    sceneGroupPaginatorFactory = factory;
}

SceneGroup::SceneGroup(QObject *parent)
    : GenericArrayModel(parent)
{
    setObjectMembers({ QStringLiteral("category"), QStringLiteral("desc"), QStringLiteral("label"),
        QStringLiteral("name"), QStringLiteral("type"), QStringLiteral("checked") });
    connect(this, &SceneGroup::sceneCountChanged, this, &SceneGroup::evaluateLater);
}

SceneGroup::~SceneGroup()
{
    // The scenes may outlive the group, and QObject would cut their connections only after this
    // class's members are gone.
    for (Scene *scene : std::as_const(m_scenes))
        disconnect(scene, nullptr, this, nullptr);
}

void SceneGroup::setStructure(Structure *structure)
{
    if (m_structure == structure)
        return;
    disconnect(m_groupsModelConnection);
    m_structure = structure;
    emit structureChanged();
    reload();
    if (structure != nullptr)
        m_groupsModelConnection
            = connect(structure, &Structure::groupsModelChanged, this, &SceneGroup::reload);
}

QQmlListProperty<Scene> SceneGroup::scenes()
{
    return QQmlListProperty<Scene>(this, nullptr, &SceneGroup::scenesAppend,
        &SceneGroup::scenesCount, &SceneGroup::scenesAt, &SceneGroup::scenesClear);
}

void SceneGroup::scenesAppend(QQmlListProperty<Scene> *list, Scene *ptr)
{
    static_cast<SceneGroup *>(list->object)->addScene(ptr);
}

qsizetype SceneGroup::scenesCount(QQmlListProperty<Scene> *list)
{
    return static_cast<SceneGroup *>(list->object)->sceneCount();
}

Scene *SceneGroup::scenesAt(QQmlListProperty<Scene> *list, qsizetype index)
{
    return static_cast<SceneGroup *>(list->object)->sceneAt(int(index));
}

void SceneGroup::scenesClear(QQmlListProperty<Scene> *list)
{
    static_cast<SceneGroup *>(list->object)->clearScenes();
}

void SceneGroup::setEvaluateLengths(bool value)
{
    if (m_evaluateLengths == value)
        return;
    m_evaluateLengths = value;
    emit evaluateLengthsChanged();
    updateLengths();
}

bool SceneGroup::isEvaluatingLengths() const
{
    // The paginator is known only as a QObject, so its values are read by property name, here and
    // in the length getters below.
    return m_paginator != nullptr && m_paginator->property("syncing").toBool();
}

int SceneGroup::pageCount() const
{
    return m_paginator != nullptr ? m_paginator->property("pageCount").toInt() : 0;
}

QTime SceneGroup::timeLength() const
{
    return m_paginator != nullptr ? m_paginator->property("totalTime").toTime() : QTime();
}

qreal SceneGroup::pixelLength() const
{
    // Drops the fraction: 812.9 becomes 812.
    return m_paginator != nullptr ? std::trunc(m_paginator->property("totalPixelLength").toReal())
                                  : 0;
}

QString SceneGroup::pageLength1_8() const
{
    return m_paginator != nullptr ? m_paginator->property("totalPageLength1_8").toString()
                                  : QString();
}

// Hands edit a copy of the scene's groups. When edit returns false the scene is left alone, with
// no undo record and no signal.
template <typename Edit> void SceneGroup::editGroups(Scene *scene, Edit edit)
{
    QStringList groups = scene->m_groups;
    if (!edit(groups))
        return;
    // Without this, the announcement below would schedule an evaluation for each edited scene.
    // Only this group stops listening; other receivers still hear the change.
    disconnect(scene, &Scene::groupsChanged, this, &SceneGroup::evaluateLater);
    {
        // The guard must exist before the groups are written and last through the announcement, so
        // the inner block ends before the connection is restored.
        const auto guard = scene->undoGuard("groups");
        scene->m_groups = groups;
        scene->announce(&Scene::groupsChanged);
    }
    connect(scene, &Scene::groupsChanged, this, &SceneGroup::evaluateLater);
}

// Turns a "yes" row off for all scenes and any other row on. With three scenes of which one has
// the group, the row is "partial": the other two gain it, the first is skipped by the contains
// check, and the row becomes "yes".
void SceneGroup::toggle(int row)
{
    QJsonArray &rows = internalArray();
    if (row < 0 || row >= rows.size() || m_scenes.isEmpty())
        return;

    QJsonObject item = rows.at(row).toObject();
    const QString name = item.value(QStringLiteral("name")).toString();
    const bool add = item.value(QStringLiteral("checked")).toString() != QStringLiteral("yes");

    for (Scene *scene : std::as_const(m_scenes)) {
        editGroups(scene, [&](QStringList &groups) {
            if (add) {
                if (name.isEmpty() || groups.contains(name, Qt::CaseInsensitive))
                    return false;
                groups.append(name);
                groups.sort(Qt::CaseInsensitive);
                return true;
            }
            for (qsizetype i = 0; i < groups.size(); ++i) {
                if (groups.at(i).compare(name, Qt::CaseInsensitive) == 0) {
                    groups.removeAt(i);
                    return true;
                }
            }
            return false;
        });
    }

    // editGroups() kept the scenes' changes from scheduling an evaluation, so the row's new state
    // is written here.
    item.insert(QStringLiteral("checked"), add ? QStringLiteral("yes") : QStringLiteral("no"));
    rows.replace(row, item);
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {});
    emit toggled(row);
}

bool SceneGroup::stack()
{
    // Asked right after the scenes joined, before the evaluation that they scheduled.
    if (m_updateTimer.isActive()) {
        m_updateTimer.stop();
        evaluate();
    }
    if (m_structure.isNull() || !m_canBeStacked)
        return false;
    // One id for all cards is what makes them a stack. Scenes without a card are passed over, and
    // the result is still true.
    const QString id = QUuid::createUuid().toString();
    for (Scene *scene : std::as_const(m_scenes)) {
        if (StructureElement *card = scene->structureElement())
            card->setStackId(id);
    }
    return true;
}

QString SceneGroup::stackRefusal() const
{
    if (m_structure.isNull() || m_structure->canvasUIMode() != Structure::IndexCardUI
        || m_scenes.size() < 2)
        return QString();
    // The structure keeps only cards of screenplay scenes in stacks, and a stack in one act.
    const Screenplay *screenplay = m_structure->documentScreenplay();
    // Acts are compared by index here, while evaluate() compares names. Indexes 0, 0 and 1 leave
    // two entries in the set and so refuse the stack.
    QSet<int> acts;
    QSet<QString> episodes;
    for (Scene *scene : std::as_const(m_scenes)) {
        if (screenplay == nullptr || screenplay->firstIndexOfScene(scene) < 0
            || scene->actIndex() < 0)
            return tr("Scenes must be added to the timeline before they can be stacked.");
        acts.insert(scene->actIndex());
        episodes.insert(scene->episode());
    }
    if (acts.size() > 1)
        return tr("Scenes must belong to the same act for them to be stacked.");
    if (episodes.size() > 1)
        return tr("Scenes must belong to the same episode for them to be stacked.");
    return QString();
}

// Goes by the stack ids of the last evaluation. Cards outside a stack add no id, so two stacked
// cards and a loose one still count as one stack.
bool SceneGroup::unstack()
{
    if (m_structure.isNull() || m_sceneStackIds.size() != 1)
        return false;
    for (Scene *scene : std::as_const(m_scenes)) {
        if (StructureElement *card = scene->structureElement())
            card->setStackId(QString());
    }
    return true;
}

bool SceneGroup::hasOpenTag(const QString &tag) const
{
    return m_openTags.contains(tag, Qt::CaseInsensitive);
}

bool SceneGroup::addOpenTag(const QString &tag)
{
    if (tag.isEmpty() || hasOpenTag(tag))
        return false;
    for (Scene *scene : std::as_const(m_scenes)) {
        if (!scene->tags().contains(tag, Qt::CaseInsensitive))
            scene->setTags(scene->tags() + QStringList { tag });
    }
    // Updated at once so that hasOpenTag() knows the tag before the next evaluation.
    m_openTags.append(tag);
    emit openTagsChanged();
    return true;
}

bool SceneGroup::removeOpenTag(const QString &tag)
{
    if (tag.isEmpty() || !hasOpenTag(tag))
        return false;
    for (Scene *scene : std::as_const(m_scenes))
        scene->removeTag(tag);
    // Drops each spelling that matches, as a single scene's tags are taken over without merging
    // spellings.
    m_openTags.removeIf(
        [&tag](const QString &open) { return open.compare(tag, Qt::CaseInsensitive) == 0; });
    emit openTagsChanged();
    return true;
}

void SceneGroup::addScene(Scene *ptr)
{
    if (ptr == nullptr || m_scenes.contains(ptr))
        return;
    // The list holds plain pointers, so a scene must leave it before it is destroyed.
    connect(ptr, &Scene::aboutToDelete, this, &SceneGroup::removeScene);
    connect(ptr, &Scene::groupsChanged, this, &SceneGroup::evaluateLater);
    connect(ptr, &Scene::tagsChanged, this, &SceneGroup::evaluateLater);
    m_scenes.append(ptr);
    emit sceneCountChanged();
}

void SceneGroup::removeScene(Scene *ptr)
{
    if (ptr == nullptr || !m_scenes.contains(ptr))
        return;
    // Undoes exactly the connections made in addScene(); a new one there needs its counterpart
    // here, or a removed scene would go on scheduling evaluations.
    disconnect(ptr, &Scene::aboutToDelete, this, &SceneGroup::removeScene);
    disconnect(ptr, &Scene::groupsChanged, this, &SceneGroup::evaluateLater);
    disconnect(ptr, &Scene::tagsChanged, this, &SceneGroup::evaluateLater);
    m_scenes.removeOne(ptr);
    emit sceneCountChanged();
}

Scene *SceneGroup::sceneAt(int index) const
{
    return index >= 0 && index < m_scenes.size() ? m_scenes.at(index) : nullptr;
}

void SceneGroup::clearScenes()
{
    while (!m_scenes.isEmpty())
        removeScene(m_scenes.first());
}

SceneGroup *SceneGroup::clone(QObject *parent) const
{
    auto *group = new SceneGroup(parent);
    for (Scene *scene : m_scenes)
        group->addScene(scene);
    // Adding scenes has already scheduled this; the call matters for a clone without scenes.
    group->evaluateLater();
    return group;
}

void SceneGroup::evaluateLater()
{
    // Starting a running timer again replaces it, so a burst of changes ends in one evaluation.
    m_updateTimer.start(0, this);
}

void SceneGroup::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_updateTimer.timerId()) {
        GenericArrayModel::timerEvent(event);
        return;
    }
    // Stopped first, so that a change made by a receiver during evaluate() can start the timer
    // again.
    m_updateTimer.stop();
    evaluate();
}

void SceneGroup::reload()
{
    beginResetModel();
    QJsonArray &rows = internalArray();
    rows = QJsonArray();
    QStringList acts;
    if (!m_structure.isNull()) {
        const QJsonArray groups = m_structure->groupsModel();
        for (const QJsonValue &value : groups) {
            QJsonObject group = value.toObject();
            // Rows start as "no"; evaluate() at the end sets the real states and signals the rows
            // that differ.
            group.insert(QStringLiteral("checked"), QStringLiteral("no"));
            const QString act = group.value(QStringLiteral("act")).toString();
            if (!acts.contains(act))
                acts.append(act);
            rows.append(group);
        }
    }
    endResetModel();

    // Has to precede evaluate(), which keeps only those scene acts that are in m_groupActs.
    if (acts != m_groupActs) {
        m_groupActs = acts;
        emit groupActsChanged();
    }
    evaluate();
}

void SceneGroup::evaluate()
{
    QMap<QString, int> groupCounts;
    QMap<QString, int> tagCounts;
    QMap<QString, QString> tagSpellings;
    QStringList sceneActs;
    QSet<QString> episodes;
    QSet<QString> stackIds;

    for (Scene *scene : std::as_const(m_scenes)) {
        for (const QString &group : scene->groups())
            ++groupCounts[group];
        // Keywords match without regard to case: one spelling counts once per scene, and
        // the first scene's spelling is the one shown.
        QSet<QString> seen;
        for (const QString &tag : scene->tags()) {
            const QString key = tag.toCaseFolded();
            if (seen.contains(key))
                continue;
            seen.insert(key);
            if (!tagSpellings.contains(key))
                tagSpellings.insert(key, tag);
            ++tagCounts[key];
        }
        const QString act = scene->act();
        if (!act.isEmpty() && m_groupActs.contains(act) && !sceneActs.contains(act))
            sceneActs.append(act);
        episodes.insert(scene->episode());
        if (!m_structure.isNull()) {
            const StructureElement *card
                = m_structure->elementAt(m_structure->indexOfScene(scene));
            if (card != nullptr && !card->stackId().isEmpty())
                stackIds.insert(card->stackId());
        }
    }

    QJsonArray &rows = internalArray();
    for (int row = 0; row < rows.size(); ++row) {
        QJsonObject item = rows.at(row).toObject();
        const QString name = item.value(QStringLiteral("name")).toString();
        QString state = QStringLiteral("no");
        // With three scenes, a count of 3 gives "yes" and 2 gives "partial"; a group no scene has
        // is missing from the map and stays "no".
        if (groupCounts.contains(name))
            state = groupCounts.value(name) == sceneCount() ? QStringLiteral("yes")
                                                            : QStringLiteral("partial");
        if (item.value(QStringLiteral("checked")).toString() == state)
            continue;
        item.insert(QStringLiteral("checked"), state);
        rows.replace(row, item);
        const QModelIndex changed = index(row);
        emit dataChanged(changed, changed, {});
    }

    if (sceneActs != m_sceneActs) {
        m_sceneActs = sceneActs;
        emit sceneActsChanged();
    }

    const QStringList ids(stackIds.begin(), stackIds.end());
    // Compared as sets, because a QSet gives its entries in no fixed order and equal ids could
    // look changed as lists.
    if (QSet<QString>(m_sceneStackIds.begin(), m_sceneStackIds.end()) != stackIds) {
        m_sceneStackIds = ids;
        emit sceneStackIdsChanged();
    }

    QStringList common;
    if (m_scenes.size() == 1) {
        common = m_scenes.first()->tags();
    } else {
        // "Rain" in the first of two scenes and "rain" in the second share a key with count 2, and
        // "Rain" is listed.
        for (auto it = tagCounts.constBegin(); it != tagCounts.constEnd(); ++it) {
            if (it.value() == sceneCount())
                common.append(tagSpellings.value(it.key()));
        }
    }
    if (common != m_openTags) {
        m_openTags = common;
        emit openTagsChanged();
    }

    // sceneActs leaves out acts the structure's groups do not name, so it may be empty here.
    const bool canBeStacked = !m_structure.isNull()
        && m_structure->canvasUIMode() == Structure::IndexCardUI && m_scenes.size() >= 2
        && sceneActs.size() <= 1 && episodes.size() <= 1;
    if (canBeStacked != m_canBeStacked) {
        m_canBeStacked = canBeStacked;
        emit canBeStackedChanged();
    }

    updateLengths();
}

void SceneGroup::updateLengths()
{
    if (!m_evaluateLengths) {
        if (m_paginator != nullptr) {
            // The temporary screenplay is the paginator's child and goes with it. The signal makes
            // readers fetch the empty values.
            delete m_paginator;
            m_paginator = nullptr;
            emit lengthsUpdated();
        }
        return;
    }

    if (m_paginator == nullptr) {
        // Applies only while there is no paginator: when the scenes later drop below two, an
        // existing one stays and gets a null screenplay further down.
        if (m_scenes.size() < 2)
            return;
        if (sceneGroupPaginatorFactory == nullptr)
            return;
        m_paginator = sceneGroupPaginatorFactory(this);
        if (m_paginator == nullptr)
            return;
        connect(m_paginator, SIGNAL(paginationUpdated()), this, SIGNAL(lengthsUpdated()));
        connect(m_paginator, SIGNAL(syncingChanged()), this, SIGNAL(evaluatingLengthsChanged()));
    }

    Screenplay *old = m_paginator->property("screenplay").value<Screenplay *>();
    // Only a screenplay made here has the paginator as parent. deleteLater() keeps it alive while
    // the paginator still refers to it, until the new one is set below.
    if (old != nullptr && old->parent() == m_paginator)
        old->deleteLater();
    Screenplay *screenplay = nullptr;
    if (m_scenes.size() >= 2) {
        screenplay = new Screenplay(m_paginator);
        for (Scene *scene : std::as_const(m_scenes))
            screenplay->addScene(scene);
    }
    m_paginator->setProperty("screenplay", QVariant::fromValue(screenplay));
}

#include "moc_scenegroup.cpp"
