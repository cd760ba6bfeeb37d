/*
 * Merges the suggestions of all languages once, at construction, and writes a fragment out as
 * JSON.
 */
#include "editing/textfragment.h"

TextFragment::TextFragment(
    int start, int length, const QMap<QLocale::Language, QStringList> &suggestions)
    : m_start(start)
    , m_length(length)
    , m_suggestionsByLanguage(suggestions)
{
    for (const QStringList &list : suggestions) {
        for (const QString &word : list) {
            if (!m_suggestions.contains(word))
                m_suggestions.append(word);
        }
    }
}

QJsonObject TextFragment::toJson(const QString &text) const
{
    // For "the cat" with start 4 and length 3, end is 6 and text is "cat"; a default fragment
    // gives end -2 and an empty text.
    return QJsonObject { { QStringLiteral("start"), m_start },
        { QStringLiteral("length"), m_length }, { QStringLiteral("isValid"), isValid() },
        { QStringLiteral("end"), end() },
        { QStringLiteral("text"), isValid() ? text.mid(m_start, m_length) : QString() } };
}
