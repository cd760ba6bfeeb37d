#pragma once

#include "core/qobjectproperty.h"

#include <QIdentityProxyModel>
#include <QtQml/qqmlregistration.h>

class Scene;
class SceneElement;
class Screenplay;
class ScreenplayElement;
Q_MOC_INCLUDE("model/screenplay/scene.h")
Q_MOC_INCLUDE("model/screenplay/sceneelement.h")
Q_MOC_INCLUDE("model/screenplay/screenplay.h")
Q_MOC_INCLUDE("model/screenplay/screenplayelement.h")

// One list model for views that show either a screenplay or a single scene
// that is in no screenplay. A screenplay source is proxied as it is; for a
// scene source the adapter builds a private screenplay (its child) of one
// entry around the scene, with the title-page fields of the document's
// screenplay. Rows are answered from each row's entry; the current index,
// word count and the navigation, split and merge operations are forwarded.
// Without a screenplay every accessor answers its neutral value. GUI thread
// only.
class ScreenplayAdapter : public QIdentityProxyModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    enum Roles {
        IdRole = Qt::UserRole,
        ScreenplayElementRole,
        ScreenplayElementTypeRole,
        DelegateKindRole,
        BreakTypeRole,
        SceneRole,
        ModelDataRole
    };
    Q_ENUM(Roles)

    explicit ScreenplayAdapter(QObject *parent = nullptr);
    ~ScreenplayAdapter() override;

    // A Screenplay or a Scene; anything else is refused (source reads null).
    // sourceChanged follows once control returns to the event loop.
    Q_PROPERTY(QObject *source READ source WRITE setSource NOTIFY sourceChanged RESET resetSource)
    void setSource(QObject *source);
    QObject *source() const { return m_source; }
    void resetSource();

    Q_PROPERTY(bool isSourceScene READ isSourceScene NOTIFY sourceChanged)
    bool isSourceScene() const;

    Q_PROPERTY(bool isSourceScreenplay READ isSourceScreenplay NOTIFY sourceChanged)
    bool isSourceScreenplay() const;

    // The proxied screenplay: the source's, or the private one of a scene.
    Q_PROPERTY(Screenplay *screenplay READ screenplay NOTIFY sourceChanged)
    Screenplay *screenplay() const;

    Q_PROPERTY(int elementCount READ elementCount NOTIFY elementCountChanged)
    int elementCount() const { return rowCount(); }

    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)
    void setCurrentIndex(int index);
    int currentIndex() const;

    Q_PROPERTY(ScreenplayElement *currentElement READ currentElement NOTIFY currentIndexChanged)
    ScreenplayElement *currentElement() const;

    Q_PROPERTY(Scene *currentScene READ currentScene NOTIFY currentIndexChanged)
    Scene *currentScene() const;

    Q_PROPERTY(bool hasNonStandardScenes READ hasNonStandardScenes NOTIFY
            hasNonStandardScenesChanged)
    bool hasNonStandardScenes() const;

    Q_PROPERTY(int wordCount READ wordCount NOTIFY wordCountChanged)
    int wordCount() const;

    Q_PROPERTY(
        bool heightHintsAvailable READ heightHintsAvailable NOTIFY heightHintsAvailableChanged)
    bool heightHintsAvailable() const;

    // Split and merge act on a screenplay source only; null otherwise.
    Q_INVOKABLE ScreenplayElement *splitElement(
        ScreenplayElement *screenplayElement, SceneElement *paragraph, int textPosition);
    Q_INVOKABLE ScreenplayElement *mergeElementWithPrevious(ScreenplayElement *screenplayElement);
    Q_INVOKABLE bool canMergeElementWithPrevious(ScreenplayElement *screenplayElement) const;

    Q_INVOKABLE int previousSceneElementIndex() const;
    Q_INVOKABLE int nextSceneElementIndex() const;
    Q_INVOKABLE int firstSceneElementIndex() const;
    Q_INVOKABLE int lastSceneElementIndex() const;

    // The row's roles as a map by role name; invalid for a row outside.
    Q_INVOKABLE QVariant at(int row) const;
    Q_INVOKABLE void refresh();

    // QAbstractItemModel
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void setSourceModel(QAbstractItemModel *model) override;

signals:
    void sourceChanged();
    void elementCountChanged();
    void currentIndexChanged();
    void hasNonStandardScenesChanged();
    void wordCountChanged();
    void heightHintsAvailableChanged();

private:
    // A screenplay of one entry around scene, owned by the adapter.
    Screenplay *privateScreenplay(Scene *scene);

    QObjectProperty<QObject> m_source { this, "source" };
};
