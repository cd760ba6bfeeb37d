#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class Scene;
class Structure;
Q_MOC_INCLUDE("model/screenplay/scene.h")
Q_MOC_INCLUDE("model/structure/structure.h")

// An index card of the structure canvas. It holds and owns one scene (the
// scene's QObject parent is the card). This first form carries the card's
// scene, title, position and stack id; geometry, following items and
// selection join it with the canvas. GUI thread only.
class StructureElement : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    Q_INVOKABLE explicit StructureElement(QObject *parent = nullptr);
    ~StructureElement() override;

    // The owning structure, the parent when it is one.
    Q_PROPERTY(Structure *structure READ structure CONSTANT STORED false)
    Structure *structure() const;

    // Set once; the card becomes the scene's parent.
    Q_PROPERTY(Scene *scene READ scene WRITE setScene NOTIFY sceneChanged)
    void setScene(Scene *scene);
    Scene *scene() const { return m_scene; }

    // The typed title when there is one, else the enabled heading's text.
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    void setTitle(const QString &value);
    QString title() const;

    Q_PROPERTY(QString nativeTitle READ nativeTitle NOTIFY titleChanged)
    QString nativeTitle() const { return m_nativeTitle; }

    Q_PROPERTY(qreal x READ x WRITE setX NOTIFY xChanged STORED false)
    void setX(qreal value);
    qreal x() const { return m_x; }

    Q_PROPERTY(qreal y READ y WRITE setY NOTIFY yChanged STORED false)
    void setY(qreal value);
    qreal y() const { return m_y; }

    // Cleared when the card's scene is not in the screenplay.
    Q_PROPERTY(QString stackId READ stackId WRITE setStackId NOTIFY stackIdChanged)
    void setStackId(const QString &value);
    QString stackId() const { return m_stackId; }

    Q_PROPERTY(bool stackLeader READ isStackLeader WRITE setStackLeader NOTIFY stackLeaderChanged)
    void setStackLeader(bool value);
    bool isStackLeader() const { return m_stackLeader; }

signals:
    void sceneChanged();
    void titleChanged();
    void xChanged();
    void yChanged();
    void stackIdChanged();
    void stackLeaderChanged();
    void elementChanged();

protected:
    bool event(QEvent *event) override;

private:
    friend class Structure;

    // The scene follows the structure's groups model.
    void connectGroups();

    QMetaObject::Connection m_groupsConnection;
    Scene *m_scene = nullptr;
    QString m_nativeTitle;
    QString m_stackId;
    bool m_stackLeader = false;
    qreal m_x = 0;
    qreal m_y = 0;
};
