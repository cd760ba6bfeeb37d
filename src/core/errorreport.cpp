/*
 * Holds one error message with details and a list of warnings exposed as model rows. When a report
 * to follow is set, its message and warnings are copied once, and its later signals are handled
 * through connections whose handles are kept in m_followConnections. Those handles are released
 * before the link changes, so signals from a former source no longer arrive.
 */
#include "errorreport.h"

ErrorReport::ErrorReport(QObject *parent)
    : QAbstractListModel(parent)
{
}

ErrorReport::~ErrorReport()
{
    // Emitted while the members still exist, so followers can drop their link and handlers can
    // still read this report.
    emit aboutToDelete(this);
    disconnectFollowed();
    m_proxyFor = nullptr;
}

void ErrorReport::setProxyFor(ErrorReport *report)
{
    if (m_proxyFor == report)
        return;

    disconnectFollowed();
    m_proxyFor = report;

    if (report != nullptr) {
        m_followConnections = {
            connect(report, &ErrorReport::aboutToDelete, this, &ErrorReport::resetProxyFor),
            connect(report, &ErrorReport::errorMessageChanged, this,
                &ErrorReport::onFollowedErrorMessageChanged),
            connect(report, &ErrorReport::warningMessageCountChanged, this,
                &ErrorReport::onFollowedWarningMessageCountChanged),
        };

        // Passes no details, so a changed message leaves them empty. The link is already stored,
        // so handlers of the resulting signal see the new proxyFor.
        setErrorMessage(report->errorMessage());
        // The copied list replaces whatever rows were here, hence a reset instead of insertions.
        beginResetModel();
        m_warningMessages = report->warningMessages();
        endResetModel();
        emit warningMessageCountChanged();
    }

    emit proxyForChanged();
}

void ErrorReport::resetProxyFor()
{
    // Also runs when the followed report is half destroyed; the link may already be null.
    disconnectFollowed();
    m_proxyFor = nullptr;
    emit proxyForChanged();
}

QString ErrorReport::lastWarningMessage() const
{
    return m_warningMessages.isEmpty() ? QString() : m_warningMessages.last();
}

void ErrorReport::setErrorMessage(const QString &message, const QJsonObject &details)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = message;
    // Stored before the signal, which announces message, details and hasError together.
    m_details = details;
    emit errorMessageChanged();
}

void ErrorReport::addWarningMessage(const QString &message)
{
    // The new row's index is the old size: with two warnings present, row 2 is inserted.
    const int row = int(m_warningMessages.size());
    beginInsertRows(QModelIndex(), row, row);
    m_warningMessages.append(message);
    endInsertRows();
    emit warningMessageCountChanged();
}

void ErrorReport::clear()
{
    beginResetModel();
    m_warningMessages.clear();
    endResetModel();
    emit warningMessageCountChanged();
    setErrorMessage(QString());
}

int ErrorReport::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_warningMessages.size());
}

QVariant ErrorReport::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QString();
    // Views and proxies read typed roles (size hints, fonts, colours): only the warning role
    // carries a value.
    if (role != Qt::DisplayRole)
        return QVariant();
    // value() gives an empty string for a row past the end, where at() would assert.
    return m_warningMessages.value(index.row());
}

QHash<int, QByteArray> ErrorReport::roleNames() const
{
    return { { Qt::DisplayRole, QByteArrayLiteral("warningMessage") } };
}

void ErrorReport::onFollowedErrorMessageChanged()
{
    if (m_proxyFor.isNull())
        return;
    setErrorMessage(m_proxyFor->errorMessage());
}

void ErrorReport::onFollowedWarningMessageCountChanged()
{
    if (m_proxyFor.isNull())
        return;
    addWarningMessage(m_proxyFor->lastWarningMessage());
}

void ErrorReport::disconnectFollowed()
{
    // Disconnecting by handle leaves other connections between the two reports alone.
    for (const QMetaObject::Connection &connection : std::as_const(m_followConnections))
        disconnect(connection);
    m_followConnections.clear();
}

#include "moc_errorreport.cpp"
