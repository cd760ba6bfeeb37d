/*
 * Passes each announcement through one shared broadcaster, whose signal reaches every Announcement
 * and is dropped by the one that sent it.
 */
#include "core/announcement.h"

#include <QCoreApplication>
#include <QPointer>

AnnouncementBroadcast *AnnouncementBroadcast::instance()
{
    // The application object deletes the broadcaster; the QPointer then turns null instead of
    // dangling, and a later call makes a new one.
    static QPointer<AnnouncementBroadcast> theInstance;
    if (theInstance.isNull())
        theInstance = new AnnouncementBroadcast(QCoreApplication::instance());
    return theInstance;
}

AnnouncementBroadcast::AnnouncementBroadcast(QObject *parent)
    : QObject(parent)
{
}

AnnouncementBroadcast::~AnnouncementBroadcast() = default;

Announcement::Announcement(QObject *parent)
    : QObject(parent)
{
    // With this as context, the connection ends when the receiver is destroyed.
    connect(AnnouncementBroadcast::instance(), &AnnouncementBroadcast::shout, this,
        [this](Announcement *from, const QString &type, const QJSValue &data) {
            if (from != this)
                emit incoming(type, data);
        });
}

Announcement::~Announcement() = default;

Announcement *Announcement::qmlAttachedProperties(QObject *object)
{
    return new Announcement(object);
}

void Announcement::shout(const QString &type, const QJSValue &data)
{
    emit AnnouncementBroadcast::instance()->shout(this, type, data);
}

#include "moc_announcement.cpp"
