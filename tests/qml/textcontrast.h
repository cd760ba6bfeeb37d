#pragma once

#include <QColor>
#include <QVariantList>

class QQuickItem;

// Measures the text a window draws against what is drawn beneath it.
namespace TextContrast {

// The WCAG contrast ratio (1 to 21) of two opaque colours.
qreal ratio(const QColor &a, const QColor &b);

// The shown texts under root and in the popups opened under it (Text, Label, TextInput,
// TextField, TextEdit, TextArea and what derives from them, placeholders included; texts
// greyed out with a control that cannot be used now left out) that read too weakly: a
// contrast under 4.5:1 with the colour beneath them, or under 3:1 for large text (18 pt, or
// 14 pt bold). The colour beneath is read from grabs of the window with the texts' colour
// made clear and made a probe colour, with the animations under root paused. The text's
// colours are its own (the selected text colour over its selection, the link colour of its
// links) and, for a text document, every colour its runs carry, faded by the opacity of the
// items holding it. Texts covered by other items, scrolled or clipped away, and glyphs over
// something animated count as not shown. A text in a popup whose surface lets what lies
// beneath show through (more than a tenth of its glyphs on other colours) is weak too. Each
// fault is a map of "item" (the item's text, type, named ancestors, file and colours),
// "ratio" and "needed".
QVariantList faults(QQuickItem *root);

} // namespace TextContrast
