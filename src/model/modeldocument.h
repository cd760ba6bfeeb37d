#pragma once

#include <QJsonArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class DocumentFileSystem;
class Form;
class Forms;
class Screenplay;
class Structure;

// What the model asks of the document that holds it: its stored files, structure,
// screenplay, forms, flags, bookmarked notes and value lookups. The document class derives
// from it. Model objects reach their document through their parent or, outside any
// document, the program's one document (instance()). GUI thread only.
class ModelDocument : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    // The program's one document, created on first use; null only when no document class
    // has made itself known.
    static ModelDocument *instance();
    // Called once by the document class with the function that returns its one instance.
    static void setInstanceFunction(ModelDocument *(*function)());

    virtual DocumentFileSystem *fileSystem() = 0;
    virtual Structure *structure() const = 0;
    virtual Screenplay *screenplay() const = 0;
    virtual Forms *forms() const = 0;
    // Use counting of the document's forms (see the document class).
    virtual Form *requestForm(const QString &id) = 0;
    virtual void releaseForm(Form *form) = 0;

    virtual bool isReadOnly() const = 0;
    virtual bool isLoading() const = 0;
    // A non-empty message marks the document busy until an empty one follows.
    virtual void setBusyMessage(const QString &message) = 0;

    // Entries {"type", "id"}, kept by the notebook.
    virtual QJsonArray bookmarkedNotes() const = 0;
    virtual void setBookmarkedNotes(const QJsonArray &value) = 0;

    // Value-index dictionaries, one per kind.
    virtual int insertLookupValue(
        const QString &kind, const QString &key, int defaultValue = -1) = 0;
    virtual void pruneLookupValues(const QString &kind, const QStringList &keys) = 0;

signals:
    void bookmarkedNotesChanged();
    // After reset() made a fresh project, and after a load finished.
    void justReset();
    void justLoaded();

protected:
    explicit ModelDocument(QObject *parent = nullptr);
};
