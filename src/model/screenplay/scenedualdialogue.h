#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class Scene;
class SceneElement;
Q_MOC_INCLUDE("model/screenplay/scene.h")
Q_MOC_INCLUDE("model/screenplay/sceneelement.h")

// Two character dialogue runs of one scene printed side by side: the left run
// (a Character paragraph and the Dialogue and Parenthetical paragraphs after
// it) and the right run that starts right after it. Made by
// Scene::createDualDialogue as a child of the scene, which watches its
// paragraphs for all of its pairs and dissolves a pair when an edit breaks
// either run. GUI thread only.
class SceneDualDialogue : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    enum Column { NoColumn = 0, LeftColumn = 1, RightColumn = 2 };
    Q_ENUM(Column)

    Q_INVOKABLE explicit SceneDualDialogue(QObject *parent = nullptr);
    ~SceneDualDialogue() override;

    Q_PROPERTY(bool valid READ isValid NOTIFY validChanged)
    bool isValid() const { return m_leftCharacter != nullptr && m_rightCharacter != nullptr; }

    Q_PROPERTY(QString id READ id WRITE setId NOTIFY idChanged)
    void setId(const QString &value);
    QString id() const;

    Q_PROPERTY(Scene *scene READ scene CONSTANT STORED false)
    Scene *scene() const { return m_scene; }

    Q_PROPERTY(
        SceneElement *leftCharacter READ leftCharacter NOTIFY leftCharacterChanged STORED false)
    SceneElement *leftCharacter() const { return m_leftCharacter; }

    Q_PROPERTY(
        SceneElement *rightCharacter READ rightCharacter NOTIFY rightCharacterChanged STORED false)
    SceneElement *rightCharacter() const { return m_rightCharacter; }

    Q_INVOKABLE QList<SceneElement *> leftElements() const;
    Q_INVOKABLE QList<SceneElement *> rightElements() const;
    Q_INVOKABLE SceneElement *firstElement() const { return m_leftCharacter; }
    Q_INVOKABLE SceneElement *lastElement() const;
    Q_INVOKABLE bool contains(SceneElement *element) const;

    // Whether layouts may set the runs side by side: the left run is not
    // empty and the right run, when there is one, starts right after it.
    // Otherwise they lay the paragraphs out one after the other, so that no
    // cue or line is lost or moved.
    bool isSideBySide() const;

signals:
    void aboutToDelete(SceneDualDialogue *ptr);
    void validChanged();
    void idChanged();
    void leftCharacterChanged();
    void rightCharacterChanged();

private:
    friend class Scene;

    void setLeftCharacter(SceneElement *element);
    void setRightCharacter(SceneElement *element);
    // The run caches as the scene measured them for its current paragraphs.
    void setRuns(const QList<SceneElement *> &left, const QList<SceneElement *> &right,
        bool adjacent, quint64 epoch) const;
    // Brings the caches up to the scene's paragraphs when they changed since.
    void refreshRuns() const;

    mutable QString m_id;
    Scene *m_scene = nullptr;
    SceneElement *m_leftCharacter = nullptr;
    SceneElement *m_rightCharacter = nullptr;
    mutable QList<SceneElement *> m_leftElements;
    mutable QList<SceneElement *> m_rightElements;
    mutable bool m_adjacent = false;
    // The scene's paragraph epoch that the caches belong to.
    mutable quint64 m_epoch = 0;
    // In the scene's list of pairs.
    bool m_listed = false;
};
