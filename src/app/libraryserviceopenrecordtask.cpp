/*
 * Takes one library record from its row to the open document. Control moves through single-shot
 * timers and reply signals: start() announces the import, run() chooses between a plain reset and
 * a download, the reply handlers fill a temporary file, and open() passes that file to the
 * document. Success and failure both end in finish(), which frees the service for the next
 * request. The destructor covers a task that is destroyed midway.
 */
#include "app/libraryserviceopenrecordtask.h"

#include "app/library.h"
#include "app/libraryservice.h"
#include "core/networkaccessmanager.h"
#include "core/networkreplyguard.h"
#include "app/restapicall.h"
#include "core/errorreport.h"
#include "core/progressreport.h"
#include "core/utilsmousecursor.h"
#include "document/queldadocument.h"
#include "formatting/screenplayformat.h"
#include "model/screenplay/screenplay.h"
#include "model/structure/structure.h"

#include <QDir>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryFile>
#include <QTimer>

namespace {

// The pauses between the steps, long enough for the wait dialog to appear.
constexpr int libraryTaskStepDelay = 100;

} // namespace

LibraryServiceOpenRecordTask::LibraryServiceOpenRecordTask(
    LibraryService *service, Library *library, int index)
    : QObject(service)
    , m_service(service)
    , m_library(library)
    , m_index(index)
{
    // Deferred so that openLibraryRecordAt() has returned before importStarted is emitted. The
    // task is the timer's context, so a step still pending when the task dies does not run.
    QTimer::singleShot(0, this, &LibraryServiceOpenRecordTask::start);
}

LibraryServiceOpenRecordTask::~LibraryServiceOpenRecordTask()
{
    // Disconnected first because abort() emits finished at once, which would run
    // onDownloadFinished() on an object being destroyed.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
    // Only a wait cursor that finish() has not yet taken back is undone here; the flag keeps the
    // two places from doing it twice.
    if (m_cursorPushed)
        Utils::MouseCursor::unsetShape();
}

void LibraryServiceOpenRecordTask::start()
{
    m_service->error()->clear();
    m_service->progress()->start();
    emit m_service->importStarted(m_index);
    QTimer::singleShot(libraryTaskStepDelay, this, &LibraryServiceOpenRecordTask::run);
}

void LibraryServiceOpenRecordTask::run()
{
    if (m_library.isNull()) {
        finish();
        return;
    }
    if (m_library->type() == Library::Templates && m_index == 0) {
        QueldaDocument::instance()->reset();
        QTimer::singleShot(libraryTaskStepDelay, this, &LibraryServiceOpenRecordTask::finish);
        return;
    }

    // An index outside the rows gives an empty record, so the name and the url are then empty
    // strings.
    const QJsonObject record = m_library->recordAt(m_index);
    m_name = record.value(QStringLiteral("name")).toString();
    // A relative url is joined to the base with a slash: base "B" and url "x/y" give "B/x/y". With
    // another "url_kind", or none, the url is used as it stands.
    const QString url = record.value(QStringLiteral("url")).toString();
    const QString address
        = record.value(QStringLiteral("url_kind")).toString() == QLatin1String("relative")
        ? m_library->baseUrl().toString() + QLatin1Char('/') + url
        : url;
    // Only documents on the web are fetched: a record never opens a local file.
    const QUrl webAddress = RestApiCall::webAddress(address);
    if (webAddress.isEmpty()) {
        fail(downloadErrorMessage());
        return;
    }
    // QTemporaryFile replaces the XXXXXX with characters that make the name unique and keeps the
    // suffix.
    m_file = std::make_unique<QTemporaryFile>(
        QDir::temp().filePath(QStringLiteral("quelda-library-XXXXXX.quelda")));
    if (!m_file->open()) {
        fail(downloadErrorMessage(m_file->errorString()));
        return;
    }

    m_service->progress()->setProgressText(tr("Downloading \"%1\" from library...").arg(m_name));
    Utils::MouseCursor::setShape(Qt::WaitCursor);
    m_cursorPushed = true;
    QNetworkRequest request(webAddress);
    NetworkReplyGuard::mark(request, NetworkReplyGuard::LibraryDownload);
    m_reply = NetworkAccessManager::instance()->get(request);
    connect(m_reply, &QNetworkReply::readyRead, this,
        &LibraryServiceOpenRecordTask::onDownloadReadyRead);
    connect(
        m_reply, &QNetworkReply::finished, this, &LibraryServiceOpenRecordTask::onDownloadFinished);
}

void LibraryServiceOpenRecordTask::onDownloadReadyRead()
{
    QNetworkReply *reply = m_reply;
    // The direct call from onDownloadFinished() passes this test too, since sender() is still the
    // reply there. After a failed write nothing more is stored.
    if (reply == nullptr || reply != sender() || !m_writeError.isEmpty())
        return;
    NetworkReplyGuard *guard = NetworkReplyGuard::watch(reply, NetworkReplyGuard::LibraryDownload);
    const QByteArray chunk = guard->readAvailable();
    if (!chunk.isEmpty() && m_file->write(chunk) != chunk.size()) {
        // Set before abort(), which emits finished at once: onDownloadFinished() then runs inside
        // this call and needs the text to choose its message.
        m_writeError = m_file->errorString();
        reply->abort();
    }
}

void LibraryServiceOpenRecordTask::onDownloadFinished()
{
    QNetworkReply *reply = m_reply;
    if (reply == nullptr || reply != sender())
        return;
    // Takes the bytes that came after the last readyRead. It must run before m_reply is cleared,
    // because the handler returns when that pointer is null.
    onDownloadReadyRead();
    m_reply = nullptr;
    reply->disconnect(this);
    // The reply lives on until control returns to the event loop, so the guard and the attributes
    // can still be read below.
    reply->deleteLater();

    const NetworkReplyGuard *guard = NetworkReplyGuard::of(reply);
    // The specific causes are tested before the general one: a failed write aborts the reply, so
    // reply->error() is set as well and would hide the real reason.
    if (!m_writeError.isEmpty()) {
        fail(downloadErrorMessage(m_writeError));
        return;
    }
    if (guard != nullptr && guard->breach() != NetworkReplyGuard::NoBreach) {
        fail(downloadErrorMessage(guard->errorText()));
        return;
    }
    // An error page is no document: it fails like an empty download.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A 204 answer carries no network error but still fails here, as does a reply without a
    // status, which reads as 0. flush() makes bytes that are still buffered and cannot be written
    // count as a failure.
    if (reply->error() != QNetworkReply::NoError || status != 200 || !m_file->flush()
        || m_file->size() == 0) {
        fail(downloadErrorMessage());
        return;
    }
    open();
}

QString LibraryServiceOpenRecordTask::downloadErrorMessage(const QString &reason) const
{
    if (reason.isEmpty())
        return tr("Error downloading %1. Please try again later.").arg(m_name);
    // Both values go in with one arg() call, so a "%2" inside the record's name is not taken for
    // the place of the reason.
    return tr("Error downloading %1. %2").arg(m_name, reason);
}

void LibraryServiceOpenRecordTask::open()
{
    // close() leaves the file on disk, while m_file.reset() removes it, so the reset has to wait
    // until the document has been read.
    const QString fileName = m_file->fileName();
    m_file->close();

    QueldaDocument *document = QueldaDocument::instance();
    const bool fromTemplates = m_library->type() == Library::Templates;
    // The marks are set whenever justReset is emitted during openAnonymously(). The connection is
    // cut right afterwards, so that a later reset of the document does not get them again.
    const QMetaObject::Connection marker
        = connect(document, &QueldaDocument::justReset, this, [document, fromTemplates] {
              document->setFromTemplate(fromTemplates);
              document->setFromVellaryn(!fromTemplates);
          });
    const bool opened = document->openAnonymously(fileName);
    disconnect(marker);
    m_file.reset();

    if (!opened) {
        // The open document was left alone; so are its current elements and formats.
        const QString message = document->errorReport()->errorMessage();
        fail(message.isEmpty() ? tr("Could not open %1.").arg(m_name) : message);
        return;
    }

    Screenplay *screenplay = document->screenplay();
    // A library screenplay is left with no current element. A template goes on to its first scene,
    // after the structure's current element has been cleared as well.
    screenplay->setCurrentElementIndex(-1);
    if (fromTemplates) {
        Structure *structure = document->structure();
        structure->setCurrentElementIndex(-1);
        screenplay->setCurrentElementIndex(screenplay->firstSceneElementIndex());
        structure->setForceBeatBoardLayout(true);
        document->formatting()->resetToUserDefaults();
        document->printFormat()->resetToUserDefaults();
    }
    QTimer::singleShot(libraryTaskStepDelay, this, &LibraryServiceOpenRecordTask::finish);
}

void LibraryServiceOpenRecordTask::fail(const QString &message)
{
    m_service->error()->setErrorMessage(message);
    // Only schedules the end, so callers must return straight after fail(). The message is in
    // place before importFinished is emitted.
    QTimer::singleShot(0, this, &LibraryServiceOpenRecordTask::finish);
}

void LibraryServiceOpenRecordTask::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_service->progress()->finish();
    // Cleared before importFinished is emitted, so a slot of that signal may already ask for the
    // next record. The new task starts on a later turn, after this one has given back its cursor.
    m_service->setImporting(false);
    emit m_service->importFinished(m_index);
    if (m_cursorPushed) {
        m_cursorPushed = false;
        Utils::MouseCursor::unsetShape();
    }
    deleteLater();
}

#include "moc_libraryserviceopenrecordtask.cpp"
