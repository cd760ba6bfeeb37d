#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class Library;
class LibraryService;
class QNetworkReply;
class QTemporaryFile;

// One request to open a library record, a child of its service: starts on the next turn,
// downloads and opens the record's document, finishes and deletes itself. The steps follow
// each other through short timers so that the wait dialog can show. The download goes to a
// temporary file as it arrives, within the limits of a library download (NetworkReplyGuard).
// GUI thread only.
class LibraryServiceOpenRecordTask : public QObject
{
    Q_OBJECT

public:
    LibraryServiceOpenRecordTask(LibraryService *service, Library *library, int index);
    ~LibraryServiceOpenRecordTask() override;

private:
    void start();
    void run();
    void onDownloadReadyRead();
    void onDownloadFinished();
    void open();
    void fail(const QString &message);
    QString downloadErrorMessage(const QString &reason = QString()) const;
    void finish();

    LibraryService *m_service = nullptr;
    QPointer<Library> m_library;
    int m_index = -1;
    QString m_name;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QTemporaryFile> m_file;
    QString m_writeError;
    bool m_cursorPushed = false;
    bool m_finished = false;
};
