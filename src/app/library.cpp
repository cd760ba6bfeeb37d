/*
 * Offers records fetched from the web service as a list model, with one shared object for
 * screenplays and one for templates. Construction and reload() both empty the list and then start
 * a fetch, whose good answer replaces the records. The busy flag lets one fetch run at a time and
 * also controls the wait cursor, so every way out of a fetch has to clear it.
 */
#include "app/library.h"

#include "app/vellarynrestapicalls.h"
#include "core/utilsmousecursor.h"

#include <QCoreApplication>
#include <QPointer>

Library::Library(Type type, QObject *parent)
    : QAbstractListModel(parent)
    , m_type(type)
{
    // Gives the templates list its blank document at once, so that entry is there even if the
    // fetch fails.
    setRecords(QJsonArray());
    fetchRecords();
}

Library::~Library()
{
    // Takes back the wait cursor when the object goes in the middle of a fetch, since
    // onListingFinished will no longer do so.
    if (m_busy)
        Utils::MouseCursor::unsetShape();
}

Library *Library::screenplays()
{
    static QPointer<Library> theInstance = new Library(Screenplays, QCoreApplication::instance());
    return theInstance;
}

Library *Library::templates()
{
    static QPointer<Library> theInstance = new Library(Templates, QCoreApplication::instance());
    return theInstance;
}

QJsonObject Library::blankDocumentRecord()
{
    return QJsonObject {
        { QStringLiteral("name"), QStringLiteral("Blank Document") },
        { QStringLiteral("authors"), QStringLiteral("Quelda") },
        { QStringLiteral("poster"), QStringLiteral("qrc:/icons/filetype/document.png") },
        { QStringLiteral("url_kind"), QStringLiteral("local") },
        { QStringLiteral("description"),
            QStringLiteral("A crisp and clean new document to write your next blockbuster!") },
        { QStringLiteral("more_info"), QString() },
    };
}

QJsonObject Library::recordAt(int index) const
{
    if (index < 0 || index >= m_records.size())
        return QJsonObject();
    return m_records.at(index).toObject();
}

void Library::reload()
{
    // During a running fetch the list is still emptied, but no second fetch starts; the answer
    // under way fills it.
    setRecords(QJsonArray());
    fetchRecords();
}

int Library::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent, meaning a row, has no children.
    return parent.isValid() ? 0 : int(m_records.size());
}

QVariant Library::data(const QModelIndex &index, int role) const
{
    if (role != RecordRole || !index.isValid() || index.row() >= m_records.size())
        return QVariant();
    return m_records.at(index.row()).toObject();
}

QHash<int, QByteArray> Library::roleNames() const
{
    return { { RecordRole, QByteArrayLiteral("record") } };
}

void Library::setRecords(const QJsonArray &records)
{
    // The blank document is added inside the reset, so views never see the rows without it. It
    // moves the service's records down by one: three templates make four rows, the first of them
    // at row 1.
    beginResetModel();
    m_records = records;
    if (m_type == Templates)
        m_records.prepend(blankDocumentRecord());
    endResetModel();
    emit countChanged();
}

void Library::fetchRecords()
{
    if (m_busy)
        return;
    setBusy(true);

    AbstractVellarynRestApiCall *call = nullptr;
    if (m_type == Templates)
        call = new VellarynTemplatesRestApiCall(this);
    else
        call = new VellarynScreenplaysRestApiCall(this);
    // Connected before the call starts, so that an early finish is not missed.
    connect(call, &RestApiCall::finished, this, &Library::onListingFinished);
    if (!call->call()) {
        call->deleteLater();
        setBusy(false);
    }
}

void Library::onListingFinished()
{
    const auto *call = qobject_cast<AbstractVellarynRestApiCall *>(sender());
    if (call != nullptr && !call->hasError() && call->hasResponse()) {
        // Record addresses are built on the base: it must be a web address.
        const QUrl baseUrl = RestApiCall::webAddress(call->baseUrl().toString());
        if (!baseUrl.isEmpty()) {
            // The new base is in place and announced before the records change, so that receivers
            // building addresses for the new rows do not use the old one.
            if (baseUrl != m_baseUrl) {
                m_baseUrl = baseUrl;
                emit baseUrlChanged();
            }
            setRecords(call->records());
        }
    }
    // Reached after failures as well; a flag left set would block later fetches and keep the wait
    // cursor. A failed fetch leaves the records as they were.
    setBusy(false);
}

void Library::setBusy(bool value)
{
    // Besides sparing a needless signal, this keeps setting and unsetting the cursor shape
    // strictly paired.
    if (m_busy == value)
        return;
    m_busy = value;
    if (value)
        Utils::MouseCursor::setShape(Qt::WaitCursor);
    else
        Utils::MouseCursor::unsetShape();
    emit busyChanged();
}

#include "moc_library.cpp"
