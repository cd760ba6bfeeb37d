#pragma once

#include "core/execlatertimer.h"
#include "core/qobjectproperty.h"
#include "model/screenplay/screenplaytrack.h"

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class Screenplay;
class Structure;
Q_MOC_INCLUDE("model/screenplay/screenplay.h")
Q_MOC_INCLUDE("model/structure/structure.h")

// The lanes drawn beside a screenplay: runs of consecutive scene entries that
// share a story beat (a structure group), a keyword (an open tag) or a stack
// of index cards, each kind laid into as few lanes as keep their items apart.
// One row per lane (role "track"). The model rebuilds itself, coalesced on a
// 0 ms timer, after the screenplay's entries, the scenes' groups or tags or
// the stacking of cards change, and after any setting but colors changes.
// Item colours come from the palette through the document's lookup values,
// so that a name keeps its colour while it is in use. GUI thread only.
class ScreenplayTracks : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    enum Roles { TrackRole = Qt::UserRole };

    explicit ScreenplayTracks(QObject *parent = nullptr);
    ~ScreenplayTracks() override;

    Q_PROPERTY(Screenplay *screenplay READ screenplay WRITE setScreenplay NOTIFY screenplayChanged)
    void setScreenplay(Screenplay *value);
    Screenplay *screenplay() const { return m_screenplay; }

    Q_PROPERTY(Structure *structure READ structure WRITE setStructure NOTIFY structureChanged)
    void setStructure(Structure *value);
    Structure *structure() const { return m_structure; }

    Q_PROPERTY(bool includeStructureTags READ isIncludeStructureTags WRITE setIncludeStructureTags
            NOTIFY includeStructureTagsChanged)
    void setIncludeStructureTags(bool value);
    bool isIncludeStructureTags() const { return m_includeStructureTags; }

    Q_PROPERTY(bool includeOpenTags READ isIncludeOpenTags WRITE setIncludeOpenTags NOTIFY
            includeOpenTagsChanged)
    void setIncludeOpenTags(bool value);
    bool isIncludeOpenTags() const { return m_includeOpenTags; }

    // When not empty, only these open tags (any case) make keyword items.
    Q_PROPERTY(QStringList allowedOpenTags READ allowedOpenTags WRITE setAllowedOpenTags NOTIFY
            allowedOpenTagsChanged)
    void setAllowedOpenTags(const QStringList &value);
    QStringList allowedOpenTags() const { return m_allowedOpenTags; }

    Q_PROPERTY(bool includeStacks READ isIncludeStacks WRITE setIncludeStacks NOTIFY
            includeStacksChanged)
    void setIncludeStacks(bool value);
    bool isIncludeStacks() const { return m_includeStacks; }

    Q_PROPERTY(QString stackTrackName READ stackTrackName WRITE setStackTrackName NOTIFY
            stackTrackNameChanged)
    void setStackTrackName(const QString &value);
    QString stackTrackName() const { return m_stackTrackName; }

    Q_PROPERTY(QString keywordsTrackName READ keywordsTrackName WRITE setKeywordsTrackName NOTIFY
            keywordsTrackNameChanged)
    void setKeywordsTrackName(const QString &value);
    QString keywordsTrackName() const { return m_keywordsTrackName; }

    Q_PROPERTY(int trackCount READ trackCount NOTIFY trackCountChanged)
    int trackCount() const { return int(m_tracks.size()); }

    // The palette of item colours; taking effect at the next rebuild. An
    // empty palette colours from defaultColors().
    Q_PROPERTY(QList<QColor> colors READ colors WRITE setColors NOTIFY colorsChanged)
    void setColors(const QList<QColor> &value);
    QList<QColor> colors() const { return m_colors; }

    // The 20 colours a new model starts with.
    static QList<QColor> defaultColors();

    // A copy of the track at index; the default track when out of range.
    Q_INVOKABLE ScreenplayTrack trackAt(int index) const;
    // Rebuilds once the event loop turns.
    Q_INVOKABLE void reload();

    // QAbstractItemModel
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void screenplayChanged();
    void structureChanged();
    void includeStructureTagsChanged();
    void includeOpenTagsChanged();
    void allowedOpenTagsChanged();
    void includeStacksChanged();
    void stackTrackNameChanged();
    void keywordsTrackNameChanged();
    void trackCountChanged();
    void colorsChanged();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void connectStacking();
    void rebuild();
    // Colours the tracks' items and keeps the names' lookup values.
    void colorTracks();

    bool m_includeStacks = true;
    bool m_includeOpenTags = true;
    bool m_includeStructureTags = true;
    QStringList m_allowedOpenTags;
    QString m_stackTrackName = QStringLiteral("Sequences");
    QString m_keywordsTrackName = QStringLiteral("Keywords");
    QList<QColor> m_colors;
    ExecLaterTimer m_rebuildTimer;
    QList<ScreenplayTrack> m_tracks;
    QObjectProperty<Structure> m_structure { this, "structure" };
    QObjectProperty<Screenplay> m_screenplay { this, "screenplay" };
};
