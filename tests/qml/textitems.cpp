/*
 * Tells whether an item draws text, what the text says, how opaque it ends up and how a message
 * should name it. The Quick text classes are private to Qt, so items are known by class name and
 * read through their properties. describe() builds on plainText() and typeName().
 */
#include "textitems.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QRegularExpression>
#include <QTextDocument>

namespace {

QString typeName(const QObject *object)
{
    // Types made from QML carry a numbered suffix: Title_QMLTYPE_12 and Title_QML_3 both read
    // Title.
    static const QRegularExpression suffix(QStringLiteral("_QML(TYPE)?_\\d+$"));
    QString name = QString::fromLatin1(object->metaObject()->className()).remove(suffix);
    if (!object->objectName().isEmpty())
        name += QLatin1Char('#') + object->objectName();
    return name;
}

} // namespace

bool TextItems::isText(const QQuickItem *item)
{
    return item->inherits("QQuickText") || item->inherits("QQuickTextInput")
        || item->inherits("QQuickTextEdit");
}

QString TextItems::plainText(const QQuickItem *item)
{
    if (item->inherits("QQuickTextEdit")) {
        const auto *handle = item->property("textDocument").value<QQuickTextDocument *>();
        if (handle != nullptr && handle->textDocument() != nullptr)
            return handle->textDocument()->toPlainText();
    }
    return item->property("text").toString();
}

qreal TextItems::effectiveOpacity(const QQuickItem *item)
{
    qreal opacity = 1;
    for (const QQuickItem *i = item; i != nullptr; i = i->parentItem())
        opacity *= i->opacity();
    return opacity;
}

QString TextItems::describe(const QQuickItem *item)
{
    QStringList path { typeName(item) };
    int named = 0;
    // Unnamed ancestors are passed over without counting towards the three. Prepending puts the
    // outermost first, as in "Page#main > Row#tools > QQuickText".
    for (const QQuickItem *i = item->parentItem(); i != nullptr && named < 3; i = i->parentItem()) {
        if (!i->objectName().isEmpty()) {
            path.prepend(typeName(i));
            ++named;
        }
    }
    QString where;
    if (const QQmlContext *context = qmlContext(item))
        where = QStringLiteral(" in ") + context->baseUrl().fileName();
    QString text = plainText(item).simplified();
    // A text of 41 characters becomes 39 and an ellipsis, so 40 is the longest shown.
    if (text.size() > 40)
        text = text.left(39) + QChar(0x2026);
    return QStringLiteral("\"%1\" %2%3").arg(text, path.join(QLatin1String(" > ")), where);
}
