#include "textcontrast.h"
#include "textitems.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QHash>
#include <QPalette>
#include <QImage>
#include <QPointer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace {

using TextItems::describe;
using TextItems::effectiveOpacity;
using TextItems::isText;
using TextItems::plainText;

struct Sample
{
    QPointer<QQuickItem> item;
    QRect rect;
    qreal opacity = 1;
    QColor color;
    QColor selectedTextColor;
    QColor linkColor;
    bool document = false;
};

qreal channel(qreal c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

qreal luminance(const QColor &c)
{
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

QColor over(const QColor &foreground, qreal opacity, const QColor &background)
{
    const qreal a = foreground.alphaF() * opacity;
    auto mix = [a](qreal f, qreal b) { return f * a + b * (1 - a); };
    return QColor::fromRgbF(float(mix(foreground.redF(), background.redF())),
        float(mix(foreground.greenF(), background.greenF())),
        float(mix(foreground.blueF(), background.blueF())));
}

// Whether the item is greyed out by itself or as part of a control that cannot be used now
// (a button, a field, a label of one): such text need not read. Text dimmed by a plain item around
// it still tells the writer something, a shortcut that cannot be changed for one.
bool isInactiveControl(const QQuickItem *item)
{
    // A text disabled by itself is greyed out on purpose, a label of an option that is off.
    if (!item->isEnabled() && (item->parentItem() == nullptr || item->parentItem()->isEnabled()))
        return true;
    for (const QQuickItem *i = item; i != nullptr && !i->isEnabled(); i = i->parentItem()) {
        if (i->inherits("QQuickControl") || i->inherits("QQuickTextField")
            || i->inherits("QQuickTextArea") || i->inherits("QQuickLabel"))
            return true;
    }
    return false;
}

// What a writer sees of the text, placeholders included: they stand for a scene's number, a
// break's title or the kind of text a field takes.
bool isShownText(const QQuickItem *item)
{
    return isText(item) && !isInactiveControl(item) && !plainText(item).trimmed().isEmpty();
}

// The colour the item's links are drawn in; invalid without links. Rich and Markdown text
// draw them in the application palette's colour, whatever the item's own link colour.
QColor linkColorOf(const QQuickItem *item)
{
    if (!item->inherits("QQuickText")
        || !item->property("text").toString().contains(QLatin1String("<a "), Qt::CaseInsensitive))
        return QColor();
    enum { RichText = 1, MarkdownText = 3 };
    const int format = item->property("textFormat").toInt();
    if (format == RichText || format == MarkdownText)
        return QGuiApplication::palette().color(QPalette::Link);
    return item->property("linkColor").value<QColor>();
}

// What the items under a root hold besides their texts: the popups they opened, which the
// window draws above everything else, and the animations that run on them.
struct Extras
{
    std::vector<QQuickItem *> popups;
    std::vector<QPointer<QObject>> animations;
};

// The item a shown popup draws in, null for any other object.
QQuickItem *shownPopupItem(const QObject *object)
{
    if (!object->inherits("QQuickPopup") || !object->property("visible").toBool())
        return nullptr;
    const auto *content = object->property("contentItem").value<QQuickItem *>();
    return content != nullptr ? content->parentItem() : nullptr;
}

void collect(
    QQuickItem *item, QRectF clip, qreal opacity, std::vector<Sample> &samples, Extras &extras)
{
    for (QObject *child : item->children()) {
        QQuickItem *popup = shownPopupItem(child);
        if (popup != nullptr
            && std::find(extras.popups.cbegin(), extras.popups.cend(), popup)
                == extras.popups.cend())
            extras.popups.push_back(popup);
        else if (child->inherits("QQuickAbstractAnimation") && child->property("running").toBool()
            && !child->property("paused").toBool())
            extras.animations.emplace_back(child);
    }
    opacity *= item->opacity();
    if (!item->isVisible() || opacity < 0.02)
        return;
    if (item->clip())
        clip &= item->mapRectToScene(item->clipRect());
    if (clip.isEmpty())
        return;
    if (isShownText(item)) {
        Sample sample;
        sample.item = item;
        sample.rect = (item->mapRectToScene(item->boundingRect()) & clip).toAlignedRect();
        sample.opacity = opacity;
        sample.color = item->property("color").value<QColor>();
        sample.selectedTextColor = item->property("selectedTextColor").value<QColor>();
        sample.document = item->inherits("QQuickTextEdit");
        sample.linkColor = linkColorOf(item);
        if (!sample.rect.isEmpty())
            samples.push_back(sample);
    }
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        collect(child, clip, opacity, samples, extras);
}

bool isLarge(const QQuickItem *item)
{
    const QFont font = item->property("font").value<QFont>();
    const qreal points = QFontInfo(font).pointSizeF();
    return points >= 18 || (font.weight() >= QFont::DemiBold && points >= 14);
}

// The colour most often found in image at points, and the share of points that have it.
QColor mostCommon(const QImage &image, const std::vector<QPoint> &points, qreal *share = nullptr)
{
    QHash<QRgb, int> counts;
    QRgb best = 0;
    int bestCount = 0;
    for (const QPoint &p : points) {
        const QRgb rgb = image.pixel(p);
        const int count = ++counts[rgb];
        if (count > bestCount) {
            best = rgb;
            bestCount = count;
        }
    }
    if (share != nullptr)
        *share = points.empty() ? 1 : qreal(bestCount) / qreal(points.size());
    return QColor::fromRgb(best);
}

std::vector<QPoint> differing(const QImage &a, const QImage &b, const QRect &rect)
{
    std::vector<QPoint> points;
    const QRect area = rect & a.rect() & b.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                points.emplace_back(x, y);
        }
    }
    return points;
}

// The colour the item draws its text in: over its selection's colour (a whole selection, as
// a focused field shows) the selected text colour, else its own.
QColor textColor(const Sample &sample, const QColor &background)
{
    const QQuickItem *item = sample.item;
    const QString selected = item->property("selectedText").toString();
    const QColor selection = item->property("selectionColor").value<QColor>();
    const auto near = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green())
            + std::abs(a.blue() - b.blue())
            < 12;
    };
    if (!selected.isEmpty() && selected == item->property("text").toString()
        && sample.selectedTextColor.isValid() && selection.isValid() && near(selection, background))
        return sample.selectedTextColor;
    return sample.color;
}

// Whether the item shows a selection of part of its text.
bool showsSelection(const QQuickItem *item)
{
    return (item->hasActiveFocus() || item->property("persistentSelection").toBool())
        && !item->property("selectedText").toString().trimmed().isEmpty()
        && item->property("selectionColor").value<QColor>().isValid();
}

// The points of the glyphs that do not lie on the item's selection: what the rest of its text
// is drawn on. All of them when every glyph lies on it.
std::vector<QPoint> unselected(
    const Sample &sample, const QImage &clear, const std::vector<QPoint> &points)
{
    if (!showsSelection(sample.item))
        return points;
    const QRgb selection = sample.item->property("selectionColor").value<QColor>().rgb();
    std::vector<QPoint> rest;
    std::copy_if(points.cbegin(), points.cend(), std::back_inserter(rest),
        [&](const QPoint &p) { return clear.pixel(p) != selection; });
    return rest.empty() ? points : rest;
}

// The contrast of the selected part of the item's text on its selection, as the item shows its
// selection (while it has the focus or keeps the selection); 21 without one.
qreal selectionContrast(const Sample &sample, const QColor &background, QString *colors)
{
    const QQuickItem *item = sample.item;
    const QColor selection = item->property("selectionColor").value<QColor>();
    if (!showsSelection(item) || !sample.selectedTextColor.isValid())
        return 21;
    const QColor beneath = over(selection, sample.opacity, background);
    *colors = QStringLiteral("selected %1 on %2")
                  .arg(sample.selectedTextColor.name(QColor::HexArgb), beneath.name());
    return TextContrast::ratio(over(sample.selectedTextColor, sample.opacity, beneath), beneath);
}

// The lowest contrast of the runs of the item's document that carry a colour of their own.
qreal documentRunsContrast(const Sample &sample, const QColor &background, QString *colors)
{
    qreal lowest = 21;
    const auto *handle = sample.item->property("textDocument").value<QQuickTextDocument *>();
    const QTextDocument *document = handle != nullptr ? handle->textDocument() : nullptr;
    if (document == nullptr)
        return lowest;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (fragment.text().trimmed().isEmpty()
                || !format.hasProperty(QTextFormat::ForegroundBrush))
                continue;
            QColor beneath = background;
            if (format.hasProperty(QTextFormat::BackgroundBrush)
                && format.background().style() != Qt::NoBrush)
                beneath = over(format.background().color(), sample.opacity, background);
            const QColor ink = format.foreground().color();
            const qreal r = TextContrast::ratio(over(ink, sample.opacity, beneath), beneath);
            if (r < lowest) {
                lowest = r;
                *colors
                    = QStringLiteral("run %1 on %2").arg(ink.name(QColor::HexArgb), beneath.name());
            }
        }
    }
    return lowest;
}

// The window drawn with every sample's text in color.
QImage drawnWithColor(QQuickWindow *window, const std::vector<Sample> &samples, const QColor &color)
{
    for (const Sample &sample : samples) {
        sample.item->setProperty("color", color);
        if (sample.selectedTextColor.isValid())
            sample.item->setProperty("selectedTextColor", color);
    }
    const QImage image = window->grabWindow();
    for (const Sample &sample : samples) {
        sample.item->setProperty("color", sample.color);
        if (sample.selectedTextColor.isValid())
            sample.item->setProperty("selectedTextColor", sample.selectedTextColor);
    }
    return image;
}

} // namespace

qreal TextContrast::ratio(const QColor &a, const QColor &b)
{
    const qreal la = luminance(a);
    const qreal lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QVariantList TextContrast::faults(QQuickItem *root)
{
    QVariantList found;
    QQuickWindow *window = root != nullptr ? root->window() : nullptr;
    if (window == nullptr)
        return found;

    std::vector<Sample> samples;
    const qreal above = root->parentItem() != nullptr ? effectiveOpacity(root->parentItem()) : 1;
    QRectF clip(QPointF(0, 0), window->size());
    for (const QQuickItem *i = root->parentItem(); i != nullptr; i = i->parentItem()) {
        if (i->clip())
            clip &= i->mapRectToScene(i->clipRect());
    }
    Extras extras;
    collect(root, clip, above, samples, extras);
    const std::size_t inRoot = samples.size();
    // The popups opened under root belong to it, wherever the window draws them; so do those
    // they opened in turn.
    const QRectF whole(QPointF(0, 0), window->size());
    for (std::size_t i = 0; i < extras.popups.size(); ++i) {
        QQuickItem *popup = extras.popups[i];
        if (popup != root)
            collect(popup, whole, effectiveOpacity(popup->parentItem()), samples, extras);
    }
    if (samples.empty())
        return found;

    // Texts over something that keeps moving (a row that pulses) are read as it stands now.
    for (const QPointer<QObject> &animation : extras.animations)
        animation->setProperty("paused", true);

    // The texts' own colours made clear, then a probe colour, find the pixels of their glyphs
    // and what lies beneath them, whatever colour they have. Documents may colour runs of
    // their own: drawn as is and without the documents, the pixels of those runs show too.
    // The clear drawing is made twice: what changes between the two is being animated and
    // cannot tell glyphs from what lies beneath them.
    const QImage clear = drawnWithColor(window, samples, QColor(Qt::transparent));
    const QImage probed = drawnWithColor(window, samples, QColor(0xff, 0x00, 0xff));
    const QImage clearAgain = drawnWithColor(window, samples, QColor(Qt::transparent));
    QImage drawn;
    QImage withoutDocuments;
    if (std::any_of(samples.cbegin(), samples.cend(), [](const Sample &s) { return s.document; })) {
        drawn = window->grabWindow();
        std::vector<std::pair<QQuickItem *, qreal>> opacities;
        for (const Sample &sample : samples) {
            if (sample.document) {
                opacities.emplace_back(sample.item, sample.item->opacity());
                sample.item->setOpacity(0);
            }
        }
        withoutDocuments = window->grabWindow();
        for (const auto &[item, opacity] : opacities)
            item->setOpacity(opacity);
    }
    for (const QPointer<QObject> &animation : extras.animations) {
        if (!animation.isNull())
            animation->setProperty("paused", false);
    }

    for (std::size_t i = 0; i < samples.size(); ++i) {
        const Sample &sample = samples[i];
        if (sample.item.isNull())
            continue;
        std::vector<QPoint> ink = differing(probed, clear, sample.rect);
        ink.erase(std::remove_if(ink.begin(), ink.end(),
                      [&](const QPoint &p) { return clear.pixel(p) != clearAgain.pixel(p); }),
            ink.end());
        const std::vector<QPoint> documentInk = sample.document
            ? differing(drawn, withoutDocuments, sample.rect)
            : std::vector<QPoint>();
        if (ink.empty() && documentInk.empty())
            continue;
        qreal share = 1;
        const QColor background = mostCommon(
            clear, unselected(sample, clear, documentInk.empty() ? ink : documentInk), &share);
        qreal lowest = 21;
        QString colors;
        // A popup's surface is solid: one that lets what lies beneath show through mottles its
        // text's background.
        const bool mottled = i >= inRoot && share < 0.9;
        if (!ink.empty()) {
            const QColor color = textColor(sample, background);
            lowest = ratio(over(color, sample.opacity, background), background);
            colors = QStringLiteral("%1 on %2").arg(color.name(QColor::HexArgb), background.name());
            if (sample.linkColor.isValid()) {
                const qreal links
                    = ratio(over(sample.linkColor, sample.opacity, background), background);
                if (links < lowest) {
                    lowest = links;
                    colors = QStringLiteral("link %1 on %2")
                                 .arg(sample.linkColor.name(QColor::HexArgb), background.name());
                }
            }
        }
        QString selectedColors;
        const qreal selected = selectionContrast(sample, background, &selectedColors);
        if (selected < lowest) {
            lowest = selected;
            colors = selectedColors;
        }
        if (sample.document) {
            QString runColors;
            const qreal runs = documentRunsContrast(sample, background, &runColors);
            if (runs < lowest) {
                lowest = runs;
                colors = runColors;
            }
        }
        const qreal needed = isLarge(sample.item) ? 3.0 : 4.5;
        if (lowest < needed || mottled) {
            QString item = describe(sample.item) + QStringLiteral(", ") + colors
                + QStringLiteral(" at opacity ") + QString::number(sample.opacity, 'f', 2);
            if (mottled)
                item += QStringLiteral(" over what shows through its popup (%1% of it on %2)")
                            .arg(qRound(share * 100))
                            .arg(background.name());
            found.append(QVariantMap { { QStringLiteral("item"), item },
                { QStringLiteral("ratio"), std::round(lowest * 100) / 100 },
                { QStringLiteral("needed"), needed } });
        }
    }
    return found;
}
