/*
 * Walks Qt's QLocale::Language enumeration once, filters out repeated values and languages not
 * written left to right, and hands the finished list to the base model in a single call.
 */
#include "languages/availablelanguages.h"

#include <QLocale>
#include <QMetaEnum>
#include <QSet>

AvailableLanguages::AvailableLanguages(QObject *parent)
    : AbstractLanguagesModel(parent)
{
}

AvailableLanguages::~AvailableLanguages() = default;

void AvailableLanguages::initialize()
{
    const QMetaEnum languageEnum = QMetaEnum::fromType<QLocale::Language>();
    // Seeding the set with AnyLanguage and C drops these two entries by the same test that drops
    // repeated values.
    QSet<int> taken { QLocale::AnyLanguage, QLocale::C };
    QList<Language> languages;
    for (int i = 0; i < languageEnum.keyCount(); ++i) {
        const int code = languageEnum.value(i);
        // The enumeration repeats values under older names.
        if (taken.contains(code))
            continue;
        taken.insert(code);
        if (QLocale(QLocale::Language(code)).textDirection() != Qt::LeftToRight)
            continue;
        languages.append(Language(code));
    }
    setLanguages(languages);
}

#include "moc_availablelanguages.cpp"
