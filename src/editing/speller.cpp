/*
 * Checks words against a hunspell dictionary and keeps the personal word list that all spellers
 * share. The constructor finds the dictionary files, loads them, adds the personal words and
 * registers the speller. Words are encoded for each hunspell call and suggestions decoded on the
 * way back. addToPersonal() writes the list first and then teaches the registered spellers;
 * spellers made later read the word from the file.
 */
#include "editing/speller.h"

#include "core/applicationservices.h"
#include "editing/spellingloader.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <hunspell/hunspell.hxx>

namespace Spelling {

struct Speller::Private
{
    QString name;
    std::unique_ptr<Hunspell> hunspell;
    QByteArray encoding;

    std::string encode(const QString &text) const
    {
        QStringEncoder encoder(encoding.constData());
        // Encoding takes place in the conversion to QByteArray, so hasError() means something only
        // after this line. A word with a character the encoding lacks, such as a Cyrillic one in
        // ISO-8859-1, gives an empty string, which callers take as "cannot be written".
        const QByteArray bytes = encoder.encode(text);
        return encoder.hasError() ? std::string() : bytes.toStdString();
    }

    QString decode(const std::string &text) const
    {
        QStringDecoder decoder(encoding.constData());
        return decoder.decode(QByteArrayView(text.data(), qsizetype(text.size())));
    }

    void add(const QString &word)
    {
        const std::string encoded = encode(word);
        if (!encoded.empty())
            hunspell->add(encoded);
    }
};

namespace {

// hunspell objects are not thread-safe, and the personal word list is shared:
// one lock serialises both.
QMutex &spellerMutex()
{
    static QMutex mutex;
    return mutex;
}

// Valid spellers alive now; guarded by spellerMutex().
QList<Speller::Private *> &liveSpellers()
{
    static QList<Speller::Private *> spellers;
    return spellers;
}

// Called with spellerMutex() held; the mutex is not recursive, so this must not lock it. A file
// that cannot be opened counts as an empty list.
QStringList readPersonalWords()
{
    QFile file(Speller::personalWordListPath());
    if (!file.open(QFile::ReadOnly))
        return {};
    QStringList words;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const QString word = QString::fromUtf8(line).trimmed();
        if (!word.isEmpty())
            words.append(word);
    }
    return words;
}

} // namespace

Speller::Speller(const QString &dictionary)
    : d(std::make_unique<Private>())
{
    d->name = dictionary;
    const Loader *loader = Loader::openLoader();
    if (loader == nullptr)
        return;
    const QString name = dictionary.isEmpty() ? loader->defaultLanguage() : dictionary;
    const QString base = loader->dictionaryBasePath(name);
    if (base.isEmpty())
        return;

    const QMutexLocker locker(&spellerMutex());
    const QByteArray affix = QFile::encodeName(base + QStringLiteral(".aff"));
    const QByteArray words = QFile::encodeName(base + QStringLiteral(".dic"));
    auto hunspell = std::make_unique<Hunspell>(affix.constData(), words.constData());
    QByteArray encoding = QByteArray::fromStdString(hunspell->get_dict_encoding());
    if (!QStringEncoder(encoding.constData()).isValid()) {
        qWarning("Spelling dictionary %s names an unknown encoding %s; reading it as Latin-1.",
            qPrintable(base), encoding.constData());
        encoding = QByteArrayLiteral("ISO-8859-1");
    }

    // The last part of the path becomes the name: a base ending in "/de-DE" reads de-DE.aff and
    // de-DE.dic and makes language() return "de-DE", which Spellers::load() compares with the name
    // it asked for.
    d->name = QDir(base).dirName();
    d->hunspell = std::move(hunspell);
    d->encoding = encoding;
    for (const QString &word : readPersonalWords())
        d->add(word);
    // Registered under the same lock that covered reading the list, so a word added from another
    // thread is either in the file already or reaches this speller through the registry.
    liveSpellers().append(d.get());
}

Speller::~Speller()
{
    // Unregistering under the lock keeps addToPersonal() from reaching a speller that is being
    // destroyed. An invalid speller was never registered, and removeOne() then changes nothing.
    const QMutexLocker locker(&spellerMutex());
    liveSpellers().removeOne(d.get());
}

bool Speller::isValid() const
{
    return d->hunspell != nullptr;
}

QString Speller::language() const
{
    return d->name;
}

bool Speller::isMisspelled(const QString &word) const
{
    if (word.isEmpty() || !isValid())
        return false;
    const QMutexLocker locker(&spellerMutex());
    const std::string encoded = d->encode(word);
    // A word the dictionary cannot even write is not one of its words.
    return encoded.empty() || !d->hunspell->spell(encoded);
}

QStringList Speller::suggest(const QString &word) const
{
    if (word.isEmpty() || !isValid())
        return {};
    const QMutexLocker locker(&spellerMutex());
    const std::string encoded = d->encode(word);
    if (encoded.empty())
        return {};
    QStringList result;
    for (const std::string &suggestion : d->hunspell->suggest(encoded))
        result.append(d->decode(suggestion));
    return result;
}

bool Speller::addToPersonal(const QString &word)
{
    const QString trimmed = word.trimmed();
    // A line break inside the word would turn it into two entries in the file.
    if (trimmed.isEmpty() || trimmed.contains(u'\n'))
        return false;

    const QMutexLocker locker(&spellerMutex());
    QStringList words = readPersonalWords();
    if (!words.contains(trimmed)) {
        words.append(trimmed);
        // QSaveFile replaces the old list only on commit(), so a failed write keeps it whole, and
        // the early return leaves the live spellers unchanged too.
        QSaveFile file(personalWordListPath());
        if (!file.open(QSaveFile::WriteOnly))
            return false;
        file.write((words.join(u'\n') + u'\n').toUtf8());
        if (!file.commit())
            return false;
    }
    // Reached also for a word already listed, which is then added to the live spellers again and
    // reported as a success.
    for (Private *speller : std::as_const(liveSpellers()))
        speller->add(trimmed);
    return true;
}

QString Speller::personalWordListPath()
{
    return QDir(ApplicationServices::appDataFolder()).filePath(QStringLiteral("personal-dictionary.txt"));
}

} // namespace Spelling
