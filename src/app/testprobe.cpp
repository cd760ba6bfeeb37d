/*
 * Answers questions about the running Qt Quick scene over a local socket, one line of JSON for
 * each line of request. Connections are accepted when the server announces them, answer() takes
 * complete lines from a socket within fixed limits, and reply() works out each answer. To do so it
 * collects items from the windows' visual trees, or finds a root object and follows a property
 * path from it, and turns the result into JSON. Whether an item counts as shown is judged from
 * geometry, opacity, what is painted above it and which popups are open, so the same helpers serve
 * several requests.
 */
#include "app/testprobe.h"

#include "app/actionmanager.h"
#include "app/appwindow.h"
#include "document/queldadocument.h"

#include <QColor>
#include <QGuiApplication>
#include <QJSValue>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QQmlListReference>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Top-level windows may also be of other kinds, which have no item tree and are left out.
QList<QQuickWindow *> quickWindows()
{
    QList<QQuickWindow *> windows;
    const QWindowList all = QGuiApplication::topLevelWindows();
    for (QWindow *window : all) {
        if (auto *quickWindow = qobject_cast<QQuickWindow *>(window))
            windows.append(quickWindow);
    }
    return windows;
}

// Every item below item, depth first in painting order of the tree, item itself first.
void collectItems(QQuickItem *item, QList<QQuickItem *> &items)
{
    // Follows childItems(), the visual tree, which can differ from QObject ownership. Hidden items
    // are collected too; describeItem() tells them apart.
    items.append(item);
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        collectItems(child, items);
}

QList<QQuickItem *> allItems()
{
    QList<QQuickItem *> items;
    for (QQuickWindow *window : quickWindows())
        collectItems(window->contentItem(), items);
    return items;
}

QString textOf(const QObject *object)
{
    const QVariant text = object->property("text");
    // Only a real string counts. An object without the property, or with a text of another type,
    // gives an empty string instead of a converted value.
    return text.metaType().id() == QMetaType::QString ? text.toString() : QString();
}

qreal effectiveOpacity(const QQuickItem *item)
{
    // Opacity multiplies down the tree: 0.5 inside 0.5 gives 0.25, and a single ancestor at 0
    // makes the whole product 0.
    qreal opacity = 1;
    for (; item != nullptr; item = item->parentItem())
        opacity *= item->opacity();
    return opacity;
}

// The item's own area; a text input's bounding rectangle is only that of its text.
QRectF area(const QQuickItem *item)
{
    return QRectF(0, 0, item->width(), item->height());
}

// The part of item left visible by its window and by the ancestors that clip, in scene
// coordinates.
QRectF visibleSceneRect(const QQuickItem *item)
{
    QRectF rect = item->mapRectToScene(area(item));
    for (const QQuickItem *ancestor = item->parentItem(); ancestor != nullptr;
         ancestor = ancestor->parentItem()) {
        // An item from y 90 to 130 in a clipping ancestor that ends at 100 keeps a height of 10.
        // An ancestor that does not clip leaves the rectangle alone, as children may be painted
        // outside it.
        if (ancestor->clip())
            rect &= ancestor->mapRectToScene(area(ancestor));
    }
    // Scene coordinates start at the window's top left corner, so the window's size alone gives
    // its area.
    if (const QQuickWindow *window = item->window())
        rect &= QRectF(QPointF(0, 0), QSizeF(window->size()));
    return rect;
}

// Whether item paints something that hides what lies beneath it: surfaces, pictures and
// text. Other items may claim contents only to take part in drag and drop.
bool hides(const QQuickItem *item)
{
    if (!item->flags().testFlag(QQuickItem::ItemHasContents))
        return false;
    if (item->inherits("QQuickRectangle")) {
        const QObject *border = item->property("border").value<QObject *>();
        return item->property("color").value<QColor>().alpha() > 0
                || (border != nullptr && border->property("width").toReal() > 0);
    }
    // Compared by name, since several of these classes are declared only in Qt's private headers.
    // inherits() accepts derived classes as well, including types made from them in QML.
    static const char *const painters[] = { "QQuickImageBase", "QQuickText", "QQuickTextEdit",
                                            "QQuickTextInput", "QQuickPaintedItem" };
    return std::any_of(std::begin(painters), std::end(painters),
                       [item](const char *name) { return item->inherits(name); });
}

// The topmost item below parent that paints at scenePoint or, when it comes first, target
// there (what target shows may be painted by items beneath it); null when there is none.
const QQuickItem *itemAt(const QQuickItem *parent, const QPointF &scenePoint,
                         const QQuickItem *target = nullptr)
{
    QList<QQuickItem *> children = parent->childItems();
    // Siblings with equal z are painted in their order in the list, which a stable sort keeps.
    // Walking the result backwards therefore meets the topmost sibling first.
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        const QQuickItem *child = *it;
        // An invisible or fully transparent item takes its whole subtree with it.
        if (!child->isVisible() || child->opacity() <= 0)
            continue;
        const bool inside = child->contains(child->mapFromScene(scenePoint));
        // A clipping item shows none of its descendants outside itself, so its subtree is skipped
        // there. One that does not clip is searched further even when the point is outside it,
        // because a child may stick out.
        if (child->clip() && !inside)
            continue;
        // Children are asked before the item itself, as they are taken to lie above it.
        if (const QQuickItem *found = itemAt(child, scenePoint, target))
            return found;
        if (inside && (child == target || hides(child)))
            return child;
    }
    return nullptr;
}

// Whether nothing but item and its children is on top at the middle of its visible part.
bool onTop(const QQuickItem *item, const QRectF &sceneRect)
{
    // Passing item as the target matters for items that paint nothing. For a MouseArea above a
    // Rectangle that is its sibling, the search would otherwise go on to the Rectangle and the
    // MouseArea would count as covered. Only the middle point is tested, so an item covered at its
    // edges still counts as on top.
    const QQuickItem *top = itemAt(item->window()->contentItem(), sceneRect.center(), item);
    return top == nullptr || top == item || item->isAncestorOf(top);
}

// The popups shown in item's window, lowest first, by the items that draw them.
QList<const QQuickItem *> shownPopupItems(const QQuickItem *item)
{
    QList<const QQuickItem *> popupItems;
    const QQuickWindow *window = item->window();
    if (window == nullptr)
        return popupItems;
    // Popups are drawn in an overlay that is a direct child of the content item, not below the
    // item that declares them.
    const QList<QQuickItem *> layers = window->contentItem()->childItems();
    for (const QQuickItem *layer : layers) {
        if (!layer->inherits("QQuickOverlay"))
            continue;
        QList<QQuickItem *> children = layer->childItems();
        std::stable_sort(children.begin(), children.end(),
                         [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
        for (const QQuickItem *child : std::as_const(children)) {
            // The QObject parent, not the parent item: a popup owns the item that draws it, while
            // that item's visual parent is the overlay. Other children of the overlay are dropped
            // by this test.
            const QObject *popup = child->parent();
            if (child->isVisible() && popup != nullptr && popup->inherits("QQuickPopup"))
                popupItems.append(child);
        }
    }
    return popupItems;
}

// Whether input can reach item: every popup it stands in has opened fully (none is still
// moving in or out) and no modal popup stands above them.
bool reachable(const QQuickItem *item)
{
    const QList<const QQuickItem *> popupItems = shownPopupItems(item);
    // Stays -1 for an item outside all popups, so that the second loop then starts at 0 and any
    // modal popup blocks it.
    int highest = -1;
    for (int i = 0; i < popupItems.size(); ++i) {
        if (popupItems.at(i) != item && !popupItems.at(i)->isAncestorOf(item))
            continue;
        // The opened property is false during the transitions in and out, when the popup is
        // already or still visible.
        if (!popupItems.at(i)->parent()->property("opened").toBool())
            return false;
        highest = i;
    }
    // With a menu at index 0 and a modal dialog at index 1, an item in the menu is checked from 1
    // on and is blocked, while an item in the dialog is checked from 2 on and is reachable.
    for (int i = highest + 1; i < popupItems.size(); ++i) {
        if (popupItems.at(i)->parent()->property("modal").toBool())
            return false;
    }
    return true;
}

QJsonObject describeItem(const QQuickItem *item)
{
    const QQuickWindow *window = item->window();
    const QRectF sceneRect = visibleSceneRect(item);
    // The order counts: onTop() uses the item's window without a test, so the null check must come
    // first. The empty rectangle is ruled out before its middle is looked up.
    const bool shown = window != nullptr && window->isExposed() && item->isVisible()
            && effectiveOpacity(item) > 0 && !sceneRect.isEmpty() && onTop(item, sceneRect)
            && reachable(item);
    // Position and size describe the visible part, not the whole item, so the middle of the
    // reported rectangle is the point onTop() tested. The position is in screen coordinates, as
    // the "at" request expects; without a window it stays in scene coordinates.
    const QPoint topLeft = window != nullptr ? window->mapToGlobal(sceneRect.topLeft().toPoint())
                                             : sceneRect.topLeft().toPoint();
    return {
        { QStringLiteral("class"), QString::fromLatin1(item->metaObject()->className()) },
        { QStringLiteral("name"), item->objectName() },
        { QStringLiteral("text"), textOf(item) },
        { QStringLiteral("shown"), shown },
        { QStringLiteral("enabled"), item->isEnabled() },
        { QStringLiteral("focus"), item->hasActiveFocus() },
        { QStringLiteral("x"), topLeft.x() },
        { QStringLiteral("y"), topLeft.y() },
        { QStringLiteral("width"), qRound(sceneRect.width()) },
        { QStringLiteral("height"), qRound(sceneRect.height()) },
    };
}

QJsonValue toJson(const QVariant &value)
{
    if (!value.isValid())
        return QJsonValue::Null;
    const QMetaType type = value.metaType();
    // Objects are summarised rather than expanded, which also keeps objects that refer to each
    // other from recursing without end.
    if (type.flags().testFlag(QMetaType::PointerToQObject)) {
        const QObject *object = value.value<QObject *>();
        if (object == nullptr)
            return QJsonValue::Null;
        if (const auto *item = qobject_cast<const QQuickItem *>(object))
            return describeItem(item);
        return QJsonObject { { QStringLiteral("class"), QString::fromLatin1(object->metaObject()->className()) },
                             { QStringLiteral("name"), object->objectName() } };
    }
    if (type.flags().testFlag(QMetaType::IsEnumeration)) {
        // The key's name where the enumeration is known to the meta-object system.
        const QMetaObject *scope = type.metaObject();
        const QByteArray typeName(type.name());
        // The type name carries its scope but the lookup wants the bare name:
        // "QQuickText::HAlignment" becomes "HAlignment". Without a colon lastIndexOf() gives -1,
        // and mid(0) keeps the whole name.
        const int index = scope != nullptr
                ? scope->indexOfEnumerator(typeName.mid(typeName.lastIndexOf(':') + 1).constData())
                : -1;
        const char *key = index >= 0 ? scope->enumerator(index).valueToKey(value.toInt()) : nullptr;
        // A value that has no key in its enumeration is reported as its number.
        return key != nullptr ? QJsonValue(QString::fromLatin1(key)) : QJsonValue(value.toInt());
    }
    switch (type.id()) {
    case QMetaType::QColor:
        // Alpha comes first: opaque red is "#ffff0000".
        return value.value<QColor>().name(QColor::HexArgb);
    case QMetaType::QUrl:
        return value.toUrl().toString();
    case QMetaType::QRectF:
    case QMetaType::QRect: {
        const QRectF rect = value.toRectF();
        return QJsonObject { { QStringLiteral("x"), rect.x() }, { QStringLiteral("y"), rect.y() },
                             { QStringLiteral("width"), rect.width() },
                             { QStringLiteral("height"), rect.height() } };
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QJsonArray array;
        const QVariantList list = value.toList();
        // Converted entry by entry through this function, so that objects, colours and nested
        // lists inside a list get the same form as outside one.
        for (const QVariant &entry : list)
            array.append(toJson(entry));
        return array;
    }
    default:
        break;
    }
    // A value from a QML var property may arrive wrapped; it is unwrapped and sent through the
    // cases above again.
    if (type == QMetaType::fromType<QJSValue>())
        return toJson(value.value<QJSValue>().toVariant());
    const QJsonValue json = QJsonValue::fromVariant(value);
    // Types that JSON does not know come out of fromVariant() as null; their text form is used
    // where they have one.
    if (json.isNull() && value.canConvert<QString>())
        return value.toString();
    return json;
}

QObject *rootObject(const QString &root)
{
    if (root == QLatin1String("document"))
        return QueldaDocument::instance();
    if (root == QLatin1String("window"))
        return AppWindow::window();
    if (root == QLatin1String("focus")) {
        // The item with active focus in the focused window; null when no Quick window of this
        // program has the focus.
        auto *window = qobject_cast<QQuickWindow *>(QGuiApplication::focusWindow());
        return window != nullptr ? window->activeFocusItem() : nullptr;
    }
    if (root.startsWith(QLatin1String("action:"))) {
        const QString path = root.mid(7);
        // "action:file/save" leads to the group "file" and in it to "save". A path with no slash,
        // or with nothing before it, finds nothing.
        const int slash = path.indexOf(QLatin1Char('/'));
        const ActionManager *group =
                slash > 0 ? ActionManager::managerNamed(path.left(slash)) : nullptr;
        return group != nullptr ? group->find(path.mid(slash + 1)) : nullptr;
    }
    if (root.startsWith(QLatin1String("name:"))) {
        const QString name = root.mid(5);
        const QList<QQuickItem *> items = allItems();
        for (QQuickItem *item : items) {
            // Several items may share a name, for instance in the delegates of a list, so the
            // first one that is shown wins.
            if (item->objectName() == name && describeItem(item).value(QStringLiteral("shown")).toBool())
                return item;
        }
        // Objects that are no items, such as dialogs declared inside an item.
        for (QQuickWindow *window : quickWindows()) {
            // This search goes by QObject ownership and does not ask whether the object is shown,
            // so it can also return a hidden item that the loop above passed over.
            if (QObject *object = window->contentItem()->findChild<QObject *>(name))
                return object;
        }
    }
    return nullptr;
}

// Follows path from root; a list property or list value is indexed by a number.
QVariant valueAt(QObject *root, const QStringList &path, QString *error)
{
    // The walk's position is in value or in list, not in both. A list property cannot be read as a
    // plain value, so it is held in list until the next part picks an entry. "children.0.width"
    // goes from the item to its list, then to the first child and then to a number.
    QVariant value = QVariant::fromValue(root);
    QQmlListReference list;
    for (const QString &part : path) {
        bool isIndex = false;
        const int index = part.toInt(&isIndex);
        if (list.isValid()) {
            if (!isIndex || index < 0 || index >= list.count()) {
                *error = QStringLiteral("no entry '%1' in a list of %2").arg(part).arg(list.count());
                return {};
            }
            value = QVariant::fromValue(list.at(index));
            list = QQmlListReference();
            continue;
        }
        // Unwrapped before the kind of value is decided, so that an object or array from
        // JavaScript is followed like any other.
        if (value.metaType() == QMetaType::fromType<QJSValue>())
            value = value.value<QJSValue>().toVariant();
        if (value.metaType().flags().testFlag(QMetaType::PointerToQObject)) {
            QObject *object = value.value<QObject *>();
            if (object == nullptr) {
                *error = QStringLiteral("null before '%1'").arg(part);
                return {};
            }
            const QQmlProperty property(object, part);
            // QQmlProperty also accepts the names of signal handlers, which have no value to read;
            // isProperty() refuses them.
            if (!property.isValid() || !property.isProperty()) {
                *error = QStringLiteral("%1 has no property '%2'")
                                 .arg(QString::fromLatin1(object->metaObject()->className()), part);
                return {};
            }
            if (property.propertyTypeCategory() == QQmlProperty::List) {
                list = QQmlListReference(object, part.toUtf8().constData());
                value = QVariant();
            } else {
                value = property.read();
            }
            continue;
        }
        const QVariantList entries = value.toList();
        // What is neither an object nor a list converts to an empty list, so a further part on a
        // plain number ends in this error.
        if (!isIndex || index < 0 || index >= entries.size()) {
            *error = QStringLiteral("no entry '%1'").arg(part);
            return {};
        }
        value = entries.at(index);
    }
    // A path that ends on a list property reports only the length; its entries are asked for by
    // index.
    if (list.isValid())
        return QVariantMap { { QStringLiteral("count"), list.count() } };
    return value;
}

QByteArray toLine(const QJsonObject &object)
{
    // Compact JSON has no line breaks of its own and escapes those inside strings, so the newline
    // added here is the only one and marks the reply's end.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

QByteArray failure(const QString &message)
{
    return toLine({ { QStringLiteral("error"), message } });
}

} // namespace

void TestProbe::startFromEnvironment(QObject *parent)
{
    const QString path = qEnvironmentVariable("QUELDA_TEST_PROBE");
    // The parent owns the probe; without the variable no socket is opened.
    if (!path.isEmpty())
        new TestProbe(path, parent);
}

TestProbe::TestProbe(const QString &socketPath, QObject *parent)
    : QObject(parent)
    , m_server(new QLocalServer(this))
{
    // Only the user who runs the program may ask.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A run that crashed can leave its socket file behind, which would make listen() fail.
    QLocalServer::removeServer(socketPath);
    connect(m_server, &QLocalServer::newConnection, this, &TestProbe::acceptConnections);
    if (!m_server->listen(socketPath)) {
        // The program's message handler discards Qt's output; the test needs to see why.
        std::fprintf(stderr, "test probe: cannot listen at %s: %s\n", qPrintable(socketPath),
                     qPrintable(m_server->errorString()));
    }
}

TestProbe::~TestProbe() = default;

void TestProbe::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        // Room for a few requests: while the replies go unread, the rest wait in the system.
        socket->setReadBufferSize(4 * maximumRequestLength);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { answer(socket); });
        // Reading resumes as the peer takes its replies.
        connect(socket, &QLocalSocket::bytesWritten, this, [this, socket] { answer(socket); });
        // The deletion is deferred because abort() emits this signal from within answer(), which
        // is still using the socket.
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            m_connections.removeOne(socket);
            socket->deleteLater();
        });
        m_connections.append(socket);
        // The list is ordered by last use, as answer() moves a socket to its end with each reply.
        // The first entry is thus the one that has gone unanswered longest, and the newcomer is at
        // the far end.
        while (m_connections.size() > maximumConnections) {
            // Taken from the list before abort(), whose disconnected signal then finds nothing
            // left to remove.
            QLocalSocket *idle = m_connections.takeFirst();
            idle->abort();
            idle->deleteLater();
        }
    }
}

// Answers every complete line that is buffered, not just one, as readyRead is not repeated for
// data that has already arrived. When the loop stops over unread replies, the bytesWritten
// connection calls it again.
void TestProbe::answer(QLocalSocket *socket)
{
    // A line longer than any request is no request: the connection goes before the buffer
    // grows, and before every read searches a growing buffer for the line's end.
    for (;;) {
        // A peer that leaves its replies unread is asked nothing more of until it reads.
        if (socket->bytesToWrite() > maximumQueuedReplyBytes)
            return;
        if (!socket->canReadLine()) {
            // No line end within the permitted length. The socket's read buffer holds four times
            // that length, so this point can be reached before the buffer is full.
            if (socket->bytesAvailable() > maximumRequestLength)
                socket->abort();
            return;
        }
        // One byte more than the limit leaves room for the newline: a request of exactly the
        // permitted length still passes, and a longer one comes back without its line end.
        const QByteArray line = socket->readLine(maximumRequestLength + 1);
        if (!line.endsWith('\n')) {
            socket->abort();
            return;
        }
        socket->write(reply(QString::fromUtf8(line).chopped(1)));
        m_connections.removeOne(socket);
        m_connections.append(socket);
    }
}

// A request is a command and its arguments separated by tabs, and the number of fields must fit
// the command. "find", "name" and "ok" list all items named "ok"; a fourth field limits the search
// to what lies below a container. "get", "focus" and "parent.width" read a property. Anything else
// is answered with an error, so the peer gets a line back for each request.
QByteArray TestProbe::reply(const QString &request) const
{
    const QStringList fields = request.split(QLatin1Char('\t'));
    const QString command = fields.value(0);
    if (command == QLatin1String("find") && (fields.size() == 3 || fields.size() == 4)) {
        const QString how = fields.at(1);
        const QString value = fields.at(2);
        std::function<bool(const QQuickItem *)> matches;
        if (how == QLatin1String("name"))
            matches = [value](const QQuickItem *item) { return item->objectName() == value; };
        else if (how == QLatin1String("text"))
            matches = [value](const QQuickItem *item) { return textOf(item) == value; };
        else if (how == QLatin1String("has"))
            matches = [value](const QQuickItem *item) { return textOf(item).contains(value); };
        else if (how == QLatin1String("class"))
            matches = [value](const QQuickItem *item) { return item->inherits(value.toLatin1().constData()); };
        else
            return failure(QStringLiteral("unknown way to find: ") + how);

        QList<QQuickItem *> items;
        if (fields.size() == 4) {
            const QList<QQuickItem *> everything = allItems();
            for (QQuickItem *item : everything) {
                // A popup is searched through the item that draws it, whose parent it is.
                const QObject *popup = item->parent();
                // The drawing item need not bear the popup's name, so the name is also looked for
                // on its owner.
                const bool popupNamed = popup != nullptr && popup->inherits("QQuickPopup")
                        && popup->objectName() == fields.at(3);
                if (item->objectName() == fields.at(3) || popupNamed) {
                    // Starts from the children, so the container itself is not among the results.
                    const QList<QQuickItem *> children = item->childItems();
                    for (QQuickItem *child : children)
                        collectItems(child, items);
                }
            }
        } else {
            items = allItems();
        }
        QJsonArray found;
        for (const QQuickItem *item : std::as_const(items)) {
            if (matches(item))
                found.append(describeItem(item));
        }
        return toLine({ { QStringLiteral("items"), found } });
    }
    if (command == QLatin1String("get") && (fields.size() == 2 || fields.size() == 3)) {
        QObject *root = rootObject(fields.at(1));
        if (root == nullptr)
            return failure(QStringLiteral("nothing is ") + fields.at(1));
        // With no third field the path is empty, and valueAt() gives back the root object itself.
        const QStringList path = fields.value(2).split(QLatin1Char('.'), Qt::SkipEmptyParts);
        QString error;
        const QVariant value = valueAt(root, path, &error);
        if (!error.isEmpty())
            return failure(error);
        return toLine({ { QStringLiteral("value"), toJson(value) } });
    }
    if (command == QLatin1String("at") && fields.size() == 3) {
        // Screen coordinates, as describeItem() reports them.
        const QPoint point(fields.at(1).toInt(), fields.at(2).toInt());
        for (QQuickWindow *window : quickWindows()) {
            if (!window->isVisible() || !window->geometry().contains(point))
                continue;
            // Called without a target, so only items that paint can be found. A window with
            // nothing painted at the point lets the next one that contains it be tried.
            const QQuickItem *top = itemAt(window->contentItem(), window->mapFromGlobal(point));
            if (top != nullptr)
                return toLine({ { QStringLiteral("value"), describeItem(top) } });
        }
        return toLine({ { QStringLiteral("value"), QJsonValue::Null } });
    }
    return failure(QStringLiteral("unknown request: ") + request);
}

#include "moc_testprobe.cpp"
