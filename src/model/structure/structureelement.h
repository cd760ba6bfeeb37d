#pragma once

#include "core/qobjectproperty.h"
#include "core/qobjectserializer.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

class ObjectPropertyUndoGuard;
class QQuickItem;
class Scene;
class Structure;
Q_MOC_INCLUDE(<QQuickItem>)
Q_MOC_INCLUDE("model/screenplay/scene.h")
Q_MOC_INCLUDE("model/structure/structure.h")

// An index card of the structure canvas. It holds and owns one scene (the
// scene's QObject parent is the card) and places it on the canvas: position
// and size in canvas pixels, a title, the id of the stack it belongs to and
// the Quick item that shows it ("follow"). The position is stored as the
// fractions xf and yf of the structure's canvas size; the size comes back from
// the follow item.
//
// Interactive moves are undoable: while the card's own undoRedoEnabled flag
// and the structure's are both set, each change of x or y after the card got
// its first place is recorded on the "position" property. GUI thread only.
class StructureElement : public QObject, public QObjectSerializer::Interface
{
    Q_OBJECT
    Q_INTERFACES(QObjectSerializer::Interface)
    QML_ELEMENT

public:
    Q_INVOKABLE explicit StructureElement(QObject *parent = nullptr);
    // Announces aboutToDelete(this) first.
    ~StructureElement() override;

    // The owning structure, the parent when it is one.
    Q_PROPERTY(Structure *structure READ structure CONSTANT STORED false)
    Structure *structure() const;

    Q_PROPERTY(qreal x READ x WRITE setX NOTIFY xChanged STORED false)
    void setX(qreal value);
    qreal x() const { return m_x; }

    Q_PROPERTY(qreal y READ y WRITE setY NOTIFY yChanged STORED false)
    void setY(qreal value);
    qreal y() const { return m_y; }

    Q_PROPERTY(qreal width READ width WRITE setWidth NOTIFY widthChanged STORED false)
    void setWidth(qreal value);
    qreal width() const { return m_width; }

    Q_PROPERTY(qreal height READ height WRITE setHeight NOTIFY heightChanged STORED false)
    void setHeight(qreal value);
    qreal height() const { return m_height; }

    Q_PROPERTY(QRectF geometry READ geometry NOTIFY geometryChanged)
    QRectF geometry() const { return QRectF(m_x, m_y, m_width, m_height); }

    // The Quick item that shows the card; its geometry is copied into the
    // card while syncWithFollow is set. Becomes null when the item dies.
    Q_PROPERTY(QQuickItem *follow READ follow WRITE setFollow NOTIFY followChanged RESET resetFollow
            STORED false)
    void setFollow(QQuickItem *item);
    QQuickItem *follow() const { return m_follow; }
    void resetFollow();

    // True when the card's own flag is set and the structure (if any) has its
    // undoRedoEnabled set as well.
    Q_PROPERTY(bool undoRedoEnabled READ isUndoRedoEnabled WRITE setUndoRedoEnabled NOTIFY
            undoRedoEnabledChanged)
    void setUndoRedoEnabled(bool value);
    bool isUndoRedoEnabled() const;

    Q_PROPERTY(bool syncWithFollow READ isSyncWithFollow WRITE setSyncWithFollow NOTIFY
            syncWithFollowChanged STORED false)
    void setSyncWithFollow(bool value);
    bool isSyncWithFollow() const { return m_syncWithFollow; }

    // x and y as fractions of the structure's canvas size; 0 without one.
    // Writes are clamped to 0 .. 1 and ignored without a structure.
    Q_PROPERTY(qreal xf READ xf WRITE setXf NOTIFY xfChanged)
    void setXf(qreal value);
    qreal xf() const;

    Q_PROPERTY(qreal yf READ yf WRITE setYf NOTIFY yfChanged)
    void setYf(qreal value);
    qreal yf() const;

    Q_PROPERTY(QPointF position READ position WRITE setPosition NOTIFY positionChanged STORED false)
    void setPosition(const QPointF &value);
    QPointF position() const { return QPointF(m_x, m_y); }

    // Set once; the card becomes the scene's parent.
    Q_PROPERTY(Scene *scene READ scene WRITE setScene NOTIFY sceneChanged)
    void setScene(Scene *scene);
    Scene *scene() const { return m_scene; }

    // The typed title when there is one, else the enabled heading's text.
    // Writing a full heading (strictly parsed) updates the heading instead.
    // A change is one undo step, heading included, whenever a change of the
    // heading would be recorded.
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    void setTitle(const QString &value);
    QString title() const;

    Q_PROPERTY(QString nativeTitle READ nativeTitle NOTIFY titleChanged)
    QString nativeTitle() const { return m_nativeTitle; }

    Q_PROPERTY(bool hasTitle READ hasTitle NOTIFY titleChanged)
    bool hasTitle() const { return !title().isEmpty(); }

    Q_PROPERTY(bool hasNativeTitle READ hasNativeTitle NOTIFY titleChanged)
    bool hasNativeTitle() const { return !m_nativeTitle.isEmpty(); }

    Q_PROPERTY(bool selected READ isSelected WRITE setSelected NOTIFY selectedChanged STORED false)
    void setSelected(bool value);
    bool isSelected() const { return m_selected; }

    // Cleared when the card's scene is not in the screenplay of a document
    // that is not loading.
    Q_PROPERTY(QString stackId READ stackId WRITE setStackId NOTIFY stackIdChanged)
    void setStackId(const QString &value);
    QString stackId() const { return m_stackId; }

    Q_PROPERTY(bool stackLeader READ isStackLeader WRITE setStackLeader NOTIFY stackLeaderChanged)
    void setStackLeader(bool value);
    bool isStackLeader() const { return m_stackLeader; }

    // A new card right after this one in the structure, below it (a 100-pixel
    // gap, or 200 pixels below its top while it has no height), holding a
    // clone of the scene. Null without a structure.
    Q_INVOKABLE StructureElement *duplicate();

    // Takes the card out of its stack; a middle card splits the stack in two.
    Q_INVOKABLE void unstack();

    // Leaves "title" out when it equals the enabled heading's text.
    bool canWriteProperty(const QMetaProperty &prop) override;

protected:
    bool event(QEvent *event) override;

signals:
    void aboutToDelete(StructureElement *element);
    void xChanged();
    void yChanged();
    void widthChanged();
    void heightChanged();
    void geometryChanged();
    void followChanged();
    void undoRedoEnabledChanged();
    void syncWithFollowChanged();
    void xfChanged();
    void yfChanged();
    void positionChanged();
    void sceneChanged();
    void titleChanged();
    void selectedChanged();
    void stackIdChanged();
    void stackLeaderChanged();
    void elementChanged();
    void sceneHeadingChanged();
    void sceneLocationChanged();

private:
    friend class Scene;
    friend class Structure;

    // The card joined owner (null: left its structure). The structure itself tells its cards
    // of changes of its canvas size, undo flag and groups model.
    void joinStructure(Structure *owner);
    void syncWithFollowItem();
    void copyFollowSize();
    void recordPlacement();
    void emitTitleChanged();
    // Emits elementChanged, the structure listing the card hearing of it first, as its
    // connection once did: a film has hundreds of cards, each changing with its scene.
    void emitElementChanged();
    void onSceneHeadingChanged(bool locationChanged = false);
    void onSceneDeleted(Scene *scene);
    // Records a move of the card as one "position" change; null while undo is
    // off or the property is locked.
    std::unique_ptr<ObjectPropertyUndoGuard> positionUndoGuard();

    QList<QMetaObject::Connection> m_followConnections;
    QObjectProperty<QQuickItem> m_follow { this, "follow" };
    Scene *m_scene = nullptr;
    Structure *m_listedIn = nullptr;
    QString m_nativeTitle;
    QString m_stackId;
    qreal m_x = 0;
    qreal m_y = 0;
    qreal m_width = 0;
    qreal m_height = 0;
    bool m_placed = false;
    bool m_stackLeader = false;
    bool m_selected = false;
    bool m_syncWithFollow = false;
    bool m_undoRedoEnabled = false;
    bool m_beingDestroyed = false;
};
