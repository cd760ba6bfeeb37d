/*
 * Keeps the user's language list in step with the active language, the default language and the
 * transliteration options on offer. Edits go through addOrUpdateLanguage(), removeLanguageAt() or
 * setLanguages(), and the model signals lead back to onRowsChanged() and onDataChanged(), which
 * repair the active language and notify bindings. Making a language active also activates its
 * preferred option, as does returning to the application, after a short delay. initialize()
 * connects the engine's signals and adds the starting rows; fromJson() applies stored state on top
 * of the rows present, or falls back to the built-in set.
 */
#include "languages/supportedlanguages.h"

#include "languages/abstracttransliterationengine.h"
#include "languages/availablelanguages.h"
#include "languages/defaulttransliteration.h"
#include "languages/languageengine.h"
#include "languages/platformtransliterationengine.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeySequence>
#include <QMetaEnum>
#include <QTimer>
#include <QtGui/qevent.h>

#include <optional>

namespace {

// A function-local static, so it is built on first use whatever the order of static
// initialization. No value means that systemLocale() answers with QLocale::system().
std::optional<QLocale> &systemLocaleOverride()
{
    static std::optional<QLocale> locale;
    return locale;
}

// The option has an engine, a language and is accepted by its engine.
bool isUsableOption(const TransliterationOption &option)
{
    // The cast gives null for an engine that is gone or an object of another type, and the test
    // order keeps canActivate() from being called on it.
    auto *engine = qobject_cast<AbstractTransliterationEngine *>(option.transliterator());
    return engine != nullptr && option.languageCode() >= 0 && engine->canActivate(option);
}

// A key sequence in portable text; empty when the text does not name keys.
QKeySequence portableKeySequence(const QString &text)
{
    const QKeySequence sequence = QKeySequence::fromString(text, QKeySequence::PortableText);
    // A sequence can hold several key combinations, and one unknown key rejects the whole of it.
    // Empty text gives a count of 0, skips the loop and comes back empty as well.
    for (int i = 0; i < sequence.count(); ++i) {
        if (sequence[i].key() == Qt::Key_unknown)
            return QKeySequence();
    }
    return sequence;
}

// The keys of one language entry. fromJson() identifies the language by "name" and reads a
// shortcut only from "shortcut"; "code" and "default-shortcut" are written but not read back.
const QString jsonCode = QStringLiteral("code");
const QString jsonName = QStringLiteral("name");
const QString jsonDefaultShortcut = QStringLiteral("default-shortcut");
const QString jsonShortcut = QStringLiteral("shortcut");
const QString jsonOption = QStringLiteral("option");
const QString jsonActive = QStringLiteral("active");
const QString jsonDefault = QStringLiteral("default");

} // namespace

SupportedLanguages::SupportedLanguages(LanguageEngine *engine)
    : AbstractLanguagesModel(engine)
    , m_engine(engine)
{
    // Starting a running timer restarts it, so returns to the application at 0 ms and 300 ms lead
    // to one activation, at about 800 ms.
    m_activationTimer = new QTimer(this);
    m_activationTimer->setSingleShot(true);
    m_activationTimer->setInterval(500);
    // The active language is looked up when the timer fires, so a switch made during the delay is
    // respected.
    connect(m_activationTimer, &QTimer::timeout, this,
        [this] { activatePreferredOption(activeLanguage()); });

    connect(this, &SupportedLanguages::activeLanguageCodeChanged, this,
        &SupportedLanguages::activeLanguageRowChanged);
    // The model listens to its own signals, so the active language is checked after a row change
    // whichever method caused it.
    connect(this, &QAbstractListModel::rowsInserted, this, &SupportedLanguages::onRowsChanged);
    connect(this, &QAbstractListModel::rowsRemoved, this, &SupportedLanguages::onRowsChanged);
    connect(this, &QAbstractListModel::rowsMoved, this, &SupportedLanguages::onRowsChanged);
    connect(this, &QAbstractListModel::modelReset, this, &SupportedLanguages::onRowsChanged);
    connect(this, &QAbstractListModel::dataChanged, this, &SupportedLanguages::onDataChanged);

    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

SupportedLanguages::~SupportedLanguages() = default;

QString SupportedLanguages::defaultLanguageShortcut(int code)
{
    QChar letter;
    // The letters must stay distinct, or two languages would share a shortcut: M is Malayalam's
    // and T is Telugu's, so Marathi has R and Tamil has L.
    switch (code) {
    case QLocale::Bangla:
        letter = u'B';
        break;
    case QLocale::English:
        letter = u'E';
        break;
    case QLocale::Gujarati:
        letter = u'G';
        break;
    case QLocale::Hindi:
        letter = u'H';
        break;
    case QLocale::Kannada:
        letter = u'K';
        break;
    case QLocale::Malayalam:
        letter = u'M';
        break;
    case QLocale::Marathi:
        letter = u'R';
        break;
    case QLocale::Odia:
        letter = u'O';
        break;
    case QLocale::Punjabi:
        letter = u'P';
        break;
    case QLocale::Sanskrit:
        letter = u'S';
        break;
    case QLocale::Tamil:
        letter = u'L';
        break;
    case QLocale::Telugu:
        letter = u'T';
        break;
    default:
        // The empty result doubles as the test for "not built-in" in assignLanguageShortcut(),
        // toJson() and fromJson().
        return QString();
    }
    return QStringLiteral("Alt+") + letter;
}

QLocale SupportedLanguages::systemLocale()
{
    return systemLocaleOverride().value_or(QLocale::system());
}

void SupportedLanguages::setSystemLocale(const QLocale &locale)
{
    systemLocaleOverride() = locale;
}

void SupportedLanguages::setActiveLanguageCode(int code)
{
    if (code == m_activeLanguageCode)
        return;

    // A code that is not in the list falls back to English, so callers need not check it first.
    Language language = findLanguage(code);
    if (!language.isValid())
        language = findLanguage(QLocale::English);
    // Stored before the signal goes out, because listeners read activeLanguage() and the row
    // through this member.
    m_activeLanguageCode = language.code();
    activatePreferredOption(language);
    emit activeLanguageCodeChanged();
}

void SupportedLanguages::setDefaultLanguageCode(int code)
{
    if (code == m_defaultLanguageCode)
        return;
    // The code is not checked against the list; defaultLanguage() deals with a missing language
    // when it is read.
    m_defaultLanguageCode = code;
    emit defaultLanguageCodeChanged();
}

Language SupportedLanguages::defaultLanguage()
{
    // A negative code means that no default was chosen, which counts as English here and in
    // toJson().
    const int code = m_defaultLanguageCode < 0 ? int(QLocale::English) : m_defaultLanguageCode;
    if (hasLanguage(code))
        return findLanguage(code);
    // This getter can insert a row, and so set off onRowsChanged(), when neither the default
    // language nor English is present.
    if (!hasLanguage(QLocale::English))
        addLanguage(QLocale::English);
    return findLanguage(QLocale::English);
}

int SupportedLanguages::addLanguage(int code)
{
    // Starts from the available entry rather than the present row, which is how a custom shortcut
    // or a preferred option is dropped on a reset.
    Language language = availableLanguage(code);
    const QString shortcut = defaultLanguageShortcut(code);
    if (language.isValid() && !shortcut.isEmpty())
        language.setKeySequence(QKeySequence::fromString(shortcut, QKeySequence::PortableText));
    return addOrUpdateLanguage(language);
}

int SupportedLanguages::removeLanguage(int code)
{
    if (count() == 1 || code == QLocale::English)
        return -1;

    // Removing the active language makes row 0's active (the rows-changed reaction).
    const int row = removeLanguageAt(indexOfLanguage(code));
    // The default moves to row 0 only after the removal, so that row 0 is a language that stayed.
    if (code == m_defaultLanguageCode)
        setDefaultLanguageCode(languageAt(0).code());
    return row;
}

bool SupportedLanguages::assignLanguageShortcut(int code, const QString &nativeSequence)
{
    // A default shortcut marks a built-in language, whose shortcut is fixed: for Hindi, "Alt+H" is
    // found and the call is refused.
    if (!defaultLanguageShortcut(code).isEmpty())
        return false;
    Language language = availableLanguage(code);
    if (!language.isValid())
        return false;
    if (nativeSequence.isEmpty())
        return true;

    const QKeySequence sequence = portableKeySequence(nativeSequence);
    if (sequence.isEmpty())
        return false;
    language.setKeySequence(sequence);
    addOrUpdateLanguage(language);
    emit languageShortcutChanged(code);
    return true;
}

bool SupportedLanguages::assignLanguageFontFamily(int code, const QString &fontFamily)
{
    if (!availableLanguage(code).isValid())
        return false;
    const QChar::Script script
        = LanguageEngine::scriptForLanguage(QLocale::Language(code), QChar::Script_Latin);
    // When the engine reports the new family, onScriptFontFamilyChanged() refreshes the rows of
    // that script, provided initialize() has made the connection.
    return m_engine->setScriptFontFamily(script, fontFamily);
}

bool SupportedLanguages::useLanguageTransliterator(int code, const TransliterationOption &option)
{
    if (!isUsableOption(option) || !hasLanguage(code))
        return false;

    Language language = findLanguage(code);
    // Choosing the current option again succeeds without touching the row or sending a signal.
    if (language.preferredTransliterationOptionId() == option.id())
        return true;
    language.setPreferredTransliterationOptionId(option.id());
    addOrUpdateLanguage(language);
    emit languageTransliteratorChanged(code);
    return true;
}

bool SupportedLanguages::useLanguageTransliteratorId(int code, const QString &id)
{
    if (id.isEmpty() || !hasLanguage(code))
        return false;
    // Only options offered at this moment are searched, so the id of an option that is no longer
    // offered gives false.
    const QList<TransliterationOption> options = findLanguage(code).transliterationOptions();
    for (const TransliterationOption &option : options) {
        if (option.id() == id)
            return useLanguageTransliterator(code, option);
    }
    return false;
}

bool SupportedLanguages::resetLanguageTranslator(int code)
{
    if (!hasLanguage(code))
        return false;
    Language language = findLanguage(code);
    // An empty id stands for the automatic choice. With nothing to reset the call still succeeds,
    // but sends no signal.
    if (!language.preferredTransliterationOptionId().isEmpty()) {
        language.setPreferredTransliterationOptionId(QString());
        addOrUpdateLanguage(language);
        emit languageTransliteratorChanged(code);
    }
    return true;
}

void SupportedLanguages::initialize()
{
    // The unique connections keep the slots from running twice per signal if initialize() is
    // called again.
    connect(m_engine, &LanguageEngine::transliterationOptionsUpdated, this,
        &SupportedLanguages::onTransliterationOptionsUpdated, Qt::UniqueConnection);
    connect(m_engine, &LanguageEngine::scriptFontFamilyChanged, this,
        &SupportedLanguages::onScriptFontFamilyChanged, Qt::UniqueConnection);

    // On an empty list this insertion also makes English active: onRowsChanged() finds no row for
    // code -1 and takes row 0. If the two locales below share a language, the second call only
    // resets the same row.
    addLanguage(QLocale::English);
    addLanguage(QLocale().language());
    addLanguage(systemLocale().language());

    if (const PlatformTransliterationEngine *platform = m_engine->platformEngine()) {
        const QList<int> layoutLanguages = platform->layoutLanguages();
        for (int code : layoutLanguages) {
            // Unlike the calls above, a language already present is left as it is.
            if (!hasLanguage(code))
                addLanguage(code);
        }
    }
}

QJsonValue SupportedLanguages::toJson() const
{
    // The null value tells fromJson() that there is no stored list, and it then skips the reading
    // part.
    if (count() == 0)
        return QJsonValue();

    const int defaultCode
        = m_defaultLanguageCode < 0 ? int(QLocale::English) : m_defaultLanguageCode;
    QJsonArray array;
    const QList<Language> rows = languages();
    for (const Language &language : rows) {
        QJsonObject item;
        item.insert(jsonCode, language.code());
        item.insert(jsonName, language.name());
        // Built-in languages get their shortcut under a key that fromJson() ignores, so on loading
        // it comes from defaultLanguageShortcut() and not from the stored text.
        const bool builtIn = !defaultLanguageShortcut(language.code()).isEmpty();
        item.insert(builtIn ? jsonDefaultShortcut : jsonShortcut, language.shortcut());
        // The built-in engine's own name was once stored in place of an option id.
        const QString option = language.preferredTransliterationOptionId();
        if (!option.isEmpty() && option != DefaultTransliteration::driver())
            item.insert(jsonOption, option);
        // The flags are written only where true; a missing one reads as false in fromJson().
        if (language.code() == m_activeLanguageCode)
            item.insert(jsonActive, true);
        if (language.code() == defaultCode)
            item.insert(jsonDefault, true);
        array.append(item);
    }
    return array;
}

void SupportedLanguages::fromJson(const QJsonValue &value)
{
    if (!value.isNull()) {
        const QJsonArray array = value.toArray();
        // Translates stored names such as "Hindi" into codes. An entry whose name is empty or
        // matches no enumerator is skipped, and the rest are still read.
        const QMetaEnum languageEnum = QMetaEnum::fromType<QLocale::Language>();
        int activeCode = -1;
        int defaultCode = -1;
        for (const QJsonValue &element : array) {
            const QJsonObject item = element.toObject();
            const QString name = item.value(jsonName).toString();
            bool known = false;
            const int code = name.isEmpty()
                ? -1
                : languageEnum.keyToValue(name.toLatin1().constData(), &known);
            if (!known)
                continue;
            // A present row is the starting point, so whatever the entry does not mention keeps
            // its value.
            Language language = hasLanguage(code) ? findLanguage(code) : availableLanguage(code);
            if (!language.isValid())
                continue;

            const QString shortcut = item.value(jsonShortcut).toString();
            // Without a stored shortcut, a built-in language gets its default one and another
            // language keeps the sequence it had. Stored text that names no keys also leaves the
            // sequence alone.
            if (shortcut.isEmpty()) {
                const QString defaultShortcut = defaultLanguageShortcut(code);
                if (!defaultShortcut.isEmpty())
                    language.setKeySequence(
                        QKeySequence::fromString(defaultShortcut, QKeySequence::PortableText));
            } else if (const QKeySequence sequence = portableKeySequence(shortcut);
                       !sequence.isEmpty()) {
                language.setKeySequence(sequence);
            }

            // Judged as if the application switched languages: a user who has
            // switching off for a while keeps the choices made.
            language.setPreferredTransliterationOptionId(item.value(jsonOption).toString());
            // The id has to be set first, because the test looks at the option chosen by it. An
            // unusable choice is cleared, which returns the language to the automatic one.
            if (!language.preferredTransliterationOptionId().isEmpty()
                && !isUsableOption(language.chosenTransliterationOption()))
                language.setPreferredTransliterationOptionId(QString());

            addOrUpdateLanguage(language);
            // Only noted here and applied after the loop, when all rows are in place. If several
            // entries carry a flag, the last one wins.
            if (item.value(jsonActive).toBool())
                activeCode = code;
            if (item.value(jsonDefault).toBool())
                defaultCode = code;
        }

        // An empty array, which is also what toArray() gives for a value of another type, leaves
        // the active and default codes unchanged.
        if (!array.isEmpty()) {
            setActiveLanguageCode(activeCode >= 0 ? activeCode : int(QLocale::English));
            setDefaultLanguageCode(defaultCode >= 0 ? defaultCode : int(QLocale::English));
        }
    }

    // English alone is treated like an empty list, also when the value was null: the built-in set
    // is loaded and English becomes active.
    if (count() == 0 || (count() == 1 && languageAt(0).code() == QLocale::English)) {
        loadBuiltInLanguages();
        setActiveLanguageCode(QLocale::English);
    }
}

void SupportedLanguages::loadBuiltInLanguages()
{
    Language english = availableLanguage(QLocale::English);
    english.setKeySequence(QKeySequence(QStringLiteral("Alt+E"), QKeySequence::NativeText));
    // The list is put together first and set in one call, with English leading because it must be
    // row 0.
    QList<Language> languages { english };

    const QList<int> codes = DefaultTransliteration::supportedLanguageCodes();
    for (int code : codes) {
        Language language = availableLanguage(code);
        language.setKeySequence(
            QKeySequence::fromString(defaultLanguageShortcut(code), QKeySequence::PortableText));
        languages.append(language);
    }
    setLanguages(languages);
}

bool SupportedLanguages::eventFilter(QObject *watched, QEvent *event)
{
    // Coming back to the program restores the active language's input method
    // after the user switched keyboards in another application.
    if (event->type() == QEvent::ApplicationStateChange && watched == QCoreApplication::instance()
        && static_cast<QApplicationStateChangeEvent *>(event)->applicationState()
            == Qt::ApplicationActive)
        m_activationTimer->start();
    // The event is only observed; returning true would keep it from the application.
    return false;
}

Language SupportedLanguages::availableLanguage(int code) const
{
    return m_engine->availableLanguages()->findLanguage(code);
}

void SupportedLanguages::activatePreferredOption(const Language &language) const
{
    if (!language.isValid())
        return;
    // The preferred option is asked for afresh on each call, and nothing is activated if its
    // engine is gone or refuses it.
    const TransliterationOption option = language.preferredTransliterationOption();
    if (isUsableOption(option))
        LanguageEngine::activateOption(
            static_cast<AbstractTransliterationEngine *>(option.transliterator()), option);
}

void SupportedLanguages::onRowsChanged()
{
    // Covers both the removal of the active language and the first row of an empty list. With no
    // rows left the request is for -1, "none".
    if (!hasLanguage(m_activeLanguageCode))
        setActiveLanguageCode(count() > 0 ? languageAt(0).code() : -1);
    // Sent even if the active language stayed, since its row may have moved: removing row 1 turns
    // active row 3 into row 2.
    emit activeLanguageRowChanged();
}

void SupportedLanguages::onDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    const int row = activeLanguageRow();
    // The code is the same, but this is also the notify signal of activeLanguage, so bindings pick
    // up a new shortcut or option. A row of -1 lies below any valid range and sends nothing.
    if (row >= topLeft.row() && row <= bottomRight.row())
        emit activeLanguageCodeChanged();
}

void SupportedLanguages::onTransliterationOptionsUpdated()
{
    // A stored choice is judged as if the application switched languages, so
    // that switching it off and on again keeps the user's choices.
    const QList<Language> rows = languages();
    for (Language language : rows) {
        if (isUsableOption(language.chosenTransliterationOption()))
            continue;
        const QList<TransliterationOption> options = language.transliterationOptions();
        if (options.isEmpty()) {
            // The row is looked up by code each time, as earlier removals shift the rows after
            // them.
            removeLanguageAt(indexOfLanguage(language.code()));
            continue;
        }
        language.setPreferredTransliterationOptionId(options.first().id());
        addOrUpdateLanguage(language);
    }
}

void SupportedLanguages::onScriptFontFamilyChanged(QChar::Script script)
{
    for (int row = 0; row < count(); ++row) {
        // For the active language this also reaches onDataChanged(), which announces
        // activeLanguage again.
        if (languageAt(row).charScript() == script)
            emit dataChanged(index(row), index(row));
    }
}

#include "moc_supportedlanguages.cpp"
