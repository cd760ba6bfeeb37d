/*
 * Finds texts in a window that lie over each other or cannot be read whole, from the geometry of
 * the items alone. collect() walks the items under a root and notes each visible text with the
 * area it draws and the area its clips leave, and the combo boxes it meets. faults() then compares
 * the texts pairwise, checks each for being cut, elided or too wide for its field, and measures
 * the combo boxes' entries. Rectangles are kept in scene coordinates, so items from different
 * parents can be compared directly.
 */
#include "textoverlap.h"
#include "textitems.h"

#include <QFontMetricsF>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextDocumentFragment>

#include <algorithm>
#include <vector>

namespace {

using TextItems::describe;
using TextItems::plainText;

// Rectangles may meet edge to edge and share a pixel's rounding.
constexpr qreal tolerance = 1;

// An item that clips, with its clip rectangle in the scene.
struct Clipper
{
    const QQuickItem *item = nullptr;
    QRectF rect;
};

// One text found by the walk: drawn is the area it would cover unclipped, shown what is left of
// that inside every clip above it.
struct Sample
{
    QPointer<QQuickItem> item;
    QRectF drawn;
    QRectF shown;
    // The nearest item whose clip cuts the drawn text; null when none does.
    const QQuickItem *cutBy = nullptr;
    // Part of the text lies outside a view that scrolls: it is out of view, not cut.
    bool scrolledAway = false;
};

// What the ancestors of an item impose on it. collect() takes it by value, so what an item adds
// reaches its own children and not its siblings.
struct Walk
{
    // Views that scroll only where their content does not fit; what they hide is cut.
    QList<const QQuickItem *> fixedViews;
    QRectF clip;
    qreal opacity = 1;
    std::vector<Clipper> clippers;
    std::vector<QRectF> scrolledViews;
};

// The outer rectangle counts as one unit larger on each side: a text from -1 to 101 still fits a
// clip from 0 to 100.
bool contains(const QRectF &outer, const QRectF &inner)
{
    return inner.left() >= outer.left() - tolerance && inner.top() >= outer.top() - tolerance
        && inner.right() <= outer.right() + tolerance
        && inner.bottom() <= outer.bottom() + tolerance;
}

bool scrolls(const QQuickItem *item, const Walk &walk)
{
    if (!item->inherits("QQuickFlickable") || walk.fixedViews.contains(item))
        return false;
    // Content must exceed the view by more than the tolerance: at a width of 200, content of 201
    // does not scroll and content of 202 does.
    return item->property("contentWidth").toReal() > item->width() + tolerance
        || item->property("contentHeight").toReal() > item->height() + tolerance;
}

// Goes depth first, adding an item's own opacity and clip to the walk before it looks at the
// item's text and passes the walk on to the children.
void collect(QQuickItem *item, Walk walk, std::vector<Sample> &samples,
    std::vector<QQuickItem *> &comboBoxes)
{
    walk.opacity *= item->opacity();
    // Opacities multiply on the way down, so two nested items at 0.1 make 0.01 and the whole
    // subtree is left out.
    if (!item->isVisible() || walk.opacity < 0.02)
        return;
    if (item->clip()) {
        const QRectF rect = item->mapRectToScene(item->clipRect());
        walk.clip &= rect;
        // The item's own clip is recorded before its text is measured, so a text that clips itself
        // can be named as what cuts it.
        walk.clippers.push_back({ item, rect });
        if (scrolls(item, walk))
            walk.scrolledViews.push_back(rect);
    }
    if (walk.clip.isEmpty())
        return;
    if (TextItems::isText(item) && !plainText(item).trimmed().isEmpty()) {
        Sample sample;
        sample.item = item;
        sample.drawn = item->mapRectToScene(item->boundingRect());
        // A text field draws only what its own width shows of a text it scrolls.
        if (item->inherits("QQuickTextInput")) {
            const QRectF own = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            // Only the sides are trimmed. A field too low for its text keeps its full drawn height
            // and can still be found cut.
            sample.drawn.setLeft(std::max(sample.drawn.left(), own.left()));
            sample.drawn.setRight(std::min(sample.drawn.right(), own.right()));
        }
        sample.shown = sample.drawn & walk.clip;
        // One scrolling view that does not hold the whole text is enough, however many others do.
        for (const QRectF &view : walk.scrolledViews)
            sample.scrolledAway = sample.scrolledAway || !contains(view, sample.drawn);
        // Clippers were added from the outside in, so reading them backwards finds the nearest one
        // first and stops there.
        for (auto it = walk.clippers.rbegin(); it != walk.clippers.rend() && !sample.cutBy; ++it) {
            if (!contains(it->rect, sample.drawn))
                sample.cutBy = it->item;
        }
        // A text with nothing left to see gives no sample, and so no fault of any kind.
        if (!sample.shown.isEmpty())
            samples.push_back(sample);
    }
    if (item->inherits("QQuickComboBox"))
        comboBoxes.push_back(item);
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        collect(child, walk, samples, comboBoxes);
}

// Text as a tool tip shows it: markup left out, white space made single.
QString readable(const QString &text)
{
    // With markup gone, a tip of "<b>Save</b> all" matches the plain text "Save all".
    const QString plain = Qt::mightBeRichText(text)
        ? QTextDocumentFragment::fromHtml(text).toPlainText()
        : text;
    return plain.simplified();
}

// Whether a tool tip of the item or of one of its nearest ancestors holds the whole text.
bool hasTip(const QQuickItem *item, const QString &text)
{
    const QString whole = readable(text);
    const QQuickItem *holder = item;
    // Looks at the item itself and up to three ancestors, since a tip often belongs to the control
    // around a label. An object without a toolTipText property just yields an empty string, which
    // is skipped below.
    for (int level = 0; holder != nullptr && level < 4; ++level, holder = holder->parentItem()) {
        QStringList tips { holder->property("toolTipText").toString() };
        for (const QObject *child : holder->children()) {
            if (child->inherits("QQuickToolTip") || child->inherits("QQuickToolTipAttached"))
                tips.append(child->property("text").toString());
        }
        for (const QString &tip : std::as_const(tips)) {
            if (!tip.isEmpty() && readable(tip).contains(whole))
                return true;
        }
    }
    return false;
}

// The first entry of the combo box too wide for the room its shown text has; empty when all fit.
QString entryCutShort(QQuickItem *comboBox)
{
    const auto *shown = comboBox->property("contentItem").value<QQuickItem *>();
    if (shown == nullptr || !TextItems::isText(shown))
        return QString();
    enum { ElideNone = 3 };
    const QVariant elide = shown->property("elide");
    // An eliding box passes when a tip holds the entry it displays now; its other entries are not
    // measured then. An item without an elide property, such as a text input, is measured below.
    if (elide.isValid() && elide.toInt() != ElideNone
        && hasTip(comboBox, comboBox->property("displayText").toString()))
        return QString();
    const qreal room = shown->width() - shown->property("leftPadding").toReal()
        - shown->property("rightPadding").toReal();
    const QFontMetricsF metrics(shown->property("font").value<QFont>());
    const int count = comboBox->property("count").toInt();
    for (int i = 0; i < count; ++i) {
        QString entry;
        // The box is reached by method name, and textAt gives each entry as the box itself would
        // show it.
        QMetaObject::invokeMethod(comboBox, "textAt", Q_RETURN_ARG(QString, entry), Q_ARG(int, i));
        if (metrics.horizontalAdvance(entry) > room + tolerance)
            return entry;
    }
    return QString();
}

QVariantMap fault(const QString &kind, const QString &text)
{
    return QVariantMap { { QStringLiteral("kind"), kind }, { QStringLiteral("item"), text } };
}

QString size(const QRectF &rect)
{
    // Rounded for the message: 12.4 by 20.6 reads 12x21.
    return QStringLiteral("%1x%2").arg(qRound(rect.width())).arg(qRound(rect.height()));
}

} // namespace

// Gives one map per fault, with "kind" and "item". A null root, or one in no window, gives an
// empty list, just as a root without faults does.
QVariantList TextOverlap::faults(QQuickItem *root, const QVariantList &fixedViews)
{
    QVariantList found;
    QQuickWindow *window = root != nullptr ? root->window() : nullptr;
    if (window == nullptr)
        return found;

    Walk walk;
    for (const QVariant &view : fixedViews)
        walk.fixedViews.append(view.value<QQuickItem *>());
    walk.clip = QRectF(QPointF(0, 0), window->size());
    walk.opacity = root->parentItem() != nullptr ? TextItems::effectiveOpacity(root->parentItem()) : 1;
    // Clips above root narrow what is shown but are not added to the clippers, so none of them is
    // named as cutting a text.
    for (const QQuickItem *i = root->parentItem(); i != nullptr; i = i->parentItem()) {
        if (i->clip())
            walk.clip &= i->mapRectToScene(i->clipRect());
    }
    std::vector<Sample> samples;
    std::vector<QQuickItem *> comboBoxes;
    collect(root, walk, samples, comboBoxes);

    for (size_t i = 0; i < samples.size(); ++i) {
        const Sample &a = samples[i];
        // Starting after i compares each pair once and no text with itself.
        for (size_t j = i + 1; j < samples.size(); ++j) {
            const Sample &b = samples[j];
            const QRectF common = a.shown & b.shown;
            // The shared area must exceed the tolerance both ways: 1 by 10 passes, 2 by 10 is a
            // fault. A text held by another text item, like a placeholder in its field, may lie
            // over it.
            if (common.width() <= tolerance || common.height() <= tolerance
                || a.item->isAncestorOf(b.item) || b.item->isAncestorOf(a.item))
                continue;
            found.append(fault(QStringLiteral("overlap"),
                describe(a.item) + QStringLiteral(" and ") + describe(b.item)
                    + QStringLiteral(" overlap by ") + size(common)));
        }
    }

    for (const Sample &sample : samples) {
        const QQuickItem *item = sample.item;
        const bool fitsWindow = contains(QRectF(QPointF(0, 0), window->size()), sample.drawn);
        // A text that leaves the window without any clipper is cut by the window itself; one
        // reaching out of a scrolling view can be scrolled to and is spared.
        if ((sample.cutBy != nullptr || !fitsWindow) && !sample.scrolledAway) {
            const QString by = sample.cutBy != nullptr ? describe(sample.cutBy)
                                                       : QStringLiteral("the window");
            found.append(fault(QStringLiteral("cut"),
                describe(item) + QStringLiteral(" is cut by ") + by + QStringLiteral(", shows ")
                    + size(sample.shown) + QStringLiteral(" of ") + size(sample.drawn)));
        }
        // Items without a truncated property read as false here, so the check concerns those that
        // report eliding.
        if (item->property("truncated").toBool()
            && !hasTip(item, item->property("text").toString())) {
            found.append(fault(QStringLiteral("elided"),
                describe(item) + QStringLiteral(" is cut short without a tip holding it whole")));
        }
        // collect() trimmed the drawn area of an input to its own width, so text too long for it
        // does not show up as cut. For an input that takes no typing, the width its content needs
        // is compared with the room between its paddings.
        if (item->inherits("QQuickTextInput")
            && (!item->isEnabled() || item->property("readOnly").toBool())) {
            const qreal room = item->width() - item->property("leftPadding").toReal()
                - item->property("rightPadding").toReal();
            const qreal needed = item->property("contentWidth").toReal();
            if (needed > room + tolerance) {
                found.append(fault(QStringLiteral("clipped"),
                    describe(item) + QStringLiteral(" needs ") + QString::number(qRound(needed))
                        + QStringLiteral(" pixels and has ") + QString::number(qRound(room))));
            }
        }
    }
    for (QQuickItem *comboBox : comboBoxes) {
        // Stops at the first entry too wide, so a box gives at most one fault.
        const QString entry = entryCutShort(comboBox);
        if (!entry.isEmpty()) {
            found.append(fault(QStringLiteral("entry"),
                describe(comboBox) + QStringLiteral(" cuts its entry \"") + entry
                    + QStringLiteral("\" when it is chosen")));
        }
    }
    return found;
}
