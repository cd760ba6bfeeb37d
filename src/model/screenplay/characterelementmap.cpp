#include "model/screenplay/characterelementmap.h"

#include "model/screenplay/sceneelement.h"

CharacterElementMap::CharacterElementMap(int elementType)
    : m_elementType(elementType)
{
}

QString CharacterElementMap::nameOf(const SceneElement *element, int elementType)
{
    QString name = element->formattedText();
    const qsizetype bracket = name.indexOf(u'(');
    if (bracket >= 0)
        name.truncate(bracket);
    name = name.trimmed();
    if ((elementType == SceneElement::Shot || elementType == SceneElement::Transition)
        && name.endsWith(u':'))
        name.chop(1);
    return name;
}

bool CharacterElementMap::include(SceneElement *element)
{
    if (element == nullptr)
        return false;

    if (element->type() != m_elementType)
        return m_forwardMap.contains(element) ? remove(element) : false;

    // Entering again what is already filed under its name changes nothing: a paragraph is
    // re-entered on every change, and a script's main character has thousands of cues. A
    // filed paragraph is always listed under its name (only include and remove change the
    // maps, and always both).
    const auto filed = m_forwardMap.find(element);
    if (filed != m_forwardMap.end() && filed->text == element->text())
        return true;
    const QString name = nameOf(element, m_elementType);
    if (!name.isEmpty() && filed != m_forwardMap.end() && filed->name == name) {
        filed->text = element->text();
        return true;
    }
    const bool removed = remove(element);
    if (name.isEmpty())
        return removed;
    m_forwardMap.insert(element, { name, element->text() });
    auto it = m_reverseMap.find(name);
    if (it == m_reverseMap.end()) {
        it = m_reverseMap.insert(name, {});
        namesChanged();
    }
    it->append(element);
    return true;
}

bool CharacterElementMap::remove(SceneElement *element)
{
    const QString name = m_forwardMap.take(element).name;
    if (name.isEmpty())
        return false;

    auto it = m_reverseMap.find(name);
    if (it == m_reverseMap.end())
        return false;
    const qsizetype index = it->indexOf(element);
    if (index < 0)
        return false;
    // The paragraphs of a name are in no particular order: the last one takes the place of
    // the one that goes, rather than all after it moving up.
    if (index != it->size() - 1)
        (*it)[index] = it->constLast();
    it->removeLast();
    if (it->isEmpty()) {
        m_reverseMap.erase(it);
        namesChanged();
        return true;
    }
    if (it->size() == 1 && m_elementType == SceneElement::Character)
        return it->first()->property("#mute").toBool();
    return false;
}

void CharacterElementMap::namesChanged()
{
    // Process-wide, so that no other index, nor this one after a reset, repeats a stamp.
    static quint64 counter = 0;
    m_namesStamp = ++counter;
}

QList<SceneElement *> CharacterElementMap::characterElements(const QString &name) const
{
    return m_reverseMap.value(name.toUpper());
}

bool CharacterElementMap::containsCharacter(const QString &name) const
{
    return m_reverseMap.contains(name.toUpper());
}
