#pragma once

#include <QJsonObject>
#include <QLocale>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>

// One misspelled word of a checked text. A default fragment (start -1,
// length 0) marks no word.
class TextFragment
{
public:
    TextFragment() = default;
    TextFragment(int start, int length, const QMap<QLocale::Language, QStringList> &suggestions);

    int start() const { return m_start; }
    int length() const { return m_length; }
    // The last character's index.
    int end() const { return m_start + m_length - 1; }
    bool isValid() const { return m_length > 0 && m_start >= 0; }

    // The distinct words of all suggestionsByLanguage lists, in no set order.
    QStringList suggestions() const { return m_suggestions; }
    // For each language whose speller rejected the word, its suggestions.
    QMap<QLocale::Language, QStringList> suggestionsByLanguage() const
    {
        return m_suggestionsByLanguage;
    }

    // {"start", "length", "isValid", "end", "text"}, the text taken from text.
    QJsonObject toJson(const QString &text) const;

    bool operator==(const TextFragment &other) const
    {
        return m_start == other.m_start && m_length == other.m_length
            && m_suggestions == other.m_suggestions
            && m_suggestionsByLanguage == other.m_suggestionsByLanguage;
    }
    bool operator!=(const TextFragment &other) const { return !(*this == other); }

private:
    int m_start = -1;
    int m_length = 0;
    QStringList m_suggestions;
    QMap<QLocale::Language, QStringList> m_suggestionsByLanguage;
};

Q_DECLARE_METATYPE(TextFragment)
