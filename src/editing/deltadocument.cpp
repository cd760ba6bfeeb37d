#include "editing/deltadocument.h"

#include <QColor>
#include <QJsonArray>
#include <QStringList>

namespace {

QString inlineHtml(const QString &text, const QJsonObject &attributes)
{
    QString html = text.toHtmlEscaped();
    if (attributes.isEmpty())
        return html;

    const auto wrap = [&html](const QString &tag, const QString &attributesText = QString()) {
        html = u'<' + tag + attributesText + u'>' + html + QStringLiteral("</") + tag + u'>';
    };
    if (attributes.value(QStringLiteral("code")).toBool())
        wrap(QStringLiteral("code"));
    if (attributes.value(QStringLiteral("bold")).toBool())
        wrap(QStringLiteral("b"));
    if (attributes.value(QStringLiteral("italic")).toBool())
        wrap(QStringLiteral("i"));
    if (attributes.value(QStringLiteral("underline")).toBool())
        wrap(QStringLiteral("u"));
    if (attributes.value(QStringLiteral("strike")).toBool())
        wrap(QStringLiteral("s"));
    const QString script = attributes.value(QStringLiteral("script")).toString();
    if (script == u"sub" || script == u"super")
        wrap(script == u"sub" ? QStringLiteral("sub") : QStringLiteral("sup"));

    QStringList styles;
    const QString color = attributes.value(QStringLiteral("color")).toString();
    if (QColor::isValidColorName(color))
        styles.append(QStringLiteral("color:%1").arg(QColor::fromString(color).name()));
    const QString background = attributes.value(QStringLiteral("background")).toString();
    if (QColor::isValidColorName(background))
        styles.append(
            QStringLiteral("background-color:%1").arg(QColor::fromString(background).name()));
    if (!styles.isEmpty())
        wrap(QStringLiteral("span"), QStringLiteral(" style=\"%1\"").arg(styles.join(u';')));

    const QString link = attributes.value(QStringLiteral("link")).toString();
    if (!link.isEmpty())
        wrap(QStringLiteral("a"), QStringLiteral(" href=\"%1\"").arg(link.toHtmlEscaped()));
    return html;
}

QString blockTag(const QJsonObject &attributes)
{
    const int header = attributes.value(QStringLiteral("header")).toInt();
    if (header >= 1 && header <= 6)
        return QStringLiteral("h%1").arg(header);
    if (attributes.value(QStringLiteral("blockquote")).toBool())
        return QStringLiteral("blockquote");
    if (attributes.value(QStringLiteral("code-block")).toBool())
        return QStringLiteral("pre");
    if (attributes.contains(QStringLiteral("list")))
        return QStringLiteral("li");
    return QStringLiteral("p");
}

QString listTag(const QJsonObject &attributes)
{
    if (!attributes.contains(QStringLiteral("list")))
        return QString();
    return attributes.value(QStringLiteral("list")).toString() == u"ordered" ? QStringLiteral("ol")
                                                                             : QStringLiteral("ul");
}

QString alignment(const QJsonObject &attributes)
{
    const QString align = attributes.value(QStringLiteral("align")).toString();
    if (align == u"center" || align == u"right" || align == u"justify")
        return QStringLiteral(" style=\"text-align:%1\"").arg(align);
    return QString();
}

} // namespace

DeltaDocument::ResolveResult DeltaDocument::blockingResolve(const QJsonObject &delta, int tag)
{
    ResolveResult result;
    result.tag = tag;

    QString html;
    QString line;
    QString openList;
    const auto endLine = [&](const QJsonObject &attributes) {
        const QString list = listTag(attributes);
        if (list != openList) {
            if (!openList.isEmpty())
                html += QStringLiteral("</") + openList + u'>';
            if (!list.isEmpty())
                html += u'<' + list + u'>';
            openList = list;
        }
        const QString block = blockTag(attributes);
        html += u'<' + block + alignment(attributes) + u'>' + line + QStringLiteral("</") + block
            + u'>';
        line.clear();
    };

    const QJsonArray ops = delta.value(QStringLiteral("ops")).toArray();
    for (const QJsonValue &value : ops) {
        const QJsonObject op = value.toObject();
        const QJsonValue insert = op.value(QStringLiteral("insert"));
        const QJsonObject attributes = op.value(QStringLiteral("attributes")).toObject();
        if (!insert.isString()) {
            // Embeds (images, formulas, ...) have no text of their own.
            continue;
        }
        const QString text = insert.toString();
        result.plainText += text;
        const QStringList parts = text.split(u'\n');
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (!parts.at(i).isEmpty())
                line += inlineHtml(parts.at(i), attributes);
            if (i < parts.size() - 1)
                endLine(attributes);
        }
    }
    if (!line.isEmpty())
        endLine(QJsonObject());
    if (!openList.isEmpty())
        html += QStringLiteral("</") + openList + u'>';

    if (!html.isEmpty())
        result.htmlText = QStringLiteral("<html><body>") + html + QStringLiteral("</body></html>");
    return result;
}
