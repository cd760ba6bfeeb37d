#pragma once

#include <QVariantList>

class QQuickItem;

// Finds texts a window draws over one another or cuts short.
namespace TextOverlap {

// The faults of the shown texts under root (Text, Label, TextInput, TextField, TextEdit,
// TextArea and what derives from them, placeholders included; hidden, fully transparent and
// empty ones left out), each a map of "item" (what is wrong, naming the items) and "kind":
// - "overlap": the drawn rectangles of two texts overlap;
// - "cut": an item that clips its children cuts the text; the viewport of a view that scrolls
//   only hides what lies out of view and cuts nothing, unless it is one of fixedViews, views
//   laid out to show all they hold, which scroll only when the window is too small for them;
// - "elided": the text is elided or stopped at its line count with no tool tip of its own or
//   of an ancestor holding the whole of it;
// - "clipped": a text field that cannot be edited shows only part of its text;
// - "entry": a combo box shows one of its entries, once chosen, only in part.
QVariantList faults(QQuickItem *root, const QVariantList &fixedViews = {});

} // namespace TextOverlap
