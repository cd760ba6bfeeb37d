#pragma once

#include <QJsonArray>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class Scene;

// Re-creates the mute characters of a loaded scene 100 ms after loading, when
// the scene's cues have entered its index; deletes itself afterwards.
class AddInvisibleCharactersTimer : public QTimer
{
    Q_OBJECT

public:
    AddInvisibleCharactersTimer(Scene *scene, const QJsonArray &names);
    ~AddInvisibleCharactersTimer() override;

    // The names still to be added, each part of a comma-separated value trimmed.
    QStringList pendingNames() const;

private:
    void addCharacters();

    QPointer<Scene> m_scene;
    QJsonArray m_names;
};
