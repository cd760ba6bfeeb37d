#pragma once

#include <QString>

class QQuickItem;

// What the text measures of the tests share about the items that draw text.
namespace TextItems {

// Text, TextInput and TextEdit, and what derives from them (Label, TextField, TextArea).
bool isText(const QQuickItem *item);

// The item's text as a writer reads it: a document's rich text has its markup left out.
QString plainText(const QQuickItem *item);

// The product of the opacities of the item and its ancestors.
qreal effectiveOpacity(const QQuickItem *item);

// The item's text, type, nearest named ancestors and the file that made it, for a message.
QString describe(const QQuickItem *item);

} // namespace TextItems
