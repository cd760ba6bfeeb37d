#pragma once

#include "core/qobjectproperty.h"

#include <QStandardItemModel>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class BookmarkedNotes;
class ModelDocument;
Q_MOC_INCLUDE("model/modeldocument.h")
Q_MOC_INCLUDE("model/notebook/bookmarkednotes.h")

// The tree the notebook view browses: bookmarks, story notes, the
// screenplay (episodes, acts and scenes), the scenes on the canvas but not in
// the screenplay, and the characters. Nodes that stand for a notes list, a
// note or a break carry that object (notebookItemObject) and leave the tree
// when it is destroyed. The whole tree is rebuilt when the document is set,
// reset or loaded; the screenplay part and the character part are rebuilt
// 50 ms after their sources change, so a burst of changes rebuilds once.
// Fixed items keep their ids (bookmarks 0, story notes 1, unused scenes 2,
// screenplay 3, characters 4); others take ids from 1000 on, never reused.
// Any dataChanged with roles is followed by one with notebookItemData, so
// views bound to that role refresh. GUI thread only.
class NotebookModel : public QStandardItemModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    enum ItemType {
        CategoryType = 0,
        EpisodeBreakType = 1,
        ActBreakType = 2,
        NotesType = 3,
        NoteType = 4
    };
    Q_ENUM(ItemType)

    enum ItemCategory {
        BookmarksCategory = 0,
        ScreenplayCategory = 1,
        UnusedScenesCategory = 2,
        CharactersCategory = 3,
        LocationsCategory = 4,
        PropsCategory = 5,
        OtherCategory = 6
    };
    Q_ENUM(ItemCategory)

    enum Roles {
        IdRole = Qt::UserRole,
        TitleRole = Qt::DisplayRole,
        TypeRole = Qt::UserRole + 1,
        CategoryRole = Qt::UserRole + 2,
        ObjectRole = Qt::UserRole + 3,
        DataRole = Qt::UserRole + 4,
        ModelIndexRole = Qt::UserRole + 5
    };

    explicit NotebookModel(QObject *parent = nullptr);
    ~NotebookModel() override;

    // Null while the document is loading; the tree is then empty.
    Q_PROPERTY(ModelDocument *document READ document WRITE setDocument NOTIFY documentChanged
            RESET resetDocument)
    void setDocument(ModelDocument *value);
    ModelDocument *document() const { return m_document; }
    // Leaves the model without a document, and empty.
    void resetDocument();

    Q_PROPERTY(BookmarkedNotes *bookmarkedNotes READ bookmarkedNotes CONSTANT)
    BookmarkedNotes *bookmarkedNotes() const { return m_bookmarkedNotes; }

    // A full rebuild between aboutToRefresh and justRefreshed.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE QVariant modelIndexData(const QModelIndex &index) const;
    // Depth-first, pre-order: the first item carrying the object.
    Q_INVOKABLE QModelIndex findModelIndexFor(QObject *owner) const;
    Q_INVOKABLE QModelIndex findModelIndexForTopLevelItem(const QString &label) const;
    Q_INVOKABLE QModelIndex findModelIndexForCategory(NotebookModel::ItemCategory category) const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void documentChanged();
    void bookmarkedNotesChanged();
    void justRefreshed();
    void aboutToRefresh();
    void aboutToReloadScenes();
    void justReloadedScenes();
    void aboutToReloadCharacters();
    void justReloadedCharacters();

private:
    void reload();
    void reloadScenes();
    void reloadCharacters();
    void startScenesTimer();
    void startCharactersTimer();
    void repeatDataChanged(
        const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);
    QList<int> topLevelRowsWithText(const QString &text) const;

    QObjectProperty<ModelDocument> m_document { this, "document" };
    BookmarkedNotes *m_bookmarkedNotes = nullptr;
    QTimer m_scenesTimer;
    QTimer m_charactersTimer;
};
