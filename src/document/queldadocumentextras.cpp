// The views' records, the collaborators list, the value-index dictionaries and the backup
// copies of QueldaDocument.

#include "document/queldadocument.h"

#include "core/currentuser.h"
#include "core/errorreport.h"
#include "core/notification.h"
#include "core/programchangescope.h"
#include "document/valueindexlookup.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QJsonValue>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace {

const QString documentValueIndexLookupsKey = QStringLiteral("#valueIndexLookups");

bool documentSameAddress(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Gives the position of the first match, or -1. Callers rely on the position itself, since index 0
// is the primary collaborator.
qsizetype documentAddressIndex(const QStringList &list, const QString &email)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (documentSameAddress(list.at(i), email))
            return i;
    }
    return -1;
}

// The non-empty strings of a stored "collaborators" array, in order.
QStringList documentStoredAddresses(const QJsonArray &collaborators)
{
    QStringList list;
    for (const QJsonValue &value : collaborators) {
        // A value that is not a string converts to an empty one, so numbers and nulls in the array
        // are dropped too.
        const QString email = value.toString();
        if (!email.isEmpty())
            list.append(email);
    }
    return list;
}

} // namespace

void QueldaDocument::initializeExtras()
{
    // Keeps the backups model on the document's current path each time the file name changes.
    connect(this, &QueldaDocument::fileNameChanged, &m_backups,
        [this] { m_backups.setDocumentFilePath(m_fileName); });
    // Null selects the shared user, so the change signals are connected from the start if there is
    // one.
    setCurrentUser(nullptr);
}

// View records

void QueldaDocument::setViewRecord(const QString &key, const QJsonValue &record)
{
    if (key.isEmpty())
        return;
    QJsonObject data = m_userData;
    // Undefined or null removes the record instead of storing a null under its key.
    if (record.isUndefined() || record.isNull())
        data.remove(key);
    else
        data.insert(key, record);
    // A named local, so that the scope lasts until setUserData has returned.
    const ProgramChangeScope programChange;
    setUserData(data);
}

// Collaborators

void QueldaDocument::setCurrentUser(CurrentUser *user)
{
    CurrentUser *next = user != nullptr ? user : CurrentUser::instance();
    if (m_currentUser == next)
        return;
    // Drops every connection from the former user to this document; otherwise changes to that user
    // would still be announced as changes to the current one.
    if (m_currentUser)
        m_currentUser->disconnect(this);
    m_currentUser = next;
    if (m_currentUser) {
        connect(m_currentUser, &CurrentUser::changed, this,
            &QueldaDocument::canModifyCollaboratorsChanged);
        connect(m_currentUser, &CurrentUser::changed, this, &QueldaDocument::currentUserChanged);
    }
    emit canModifyCollaboratorsChanged();
    emit currentUserChanged();
}

CurrentUser *QueldaDocument::currentUser() const
{
    return m_currentUser ? m_currentUser.data() : CurrentUser::instance();
}

QString QueldaDocument::currentUserEmail() const
{
    const CurrentUser *user = currentUser();
    return user != nullptr && user->isKnown() ? user->email() : QString();
}

QString QueldaDocument::primaryCollaborator() const
{
    return m_collaborators.isEmpty() ? QString() : m_collaborators.constFirst();
}

// The entries after the primary one; mid(1) of an empty or one-entry list is empty, so no check is
// needed.
QStringList QueldaDocument::otherCollaborators() const
{
    return m_collaborators.mid(1);
}

// Needs a known user. With no collaborators yet, that user may start the list; afterwards only the
// first entry may change it. setCollaborators applies the same rule itself.
bool QueldaDocument::canModifyCollaborators() const
{
    const CurrentUser *user = currentUser();
    if (user == nullptr || !user->isKnown())
        return false;
    if (m_collaborators.isEmpty())
        return true;
    return documentSameAddress(m_collaborators.constFirst(), user->email());
}

// Replaces the list, with the current user's address placed first whatever the caller passed.
// Returns without a signal if the list is unchanged, the user is unknown, or someone else is the
// primary collaborator. An empty list ends collaboration. For user "me", the list {" You ", "ME",
// "you"} becomes {"me", "you"}: the first entry is trimmed and lowercased, the other two are
// duplicates.
void QueldaDocument::setCollaborators(const QStringList &list)
{
    if (m_collaborators == list)
        return;
    const CurrentUser *user = currentUser();
    if (user == nullptr || !user->isKnown())
        return;
    if (!m_collaborators.isEmpty()
        && !documentSameAddress(m_collaborators.constFirst(), user->email()))
        return;

    QStringList collaborators;
    if (!list.isEmpty()) {
        collaborators.append(user->email());
        for (const QString &entry : list) {
            const QString email = entry.trimmed().toLower();
            // Letter case does not make another address, least of all the primary one's.
            if (email.isEmpty() || documentAddressIndex(collaborators, email) >= 0)
                continue;
            collaborators.append(email);
        }
    }
    m_collaborators = collaborators;
    emit collaboratorsChanged();
}

// Does nothing until collaboration is enabled, because the first address in an empty list would
// have to be the user's own. The right to change the list is checked in setCollaborators.
void QueldaDocument::addCollaborator(const QString &email)
{
    const QString address = email.trimmed();
    if (m_collaborators.isEmpty() || address.isEmpty()
        || documentAddressIndex(m_collaborators, address) >= 0)
        return;
    setCollaborators(m_collaborators + QStringList { address.toLower() });
}

void QueldaDocument::removeCollaborator(const QString &email)
{
    if (m_collaborators.isEmpty())
        return;
    const qsizetype index = documentAddressIndex(m_collaborators, email.trimmed());
    // Covers both -1, not found, and 0, the primary collaborator, who cannot be removed here;
    // disableCollaboration clears the whole list instead.
    if (index <= 0)
        return;
    QStringList list = m_collaborators;
    list.removeAt(index);
    setCollaborators(list);
}

void QueldaDocument::enableCollaboration()
{
    const CurrentUser *user = currentUser();
    if (!m_collaborators.isEmpty() || user == nullptr || !user->isKnown())
        return;
    // The single entry makes the current user the primary collaborator, who from then on is the
    // one allowed to change the list.
    setCollaborators({ user->email() });
}

void QueldaDocument::disableCollaboration()
{
    setCollaborators(QStringList());
}

// An empty result means access is granted. A list without any usable address protects nothing, so
// it admits everyone, even an unknown user. Otherwise the user must be known and listed, in any
// position and letter case.
QString QueldaDocument::collaboratorsRefusal(const QJsonArray &collaborators) const
{
    const QStringList list = documentStoredAddresses(collaborators);
    if (list.isEmpty())
        return QString();
    const CurrentUser *user = currentUser();
    if (user == nullptr || !user->isKnown())
        return tr("This document is protected. Please sign-up/login to open it.");
    if (user->email().isEmpty() || documentAddressIndex(list, user->email()) < 0)
        return tr("This document is protected. You are not authorized to view it.");
    return QString();
}

bool QueldaDocument::restoreCollaborators(const QJsonArray &collaborators, QString *errorMessage)
{
    m_collaborators += documentStoredAddresses(collaborators);
    const QString refusal = collaboratorsRefusal(QJsonArray::fromStringList(m_collaborators));
    if (refusal.isEmpty())
        return true;
    m_collaborators.clear();
    emit collaboratorsChanged();
    if (errorMessage != nullptr)
        *errorMessage = refusal;
    return false;
}

// Value-index lookups

void QueldaDocument::clearLookupDictionaries()
{
    // The member is emptied before the objects are deleted, so it never holds pointers to deleted
    // dictionaries.
    const QList<ValueIndexLookup *> dictionaries = m_lookupDictionaries;
    m_lookupDictionaries.clear();
    qDeleteAll(dictionaries);
}

// Finds the dictionary whose object name is the kind, or creates and registers an empty one. Null
// comes back only for an empty kind.
QObject *QueldaDocument::fetchLookupDictionary(const QString &kind)
{
    if (kind.isEmpty())
        return nullptr;
    for (ValueIndexLookup *dictionary : std::as_const(m_lookupDictionaries)) {
        if (dictionary->objectName() == kind)
            return dictionary;
    }
    auto *dictionary = new ValueIndexLookup(this);
    dictionary->setObjectName(kind);
    m_lookupDictionaries.append(dictionary);
    return dictionary;
}

int QueldaDocument::insertLookupValue(const QString &kind, const QString &key, int defaultValue)
{
    auto *dictionary = qobject_cast<ValueIndexLookup *>(fetchLookupDictionary(kind));
    return dictionary != nullptr ? dictionary->insert(key, defaultValue) : defaultValue;
}

int QueldaDocument::removeLookupValue(const QString &kind, const QString &key, int defaultValue)
{
    auto *dictionary = qobject_cast<ValueIndexLookup *>(fetchLookupDictionary(kind));
    return dictionary != nullptr ? dictionary->remove(key, defaultValue) : -1;
}

// Searches the list itself instead of calling fetchLookupDictionary, so asking for an unknown kind
// does not create a dictionary.
int QueldaDocument::lookupValue(const QString &kind, const QString &key, int defaultValue) const
{
    if (kind.isEmpty())
        return defaultValue;
    for (const ValueIndexLookup *dictionary : m_lookupDictionaries) {
        if (dictionary->objectName() == kind)
            return dictionary->lookup(key, defaultValue);
    }
    return defaultValue;
}

void QueldaDocument::pruneLookupValues(const QString &kind, const QStringList &keys)
{
    if (auto *dictionary = qobject_cast<ValueIndexLookup *>(fetchLookupDictionary(kind)))
        dictionary->prune(keys);
}

void QueldaDocument::writeValueIndexLookups(QJsonObject &json) const
{
    QJsonArray dictionaries;
    for (const ValueIndexLookup *dictionary : m_lookupDictionaries) {
        // Dictionaries that were fetched but never filled are not stored.
        if (!dictionary->isEmpty())
            dictionaries.append(dictionary->toJson());
    }
    // Removing the key matters when the object already holds lookups from before; they would
    // otherwise stay after the last value is gone.
    if (dictionaries.isEmpty())
        json.remove(documentValueIndexLookupsKey);
    else
        json.insert(documentValueIndexLookupsKey, dictionaries);
}

// Adds to the dictionaries already present. The searches by kind stop at the first match, so an
// earlier dictionary of the same kind would hide the one read here; clearLookupDictionaries has to
// run first when replacing the content.
void QueldaDocument::readValueIndexLookups(const QJsonObject &json)
{
    const QJsonArray dictionaries = json.value(documentValueIndexLookupsKey).toArray();
    for (const QJsonValue &value : dictionaries) {
        const QJsonObject stored = value.toObject();
        if (stored.isEmpty())
            continue;
        auto *dictionary = new ValueIndexLookup(this);
        // No object name is set here, so the dictionary can be found by kind only if fromJson
        // restores its name.
        dictionary->fromJson(stored);
        m_lookupDictionaries.append(dictionary);
    }
}

// Backups

bool QueldaDocument::canBeBackupFileName(const QString &fileName)
{
    return QueldaDocumentBackups::canBeBackupFileName(fileName);
}

// Makes the copy before returning, on the calling thread. False means that no copy was made.
bool QueldaDocument::takeBackupCopy(const QString &fileName, bool keep)
{
    const QString copy = QueldaDocumentBackups::takeBackup(
        fileName, m_maxBackupCount, QDateTime::currentSecsSinceEpoch(), nullptr, keep);
    if (copy.isEmpty())
        return false;
    // The first copy also makes the folder that the model found missing.
    backupsFolderChanged();
    return true;
}

// Secures the present file content before returning, then leaves the copying to the pool. True
// means only that the copy was started; a later failure is reported through warnOfMissingBackup.
bool QueldaDocument::takeBackupCopyInBackground(const QString &fileName, bool keep)
{
    // Read once, so that the snapshot and the copy made from it carry the same time however long
    // the task waits in the pool.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QString snapshot = QueldaDocumentBackups::takeSnapshot(fileName, now, keep);
    // Without a second name the file is held open instead, so that the copy, which takes as
    // long as the whole file, is still made on the pool and not before the save.
    QString heldSource;
    const int held
        = snapshot.isEmpty() ? QueldaDocumentBackups::heldOpen(fileName, &heldSource) : -1;
    if (snapshot.isEmpty() && held < 0)
        return false;

    auto *watcher = new QFutureWatcher<QString>(this);
    // Connected before setFuture so that the finished signal cannot be missed. With the document
    // as context, the handler runs in the document's thread and not at all once the document is
    // destroyed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, fileName] {
        watcher->deleteLater();
        // If the document has moved to another file meanwhile, a warning about the old one is left
        // out.
        if (watcher->result().isEmpty() && fileName == m_fileName)
            warnOfMissingBackup(fileName);
        backupsFolderChanged();
    });
    // The task captures values only and never this, so it does not read members from another
    // thread and can finish after the document is gone.
    const int maxBackupCount = m_maxBackupCount;
    watcher->setFuture(QtConcurrent::run(DocumentFileSystem::folderThreadPool(),
        [fileName, maxBackupCount, now, keep, snapshot, held, heldSource] {
            const QString copy = QueldaDocumentBackups::takeBackup(
                fileName, maxBackupCount, now, nullptr, keep, snapshot, heldSource);
            // Must follow takeBackup, which may still read from the held file. A negative value
            // means that the snapshot was used and nothing is open.
            if (held >= 0)
                QueldaDocumentBackups::closeHeld(held);
            return copy;
        }));
    return true;
}

void QueldaDocument::warnOfMissingBackup(const QString &fileName)
{
    const QString warning
        = tr("Couldn't keep a backup copy of \"%1\"; the previous backups are kept.").arg(fileName);
    m_errorReport->addWarningMessage(warning);
    // No view shows the report's warnings: the writer hears of it as of the other things a
    // save or a load could not do.
    Notification::post(this, tr("No backup copy was kept."), warning);
}

void QueldaDocument::backupsFolderChanged()
{
    m_backups.loadBackups();
}
