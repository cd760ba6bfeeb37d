#pragma once

#include <QPointer>
#include <QStringList>
#include <QStringListModel>
#include <QtQml/qqmlregistration.h>

class Character;
class Structure;
Q_MOC_INCLUDE("model/structure/character.h")
Q_MOC_INCLUDE("model/structure/structure.h")

// The character names of one structure for pickers, optionally only those
// of characters carrying one of the chosen tags, in the structure's order
// (priority, then name), with a selection of names kept apart from the
// filter. Names and tags passed in are trimmed; blank ones are ignored;
// membership tests ignore letter case. When the structure is destroyed the
// model acts as without one. GUI thread only.
class CharacterNamesModel : public QStringListModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit CharacterNamesModel(QObject *parent = nullptr);
    ~CharacterNamesModel() override;

    Q_PROPERTY(int count READ count NOTIFY countChanged)
    int count() const { return rowCount(); }

    Q_PROPERTY(Structure *structure READ structure WRITE setStructure NOTIFY structureChanged)
    void setStructure(Structure *value);
    Structure *structure() const { return m_structure; }

    // Empty: no filter.
    Q_PROPERTY(QStringList tags READ tags WRITE setTags NOTIFY tagsChanged)
    void setTags(const QStringList &value);
    QStringList tags() const { return m_tags; }

    Q_PROPERTY(QStringList availableTags READ availableTags NOTIFY availableTagsChanged)
    QStringList availableTags() const;

    Q_PROPERTY(QStringList allNames READ allNames NOTIFY allNamesChanged)
    QStringList allNames() const;

    Q_PROPERTY(QStringList selectedCharacters READ selectedCharacters WRITE setSelectedCharacters
            NOTIFY selectedCharactersChanged)
    void setSelectedCharacters(const QStringList &value);
    QStringList selectedCharacters() const { return m_selectedCharacters; }

    Q_INVOKABLE Character *findCharacter(const QString &name) const;

    Q_INVOKABLE void addTag(const QString &tag);
    Q_INVOKABLE void removeTag(const QString &tag);
    Q_INVOKABLE void toggleTag(const QString &tag);
    Q_INVOKABLE void clearTags();
    Q_INVOKABLE bool hasTag(const QString &tag) const;

    // Only a name that is a current row is added, once.
    Q_INVOKABLE void addToSelection(const QString &name);
    Q_INVOKABLE void removeFromSelection(const QString &name);
    Q_INVOKABLE bool isInSelection(const QString &name) const;
    Q_INVOKABLE void clearSelection();
    Q_INVOKABLE void toggleSelection(const QString &name);
    // Of the current rows; names the filter hides keep their selection.
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void unselectAll();

    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();
    void structureChanged();
    void tagsChanged();
    void availableTagsChanged();
    void allNamesChanged();
    void selectedCharactersChanged();

private:
    void reload();
    void disconnectStructure();

    QPointer<Structure> m_structure;
    QList<QMetaObject::Connection> m_structureConnections;
    QStringList m_tags;
    QStringList m_selectedCharacters;
};
