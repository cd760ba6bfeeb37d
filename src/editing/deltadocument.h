#pragma once

#include <QJsonObject>
#include <QString>

// Rich text kept as a delta: {"ops": [{"insert": text or embed,
// "attributes": {...}}, ...]}, where a "\n" insert ends a line and carries the
// line's attributes (header, list, blockquote, code-block, align) and text
// inserts carry inline ones (bold, italic, underline, strike, code, script,
// link, color, background).
class DeltaDocument
{
public:
    struct ResolveResult
    {
        int tag = -1;
        QString plainText;
        QString htmlText;
    };

    // The delta as plain text and as HTML, computed at once on the calling
    // thread. tag is handed back unchanged. Texts and attribute values are
    // escaped; colours that do not parse are left out.
    static ResolveResult blockingResolve(const QJsonObject &delta, int tag = -1);
};
