#pragma once

#include <QJsonArray>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>

class Scene;
class SceneElement;

// Which paragraphs a scene holds. A scene of many paragraphs keeps them in a set beside its
// list as well, so that asking costs the same however many there are; the few paragraphs of
// most scenes are looked through instead, which spares each of them the set's memory. The
// set is either empty or holds exactly the list's paragraphs.
namespace SceneElementIndex {

constexpr qsizetype IndexedCount = 64;

inline bool contains(const QList<SceneElement *> &list, const QSet<const SceneElement *> &set,
    const SceneElement *element)
{
    return set.isEmpty() ? list.contains(element) : set.contains(element);
}

// After element was added to list.
inline void added(const QList<SceneElement *> &list, QSet<const SceneElement *> &set,
    const SceneElement *element)
{
    if (!set.isEmpty())
        set.insert(element);
    else if (list.size() >= IndexedCount)
        set = QSet<const SceneElement *>(list.cbegin(), list.cend());
}

// After element was taken out of list.
inline void removed(const QList<SceneElement *> &list, QSet<const SceneElement *> &set,
    const SceneElement *element)
{
    if (list.size() < IndexedCount / 2)
        set = QSet<const SceneElement *>();
    else
        set.remove(element);
}

// After list was filled or changed wholesale.
inline void rebuild(const QList<SceneElement *> &list, QSet<const SceneElement *> &set)
{
    set = list.size() >= IndexedCount ? QSet<const SceneElement *>(list.cbegin(), list.cend())
                                      : QSet<const SceneElement *>();
}

} // namespace SceneElementIndex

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
