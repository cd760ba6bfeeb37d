#pragma once

#include <QObject>
#include <QPointer>

class Library;
class LibraryService;
class QNetworkReply;

// One request to open a library record, a child of its service: starts on the next turn,
// downloads and opens the record's document, finishes and deletes itself. The steps follow
// each other through short timers so that the wait dialog can show. GUI thread only.
class LibraryServiceOpenRecordTask : public QObject
{
    Q_OBJECT

public:
    LibraryServiceOpenRecordTask(LibraryService *service, Library *library, int index);
    ~LibraryServiceOpenRecordTask() override;

private:
    void start();
    void run();
    void onDownloadFinished();
    void open(const QByteArray &content, const QString &name);
    void fail(const QString &message);
    void finish();

    LibraryService *m_service = nullptr;
    QPointer<Library> m_library;
    int m_index = -1;
    QString m_name;
    QPointer<QNetworkReply> m_reply;
    bool m_cursorPushed = false;
    bool m_finished = false;
};
