#pragma once

#include "languages/alphabetmappings.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The built-in phonetic transliteration of eleven Indian languages through
// the lipimap library; the only place where the program calls it. Holds no
// state: every function is static and may be called from native code. A
// word that cannot be served (an unsupported language, text that is not
// Latin) comes back unchanged. GUI thread.
class DefaultTransliteration : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString driver READ driver CONSTANT)
    Q_PROPERTY(QList<int> supportedLanguageCodes READ supportedLanguageCodes CONSTANT)

public:
    // The process-wide instance for QML, kept in C++ ownership.
    static DefaultTransliteration *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    // "LipiMap".
    static QString driver();

    // The QLocale::Language codes served, ascending: Bangla, Gujarati, Hindi,
    // Kannada, Malayalam, Marathi, Odia, Punjabi, Sanskrit, Tamil, Telugu.
    static QList<int> supportedLanguageCodes();

    Q_INVOKABLE static bool supportsLanguageCode(int code);

    // The word in the language's script. Only a word whose script is Latin
    // is transliterated; the library copies what is not ASCII.
    Q_INVOKABLE static QString onWord(const QString &word, int code);

    // Every word of the paragraph through onWord(); spaces, punctuation and
    // everything between the words stay as they are.
    Q_INVOKABLE static QString onParagraph(const QString &paragraph, int code);

    // The keys of the language's tables in table order, for display; the
    // invalid value for a language that is not served.
    Q_INVOKABLE static AlphabetMappings alphabetMappingsFor(int languageCode);

private:
    explicit DefaultTransliteration(QObject *parent = nullptr);
};
