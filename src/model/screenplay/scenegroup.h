#pragma once

#include "core/execlatertimer.h"
#include "core/genericarraymodel.h"
#include "core/qobjectproperty.h"

#include <QList>
#include <QQmlListProperty>
#include <QStringList>
#include <QTime>
#include <QtQml/qqmlregistration.h>

class Scene;
class Structure;
Q_MOC_INCLUDE("model/screenplay/scene.h")
Q_MOC_INCLUDE("model/structure/structure.h")

// A set of scenes chosen in the user interface, and the structure's groups as
// rows whose "checked" member says whether all ("yes"), some ("partial") or
// none ("no") of the scenes belong to the group. Toggling a row adds the
// group to every scene or removes it from every scene. Beside the rows: the
// acts the scenes fall in, the stack ids of their cards, the tags all of them
// carry, whether their cards may be stacked and, on request, the page count
// and duration of the scenes printed as one screenplay.
//
// Changes of the scene list and of the scenes' groups are re-evaluated once,
// in the next turn of the event loop. The group holds its scenes without
// owning them; a deleted scene leaves the list. GUI thread only.
class SceneGroup : public GenericArrayModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit SceneGroup(QObject *parent = nullptr);
    ~SceneGroup() override;

    // The distinct "act" values of the structure's groups.
    Q_PROPERTY(QStringList groupActs READ groupActs NOTIFY groupActsChanged)
    QStringList groupActs() const { return m_groupActs; }
    Q_PROPERTY(bool hasGroupActs READ hasGroupActs NOTIFY groupActsChanged)
    bool hasGroupActs() const { return !m_groupActs.isEmpty(); }

    Q_PROPERTY(QStringList sceneStackIds READ sceneStackIds NOTIFY sceneStackIdsChanged)
    QStringList sceneStackIds() const { return m_sceneStackIds; }
    Q_PROPERTY(bool hasSceneStackIds READ hasSceneStackIds NOTIFY sceneStackIdsChanged)
    bool hasSceneStackIds() const { return !m_sceneStackIds.isEmpty(); }

    Q_PROPERTY(bool canBeStacked READ canBeStacked NOTIFY canBeStackedChanged)
    bool canBeStacked() const { return m_canBeStacked; }
    Q_PROPERTY(bool canBeUnstacked READ canBeUnstacked NOTIFY sceneStackIdsChanged)
    bool canBeUnstacked() const { return m_sceneStackIds.size() == 1; }

    // The scenes' acts that are group acts.
    Q_PROPERTY(QStringList sceneActs READ sceneActs NOTIFY sceneActsChanged)
    QStringList sceneActs() const { return m_sceneActs; }
    Q_PROPERTY(bool hasSceneActs READ hasSceneActs NOTIFY sceneActsChanged)
    bool hasSceneActs() const { return !m_sceneActs.isEmpty(); }

    // The tags every scene carries.
    Q_PROPERTY(QStringList openTags READ openTags NOTIFY openTagsChanged)
    QStringList openTags() const { return m_openTags; }
    Q_PROPERTY(bool hasOpenTags READ hasOpenTags NOTIFY openTagsChanged)
    bool hasOpenTags() const { return !m_openTags.isEmpty(); }

    Q_PROPERTY(Structure *structure READ structure WRITE setStructure NOTIFY structureChanged)
    void setStructure(Structure *structure);
    Structure *structure() const { return m_structure; }

    Q_PROPERTY(QQmlListProperty<Scene> scenes READ scenes NOTIFY sceneCountChanged)
    QQmlListProperty<Scene> scenes();
    Q_PROPERTY(int sceneCount READ sceneCount NOTIFY sceneCountChanged)
    int sceneCount() const { return int(m_scenes.size()); }

    // Lengths are computed only while this is set and for two or more scenes, by a paginator
    // with the document's print format. The pagination lives above the model: its layer sets
    // the factory as the program starts (an object with the properties and signals of a
    // paginator); without one no lengths are computed.
    static void setPaginatorFactory(QObject *(*factory)(QObject *parent));
    Q_PROPERTY(bool evaluateLengths READ isEvaluateLengths WRITE setEvaluateLengths NOTIFY
            evaluateLengthsChanged)
    void setEvaluateLengths(bool value);
    bool isEvaluateLengths() const { return m_evaluateLengths; }

    Q_PROPERTY(bool evaluatingLengths READ isEvaluatingLengths NOTIFY evaluatingLengthsChanged)
    bool isEvaluatingLengths() const;

    Q_PROPERTY(int pageCount READ pageCount NOTIFY lengthsUpdated)
    int pageCount() const;
    Q_PROPERTY(QTime timeLength READ timeLength NOTIFY lengthsUpdated)
    QTime timeLength() const;
    Q_PROPERTY(qreal pixelLength READ pixelLength NOTIFY lengthsUpdated)
    qreal pixelLength() const;
    Q_PROPERTY(QString pageLength1_8 READ pageLength1_8 NOTIFY lengthsUpdated)
    QString pageLength1_8() const;

    // Adds the row's group to every scene, or removes it from every scene
    // when all have it. Each scene edit is one "groups" undo record.
    Q_INVOKABLE void toggle(int row);
    // Gives every scene's card one new stack id; false unless canBeStacked, which is brought
    // up to date first.
    Q_INVOKABLE bool stack();
    // Why the scenes' cards cannot form one stack, as the canvas tells the writer: a scene is
    // not in the screenplay, or the scenes lie in two acts or two episodes. Empty when they
    // can, and when there is nothing to stack (fewer than two scenes, no structure, or a
    // canvas without index cards). Read at the call, not at the next evaluation.
    Q_INVOKABLE QString stackRefusal() const;
    // Clears the stack id of every scene's card; false unless canBeUnstacked.
    Q_INVOKABLE bool unstack();
    Q_INVOKABLE bool addOpenTag(const QString &tag);
    Q_INVOKABLE bool removeOpenTag(const QString &tag);
    Q_INVOKABLE bool hasOpenTag(const QString &tag) const;
    Q_INVOKABLE void addScene(Scene *ptr);
    Q_INVOKABLE void removeScene(Scene *ptr);
    Q_INVOKABLE Scene *sceneAt(int index) const;
    Q_INVOKABLE void clearScenes();
    // A group of the same scenes (followed as addScene does), without
    // structure, lengths or tags.
    Q_INVOKABLE SceneGroup *clone(QObject *parent = nullptr) const;

signals:
    void toggled(int row);
    void groupActsChanged();
    void sceneStackIdsChanged();
    void canBeStackedChanged();
    void sceneActsChanged();
    void openTagsChanged();
    void structureChanged();
    void sceneCountChanged();
    void evaluateLengthsChanged();
    void evaluatingLengthsChanged();
    void lengthsUpdated();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void evaluateLater();
    void reload();
    void evaluate();
    void updateLengths();
    // Edits scene's groups without re-evaluating for it.
    template <typename Edit> void editGroups(Scene *scene, Edit edit);

    static void scenesAppend(QQmlListProperty<Scene> *list, Scene *ptr);
    static qsizetype scenesCount(QQmlListProperty<Scene> *list);
    static Scene *scenesAt(QQmlListProperty<Scene> *list, qsizetype index);
    static void scenesClear(QQmlListProperty<Scene> *list);

    bool m_canBeStacked = false;
    bool m_evaluateLengths = false;
    QStringList m_openTags;
    QStringList m_sceneActs;
    QStringList m_groupActs;
    QStringList m_sceneStackIds;
    QList<Scene *> m_scenes;
    ExecLaterTimer m_updateTimer;
    // Paginates the group's scenes; made by the paginator factory.
    QObject *m_paginator = nullptr;
    QObjectProperty<Structure> m_structure { this, "structure" };
    QMetaObject::Connection m_groupsModelConnection;
};
