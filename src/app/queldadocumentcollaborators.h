#pragma once

#include <QAbstractListModel>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class QueldaDocument;
class UserCheckRestApiCall;
Q_MOC_INCLUDE("document/queldadocument.h")

// The other collaborators of a document (all but the primary one), one row each, with the
// display names fetched from the web service's "user/check" call. Follows one document at a
// time, the document singleton by default. Names, once known, stay for the model's life.
// A check that fails, or brings no new record, is not repeated at once: the next check
// waits a back-off interval that doubles with every failure in a row (1 s up to 5 min), and
// only the first few failures schedule a check of their own. GUI thread only.
class QueldaDocumentCollaborators : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit QueldaDocumentCollaborators(QObject *parent = nullptr);
    ~QueldaDocumentCollaborators() override;

    enum Roles { CollaboratorRole = Qt::UserRole, CollaboratorEmailRole, CollaboratorNameRole };
    Q_ENUM(Roles)

    Q_PROPERTY(QueldaDocument *document READ document WRITE setDocument NOTIFY documentChanged)
    void setDocument(QueldaDocument *doc);
    QueldaDocument *document() const { return m_document; }

    // Rebuilds the rows; how many of them have no name.
    int updateModel();
    // Asks the web service for the records of collaborators not known yet.
    void fetchCollaboratorInfo();

    // The first back-off interval in milliseconds (1000 unless changed); it doubles with
    // every failed check in a row.
    void setBackOffInterval(int msec) { m_backOffInterval = msec; }
    int backOffInterval() const { return m_backOffInterval; }
    // Failed checks in a row; 0 after a check that brought a new record.
    int failedChecks() const { return m_failedChecks; }

    // QAbstractItemModel
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void documentChanged();

private:
    struct Row
    {
        QString email;
        QString name;
    };
    void onCollaboratorsChanged();
    void onUserCheckFinished();
    void onBackOffTimeout();
    QStringList missingAddresses() const;
    UserCheckRestApiCall *runningCall() const;

    QPointer<QueldaDocument> m_document;
    QJsonObject m_userInfo;
    int m_pendingFetchRequests = 0;
    QList<Row> m_rows;
    QTimer m_backOffTimer;
    int m_backOffInterval = 1000;
    int m_failedChecks = 0;
};
