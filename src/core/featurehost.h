#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

// A place, known by its uri, where FeatureProviders put their features: each provider that
// names the uri instantiates its delegate and the resulting item goes into the host's item
// (its parent item). Hosts and providers may be made in either order; a uri is set once and
// is unique among the living hosts. GUI thread only.
class FeatureHost : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    QML_ATTACHED(FeatureHost)

public:
    explicit FeatureHost(QObject *parent = nullptr);
    ~FeatureHost() override;

    static FeatureHost *qmlAttachedProperties(QObject *object);

    // The living host with that uri, or null.
    static FeatureHost *find(const QString &uri);
    // Every living host, in order of construction.
    static QList<FeatureHost *> hosts();

    Q_PROPERTY(QString uri READ uri WRITE setUri NOTIFY uriChanged)
    void setUri(const QString &value);
    QString uri() const { return m_uri; }

    Q_PROPERTY(QQuickItem *item READ item CONSTANT)
    QQuickItem *item() const { return m_item; }

    // QQmlParserStatus
    void classBegin() override;
    void componentComplete() override;

signals:
    void aboutToDelete(FeatureHost *host);
    void uriChanged();
    void featureAdded(QObject *feature);
    void featureRemoved(QObject *feature);

private:
    void attachProviders();

    QString m_uri;
    QPointer<QQuickItem> m_item;
    bool m_complete = true;
};
