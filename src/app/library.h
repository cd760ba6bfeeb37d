#pragma once

#include <QAbstractListModel>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The records of one part of the online library, screenplays or templates, as the web
// service lists them (one row per record, role "record"). The templates always begin with
// the built-in blank document. Construction and reload() set the built-in records and ask
// the service for its listing; a listing that fails, or whose base address is not http or
// https, leaves the records as they were. GUI thread only.
class Library : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    enum Type { Screenplays = 0, Templates = 1 };
    Q_ENUM(Type)

    explicit Library(Type type, QObject *parent = nullptr);
    ~Library() override;

    // The process-wide libraries, children of the application object.
    static Library *screenplays();
    static Library *templates();

    static QJsonObject blankDocumentRecord();

    enum Roles { RecordRole = Qt::UserRole };

    Q_PROPERTY(Type type READ type CONSTANT)
    Type type() const { return m_type; }

    Q_PROPERTY(int count READ count NOTIFY countChanged)
    int count() const { return int(m_records.size()); }

    // What records of "url_kind" "relative" are relative to.
    Q_PROPERTY(QUrl baseUrl READ baseUrl NOTIFY baseUrlChanged)
    QUrl baseUrl() const { return m_baseUrl; }

    // A listing call is running.
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)
    bool isBusy() const { return m_busy; }

    // The record at the row; empty outside the rows.
    Q_INVOKABLE QJsonObject recordAt(int index) const;
    // Back to the built-in records, then a new listing unless one is running.
    Q_INVOKABLE void reload();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();
    void baseUrlChanged();
    void busyChanged();

private:
    void setRecords(const QJsonArray &records);
    void fetchRecords();
    void onListingFinished();
    void setBusy(bool value);

    const Type m_type;
    QJsonArray m_records;
    QUrl m_baseUrl;
    bool m_busy = false;
};
