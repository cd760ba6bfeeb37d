/*
 * Admits one request at a time to open a library record, and folds the loading of both shared
 * libraries into one busy state. An accepted request sets m_importing and creates a task that does
 * the rest; the task, a friend of the class, clears the flag when it ends, which lets the next
 * request in.
 */
#include "app/libraryservice.h"

#include "app/libraryserviceopenrecordtask.h"
#include "app/restapicall.h"
#include "core/progressreport.h"

#include <QTimer>

LibraryService::LibraryService(QObject *parent)
    : AbstractImporter(parent)
{
    connect(screenplays(), &Library::busyChanged, this, &LibraryService::busyChanged);
    connect(templates(), &Library::busyChanged, this, &LibraryService::busyChanged);
    connect(this, &LibraryService::importStarted, this, &LibraryService::busyChanged);
    connect(this, &LibraryService::importFinished, this, &LibraryService::busyChanged);
}

LibraryService::~LibraryService() = default;

bool LibraryService::isBusy() const
{
    return m_importing || screenplays()->isBusy() || templates()->isBusy();
}

bool LibraryService::isAvailable()
{
    return RestApiCall::baseUrl().isValid();
}

void LibraryService::reload()
{
    // Sent without comparing: isAvailable() keeps no earlier answer, so bindings simply ask again.
    emit availableChanged();
    screenplays()->reload();
    templates()->reload();
}

void LibraryService::openScreenplayAt(int index)
{
    openLibraryRecordAt(screenplays(), index);
}

void LibraryService::openTemplateAt(int index)
{
    openLibraryRecordAt(templates(), index);
}

void LibraryService::openLibraryRecordAt(Library *library, int index)
{
    // Another library is refused because isBusy() and the connections above follow the two shared
    // ones only.
    if (m_importing || library == nullptr || (library != screenplays() && library != templates()))
        return;
    // Taken at once, so that a second request in the same turn is refused too.
    setImporting(true);
    // A child of this service that deletes itself, so no pointer to it is kept.
    auto *task = new LibraryServiceOpenRecordTask(this, library, index);
    Q_UNUSED(task)
}

void LibraryService::setImporting(bool value)
{
    if (m_importing == value)
        return;
    m_importing = value;
    emit busyChanged();
}

#include "moc_libraryservice.cpp"
