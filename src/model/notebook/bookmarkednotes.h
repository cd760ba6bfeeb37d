#pragma once

#include "core/qobjectlistmodel.h"

#include <QtQml/qqmlregistration.h>

// The notebook objects the writer bookmarked: notes, whole notes lists and
// characters, in the order they were bookmarked. Kept in the application's
// document as its bookmarkedNotes array of {"type", "id"} objects, which
// the list rewrites after every change and reads again whenever the
// document's array changes from elsewhere (a loaded document). Objects
// leave the list when they are about to be deleted. GUI thread only.
#ifdef Q_MOC_RUN
class BookmarkedNotes : public AbstractQObjectListModel
#else
class BookmarkedNotes : public QObjectListModel<QObject *>
#endif
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    enum Roles { NoteTitleRole = 0, NoteSummaryRole = 1, NoteObjectRole = 2 };

    explicit BookmarkedNotes(QObject *parent = nullptr);
    ~BookmarkedNotes() override;

    // False for null and for anything but a Notes, Note or Character.
    Q_INVOKABLE bool addToBookmark(QObject *object);
    // False for null, an object not listed or of another class.
    Q_INVOKABLE bool removeFromBookmark(QObject *object);
    Q_INVOKABLE bool toggleBookmark(QObject *object);
    Q_INVOKABLE bool isBookmarked(QObject *object) const;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    void track(QObject *object);
    void untrack(QObject *object);
    void onAboutToDelete(QObject *object);
    void onObjectChanged(QObject *object);
    void save();
    void reload();

    bool m_saving = false;
};
