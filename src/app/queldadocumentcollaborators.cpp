/*
 * Turns a document's list of collaborator addresses into list rows and fills in the names as they
 * become known. A change of the list leads to updateModel, which rebuilds the rows from the names
 * at hand; if some row is still unnamed, fetchCollaboratorInfo sends one check at a time.
 * onUserCheckFinished stores the record, rebuilds the rows and decides between an early next check
 * and the back-off timer. Requests that come while a check runs or the timer waits are only
 * counted in m_pendingFetchRequests and served together later.
 */
#include "app/queldadocumentcollaborators.h"

#include "app/usercheckrestapicall.h"
#include "document/queldadocument.h"

#include <QHash>

#include <algorithm>

namespace {

constexpr int collaboratorsFetchAgainDelay = 100;
constexpr qint64 collaboratorsLongestBackOff = 5 * 60 * 1000;
// Failed checks in a row that schedule a check of their own; later ones wait for a request.
constexpr int collaboratorsAutomaticRetries = 3;

} // namespace

QueldaDocumentCollaborators::QueldaDocumentCollaborators(QObject *parent)
    : QAbstractListModel(parent)
{
    // fetchCollaboratorInfo sends nothing while the timer is active, so a repeating timer would
    // hold up the checks for good.
    m_backOffTimer.setSingleShot(true);
    connect(
        &m_backOffTimer, &QTimer::timeout, this, &QueldaDocumentCollaborators::onBackOffTimeout);
    setDocument(QueldaDocument::instance());
}

QueldaDocumentCollaborators::~QueldaDocumentCollaborators() = default;

void QueldaDocumentCollaborators::setDocument(QueldaDocument *doc)
{
    if (m_document == doc)
        return;

    if (m_document)
        m_document->disconnect(this);
    if (!m_rows.isEmpty()) {
        beginRemoveRows(QModelIndex(), 0, int(m_rows.size()) - 1);
        m_rows.clear();
        endRemoveRows();
    }

    m_document = doc;
    if (doc != nullptr) {
        connect(doc, &QueldaDocument::collaboratorsChanged, this,
            &QueldaDocumentCollaborators::onCollaboratorsChanged);
        // m_document, a QPointer, is already null when destroyed arrives, so only the rows are
        // left to drop.
        connect(doc, &QObject::destroyed, this, [this] {
            beginResetModel();
            m_rows.clear();
            endResetModel();
            emit documentChanged();
        });
        onCollaboratorsChanged();
    }

    emit documentChanged();
}

void QueldaDocumentCollaborators::onCollaboratorsChanged()
{
    if (updateModel() > 0)
        fetchCollaboratorInfo();
}

int QueldaDocumentCollaborators::updateModel()
{
    // The names shown so far are taken before the rows are cleared and win over the stored
    // records, so a name does not change while its row stays.
    QHash<QString, QString> knownNames;
    for (const Row &row : std::as_const(m_rows))
        knownNames.insert(row.email, row.name);

    beginResetModel();
    m_rows.clear();
    int unnamed = 0;
    const QStringList others = m_document ? m_document->otherCollaborators() : QStringList();
    for (const QString &email : others) {
        QString name = knownNames.value(email);
        const QJsonObject record = m_userInfo.value(email).toObject();
        if (name.isEmpty() && !record.isEmpty()) {
            // With only a first name "Ann" the joined "Ann " is trimmed to "Ann". With neither
            // name the row gets a general text, so that it does not count as unnamed and lead to
            // further checks.
            name = (record.value(QStringLiteral("firstName")).toString() + QLatin1Char(' ')
                + record.value(QStringLiteral("lastName")).toString())
                       .trimmed();
            if (name.isEmpty())
                name = tr("Registered User");
        }
        m_rows.append({ email, name });
        if (name.isEmpty())
            ++unnamed;
    }
    endResetModel();
    return unnamed;
}

QStringList QueldaDocumentCollaborators::missingAddresses() const
{
    QStringList missing;
    if (!m_document)
        return missing;
    const QStringList others = m_document->otherCollaborators();
    for (const QString &email : others) {
        if (!m_userInfo.contains(email))
            missing.append(email);
    }
    return missing;
}

UserCheckRestApiCall *QueldaDocumentCollaborators::runningCall() const
{
    const auto calls = findChildren<UserCheckRestApiCall *>(QString(), Qt::FindDirectChildrenOnly);
    for (UserCheckRestApiCall *call : calls) {
        if (call->isRunning())
            return call;
    }
    return nullptr;
}

void QueldaDocumentCollaborators::fetchCollaboratorInfo()
{
    if (!m_document || m_document->otherCollaborators().isEmpty())
        return;

    if (runningCall() != nullptr || m_backOffTimer.isActive()) {
        ++m_pendingFetchRequests;
        return;
    }

    const QStringList missing = missingAddresses();
    // Requests counted so far are served by this call.
    m_pendingFetchRequests = 0;
    if (missing.isEmpty())
        return;

    auto *call = new UserCheckRestApiCall(this);
    call->setEmails(missing);
    connect(call, &RestApiCall::finished, this, &QueldaDocumentCollaborators::onUserCheckFinished);
    call->call();
}

void QueldaDocumentCollaborators::onUserCheckFinished()
{
    auto *call = qobject_cast<UserCheckRestApiCall *>(sender());
    if (call == nullptr)
        call = findChild<UserCheckRestApiCall *>(QString(), Qt::FindDirectChildrenOnly);
    if (call == nullptr)
        return;

    bool progress = false;
    if (!call->hasError() && call->hasResponse()) {
        // Success is a drop in the number of addresses without a record, not just an answer: with
        // two missing and a record for an address outside the list, two stay missing and the check
        // counts as failed.
        const qsizetype missingBefore = missingAddresses().size();
        const QJsonObject record = call->responseData();
        m_userInfo.insert(record.value(QStringLiteral("email")).toString(), record);
        updateModel();
        progress = missingAddresses().size() < missingBefore;
    }

    if (progress) {
        m_failedChecks = 0;
        if (m_pendingFetchRequests > 0)
            QTimer::singleShot(collaboratorsFetchAgainDelay, this,
                &QueldaDocumentCollaborators::fetchCollaboratorInfo);
        return;
    }

    // Asking again at once would only fail again; wait longer after every failure.
    ++m_failedChecks;
    // The added request makes onBackOffTimeout check by itself. After later failures the timer
    // runs out idle unless a request came in the meantime.
    if (m_failedChecks <= collaboratorsAutomaticRetries)
        ++m_pendingFetchRequests;
    // With an interval of 1000 the waits are 1000, 2000, 4000 and so on; the ninth failure gives
    // 256000, and the tenth would give 512000 but is cut to 300000. The shift stops at 20 so that
    // even the largest int interval stays within qint64.
    const int shift = std::min(m_failedChecks - 1, 20);
    const qint64 delay
        = std::min(qint64(std::max(m_backOffInterval, 1)) << shift, collaboratorsLongestBackOff);
    m_backOffTimer.start(int(delay));
}

void QueldaDocumentCollaborators::onBackOffTimeout()
{
    if (m_pendingFetchRequests > 0)
        fetchCollaboratorInfo();
}

int QueldaDocumentCollaborators::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row, and the rows of a flat list have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant QueldaDocumentCollaborators::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return QVariant();
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case CollaboratorRole:
        if (row.name.isEmpty())
            return row.email;
        return row.name + QStringLiteral(" <") + row.email + QLatin1Char('>');
    case CollaboratorEmailRole:
        return row.email;
    case CollaboratorNameRole:
        return row.name;
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> QueldaDocumentCollaborators::roleNames() const
{
    return { { CollaboratorRole, QByteArrayLiteral("collaborator") },
        { CollaboratorEmailRole, QByteArrayLiteral("collaboratorEmail") },
        { CollaboratorNameRole, QByteArrayLiteral("collaboratorName") } };
}

#include "moc_queldadocumentcollaborators.cpp"
