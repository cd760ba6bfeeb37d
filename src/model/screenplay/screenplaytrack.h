#pragma once

#include <QColor>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One run of consecutive scene entries that share a story beat, a keyword or
// a stack of index cards. startIndex and endIndex are element indexes of the
// screenplay's scene entries (breaks not counted), both inclusive. A value.
class ScreenplayTrackItem
{
    Q_GADGET
    QML_VALUE_TYPE(queldaScreenplayTrackItem)
    Q_PROPERTY(Kind kind READ kind WRITE setKind)
    Q_PROPERTY(bool valid READ isValid)
    Q_PROPERTY(int startIndex MEMBER startIndex)
    Q_PROPERTY(int endIndex MEMBER endIndex)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QColor color MEMBER color)

public:
    enum Kind { StoryBeat = 0, SceneKeyword = 1, ScreenplaySequence = 2, Generic = 3 };
    Q_ENUM(Kind)

    Kind kind() const { return m_kind; }
    void setKind(Kind value) { m_kind = value; }

    // A name and a start at 0 or later with the end not before it.
    bool isValid() const { return startIndex >= 0 && endIndex >= startIndex && !name.isEmpty(); }
    // The number of entries the item spans, less one.
    int length() const { return endIndex - startIndex; }
    // Shares at least one entry with other.
    bool overlaps(const ScreenplayTrackItem &other) const
    {
        return !(endIndex < other.startIndex || other.endIndex < startIndex);
    }

    int startIndex = -1;
    int endIndex = -1;
    QString name;
    QColor color;

    bool operator==(const ScreenplayTrackItem &other) const
    {
        return m_kind == other.m_kind && startIndex == other.startIndex
            && endIndex == other.endIndex && name == other.name && color == other.color;
    }
    bool operator!=(const ScreenplayTrackItem &other) const { return !(*this == other); }

private:
    Kind m_kind = Generic;
};

// One lane of tracks: a kind, a name, a colour and items that do not overlap.
// A value; the default is an invalid Generic track.
class ScreenplayTrack
{
    Q_GADGET
    QML_VALUE_TYPE(queldaScreenplayTrack)
    Q_PROPERTY(bool valid READ isValid)
    Q_PROPERTY(Kind kind READ kind WRITE setKind)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(QList<ScreenplayTrackItem> items MEMBER items)

public:
    enum Kind { StoryBeats = 0, SceneKeywords = 1, ScreenplaySequences = 2, Generic = 3 };
    Q_ENUM(Kind)

    Kind kind() const { return m_kind; }
    void setKind(Kind value) { m_kind = value; }

    // A name and at least one item.
    bool isValid() const { return !name.isEmpty() && !items.isEmpty(); }

    QString name;
    QColor color;
    QList<ScreenplayTrackItem> items;

    bool operator==(const ScreenplayTrack &other) const
    {
        return m_kind == other.m_kind && name == other.name && color == other.color
            && items == other.items;
    }
    bool operator!=(const ScreenplayTrack &other) const { return !(*this == other); }

private:
    Kind m_kind = Generic;
};

// The kinds of both value types, reachable in QML as ScreenplayTrack.StoryBeats
// and ScreenplayTrackItem.SceneKeyword.
namespace ScreenplayTrackForeign {
Q_NAMESPACE
QML_NAMED_ELEMENT(ScreenplayTrack)
QML_FOREIGN_NAMESPACE(ScreenplayTrack)
} // namespace ScreenplayTrackForeign

namespace ScreenplayTrackItemForeign {
Q_NAMESPACE
QML_NAMED_ELEMENT(ScreenplayTrackItem)
QML_FOREIGN_NAMESPACE(ScreenplayTrackItem)
} // namespace ScreenplayTrackItemForeign
