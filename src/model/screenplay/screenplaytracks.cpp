/*
 * Turns the scene entries of a screenplay into coloured lanes of runs, offered as a flat list
 * model. Changes in the screenplay, in card stacking or in the settings that shape the lanes only
 * start a timer through reload(), and timerEvent() then runs rebuild() once for all of them.
 * rebuild() groups the entries by kind and name, joins neighbours into items, spreads these over
 * lanes with tracksLaidOut() and has colorTracks() colour the result. m_tracks is replaced as a
 * whole inside a model reset, so row numbers must not be kept across a rebuild.
 */
#include "model/screenplay/screenplaytracks.h"

#include "core/smath.h"
#include "model/modeldocument.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"
#include "model/structure/structure.h"
#include "model/structure/structureelement.h"

#include <QHash>
#include <QMap>
#include <QMetaEnum>
#include <QTimerEvent>

#include <algorithm>

namespace {

// The grouping key of sequence items; keywords have the empty key and story
// beats their category.
const QString &sequencesKey()
{
    // Shares one map with the story beat categories in rebuild(), so it has to be a text that no
    // category uses. Being static, it can be returned by reference.
    static const QString key = QStringLiteral("f6b212e7-c94e-42b9-9a44-11a2fc1d2320");
    return key;
}

// Items laid into lanes of one kind: each goes into the first lane it does
// not overlap, the longest items first.
QList<ScreenplayTrack> tracksLaidOut(QList<ScreenplayTrackItem> items, ScreenplayTrack::Kind kind,
    const QString &trackName)
{
    // Placing long items first lets short ones fill the gaps beside them. Items 0..5, 2..3 and
    // 6..7 give a first lane with 0..5 and 6..7 and a second with 2..3. The sort is stable, so
    // items of equal length keep their incoming order and the layout does not jump between
    // rebuilds. Items within a lane end up ordered by length, not by position.
    std::stable_sort(items.begin(), items.end(),
        [](const ScreenplayTrackItem &a, const ScreenplayTrackItem &b) {
            return a.length() > b.length();
        });
    QList<ScreenplayTrack> lanes;
    for (const ScreenplayTrackItem &item : std::as_const(items)) {
        const auto fits = [&item](const ScreenplayTrack &lane) {
            return std::none_of(lane.items.begin(), lane.items.end(),
                [&item](const ScreenplayTrackItem &other) { return other.overlaps(item); });
        };
        auto lane = std::find_if(lanes.begin(), lanes.end(), fits);
        if (lane == lanes.end()) {
            ScreenplayTrack track;
            track.setKind(kind);
            track.name = trackName;
            lanes.append(track);
            // Appending may move the list's storage, so the iterator is taken afresh instead of
            // reusing the one found before.
            lane = lanes.end() - 1;
        }
        lane->items.append(item);
    }
    return lanes;
}

} // namespace

ScreenplayTracks::ScreenplayTracks(QObject *parent)
    : QAbstractListModel(parent)
    , m_colors(defaultColors())
{
    // trackCount follows the model's own signals, so rebuild() does not have to emit
    // trackCountChanged itself.
    connect(this, &QAbstractListModel::modelReset, this, &ScreenplayTracks::trackCountChanged);
    connect(this, &QAbstractListModel::rowsInserted, this, &ScreenplayTracks::trackCountChanged);
    connect(this, &QAbstractListModel::rowsRemoved, this, &ScreenplayTracks::trackCountChanged);
}

ScreenplayTracks::~ScreenplayTracks() = default;

QList<QColor> ScreenplayTracks::defaultColors()
{
    static const QList<QColor> colors { QColor(115, 147, 153), QColor(129, 103, 140),
        QColor(150, 148, 129), QColor(138, 125, 140), QColor(100, 125, 143),
        QColor(142, 149, 122), QColor(173, 136, 147), QColor(95, 121, 119), QColor(157, 145, 145),
        QColor(115, 108, 129), QColor(118, 134, 109), QColor(138, 151, 169),
        QColor(133, 112, 112), QColor(113, 117, 140), QColor(129, 120, 110),
        QColor(146, 120, 140), QColor(104, 135, 121), QColor(173, 136, 136),
        QColor(157, 112, 112), QColor(138, 151, 169) };
    return colors;
}

void ScreenplayTracks::setScreenplay(Screenplay *value)
{
    if (m_screenplay == value)
        return;
    // Without this the former screenplay would go on triggering rebuilds of a model that no longer
    // shows it.
    if (!m_screenplay.isNull())
        disconnect(m_screenplay, nullptr, this, nullptr);
    m_screenplay = value;
    if (value != nullptr) {
        connect(value, &Screenplay::elementsChanged, this, &ScreenplayTracks::reload);
        connect(value, &Screenplay::elementSceneGroupsChanged, this, &ScreenplayTracks::reload);
        connect(value, &Screenplay::elementTagsChanged, this, &ScreenplayTracks::reload);
    }
    emit screenplayChanged();
    reload();
}

void ScreenplayTracks::setStructure(Structure *value)
{
    if (m_structure == value)
        return;
    if (!m_structure.isNull())
        disconnect(m_structure, nullptr, this, nullptr);
    // The structure serves only as the source of the stacking signal. rebuild() reaches the cards
    // through the scenes and never reads m_structure.
    m_structure = value;
    connectStacking();
    emit structureChanged();
}

// Brings the connection in line with m_includeStacks. It is called when either the structure or
// the flag changes, so it may run again while already connected; the unique connection keeps that
// from doubling the reloads.
void ScreenplayTracks::connectStacking()
{
    if (m_structure.isNull())
        return;
    if (m_includeStacks)
        connect(m_structure, &Structure::elementStackingChanged, this, &ScreenplayTracks::reload,
            Qt::UniqueConnection);
    else
        disconnect(m_structure, &Structure::elementStackingChanged, this,
            &ScreenplayTracks::reload);
}

void ScreenplayTracks::setIncludeStructureTags(bool value)
{
    if (m_includeStructureTags == value)
        return;
    m_includeStructureTags = value;
    emit includeStructureTagsChanged();
    reload();
}

void ScreenplayTracks::setIncludeOpenTags(bool value)
{
    if (m_includeOpenTags == value)
        return;
    m_includeOpenTags = value;
    emit includeOpenTagsChanged();
    reload();
}

void ScreenplayTracks::setAllowedOpenTags(const QStringList &value)
{
    if (m_allowedOpenTags == value)
        return;
    m_allowedOpenTags = value;
    emit allowedOpenTagsChanged();
    reload();
}

void ScreenplayTracks::setIncludeStacks(bool value)
{
    if (m_includeStacks == value)
        return;
    m_includeStacks = value;
    connectStacking();
    emit includeStacksChanged();
    reload();
}

void ScreenplayTracks::setStackTrackName(const QString &value)
{
    if (m_stackTrackName == value)
        return;
    m_stackTrackName = value;
    emit stackTrackNameChanged();
    reload();
}

void ScreenplayTracks::setKeywordsTrackName(const QString &value)
{
    if (m_keywordsTrackName == value)
        return;
    m_keywordsTrackName = value;
    emit keywordsTrackNameChanged();
    reload();
}

void ScreenplayTracks::setColors(const QList<QColor> &value)
{
    if (m_colors == value)
        return;
    m_colors = value;
    emit colorsChanged();
}

ScreenplayTrack ScreenplayTracks::trackAt(int index) const
{
    return index >= 0 && index < m_tracks.size() ? m_tracks.at(index) : ScreenplayTrack();
}

void ScreenplayTracks::reload()
{
    // Starting the timer again while it is pending leaves a single timeout, so a burst of changes
    // costs one rebuild. Until the event loop gets to it, trackAt() and trackCount() still give
    // the old lanes.
    m_rebuildTimer.start(0, this);
}

int ScreenplayTracks::rowCount(const QModelIndex &parent) const
{
    // The model is a flat list, so a valid parent, which would be one of the lanes, has no rows.
    return parent.isValid() ? 0 : int(m_tracks.size());
}

QVariant ScreenplayTracks::data(const QModelIndex &index, int role) const
{
    if (role != TrackRole || index.parent().isValid() || index.row() < 0
        || index.row() >= m_tracks.size())
        return QVariant();
    return QVariant::fromValue(m_tracks.at(index.row()));
}

QHash<int, QByteArray> ScreenplayTracks::roleNames() const
{
    return { { TrackRole, QByteArrayLiteral("track") } };
}

void ScreenplayTracks::timerEvent(QTimerEvent *event)
{
    // Timers other than the rebuild timer belong to the base class.
    if (event->timerId() != m_rebuildTimer.timerId()) {
        QAbstractListModel::timerEvent(event);
        return;
    }
    // Stopped before the rebuild, so that a reload() requested while rebuild() runs starts the
    // timer anew and is not cancelled here afterwards.
    m_rebuildTimer.stop();
    rebuild();
}

void ScreenplayTracks::rebuild()
{
    if (m_screenplay.isNull()
        || !(m_includeStacks || m_includeOpenTags || m_includeStructureTags)) {
        // Resets only when there is something to remove, which spares views a pointless reset
        // while the model is switched off or has no screenplay.
        if (!m_tracks.isEmpty()) {
            beginResetModel();
            m_tracks.clear();
            endResetModel();
        }
        return;
    }

    // kind key -> item name -> the entries, in screenplay order.
    using Entries = QList<const ScreenplayElement *>;
    // Sorted maps make the order of categories and names the same at each rebuild, whatever order
    // the scenes list them in.
    QMap<QString, QMap<QString, Entries>> groups;
    QHash<QString, QString> stackNames;
    const QString keywordsKey;
    for (int row = 0; row < m_screenplay->elementCount(); ++row) {
        const ScreenplayElement *element = m_screenplay->elementAt(row);
        const Scene *scene = element->scene();
        if (element->elementType() != ScreenplayElement::SceneElementType || scene == nullptr)
            continue;

        if (m_includeStructureTags) {
            const QStringList sceneGroups = scene->groups();
            for (const QString &group : sceneGroups) {
                // Only the first slash separates: "Plot/Act One/Opening" has the category "Plot"
                // and the name "Act One/Opening". A group with nothing after that slash is passed
                // over as well.
                const qsizetype slash = group.indexOf(QLatin1Char('/'));
                // A group without a category names no item.
                if (slash < 0 || slash == group.size() - 1)
                    continue;
                groups[group.left(slash)][group.mid(slash + 1)].append(element);
            }
        }

        if (m_includeOpenTags) {
            const QStringList tags = scene->tags();
            for (const QString &tag : tags) {
                // An empty list lets every tag through. The comparison ignores case, but the tag
                // keeps its own spelling as the item name.
                if (!m_allowedOpenTags.isEmpty()
                    && !m_allowedOpenTags.contains(tag, Qt::CaseInsensitive))
                    continue;
                groups[keywordsKey][tag].append(element);
            }
        }

        if (m_includeStacks) {
            const StructureElement *card = scene->structureElement();
            const QString stackId = card != nullptr ? card->stackId() : QString();
            if (!stackId.isEmpty()) {
                // Stacks have ids but no names, so they are numbered in order of first appearance.
                // The lookup has already inserted the new stack when the size is read, which makes
                // the first one "#1". Reordering scenes can therefore give a stack another number.
                QString &name = stackNames[stackId];
                if (name.isEmpty())
                    name = QLatin1Char('#') + QString::number(stackNames.size());
                groups[sequencesKey()][name].append(element);
            }
        }
    }

    // The entries have all been read by now. Everything from here to endResetModel() changes
    // m_tracks, which views must not read in between.
    beginResetModel();
    m_tracks.clear();

    for (auto kindIt = groups.cbegin(); kindIt != groups.cend(); ++kindIt) {
        const QString &key = kindIt.key();
        ScreenplayTrack::Kind trackKind = ScreenplayTrack::StoryBeats;
        ScreenplayTrackItem::Kind itemKind = ScreenplayTrackItem::StoryBeat;
        QString trackName;
        if (key.isEmpty()) {
            trackKind = ScreenplayTrack::SceneKeywords;
            itemKind = ScreenplayTrackItem::SceneKeyword;
            trackName = m_keywordsTrackName;
        } else if (key == sequencesKey()) {
            trackKind = ScreenplayTrack::ScreenplaySequences;
            itemKind = ScreenplayTrackItem::ScreenplaySequence;
            trackName = m_stackTrackName;
        } else {
            trackName = Utils::SMath::titleCased(key);
        }

        QList<ScreenplayTrackItem> items;
        for (auto nameIt = kindIt->cbegin(); nameIt != kindIt->cend(); ++nameIt) {
            // Keywords are shown as the writer typed them, while beat and stack names are
            // title-cased.
            const QString itemName = trackKind == ScreenplayTrack::SceneKeywords
                ? nameIt.key()
                : Utils::SMath::titleCased(nameIt.key());
            // Starts out invalid, and isValid() below tells whether a run is open. Since validity
            // needs a name, an empty name produces no items at all.
            ScreenplayTrackItem current;
            for (const ScreenplayElement *element : nameIt.value()) {
                // Counts scene entries only, unlike the row used above, so a run continues across
                // a break.
                const int index = element->elementIndex();
                // A scene that lists the same name twice is one entry.
                if (current.isValid() && index == current.endIndex)
                    continue;
                // Entries 3, 4 and 6 of one name become the items 3..4 and 6..6: 4 extends the
                // open run, while 6 closes it and starts another.
                if (current.isValid() && index == current.endIndex + 1) {
                    current.endIndex = index;
                    continue;
                }
                if (current.isValid())
                    items.append(current);
                current = ScreenplayTrackItem();
                current.setKind(itemKind);
                current.startIndex = index;
                current.endIndex = index;
                current.name = itemName;
                // Only a placeholder until colorTracks() runs.
                current.color = Qt::transparent;
            }
            // The last run has no successor to close it, so it is added here.
            if (current.isValid())
                items.append(current);
        }

        m_tracks += tracksLaidOut(items, trackKind, trackName);
    }

    if (!m_tracks.isEmpty()) {
        // Puts beats first, then keywords, then sequences. Stability keeps the lanes of one
        // category together, in the order in which they were laid out.
        std::stable_sort(m_tracks.begin(), m_tracks.end(),
            [](const ScreenplayTrack &a, const ScreenplayTrack &b) {
                return a.kind() < b.kind();
            });
        // Still inside the reset, so views never get to see the transparent items.
        colorTracks();
    }

    endResetModel();
}

void ScreenplayTracks::colorTracks()
{
    // Falling back to the defaults also keeps the palette size above zero, which the modulo below
    // relies on.
    const QList<QColor> palette = m_colors.isEmpty() ? defaultColors() : m_colors;
    const qsizetype paletteSize = palette.size();
    const QMetaEnum kindEnum = QMetaEnum::fromType<ScreenplayTrack::Kind>();
    ModelDocument *document = ModelDocument::instance();

    QMap<QString, QStringList> namesInUse;
    QColor laneColor = Qt::darkGray;
    for (qsizetype i = 0; i < m_tracks.size(); ++i) {
        ScreenplayTrack &track = m_tracks[i];
        // Lanes run through greys, each about a fifth lighter than the last, and start over
        // instead of reaching white: roughly 128, 153, 184, 221, then 128 again.
        track.color = laneColor;
        laneColor = laneColor.lighter(120);
        if (laneColor.rgb() == QColor(Qt::white).rgb())
            laneColor = Qt::darkGray;

        const QString kindText = QString::fromLatin1(kindEnum.valueToKey(track.kind()));
        // Gives factors of 100, 135, 170 and 205 for four lanes in a row, then repeats, so that
        // one palette colour looks different in neighbouring lanes.
        const int factor = 100 + 35 * int(i % 4);
        QStringList &names = namesInUse[kindText];
        for (ScreenplayTrackItem &item : track.items) {
            const int index = document->insertLookupValue(kindText, item.name);
            // The remainder of a negative number is negative in C++, so it is shifted into range:
            // with 20 colours, 23 gives slot 3 and -1 gives slot 19.
            const qsizetype slot = ((index % paletteSize) + paletteSize) % paletteSize;
            item.color = palette.at(slot);
            if (factor > 100)
                item.color = item.color.lighter(factor);
            names.append(item.name);
        }
    }

    // Pruning waits until all lanes are done. Several lanes can share a kind, and the list handed
    // over has to hold the names of all of them.
    for (auto it = namesInUse.cbegin(); it != namesInUse.cend(); ++it) {
        if (!it.value().isEmpty())
            document->pruneLookupValues(it.key(), it.value());
    }
}
