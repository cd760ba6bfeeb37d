#pragma once

#include <QJSValue>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class Announcement;

// The one channel through which announcements travel; created on first use as a child of
// the application object. Not visible to QML.
class AnnouncementBroadcast : public QObject
{
    Q_OBJECT

public:
    static AnnouncementBroadcast *instance();
    ~AnnouncementBroadcast() override;

signals:
    void shout(Announcement *from, const QString &type, const QJSValue &data);

private:
    explicit AnnouncementBroadcast(QObject *parent);
};

// An in-application broadcast, attached to any QML object: shout() sends a message (a type
// text and any data) that every other Announcement receives at once through incoming(), in
// the order in which they were created; the shouting one does not. GUI thread only.
class Announcement : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Use as attached property.")
    QML_ATTACHED(Announcement)

public:
    explicit Announcement(QObject *parent = nullptr);
    ~Announcement() override;

    static Announcement *qmlAttachedProperties(QObject *object);

    Q_INVOKABLE void shout(const QString &type, const QJSValue &data = QJSValue());

signals:
    void incoming(const QString &type, const QJSValue &data);
};
