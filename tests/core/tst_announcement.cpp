/*
 * Checks how announcements reach other listeners, and how feature providers and hosts pair up
 * through a shared uri. Most tests build a small QML tree with createQml, which compiles it in the
 * engine that init renews, and then read the outcome from C++ through properties and signal spies.
 * FeatureHost::find is static, so a uri belongs to no engine; each test function therefore uses
 * uris of its own. Objects made from the engine are locals of the test functions and are gone
 * before the next init replaces it.
 */
#include "core/announcement.h"
#include "core/featurehost.h"
#include "core/featureprovider.h"

#include "../qmltesting.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

// Pulls the statically linked QML module into this executable; without the reference the import of
// Quelda.App in createQml could fail.
Q_IMPORT_QML_PLUGIN(Quelda_AppPlugin)

namespace {

// Puts the two imports in front of the snippet, so the snippets below hold only their object tree.
// The engine must outlive the object returned.
std::unique_ptr<QObject> createQml(QQmlEngine &engine, const QByteArray &qml)
{
    return QmlTesting::create(engine, "import QtQuick\nimport Quelda.App\n" + qml);
}

} // namespace

class tst_Announcement : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void othersHearInCreationOrder();
    void providerBeforeHostAttachesAtCompletion();
    void providerAfterHostAttachesOnUri();
    void uriIsUniqueAndSetOnce();
    void delegateChangesReplaceFeature();
    void hostDestructionDetachesProvider();

private:
    std::unique_ptr<QQmlEngine> m_engine;
};

// Qt Test calls this before each test function. The assignment also destroys the engine of the
// previous one.
void tst_Announcement::init()
{
    m_engine = std::make_unique<QQmlEngine>();
}

void tst_Announcement::othersHearInCreationOrder()
{
    // The handlers push into the array in place, and their order in it is the order of delivery.
    // The shout comes from children[1], which is b, so only a and c may note it.
    std::unique_ptr<QObject> root = createQml(*m_engine, R"(
Item {
    property var heard: []
    Item { objectName: "a"; Announcement.onIncoming: (type, data) => parent.heard.push("a:" + type + ":" + data.scene) }
    Item { objectName: "b"; Announcement.onIncoming: (type, data) => parent.heard.push("b:" + type + ":" + data.scene) }
    Item { objectName: "c"; Announcement.onIncoming: (type, data) => parent.heard.push("c:" + type + ":" + data.scene) }
    function shoutFromB() { children[1].Announcement.shout("focus", { scene: 4 }) }
}
)");
    QVERIFY(root);
    QMetaObject::invokeMethod(root.get(), "shoutFromB");
    QCOMPARE(root->property("heard").toStringList(), QStringList({ "a:focus:4", "c:focus:4" }));

    // Native code reaches the same audience.
    Announcement native;
    QSignalSpy nativeHeard(&native, &Announcement::incoming);
    // The map becomes a script value of the handlers' own engine, so that they can read
    // data.scene.
    native.shout(QStringLiteral("close"), m_engine->toScriptValue(QVariantMap { { "scene", 1 } }));
    QCOMPARE(nativeHeard.count(), 0);
    // Two entries from b's shout plus one each from a, b and c make 5: b hears this one because it
    // is not the sender, while the native object does not hear itself.
    QCOMPARE(root->property("heard").toStringList().size(), 5);
}

void tst_Announcement::providerBeforeHostAttachesAtCompletion()
{
    // The provider is declared ahead of the place, so the pairing must not depend on the host
    // coming first. The nested Rectangle acts as the provider's delegate, and feature() returns
    // the object made from it.
    std::unique_ptr<QObject> root = createQml(*m_engine, R"(
Item {
    FeatureProvider {
        objectName: "provider"
        hostUri: "toolbar/early"
        Rectangle { objectName: "feature"; width: 10; height: 10 }
    }
    Item {
        objectName: "place"
        FeatureHost.uri: "toolbar/early"
    }
}
)");
    QVERIFY(root);
    auto *provider = root->findChild<FeatureProvider *>(QStringLiteral("provider"));
    auto *place = root->findChild<QQuickItem *>(QStringLiteral("place"));
    QVERIFY(provider && place);
    QVERIFY(provider->host());
    QCOMPARE(provider->host()->item(), place);
    auto *feature = qobject_cast<QQuickItem *>(provider->feature());
    QVERIFY(feature);
    // Attaching also moves the feature into the visual tree of the host's item.
    QCOMPARE(feature->parentItem(), place);
}

void tst_Announcement::providerAfterHostAttachesOnUri()
{
    QQuickItem place;
    // Declared after its parent, the host is destroyed first and leaves the parent's child list,
    // so the item does not delete a stack object.
    FeatureHost host(&place);
    host.setUri(QStringLiteral("panel/late"));
    // The spy must exist before the QML is created, as the feature is added during that creation.
    QSignalSpy added(&host, &FeatureHost::featureAdded);

    std::unique_ptr<QObject> root = createQml(*m_engine, R"(
FeatureProvider {
    hostUri: "panel/late"
    Item { objectName: "lateFeature" }
}
)");
    QVERIFY(root);
    auto *provider = qobject_cast<FeatureProvider *>(root.get());
    QCOMPARE(provider->host(), &host);
    QCOMPARE(added.count(), 1);
    QCOMPARE(qobject_cast<QQuickItem *>(provider->feature())->parentItem(), &place);
}

void tst_Announcement::uriIsUniqueAndSetOnce()
{
    FeatureHost first;
    first.setUri(QStringLiteral("shared"));
    FeatureHost second;
    QSignalSpy uriChanged(&second, &FeatureHost::uriChanged);
    // A uri already held by another host is refused silently: the second host keeps its empty uri
    // and emits nothing.
    second.setUri(QStringLiteral("shared"));
    QCOMPARE(second.uri(), QString());
    QCOMPARE(uriChanged.count(), 0);

    // Once set, a uri stays: the host keeps "shared" and is still found under it.
    first.setUri(QStringLiteral("other"));
    QCOMPARE(first.uri(), QStringLiteral("shared"));
    QCOMPARE(FeatureHost::find(QStringLiteral("shared")), &first);
}

void tst_Announcement::delegateChangesReplaceFeature()
{
    std::unique_ptr<QObject> root = createQml(*m_engine, R"(
Item {
    property Component second: Component { Item { objectName: "second" } }
    Item { objectName: "place"; FeatureHost.uri: "swap" }
    FeatureProvider {
        objectName: "provider"
        hostUri: "swap"
        Item { objectName: "first" }
    }
}
)");
    QVERIFY(root);
    auto *provider = root->findChild<FeatureProvider *>(QStringLiteral("provider"));
    FeatureHost *host = provider->host();
    QVERIFY(host);
    // A guarded pointer, because the test later waits for this object to be deleted by the
    // provider.
    QPointer<QObject> first = provider->feature();
    QCOMPARE(first->objectName(), QStringLiteral("first"));

    QSignalSpy removed(host, &FeatureHost::featureRemoved);
    QSignalSpy added(host, &FeatureHost::featureAdded);
    provider->setDelegate(root->property("second").value<QQmlComponent *>());
    QCOMPARE(removed.count(), 1);
    QCOMPARE(added.count(), 1);
    QCOMPARE(provider->feature()->objectName(), QStringLiteral("second"));
    // The replaced feature may outlive setDelegate for a while; the retry runs the event loop
    // until it is gone.
    QTRY_VERIFY_WITH_TIMEOUT(first.isNull(), 30000);

    // A null delegate removes the feature without announcing a new one.
    QSignalSpy featureChanged(provider, &FeatureProvider::featureChanged);
    QPointer<QObject> second = provider->feature();
    provider->setDelegate(nullptr);
    QCOMPARE(provider->feature(), nullptr);
    QCOMPARE(removed.count(), 2);
    QCOMPARE(featureChanged.count(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(second.isNull(), 30000);
}

void tst_Announcement::hostDestructionDetachesProvider()
{
    std::unique_ptr<QObject> root = createQml(*m_engine, R"(
FeatureProvider {
    hostUri: "transient"
    Item { }
}
)");
    QVERIFY(root);
    auto *provider = qobject_cast<FeatureProvider *>(root.get());
    auto place = std::make_unique<QQuickItem>();
    // On the heap, so that the host can be deleted while its item lives on and can take another
    // host below.
    auto *host = new FeatureHost(place.get());
    host->setUri(QStringLiteral("transient"));
    QCOMPARE(provider->host(), host);
    QPointer<QObject> feature = provider->feature();
    QVERIFY(feature);

    QSignalSpy hostChanged(provider, &FeatureProvider::hostChanged);
    delete host;
    QCOMPARE(hostChanged.count(), 1);
    QCOMPARE(provider->host(), nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(feature.isNull(), 30000);
    QCOMPARE(provider->feature(), nullptr);

    // A new host with the same uri takes the provider again.
    FeatureHost again(place.get());
    again.setUri(QStringLiteral("transient"));
    QCOMPARE(provider->host(), &again);
    QVERIFY(provider->feature());
}

QTEST_MAIN(tst_Announcement)
#include "tst_announcement.moc"
