/*
 * Keeps the living hosts in a list and offers a host to the providers from both setUri() and
 * componentComplete(), so that whichever comes last, the uri or the end of QML creation, does the
 * pairing.
 */
#include "core/featurehost.h"

#include "core/featureprovider.h"

#include <QQuickItem>

namespace {
// Living hosts in order of construction; plain pointers, owned elsewhere.
QList<FeatureHost *> &featureHostRegistry()
{
    static QList<FeatureHost *> hosts;
    return hosts;
}
} // namespace

FeatureHost::FeatureHost(QObject *parent)
    : QObject(parent)
    , m_item(qobject_cast<QQuickItem *>(parent))
{
    featureHostRegistry().append(this);
}

FeatureHost::~FeatureHost()
{
    emit aboutToDelete(this);
    featureHostRegistry().removeOne(this);
}

FeatureHost *FeatureHost::qmlAttachedProperties(QObject *object)
{
    return new FeatureHost(object);
}

FeatureHost *FeatureHost::find(const QString &uri)
{
    if (uri.isEmpty())
        return nullptr;
    const QList<FeatureHost *> &hosts = featureHostRegistry();
    for (FeatureHost *host : hosts) {
        if (host->m_uri == uri)
            return host;
    }
    return nullptr;
}

QList<FeatureHost *> FeatureHost::hosts()
{
    return featureHostRegistry();
}

void FeatureHost::setUri(const QString &value)
{
    if (m_uri == value || !m_uri.isEmpty() || find(value) != nullptr)
        return;
    m_uri = value;
    emit uriChanged();
    attachProviders();
}

void FeatureHost::classBegin()
{
    // m_complete starts true, so a host made in C++ or as an attached object, which gets no
    // classBegin(), attaches as soon as its uri is set.
    m_complete = false;
}

void FeatureHost::componentComplete()
{
    m_complete = true;
    attachProviders();
}

void FeatureHost::attachProviders()
{
    if (!m_complete || m_uri.isEmpty())
        return;
    // A copy: attaching may instantiate delegates that hold further providers, which add
    // themselves to the registry during this loop.
    const QList<FeatureProvider *> providers = FeatureProvider::providers();
    for (FeatureProvider *provider : providers)
        provider->attach(this);
}

#include "moc_featurehost.cpp"
