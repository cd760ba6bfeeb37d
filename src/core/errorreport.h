#pragma once

#include "qobjectproperty.h"

#include <QAbstractListModel>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The last error of the object that owns it (its parent), with machine-readable details, and
// the warnings met so far, one row each (role "warningMessage"). Every object that does long
// or failure-prone work owns one. While it follows another report (proxyFor) it mirrors that
// report's message and warnings, never its details. GUI thread only.
class ErrorReport : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    explicit ErrorReport(QObject *parent = nullptr);
    // Announces aboutToDelete(this) before anything is torn down.
    ~ErrorReport() override;

    // The report being followed; not owned. Clearing the link keeps message and warnings.
    Q_PROPERTY(ErrorReport *proxyFor READ proxyFor WRITE setProxyFor NOTIFY proxyForChanged RESET
            resetProxyFor)
    void setProxyFor(ErrorReport *report);
    ErrorReport *proxyFor() const { return m_proxyFor; }
    void resetProxyFor();

    // Empty when there is no error.
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    QString errorMessage() const { return m_errorMessage; }

    Q_PROPERTY(QJsonObject details READ details NOTIFY errorMessageChanged)
    QJsonObject details() const { return m_details; }

    Q_PROPERTY(bool hasError READ hasError NOTIFY errorMessageChanged)
    bool hasError() const { return !m_errorMessage.isEmpty(); }

    Q_PROPERTY(int warningMessageCount READ warningMessageCount NOTIFY warningMessageCountChanged)
    int warningMessageCount() const { return int(m_warningMessages.size()); }

    Q_PROPERTY(QString lastWarningMessage READ lastWarningMessage NOTIFY warningMessageCountChanged)
    QString lastWarningMessage() const;

    // Oldest first.
    Q_PROPERTY(QStringList warningMessages READ warningMessages NOTIFY warningMessageCountChanged)
    QStringList warningMessages() const { return m_warningMessages; }

    // Sets the error; a message equal to the current one changes nothing, not even the details.
    void setErrorMessage(const QString &message, const QJsonObject &details = QJsonObject());

    // Appends a warning: something went wrong that did not stop the work.
    void addWarningMessage(const QString &message);

    // Empties the warnings and the error.
    Q_INVOKABLE void clear();

    // QAbstractItemModel
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void aboutToDelete(ErrorReport *val);
    void proxyForChanged();
    void errorMessageChanged();
    void warningMessageCountChanged();

private:
    void onFollowedErrorMessageChanged();
    void onFollowedWarningMessageCountChanged();
    void disconnectFollowed();

    QJsonObject m_details;
    QString m_errorMessage;
    QStringList m_warningMessages;
    QObjectProperty<ErrorReport> m_proxyFor { this, "proxyFor" };
    QList<QMetaObject::Connection> m_followConnections;
};
