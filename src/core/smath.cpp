/*
 * Stateless text helpers, all static, that QML reaches through one shared instance and native code
 * calls directly. Inputs are taken by const reference and results are returned as new values.
 * Empty input is a normal case: it gives an empty string or false, not an error.
 */
#include "smath.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

namespace Utils {

SMath::SMath(QObject *parent)
    : QObject(parent)
{
}

SMath *SMath::create(QQmlEngine *qmlEngine, QJSEngine *jsEngine)
{
    Q_UNUSED(qmlEngine)
    Q_UNUSED(jsEngine)
    static SMath *instance = new SMath;
    // Explicit C++ ownership keeps a QML engine from deleting the static instance, which every
    // later call returns.
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

// Lower-cases a copy, then raises the first letter of each word in place: "o'NEIL 3d-map" becomes
// "O'neil 3D-Map". The first non-Latin letter ends the work and returns the original text, not the
// lower-cased copy.
QString SMath::titleCased(const QString &val)
{
    QString lower = val.toLower();
    if (lower.isEmpty())
        return val;

    bool atWordStart = true;
    for (qsizetype index = 0, next = 0; index < lower.size(); index = next) {
        char32_t c = lower.at(index).unicode();
        next = index + 1;
        // A surrogate pair is read as one code point and skipped as a whole, so letters outside
        // the Basic Multilingual Plane get the script test too.
        if (QChar::isHighSurrogate(c) && next < lower.size() && lower.at(next).isLowSurrogate())
            c = QChar::surrogateToUcs4(lower.at(index), lower.at(next++));
        if (QChar::isLetter(c)) {
            if (QChar::script(c) != QChar::Script_Latin)
                return val;
            if (atWordStart) {
                // Latin letters all lie in the Basic Multilingual Plane.
                lower[index] = QChar(char16_t(QChar::toUpper(c)));
                atWordStart = false;
            }
        } else if (c != U'\'') {
            atWordStart = true;
        }
    }
    return lower;
}

QString SMath::createUniqueId()
{
    return QUuid::createUuid().toString();
}

bool SMath::doListsIntersect(const QStringList &a, const QStringList &b, Qt::CaseSensitivity cs)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QStringList &shorter = a.size() < b.size() ? a : b;
    const QStringList &longer = a.size() < b.size() ? b : a;
    for (const QString &item : shorter) {
        if (longer.contains(item, cs))
            return true;
    }
    return false;
}

bool SMath::doListsIntersect(const QStringList &a, const QStringList &b)
{
    // Case is ignored by default, so "Day" and "DAY" count as a match.
    return doListsIntersect(a, b, Qt::CaseInsensitive);
}

bool SMath::isValidUrl(const QString &url)
{
    if (url.isEmpty())
        return false;
    const QUrl parsed(url, QUrl::TolerantMode);
    // A bare host name without a scheme parses as a relative path and is therefore refused.
    return parsed.isValid() && !parsed.isRelative();
}

bool SMath::isValidEmail(const QString &email)
{
    if (email.isEmpty())
        return false;
    // Compiled once, on first use. Only ASCII is accepted, and the part after the last dot needs
    // at least two letters.
    static const QRegularExpression pattern(
        QStringLiteral("(^[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\\.[a-zA-Z]{2,}$)"));
    return pattern.match(email).hasMatch();
}

QString SMath::formatAsBulletPoints(const QVariantList &items)
{
    QString html;
    for (const QVariant &item : items) {
        if (!item.isValid())
            continue;
        const QString text = item.toString();
        if (text.isEmpty())
            continue;
        html += QLatin1String("<li>") + text + QLatin1String("</li>");
    }
    // No item had text, so no empty list element is produced.
    if (html.isEmpty())
        return html;
    return QLatin1String("<ul>") + html + QLatin1String("</ul>");
}

QString SMath::removeNewlineAndTabsIn(const QString &val)
{
    QString result = val;
    // Replacement is one for one, so the length stays the same and a newline followed by a tab
    // leaves two spaces.
    for (QChar &c : result) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    }
    return result;
}

} // namespace Utils

#include "moc_smath.cpp"
