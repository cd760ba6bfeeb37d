/*
 * Keeps the languages in a list and derives the sorted codes from it. Changes go through
 * addOrUpdateLanguage, setLanguages and removeLanguageAt, which wrap them in the model's begin and
 * end calls or emit dataChanged. The model's own signals, connected in the constructor, then emit
 * countChanged and run updateLanguageCodes, so the mutators need not do either themselves. Lookups
 * by code scan the rows from the top.
 */
#include "languages/abstractlanguagesmodel.h"

#include <QLocale>

#include <algorithm>

AbstractLanguagesModel::AbstractLanguagesModel(QObject *parent)
    : QAbstractListModel(parent)
{
    // Only a reset, an insertion or a removal can alter the number of rows. These connections come
    // first, so countChanged is emitted before the codes are rebuilt.
    connect(this, &QAbstractListModel::modelReset, this, &AbstractLanguagesModel::countChanged);
    connect(this, &QAbstractListModel::rowsInserted, this, &AbstractLanguagesModel::countChanged);
    connect(this, &QAbstractListModel::rowsRemoved, this, &AbstractLanguagesModel::countChanged);

    connect(
        this, &QAbstractListModel::modelReset, this, &AbstractLanguagesModel::updateLanguageCodes);
    connect(this, &QAbstractListModel::rowsInserted, this,
        &AbstractLanguagesModel::updateLanguageCodes);
    connect(
        this, &QAbstractListModel::rowsRemoved, this, &AbstractLanguagesModel::updateLanguageCodes);
    connect(
        this, &QAbstractListModel::rowsMoved, this, &AbstractLanguagesModel::updateLanguageCodes);
    connect(
        this, &QAbstractListModel::dataChanged, this, &AbstractLanguagesModel::updateLanguageCodes);
}

AbstractLanguagesModel::~AbstractLanguagesModel() = default;

void AbstractLanguagesModel::initialize() { }

QJsonValue AbstractLanguagesModel::toJson() const
{
    return QJsonValue();
}

void AbstractLanguagesModel::fromJson(const QJsonValue &value)
{
    Q_UNUSED(value)
}

int AbstractLanguagesModel::indexOfLanguage(int code) const
{
    for (qsizetype row = 0; row < m_languages.size(); ++row) {
        if (m_languages.at(row).code() == code)
            return int(row);
    }
    return -1;
}

Language AbstractLanguagesModel::findLanguage(int code) const
{
    // An unknown code gives row -1, which languageAt turns into a default Language.
    return languageAt(indexOfLanguage(code));
}

Language AbstractLanguagesModel::languageAt(int row) const
{
    return row >= 0 && row < m_languages.size() ? m_languages.at(row) : Language();
}

int AbstractLanguagesModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_languages.size());
}

QVariant AbstractLanguagesModel::data(const QModelIndex &index, int role) const
{
    // An invalid index has row -1 and ends here too.
    if (index.row() < 0 || index.row() >= m_languages.size())
        return QVariant();

    const Language &language = m_languages.at(index.row());
    switch (role) {
    case LanguageRole:
        return QVariant::fromValue(language);
    case LanguageCodeRole:
        return language.code();
    case LanguageNameRole:
        return language.name();
    case NativeLanguageNameRole:
        return language.nativeName();
    case LanguageKeySequenceRole:
        return language.keySequence();
    case PreferredTransliterationOptionIdRole:
        return language.preferredTransliterationOptionId();
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> AbstractLanguagesModel::roleNames() const
{
    return {
        { LanguageRole, QByteArrayLiteral("language") },
        { LanguageCodeRole, QByteArrayLiteral("languageCode") },
        { LanguageNameRole, QByteArrayLiteral("languageName") },
        { NativeLanguageNameRole, QByteArrayLiteral("nativeLanguageName") },
        { LanguageKeySequenceRole, QByteArrayLiteral("languageKeySequence") },
        { PreferredTransliterationOptionIdRole,
            QByteArrayLiteral("preferredTransliterationOptionId") },
    };
}

int AbstractLanguagesModel::addOrUpdateLanguage(const Language &language)
{
    if (!language.isValid())
        return -1;

    // The code is the key, so a known language keeps its row and the row count stays the same.
    const int existing = indexOfLanguage(language.code());
    if (existing >= 0) {
        m_languages[existing] = language;
        const QModelIndex changed = index(existing);
        // Without a list of roles the signal tells views that all roles may have changed.
        emit dataChanged(changed, changed);
        return existing;
    }

    // With three rows present, English goes to row 0 and any other language to row 3.
    const int row = language.code() == QLocale::English ? 0 : int(m_languages.size());
    beginInsertRows(QModelIndex(), row, row);
    // The list must change before endInsertRows, whose rowsInserted signal makes
    // updateLanguageCodes read it.
    m_languages.insert(row, language);
    endInsertRows();
    return row;
}

void AbstractLanguagesModel::setLanguages(const QList<Language> &languages)
{
    beginResetModel();
    m_languages.clear();
    // Hindi, English, Tamil become English, Hindi, Tamil. Codes are not compared with each other
    // here: a code listed twice gets two rows, and indexOfLanguage finds the upper one.
    for (const Language &language : languages) {
        if (!language.isValid())
            continue;
        if (language.code() == QLocale::English)
            m_languages.prepend(language);
        else
            m_languages.append(language);
    }
    endResetModel();
}

int AbstractLanguagesModel::removeLanguageAt(int row)
{
    if (row < 0 || row >= m_languages.size())
        return -1;
    beginRemoveRows(QModelIndex(), row, row);
    m_languages.removeAt(row);
    endRemoveRows();
    return row;
}

void AbstractLanguagesModel::updateLanguageCodes()
{
    QList<int> codes;
    codes.reserve(m_languages.size());
    for (const Language &language : std::as_const(m_languages))
        codes.append(language.code());
    // Sorting makes the comparison independent of row order, so a moved row or a language replaced
    // under its own code emits nothing.
    std::sort(codes.begin(), codes.end());
    if (codes == m_languageCodes)
        return;
    // Stored before the signal, so a handler that reads languageCodes gets the new list.
    m_languageCodes = codes;
    emit languagesCodesChanged(m_languageCodes);
}

#include "moc_abstractlanguagesmodel.cpp"
