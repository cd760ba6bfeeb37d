#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace Spelling {

// A spell checker for one dictionary (see Loader). Words cross into the
// dictionary's own encoding and back. Words the user added to the personal
// word list are accepted by every speller. Thread-safe; the spell-check
// thread is its usual caller.
class Speller
{
public:
    // An empty name takes the default dictionary (Loader::defaultLanguage).
    explicit Speller(const QString &dictionary = QString());
    ~Speller();
    Speller(const Speller &) = delete;
    Speller &operator=(const Speller &) = delete;

    // A dictionary was found and loaded.
    bool isValid() const;
    // The name of the loaded dictionary; the name asked for when invalid.
    QString language() const;

    // False for an empty word and for an invalid speller.
    bool isMisspelled(const QString &word) const;
    QStringList suggest(const QString &word) const;

    // Appends the word to the personal word list and adds it to every live
    // speller; false for an empty word or when the list cannot be written.
    bool addToPersonal(const QString &word);

    // The personal word list: UTF-8, one word a line, in the program's data
    // folder.
    static QString personalWordListPath();

    // Opaque; public only so that the speller registry can name it.
    struct Private;

private:
    std::unique_ptr<Private> d;
};

} // namespace Spelling
