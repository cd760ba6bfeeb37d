/*
 * Feeds item views from a proxied screenplay model, which is either the source itself or a
 * one-entry screenplay built around a scene. Both kinds of source pass through setSourceModel(),
 * which swaps the model, rewires the change signals and announces the new values; m_source
 * separately remembers which object was asked for. Reads go through screenplay(), so they work
 * alike for both kinds, while splitting and merging also check the kind of source. Row data is
 * fetched from the proxied model by role number, and the last role bundles the others into a map.
 */
#include "model/screenplay/screenplayadapter.h"

#include "model/modeldocument.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"

#include <QTimer>

// data() hands role numbers to the screenplay unchanged, so the roles from IdRole to SceneRole
// must keep the same order in both enums. A role inserted between them in just one enum shifts
// SceneRole and stops the build.
static_assert(int(ScreenplayAdapter::IdRole) == int(Screenplay::SceneIDRole)
        && int(ScreenplayAdapter::SceneRole) == int(Screenplay::SceneRole),
    "the adapter answers its roles through the screenplay's");

ScreenplayAdapter::ScreenplayAdapter(QObject *parent)
    : QIdentityProxyModel(parent)
{
}

ScreenplayAdapter::~ScreenplayAdapter() = default;

// While setSourceModel() emits its signals, source() and the isSource checks still answer for the
// previous source, because m_source is assigned after it returns. Handlers that need both in step
// should wait for sourceChanged.
void ScreenplayAdapter::setSource(QObject *source)
{
    if (m_source == source)
        return;

    // The zero timer fires from the event loop, after the branches below have run, so listeners
    // find model and source already updated. With this as context, the call is dropped if the
    // adapter is destroyed first.
    QTimer::singleShot(0, this, &ScreenplayAdapter::sourceChanged);

    // The model goes in before the source is tracked, so that the proxy lets go
    // of a destroyed screenplay before the source is reset.
    if (auto *screenplay = qobject_cast<Screenplay *>(source)) {
        setSourceModel(screenplay);
        m_source = source;
    } else if (auto *scene = qobject_cast<Scene *>(source)) {
        setSourceModel(privateScreenplay(scene));
        m_source = source;
    } else {
        setSourceModel(nullptr);
        m_source = nullptr;
    }
}

// Unlike setSource(), this emits sourceChanged before returning, and does so even if no source was
// set.
void ScreenplayAdapter::resetSource()
{
    setSourceModel(nullptr);
    m_source = nullptr;
    emit sourceChanged();
}

Screenplay *ScreenplayAdapter::privateScreenplay(Scene *scene)
{
    // The adapter as parent is what later lets setSourceModel() recognise this screenplay as its
    // own and delete it.
    auto *screenplay = new Screenplay(this);
    const ModelDocument *document = ModelDocument::instance();
    // The fields are read once, with no connection to the main screenplay, so a later change of
    // its title does not arrive here. Without a document or its screenplay they keep the defaults
    // of a new Screenplay.
    if (const Screenplay *main = document != nullptr ? document->screenplay() : nullptr) {
        screenplay->setEmail(main->email());
        screenplay->setTitle(main->title());
        screenplay->setAuthor(main->author());
        screenplay->setAddress(main->address());
        screenplay->setBasedOn(main->basedOn());
        screenplay->setContact(main->contact());
        screenplay->setVersion(main->version());
        screenplay->setSubtitle(main->subtitle());
        screenplay->setPhoneNumber(main->phoneNumber());
        screenplay->setProperty("#useDocumentScreenplayForCoverPagePhoto", true);
    }
    auto *element = new ScreenplayElement(screenplay);
    // The scene is set first so that the element is complete by the time it becomes a row.
    element->setScene(scene);
    screenplay->addElement(element);
    return screenplay;
}

bool ScreenplayAdapter::isSourceScene() const
{
    return !m_source.isNull() && m_source->inherits("Scene");
}

// The tracked source decides, since screenplay() is non-null for a scene source as well.
bool ScreenplayAdapter::isSourceScreenplay() const
{
    return !m_source.isNull() && m_source->inherits("Screenplay");
}

Screenplay *ScreenplayAdapter::screenplay() const
{
    return qobject_cast<Screenplay *>(sourceModel());
}

// Emits nothing itself: currentIndexChanged comes from the screenplay's own signal, connected in
// setSourceModel().
void ScreenplayAdapter::setCurrentIndex(int index)
{
    if (Screenplay *s = screenplay())
        s->setCurrentElementIndex(index);
}

int ScreenplayAdapter::currentIndex() const
{
    const Screenplay *s = screenplay();
    return s != nullptr ? s->currentElementIndex() : -1;
}

ScreenplayElement *ScreenplayAdapter::currentElement() const
{
    const Screenplay *s = screenplay();
    const int index = s != nullptr ? s->currentElementIndex() : -1;
    // A negative index means no current entry and is not passed to elementAt().
    return index >= 0 ? s->elementAt(index) : nullptr;
}

Scene *ScreenplayAdapter::currentScene() const
{
    const ScreenplayElement *element = currentElement();
    return element != nullptr ? element->scene() : nullptr;
}

bool ScreenplayAdapter::hasNonStandardScenes() const
{
    const Screenplay *s = screenplay();
    return s != nullptr && s->hasNonStandardScenes();
}

int ScreenplayAdapter::wordCount() const
{
    const Screenplay *s = screenplay();
    return s != nullptr ? s->wordCount() : 0;
}

// Without a screenplay this answers true, unlike hasNonStandardScenes().
bool ScreenplayAdapter::heightHintsAvailable() const
{
    const Screenplay *s = screenplay();
    return s == nullptr || s->heightHintsAvailable();
}

ScreenplayElement *ScreenplayAdapter::splitElement(
    ScreenplayElement *screenplayElement, SceneElement *paragraph, int textPosition)
{
    if (!isSourceScreenplay() || screenplay() == nullptr)
        return nullptr;
    return screenplay()->splitElement(screenplayElement, paragraph, textPosition);
}

ScreenplayElement *ScreenplayAdapter::mergeElementWithPrevious(
    ScreenplayElement *screenplayElement)
{
    if (!isSourceScreenplay() || screenplay() == nullptr)
        return nullptr;
    return screenplay()->mergeElementWithPrevious(screenplayElement);
}

bool ScreenplayAdapter::canMergeElementWithPrevious(ScreenplayElement *screenplayElement) const
{
    return isSourceScreenplay() && screenplay() != nullptr
        && screenplay()->canMergeElementWithPrevious(screenplayElement);
}

// The four navigation methods fall back to 0, not to the -1 of currentIndex(), so 0 is no proof
// that a row exists; check elementCount.
int ScreenplayAdapter::previousSceneElementIndex() const
{
    const Screenplay *s = screenplay();
    return s != nullptr ? s->previousSceneElementIndex() : 0;
}

int ScreenplayAdapter::nextSceneElementIndex() const
{
    const Screenplay *s = screenplay();
    return s != nullptr ? s->nextSceneElementIndex() : 0;
}

int ScreenplayAdapter::firstSceneElementIndex() const
{
    const Screenplay *s = screenplay();
    return s != nullptr ? s->firstSceneElementIndex() : 0;
}

int ScreenplayAdapter::lastSceneElementIndex() const
{
    const Screenplay *s = screenplay();
    return s != nullptr ? s->lastSceneElementIndex() : 0;
}

// A row outside the model gives an invalid index and so an invalid QVariant, not an empty map.
QVariant ScreenplayAdapter::at(int row) const
{
    const QModelIndex idx = index(row, 0);
    return idx.isValid() ? data(idx, ModelDataRole) : QVariant();
}

// The reset makes attached views discard their indexes and read every row again, though the source
// model is untouched.
void ScreenplayAdapter::refresh()
{
    beginResetModel();
    endResetModel();
}

QVariant ScreenplayAdapter::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || sourceModel() == nullptr)
        return QVariant();
    const QModelIndex source = mapToSource(index);
    auto *element = qvariant_cast<ScreenplayElement *>(
        sourceModel()->data(source, ScreenplayElementRole));
    // A row without an element answers no role at all, not even an empty map for ModelDataRole.
    if (element == nullptr)
        return QVariant();

    if (role == ModelDataRole) {
        QVariantMap map;
        const QHash<int, QByteArray> names = roleNames();
        for (auto it = names.constBegin(); it != names.constEnd(); ++it) {
            // Each entry comes from a nested data() call; without skipping ModelDataRole itself
            // the recursion would not end.
            if (it.key() != ModelDataRole)
                map.insert(QString::fromLatin1(it.value()), data(index, it.key()));
        }
        return map;
    }
    // The other roles are the screenplay's own, by the same numbers.
    if (role >= IdRole && role < ModelDataRole)
        return sourceModel()->data(source, role);
    return QVariant();
}

// These names are also the keys of the map that at() returns, so renaming one affects delegates
// and callers of at() alike.
QHash<int, QByteArray> ScreenplayAdapter::roleNames() const
{
    static const QHash<int, QByteArray> roles {
        { IdRole, QByteArrayLiteral("sceneID") },
        { ScreenplayElementRole, QByteArrayLiteral("screenplayElement") },
        { ScreenplayElementTypeRole, QByteArrayLiteral("screenplayElementType") },
        { DelegateKindRole, QByteArrayLiteral("delegateKind") },
        { BreakTypeRole, QByteArrayLiteral("breakType") },
        { SceneRole, QByteArrayLiteral("scene") },
        { ModelDataRole, QByteArrayLiteral("modelData") },
    };
    return roles;
}

void ScreenplayAdapter::setSourceModel(QAbstractItemModel *model)
{
    if (QAbstractItemModel *old = sourceModel()) {
        disconnect(old, nullptr, this, nullptr);
        // Only a screenplay parented to the adapter is disposed of. Deletion waits for the event
        // loop because the base class still holds the old model until the call below, and views
        // may be using its elements.
        if (old->parent() == this)
            old->deleteLater();
    }

    // A model that is not a Screenplay turns into null here, which keeps screenplay() in agreement
    // with sourceModel().
    auto *screenplay = qobject_cast<Screenplay *>(model);
    QIdentityProxyModel::setSourceModel(screenplay);
    if (screenplay != nullptr) {
        connect(screenplay, &Screenplay::elementCountChanged, this,
            &ScreenplayAdapter::elementCountChanged);
        connect(screenplay, &Screenplay::currentElementIndexChanged, this,
            &ScreenplayAdapter::currentIndexChanged);
        connect(screenplay, &Screenplay::hasNonStandardScenesChanged, this,
            &ScreenplayAdapter::hasNonStandardScenesChanged);
        connect(screenplay, &Screenplay::wordCountChanged, this,
            &ScreenplayAdapter::wordCountChanged);
        connect(screenplay, &Screenplay::heightHintsAvailableChanged, this,
            &ScreenplayAdapter::heightHintsAvailableChanged);
    }

    // Emitted unconditionally, also for a null model, because a swap can change each of these
    // values without any signal from the new screenplay.
    emit hasNonStandardScenesChanged();
    emit wordCountChanged();
    emit heightHintsAvailableChanged();
    emit currentIndexChanged();
    emit elementCountChanged();
}

#include "moc_screenplayadapter.cpp"
