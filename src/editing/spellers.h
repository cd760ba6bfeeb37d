#pragma once

#include "editing/spellcheckservicerequest.h"
#include "editing/textbreaks.h"

#include <QChar>
#include <QList>
#include <QLocale>
#include <QMap>
#include <QObject>
#include <QStringList>

namespace Spelling {
class Speller;
}

// One usable language of the spell-check thread: the dictionary chosen for
// it, the script it is written in and its speller (owned by Spellers).
struct SpellerEntry
{
    QString dictionary;
    QLocale::Language language = QLocale::AnyLanguage;
    QChar::Script script = QChar::Script_Unknown;
    Spelling::Speller *speller = nullptr;
};

// The spellers of the spell-check thread, one per usable language. Lives on
// that thread only, in its per-thread slot (current()), and is deleted when
// the thread ends; no locking.
class Spellers : public QObject
{
    Q_OBJECT

public:
    Spellers();
    ~Spellers() override;

    // The calling thread's spellers; null when the thread has none.
    static Spellers *current();
    // Stores spellers in the calling thread's slot, which deletes it when the
    // thread ends (and deletes a previous one at once).
    static void setCurrent(Spellers *spellers);

    // Makes one speller per language code (QLocale::Language) that has a
    // usable dictionary, in the order given.
    void load(const QList<int> &languageCodes);
    void clear();

    QList<SpellerEntry> entries() const { return m_entries; }
    // The installed dictionary names grouped by language, built once.
    QMap<QLocale::Language, QStringList> dictionaries() const { return m_dictionaries; }

    // True when every speller of the word's script rejects the word at
    // position; fragment then describes it. Words of a script without
    // speller, character names and ignored words are accepted.
    bool checkWord(const Spelling::TextBreaks::Position &position,
        const SpellCheckServiceRequest &request, TextFragment &fragment) const;

    // The suggestions of every speller of the word's script that rejects it,
    // in entry order; duplicates remain.
    QStringList suggest(const QString &word) const;

private:
    QList<SpellerEntry> candidates(const QString &word) const;

    QList<SpellerEntry> m_entries;
    QMap<QLocale::Language, QStringList> m_dictionaries;
};
