#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class FeatureHost;
class QQmlComponent;
Q_MOC_INCLUDE("core/featurehost.h")
Q_MOC_INCLUDE(<QQmlComponent>)

// Contributes a feature to the FeatureHost whose uri equals hostUri: once such a host lives
// and a delegate is set, the delegate is instantiated in the provider's QML context and,
// when it is an item, placed in the host's item. The feature goes when the delegate
// changes, the provider is destroyed or the host departs. hostUri is set once.
// GUI thread only.
class FeatureProvider : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_CLASSINFO("DefaultProperty", "delegate")

public:
    explicit FeatureProvider(QObject *parent = nullptr);
    ~FeatureProvider() override;

    // Every living provider, in order of construction.
    static QList<FeatureProvider *> providers();

    Q_PROPERTY(QString hostUri READ hostUri WRITE setHostUri NOTIFY hostUriChanged)
    void setHostUri(const QString &value);
    QString hostUri() const { return m_hostUri; }

    Q_PROPERTY(FeatureHost *host READ host NOTIFY hostChanged)
    FeatureHost *host() const { return m_host; }

    Q_PROPERTY(QQmlComponent *delegate READ delegate WRITE setDelegate NOTIFY delegateChanged)
    void setDelegate(QQmlComponent *value);
    QQmlComponent *delegate() const { return m_delegate; }

    Q_PROPERTY(QObject *feature READ feature NOTIFY featureChanged)
    QObject *feature() const { return m_feature; }

    // Attaches to host (null: the living host with hostUri); false when a host is already
    // attached, hostUri is empty or differs from the host's uri.
    bool attach(FeatureHost *host = nullptr);

signals:
    void hostUriChanged();
    void hostChanged();
    void delegateChanged();
    void featureChanged();

private:
    void createFeature();
    void removeFeature();

    QPointer<FeatureHost> m_host;
    QString m_hostUri;
    QObject *m_feature = nullptr; // cleared by its destroyed()
    QPointer<QQmlComponent> m_delegate;
};
