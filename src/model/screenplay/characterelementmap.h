#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class SceneElement;

// Which paragraphs of one paragraph type name which character. A paragraph's
// name is its printed text up to the first "(", trimmed (and, for shots and
// transitions, without one trailing ":"), so "John (V.O.)" and
// "JOHN (CONT'D)" both name JOHN. The index holds pointers only; its owner
// removes a paragraph before the paragraph goes. A plain value class.
class CharacterElementMap
{
public:
    explicit CharacterElementMap(int elementType = 1 /* SceneElement::Character */);

    int elementType() const { return m_elementType; }

    // Enters or re-enters element under its current name; an element whose
    // type moved away from the index's type leaves it. True when the index changed.
    bool include(SceneElement *element);
    // Takes element out. True when a name disappeared or, for character cues,
    // when only a mute character is left under the name.
    bool remove(SceneElement *element);

    QStringList characterNames() const { return m_reverseMap.keys(); }
    // Changes whenever the names change; equal stamps mean equal names, in
    // this index or a copy of it.
    quint64 namesStamp() const { return m_namesStamp; }
    // The paragraphs filed under name, in no particular order.
    QList<SceneElement *> characterElements(const QString &name) const;
    bool containsCharacter(const QString &name) const;
    bool isEmpty() const { return m_forwardMap.isEmpty(); }

    // The name a paragraph files under in an index of elementType.
    static QString nameOf(const SceneElement *element, int elementType);

private:
    void namesChanged();

    int m_elementType = 1;
    quint64 m_namesStamp = 0;
    // A paragraph's name and the text it was read from: the name follows from the text
    // alone, and a paragraph is entered again on every change of any kind.
    struct Entry
    {
        QString name;
        QString text;
    };
    // Asked for every paragraph of every type that changes: a hash, not a tree.
    QHash<SceneElement *, Entry> m_forwardMap;
    QMap<QString, QList<SceneElement *>> m_reverseMap;
};
