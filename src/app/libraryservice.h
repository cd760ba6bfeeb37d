#pragma once

#include "app/library.h"
#include "document/abstractimporter.h"

#include <QtQml/qqmlregistration.h>

// Opens records of the online library: a record's document is downloaded and opened as an
// untitled copy in place of the current document, marked as coming from a template or from
// the library; the templates' blank document simply resets the document. Failures go to the
// service's error report and leave the open document as it was. One record opens at a
// time: requests made meanwhile are ignored. Only the reports of the importer base are used.
// GUI thread only.
class LibraryService : public AbstractImporter
{
    Q_OBJECT
    Q_CLASSINFO("Format", "Library")
    QML_ELEMENT

public:
    explicit LibraryService(QObject *parent = nullptr);
    ~LibraryService() override;

    // A record is being opened, or either library is fetching its listing.
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)
    bool isBusy() const;
    bool isImporting() const { return m_importing; }

    // A web service is configured ("RestApi/baseUrl"): without one the lists stay on their
    // built-in records and nothing is asked of the network. Read afresh at each reload().
    Q_PROPERTY(bool available READ isAvailable NOTIFY availableChanged)
    static bool isAvailable();

    Q_PROPERTY(Library *screenplays READ screenplays CONSTANT)
    static Library *screenplays() { return Library::screenplays(); }
    Q_PROPERTY(Library *templates READ templates CONSTANT)
    static Library *templates() { return Library::templates(); }

    Q_INVOKABLE void reload();
    Q_INVOKABLE void openScreenplayAt(int index);
    Q_INVOKABLE void openTemplateAt(int index);
    Q_INVOKABLE void openLibraryRecordAt(Library *library, int index);

    bool canImport(const QString &) const override { return false; }

signals:
    void busyChanged();
    void availableChanged();
    void importStarted(int index);
    void importFinished(int index);

protected:
    bool doImport(QIODevice *) override { return false; }

private:
    friend class LibraryServiceOpenRecordTask;
    void setImporting(bool value);

    bool m_importing = false;
};
