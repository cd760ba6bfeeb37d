#pragma once

// The item classes of NotebookModel. Items that stand for an object follow
// it: they remove their row when it is destroyed and keep their text in
// step with it. Items are not QObjects; the connections they make are cut
// in their destructors.

#include "model/notebook/notebookmodel.h"

#include <QList>
#include <QPointer>
#include <QStandardItem>

#include <memory>

class Note;
class Notes;
class Screenplay;
class ScreenplayElement;

class StandardItemWithId : public QStandardItem
{
public:
    // A negative id takes the next value of the process-wide counter.
    explicit StandardItemWithId(int id = -1);
    ~StandardItemWithId() override;

    static int nextId();
};

class BookmarksItem : public StandardItemWithId
{
public:
    BookmarksItem();
    ~BookmarksItem() override;

private:
    void updateText();
    QMetaObject::Connection m_connection;
};

class ObjectItem : public StandardItemWithId
{
public:
    explicit ObjectItem(QObject *object);
    ~ObjectItem() override;

    QObject *object() const { return m_object; }

protected:
    // Made with the object as context; cut when the item goes.
    void track(const QMetaObject::Connection &connection) { m_connections.append(connection); }

private:
    QPointer<QObject> m_object;
    QMetaObject::Connection m_connection;
    QList<QMetaObject::Connection> m_connections;
};

class NoteItem : public ObjectItem
{
public:
    explicit NoteItem(Note *note);
    ~NoteItem() override;

private:
    void updateText(Note *note);
};

class NotesItem : public ObjectItem
{
public:
    NotesItem(Notes *notes, Screenplay *screenplay, int id = -1);
    ~NotesItem() override;

private:
    void updateText();
    void syncNotes();

    Notes *m_notes = nullptr;
    QPointer<Screenplay> m_screenplay;
    std::unique_ptr<QTimer> m_timer;
};

class ActItem : public ObjectItem
{
public:
    explicit ActItem(ScreenplayElement *element,
        NotebookModel::ItemType type = NotebookModel::ActBreakType);
    ~ActItem() override;

private:
    void updateText(ScreenplayElement *element);
};

class EpisodeItem : public ActItem
{
public:
    explicit EpisodeItem(ScreenplayElement *element);
    ~EpisodeItem() override;
};
