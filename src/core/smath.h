#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace Utils {

// Small text functions shared by QML (singleton "SMath") and native code.
class SMath : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static SMath *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    // Every word capitalised, the rest lower case; a digit or hyphen starts a
    // word, an apostrophe does not. Text with non-Latin letters is unchanged.
    Q_INVOKABLE static QString titleCased(const QString &val);
    // A new random UUID in braces.
    Q_INVOKABLE static QString createUniqueId();
    Q_INVOKABLE static bool doListsIntersect(
        const QStringList &a, const QStringList &b, Qt::CaseSensitivity cs);
    Q_INVOKABLE static bool doListsIntersect(const QStringList &a, const QStringList &b);
    // A non-empty absolute URL (one with a scheme).
    Q_INVOKABLE static bool isValidUrl(const QString &url);
    Q_INVOKABLE static bool isValidEmail(const QString &email);
    // "<ul><li>…</li>…</ul>" of the non-empty items, each escaped as HTML;
    // empty when no item has text.
    Q_INVOKABLE static QString formatAsBulletPoints(const QVariantList &items);
    // Each newline or tab becomes one space.
    Q_INVOKABLE static QString removeNewlineAndTabsIn(const QString &val);

private:
    explicit SMath(QObject *parent = nullptr);
};

} // namespace Utils
