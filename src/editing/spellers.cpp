/*
 * Picks a dictionary for each language, owns the resulting spellers and judges words with them.
 * load() fills the entries; checkWord() and suggest() then ask only those whose script matches the
 * word. Before load() has run there are no entries, so every word is accepted.
 */
#include "editing/spellers.h"

#include "editing/speller.h"
#include "editing/spellingloader.h"
#include "languages/languageengine.h"

#include <QThreadStorage>

namespace {

QThreadStorage<Spellers *> &spellersSlot()
{
    static QThreadStorage<Spellers *> slot;
    return slot;
}

} // namespace

Spellers::Spellers() = default;

Spellers::~Spellers()
{
    clear();
}

Spellers *Spellers::current()
{
    return spellersSlot().hasLocalData() ? spellersSlot().localData() : nullptr;
}

void Spellers::setCurrent(Spellers *spellers)
{
    spellersSlot().setLocalData(spellers);
}

void Spellers::load(const QList<int> &languageCodes)
{
    if (m_dictionaries.isEmpty()) {
        if (const Spelling::Loader *loader = Spelling::Loader::openLoader()) {
            for (const QString &name : loader->languages())
                m_dictionaries[QLocale(name).language()].append(name);
        }
    }

    clear();

    for (int code : languageCodes) {
        const auto language = QLocale::Language(code);
        const QStringList dicts = m_dictionaries.value(language);
        QString dictionary;
        // A single installed dictionary is taken as it is. Among several, the language's default
        // locale decides: German gives "de_DE", hence "de-DE", and if only de-AT and de-CH are
        // installed, the first listed is used.
        if (dicts.size() == 1) {
            dictionary = dicts.first();
        } else {
            dictionary = QLocale(language, QLocale::AnyScript, QLocale::AnyTerritory).name();
            dictionary.replace(u'_', u'-');
            if (!dicts.isEmpty() && !dicts.contains(dictionary))
                dictionary = dicts.first();
        }
        const QChar::Script script
            = LanguageEngine::scriptForLanguage(language, QChar::Script_Latin);

        Spelling::Speller *speller = nullptr;
        bool accepted = false;
        // English takes the loader's default dictionary under whatever name it has, so the entry's
        // dictionary name may differ from speller->language(). Other languages must load under the
        // name asked for, with one more try using the first installed dictionary.
        if (language == QLocale::English) {
            speller = new Spelling::Speller();
            accepted = speller->isValid();
        } else {
            speller = new Spelling::Speller(dictionary);
            accepted = speller->isValid() && speller->language() == dictionary;
            if (!accepted && !dicts.isEmpty()) {
                dictionary = dicts.first();
                delete speller;
                speller = new Spelling::Speller(dictionary);
                accepted = speller->isValid() && speller->language() == dictionary;
            }
        }

        if (accepted)
            m_entries.append({ dictionary, language, script, speller });
        else
            delete speller;
    }
}

// Lists returned by entries() and candidates() share these raw pointers, so they must not be kept
// across a clear() or load().
void Spellers::clear()
{
    for (const SpellerEntry &entry : std::as_const(m_entries))
        delete entry.speller;
    m_entries.clear();
}

QList<SpellerEntry> Spellers::candidates(const QString &word) const
{
    QList<SpellerEntry> result;
    if (word.isEmpty())
        return result;
    // The first character decides for the whole word. A digit belongs to the Common script, so
    // "3rd" finds no Latin speller.
    const QChar::Script script = word.at(0).script();
    for (const SpellerEntry &entry : m_entries) {
        if (entry.script == script)
            result.append(entry);
    }
    return result;
}

bool Spellers::checkWord(const Spelling::TextBreaks::Position &position,
    const SpellCheckServiceRequest &request, TextFragment &fragment) const
{
    const QString word = request.text.mid(position.start, position.length);
    if (word.isEmpty())
        return false;
    if (request.ignoreList.contains(word))
        return false;
    if (request.characterNames.contains(word, Qt::CaseInsensitive))
        return false;
    // With "Anna" among the names, "Anna's" loses its last two characters and is accepted.
    if (word.endsWith(QStringLiteral("'s"), Qt::CaseInsensitive)
        && request.characterNames.contains(word.chopped(2), Qt::CaseInsensitive))
        return false;

    const QList<SpellerEntry> spellers = candidates(word);
    if (spellers.isEmpty())
        return false;

    QMap<QLocale::Language, QStringList> suggestions;
    for (const SpellerEntry &entry : spellers) {
        if (entry.speller->isMisspelled(word))
            suggestions.insert(entry.language, entry.speller->suggest(word));
    }
    // The map holds one item per rejecting language, even when it has no suggestions. If English
    // rejects a word and German accepts it, 1 differs from 2 and the word passes. The count relies
    // on each language having a single entry.
    if (suggestions.size() != spellers.size())
        return false;

    fragment = TextFragment(position.start, position.length, suggestions);
    return true;
}

// Unlike checkWord(), one rejecting speller is enough here, and names and ignored words are not
// considered.
QStringList Spellers::suggest(const QString &word) const
{
    QStringList result;
    for (const SpellerEntry &entry : candidates(word)) {
        if (entry.speller->isMisspelled(word))
            result += entry.speller->suggest(word);
    }
    return result;
}
