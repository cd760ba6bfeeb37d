#pragma once

#include <QString>
#include <QStringList>

namespace Spelling {

// The installed spelling dictionaries: pairs of NAME.aff and NAME.dic files
// ("en_US", "hi_IN") in the dictionary folders, "/usr/share/hunspell" first.
// A name found in several folders is taken from the first. Thread-safe.
class Loader
{
public:
    // The process-wide loader; null when no dictionary is installed.
    static Loader *openLoader();

    // Names of the installed dictionaries, sorted, each once.
    QStringList languages() const;

    // The dictionary used for an empty name: "en_US" when installed, else
    // the first installed English one; empty when there is none.
    QString defaultLanguage() const;

    // The path of the dictionary's files without the ".aff"/".dic" suffix;
    // empty when the name is not installed. A hyphen in the name counts as
    // an underscore ("hi-IN" finds "hi_IN").
    QString dictionaryBasePath(const QString &name) const;

    // Folders searched for dictionaries, in order.
    static QStringList dictionaryPaths();
    // Adds a folder after the others (tests, user-installed dictionaries).
    static void addDictionaryPath(const QString &path);

private:
    Loader() = default;
};

} // namespace Spelling
