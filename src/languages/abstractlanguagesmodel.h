#pragma once

#include "languages/language.h"

#include <QAbstractListModel>
#include <QJsonValue>
#include <QList>
#include <QtQml/qqmlregistration.h>

// A list model of Language values, one per row, that also keeps the sorted
// list of their codes and their count as properties. Subclasses fill it
// (initialize) and may read and write a JSON form of it. GUI thread only.
class AbstractLanguagesModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")
    Q_PROPERTY(QList<int> languageCodes READ languageCodes NOTIFY languagesCodesChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        LanguageRole = Qt::UserRole,
        LanguageCodeRole,
        LanguageNameRole,
        NativeLanguageNameRole,
        LanguageKeySequenceRole,
        PreferredTransliterationOptionIdRole,
    };
    Q_ENUM(Role)

    explicit AbstractLanguagesModel(QObject *parent = nullptr);
    ~AbstractLanguagesModel() override;

    // Fills the model; the base does nothing.
    virtual void initialize();
    // The model's JSON form; null in the base.
    virtual QJsonValue toJson() const;
    // Reads the JSON form back; the base does nothing.
    virtual void fromJson(const QJsonValue &value);

    // The codes of all rows, ascending.
    QList<int> languageCodes() const { return m_languageCodes; }
    int count() const { return int(m_languages.size()); }
    QList<Language> languages() const { return m_languages; }

    // The row of the code, or -1.
    Q_INVOKABLE int indexOfLanguage(int code) const;
    Q_INVOKABLE bool hasLanguage(int code) const { return indexOfLanguage(code) >= 0; }
    // The language of the code, or the invalid language.
    Q_INVOKABLE Language findLanguage(int code) const;
    // The language of the row, or the invalid language.
    Q_INVOKABLE Language languageAt(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void languagesCodesChanged(const QList<int> &codes);
    void countChanged();

protected:
    // Replaces the row of the language's code, or adds the language: English
    // at row 0, any other at the end. Returns the row; -1 for an invalid
    // language.
    int addOrUpdateLanguage(const Language &language);
    // Replaces all rows in one reset: English first, the others in list
    // order; invalid languages are left out.
    void setLanguages(const QList<Language> &languages);
    // Removes the row; returns it, or -1 for a row out of range.
    int removeLanguageAt(int row);

private:
    void updateLanguageCodes();

    QList<Language> m_languages;
    QList<int> m_languageCodes;
};
