/*
 * Reads the text that defines story beats by category and keeps the structure's parsed forms of
 * it. The text goes through parseStoryBeats into categories and groups, and from there into a
 * normalised text, a JSON model, the category names and the act names of each category.
 * setGroupsData stores these four together. loadDefaultGroupsData feeds it from the user's copy of
 * the built-in file, then follows that file through a watcher shared by the structures. Once
 * setGroupsData takes in a different text, the structure stops following the file.
 */
#include "model/structure/structure.h"

#include "core/smath.h"
#include "core/utilsplatform.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileSystemWatcher>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QTextStream>

#include <algorithm>

namespace {

const QString storyBeatsResource = QStringLiteral(":/misc/storybeats.lst");

// label keeps the spelling of the text; name is the same in capitals and serves to identify the
// group. act stays empty for a beat that names none.
struct StoryBeatGroup
{
    QString name;
    QString label;
    QString desc;
    QString act;
    int type = 0; // 0 a beat, 1 a sub-beat
};

struct StoryBeatCategory
{
    QString name;
    QString label;
    QString desc;
    QList<StoryBeatGroup> groups;
};

// One watcher for every structure that follows the user's copy: each watcher holds an
// inotify instance, of which a user has few, and closing one on every reset is slow.
// Created on first use as a child of the application object, unless create is false.
QFileSystemWatcher *defaultGroupsDataWatcher(bool create)
{
    // The QPointer turns null when the application object deletes the watcher, so a later call
    // gets null and not a dangling pointer.
    static QPointer<QFileSystemWatcher> watcher;
    if (watcher.isNull() && create)
        watcher = new QFileSystemWatcher(QCoreApplication::instance());
    return watcher;
}

// The categories of a template text, by name; a name met again adds to the
// category first met under it.
QList<StoryBeatCategory> parseStoryBeats(const QString &text)
{
    // A QMap, so the categories come back sorted by name and not in the order of the text.
    QMap<QString, StoryBeatCategory> categories;
    QString current;
    // A flag of its own, since current may be empty with a category open: a header without a
    // closing bracket opens one without a name.
    bool opened = false;

    // QTextStream wants a string it could write to, hence the copy.
    QString source = text;
    QTextStream stream(&source, QIODevice::ReadOnly);
    while (!stream.atEnd()) {
        const QString line = stream.readLine().trimmed();
        if (line.isEmpty())
            continue;

        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            StoryBeatCategory category;
            if (close >= 0) {
                category.label = line.mid(1, close - 1).simplified();
                category.name = category.label.toUpper();
                const qsizetype colon = line.indexOf(u':');
                if (colon >= 0)
                    category.desc = line.mid(colon + 1).simplified();
            }
            // When a header is repeated, the label and description of the first one stay.
            if (!categories.contains(category.name))
                categories.insert(category.name, category);
            current = category.name;
            opened = true;
            continue;
        }

        // Lines ahead of any header go to a default category, which is made only when such a line
        // turns up.
        if (!opened) {
            StoryBeatCategory category;
            category.label = QStringLiteral("Default Category");
            category.name = category.label.toUpper();
            if (!categories.contains(category.name))
                categories.insert(category.name, category);
            current = category.name;
            opened = true;
        }

        // The line "- <Act 1> Catalyst: News arrives" becomes a sub-beat with act ACT 1, label
        // Catalyst, name CATALYST and description News arrives. The dash has to go first, because
        // the act is looked for only at the start of what is left.
        StoryBeatGroup group;
        QString rest = line;
        if (rest.startsWith(QStringLiteral("- "))) {
            group.type = 1;
            rest = rest.mid(2).trimmed();
        }
        const qsizetype colon = rest.indexOf(u':');
        const QString head = colon >= 0 ? rest.left(colon) : rest;
        if (colon >= 0)
            group.desc = rest.mid(colon + 1).simplified();

        QString label = head;
        if (head.startsWith(u'<')) {
            const qsizetype close = head.indexOf(u'>');
            if (close >= 0) {
                group.act = head.mid(1, close - 1).trimmed().toUpper();
                // Empty angle brackets name no act, and the label then keeps the whole head,
                // brackets included.
                if (!group.act.isEmpty())
                    label = head.mid(close + 1);
            }
        }
        group.label = label.simplified();
        group.name = group.label.toUpper();
        categories[current].groups.append(group);
    }
    return categories.values();
}

// Writes dash, act, label and description in the order in which the parser takes them off again.
// Parsed texts that differ only in spacing or in the order of their categories come out alike,
// which lets setGroupsData compare them.
QString normalisedStoryBeats(const QList<StoryBeatCategory> &categories)
{
    QString text;
    for (const StoryBeatCategory &category : categories) {
        text += QLatin1Char('[') + category.label + QLatin1Char(']');
        if (!category.desc.isEmpty())
            text += QStringLiteral(": ") + category.desc;
        text += QLatin1Char('\n');
        for (const StoryBeatGroup &group : category.groups) {
            if (group.type == 1)
                text += QStringLiteral("- ");
            if (!group.act.isEmpty())
                text += QLatin1Char('<') + group.act + QLatin1Char('>');
            text += group.label;
            if (!group.desc.isEmpty())
                text += QStringLiteral(": ") + group.desc;
            text += QLatin1Char('\n');
        }
        text += QLatin1Char('\n');
    }
    return text;
}

// Gives the form CATEGORY/GROUP that isBuiltInGroup matches; a category without a name adds no
// slash.
QString storyBeatGroupName(const StoryBeatCategory &category, const StoryBeatGroup &group)
{
    return category.name.isEmpty() ? group.name : category.name + QLatin1Char('/') + group.name;
}

QJsonArray storyBeatGroupsModel(const QList<StoryBeatCategory> &categories)
{
    QJsonArray model;
    for (const StoryBeatCategory &category : categories) {
        for (const StoryBeatGroup &group : category.groups) {
            model.append(QJsonObject {
                { QStringLiteral("name"), storyBeatGroupName(category, group) },
                { QStringLiteral("label"), group.label }, { QStringLiteral("desc"), group.desc },
                { QStringLiteral("type"), group.type }, { QStringLiteral("act"), group.act },
                { QStringLiteral("category"), category.label } });
        }
    }
    return model;
}

// ok tells a file that cannot be opened from an empty one, as the returned text is empty in both
// cases.
QString readUtf8File(const QString &path, bool *ok = nullptr)
{
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    if (ok != nullptr)
        *ok = opened;
    return opened ? QString::fromUtf8(file.readAll()) : QString();
}

// A groups text as read, with what it gives. Every new structure reads the same default text,
// and a document mostly holds that text again: the last one read is kept, per thread.
struct ReadStoryBeats
{
    QString text;
    QString normalised;
    QJsonArray model;
    QStringList names;
    QVariantMap actNames;
};

// The reference leads to the one entry kept for this thread, and the next call with a different
// text overwrites it. Callers must copy what they need before anything that might call this again.
const ReadStoryBeats &readStoryBeats(const QString &text)
{
    thread_local ReadStoryBeats last;
    // Before the first read the kept text is null. Without the null test it would equal an empty
    // text, and the unfilled entry would be returned.
    if (!last.text.isNull() && last.text == text)
        return last;

    const QList<StoryBeatCategory> categories = parseStoryBeats(text);
    ReadStoryBeats read;
    read.text = text.isNull() ? QString(QLatin1String("")) : text;
    read.normalised = normalisedStoryBeats(categories);
    read.model = storyBeatGroupsModel(categories);
    for (const StoryBeatCategory &category : categories) {
        // Each act is listed once, in the order in which the category's groups first name it.
        QStringList acts;
        for (const StoryBeatGroup &group : category.groups) {
            if (!group.act.isEmpty() && !acts.contains(group.act))
                acts.append(group.act);
        }
        read.names.append(category.name);
        read.actNames.insert(category.name, acts);
    }
    last = std::move(read);
    return last;
}

} // namespace

QString Structure::defaultGroupsDataFile()
{
    static const QString path = Utils::Platform::configPath(QStringLiteral("storybeats.lst"));
    return path;
}

void Structure::setGroupsData(const QString &value)
{
    // m_groupsData holds normalised text, so the structure's own text coming back is caught here
    // without a look at the parsed forms.
    if (value == m_groupsData)
        return;
    // A text that says the same in other words changes nothing either.
    const ReadStoryBeats &read = readStoryBeats(value);
    if (read.normalised == m_groupsData)
        return;

    // All four are copied before a signal goes out. A slot then sees them in step, and if it sets
    // another text and overwrites the entry behind read, nothing here depends on that entry any
    // more.
    m_groupsModel = read.model;
    m_groupsData = read.normalised;
    m_groupCategories = read.names;
    m_categoryActNames = read.actNames;
    emit groupsDataChanged();
    emit groupsModelChanged();

    // Reached only when the text did change, so setting an equivalent text leaves the structure
    // following the file.
    stopFollowingDefaultGroupsData();
}

void Structure::setPreferredGroupCategory(const QString &value)
{
    if (m_preferredGroupCategory == value)
        return;
    m_preferredGroupCategory = value;
    emit preferredGroupCategoryChanged();
}

void Structure::stopFollowingDefaultGroupsData()
{
    // It may be the watcher's signal that is being delivered.
    if (QFileSystemWatcher *watcher = defaultGroupsDataWatcher(false))
        watcher->disconnect(this);
}

void Structure::loadDefaultGroupsData()
{
    const QString path = defaultGroupsDataFile();
    // The first use writes the built-in text to the user's path; a copy that exists is not
    // overwritten.
    if (!QFile::exists(path)) {
        QFile resource(storyBeatsResource);
        if (resource.open(QIODevice::ReadOnly)) {
            QFile copy(path);
            if (copy.open(QIODevice::WriteOnly))
                copy.write(resource.readAll());
        }
    }

    bool readable = false;
    const QString text = readUtf8File(path, &readable);
    // A file that cannot be read leaves the groups as they were.
    if (readable)
        setGroupsData(text);

    // Drops the connection of an earlier call, so that a second call does not have each change
    // handled twice.
    stopFollowingDefaultGroupsData();
    QFileSystemWatcher *watcher = defaultGroupsDataWatcher(true);
    // A copy replaced whole is no longer watched: watched again for the structures to come.
    if (!watcher->files().contains(path))
        watcher->addPath(path);
    connect(
        watcher, &QFileSystemWatcher::fileChanged, this,
        [this, path](const QString &changedPath) {
            if (changedPath != path)
                return;
            // If the file cannot be opened at this moment, the present groups stay. A text that
            // differs also ends the following, through setGroupsData.
            bool ok = false;
            const QString changed = readUtf8File(path, &ok);
            if (ok)
                setGroupsData(changed);
        },
        Qt::DirectConnection);
}

bool Structure::isBuiltInGroup(const QString &name)
{
    // Filled once, from the built-in resource and not from the user's copy, so groups added there
    // do not count. If the resource cannot be read, the set stays empty and the answer is false
    // for every name.
    static const QSet<QString> builtIn = [] {
        QSet<QString> names;
        bool ok = false;
        const QString text = readUtf8File(storyBeatsResource, &ok);
        if (!ok)
            return names;
        const QList<StoryBeatCategory> categories = parseStoryBeats(text);
        for (const StoryBeatCategory &category : categories) {
            for (const StoryBeatGroup &group : category.groups)
                names.insert(storyBeatGroupName(category, group));
        }
        return names;
    }();
    return builtIn.contains(name);
}

QString Structure::presentableGroupNames(const QStringList &groups)
{
    // Gathers entries by category: BEATS/OPENING and BEATS/MIDPOINT share one line, their names
    // joined by a comma. An entry without a slash counts as a category with an empty group name.
    QMap<QString, QStringList> byCategory;
    for (const QString &entry : groups) {
        const qsizetype slash = entry.indexOf(u'/');
        const QString category = slash >= 0 ? entry.left(slash) : entry;
        const QString group
            = slash >= 0 ? Utils::SMath::titleCased(entry.mid(slash + 1)) : QString();
        // Escaped after the title-casing, so that the casing works on the user's text and not on
        // escape sequences.
        byCategory[category].append(group.toHtmlEscaped());
    }

    // Names are the user's text: escaped, they print as typed inside the markup.
    QStringList lines;
    for (auto it = byCategory.cbegin(); it != byCategory.cend(); ++it) {
        lines.append(QStringLiteral("<b>") + Utils::SMath::titleCased(it.key()).toHtmlEscaped()
            + QStringLiteral(":</b> ") + it.value().join(QStringLiteral(", ")));
    }
    return lines.join(QStringLiteral("<br/>"));
}

QJsonArray Structure::groupsModelOf(const QString &groupsData)
{
    // Parses afresh and leaves the entry kept by readStoryBeats alone, so a text looked at in
    // passing does not push out the one held there.
    return storyBeatGroupsModel(parseStoryBeats(groupsData));
}

QString Structure::mergedGroupsData(const QString &groupsData, const QString &addition)
{
    QList<StoryBeatCategory> categories = parseStoryBeats(groupsData);
    const QList<StoryBeatCategory> added = parseStoryBeats(addition);
    for (const StoryBeatCategory &category : added) {
        const auto same = std::find_if(categories.begin(), categories.end(),
            [&category](const StoryBeatCategory &other) { return other.name == category.name; });
        // A category found in both is replaced whole, its groups included. Categories A and B with
        // an addition of B and C give A, the added B, then C.
        if (same != categories.end())
            *same = category;
        else
            categories.append(category);
    }
    return normalisedStoryBeats(categories);
}
