#include "editing/searchagent.h"

#include <QJsonObject>

SearchAgent::SearchAgent(QObject *parent)
    : QObject(parent)
{
}

QJsonArray SearchAgent::findAll(const QString &of, const QString &in, int flags)
{
    QJsonArray result;
    if (of.isEmpty())
        return result;

    const Qt::CaseSensitivity cs
        = (flags & CaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const bool wholeWords = (flags & WholeWords) != 0;

    qsizetype from = 0;
    while (from <= in.length() - of.length()) {
        const qsizetype hit = in.indexOf(of, from, cs);
        if (hit < 0)
            break;
        const qsizetype after = hit + of.length();
        if (!wholeWords || after >= in.length() || in.at(after).isSpace()) {
            QJsonObject item;
            item.insert(QStringLiteral("from"), int(hit));
            item.insert(QStringLiteral("to"), int(after - 1));
            result.append(item);
        }
        from = after;
    }
    return result;
}

#include "moc_searchagent.cpp"
