/*
 * Pairs a provider with the living host of its uri and keeps an instance of the delegate there.
 * Either side can start the pairing, setHostUri() by searching the hosts or a host by calling
 * attach(), and hostChanged then runs createFeature(). A new delegate replaces the feature through
 * delegateChanged, so the constructor's connections carry the control flow.
 */
#include "core/featureprovider.h"

#include "core/featurehost.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>

namespace {
// Living providers in order of construction; plain pointers, owned elsewhere.
QList<FeatureProvider *> &featureProviderRegistry()
{
    static QList<FeatureProvider *> providers;
    return providers;
}
} // namespace

FeatureProvider::FeatureProvider(QObject *parent)
    : QObject(parent)
{
    featureProviderRegistry().append(this);
    connect(this, &FeatureProvider::hostChanged, this, &FeatureProvider::createFeature);
    // Slots run in the order connected: the old feature must go first, as createFeature() does
    // nothing while m_feature is set.
    connect(this, &FeatureProvider::delegateChanged, this, &FeatureProvider::removeFeature);
    connect(this, &FeatureProvider::delegateChanged, this, &FeatureProvider::createFeature);
}

FeatureProvider::~FeatureProvider()
{
    // A feature placed in the host's item is not this object's child and would otherwise outlive
    // it.
    removeFeature();
    featureProviderRegistry().removeOne(this);
}

QList<FeatureProvider *> FeatureProvider::providers()
{
    return featureProviderRegistry();
}

void FeatureProvider::setHostUri(const QString &value)
{
    if (m_hostUri == value || !m_hostUri.isEmpty())
        return;
    m_hostUri = value;
    emit hostUriChanged();

    const QList<FeatureHost *> hosts = FeatureHost::hosts();
    for (FeatureHost *host : hosts) {
        if (host->uri() == value && attach(host))
            break;
    }
}

bool FeatureProvider::attach(FeatureHost *host)
{
    if (!m_host.isNull() || m_hostUri.isEmpty())
        return false;
    if (host == nullptr)
        host = FeatureHost::find(m_hostUri);
    if (host == nullptr || host->uri() != m_hostUri)
        return false;

    m_host = host;
    connect(host, &FeatureHost::aboutToDelete, this, [this](FeatureHost *departing) {
        if (departing != m_host.data())
            return;
        m_host = nullptr;
        emit hostChanged();
    });
    emit hostChanged();
    return true;
}

void FeatureProvider::setDelegate(QQmlComponent *value)
{
    if (m_delegate.data() == value)
        return;
    m_delegate = value;
    emit delegateChanged();
}

void FeatureProvider::createFeature()
{
    FeatureHost *host = m_host;
    QQmlComponent *delegate = m_delegate;
    if (host == nullptr || m_feature != nullptr || delegate == nullptr)
        return;

    QQmlContext *context = qmlContext(this);
    if (context == nullptr)
        context = delegate->creationContext();
    QObject *feature = delegate->beginCreate(context);
    if (feature == nullptr)
        return;
    QQmlEngine::setObjectOwnership(feature, QQmlEngine::CppOwnership);
    auto *item = qobject_cast<QQuickItem *>(feature);
    if (item != nullptr && host->item() != nullptr) {
        // The parent item places it in the scene, the QObject parent bounds its lifetime. Both are
        // set before completeCreate() so that bindings and completion handlers already see the
        // parent.
        item->setParentItem(host->item());
        item->setParent(host->item());
    } else {
        feature->setParent(this);
    }
    delegate->completeCreate();

    m_feature = feature;
    emit host->featureAdded(feature);
    // removeFeature() does not run when the host departs: the connection made in attach() only
    // clears m_host, so this one deletes the feature.
    connect(host, &FeatureHost::aboutToDelete, feature, &QObject::deleteLater);
    connect(feature, &QObject::destroyed, this, [this](QObject *object) {
        // After a delegate change the old feature dies later, when m_feature may already hold its
        // successor, which must stay.
        if (object != m_feature)
            return;
        m_feature = nullptr;
        emit featureChanged();
    });
    emit featureChanged();
}

void FeatureProvider::removeFeature()
{
    if (m_host.isNull() || m_feature == nullptr)
        return;
    QObject *feature = m_feature;
    m_feature = nullptr;
    emit m_host->featureRemoved(feature);
    feature->deleteLater();
}

#include "moc_featureprovider.cpp"
