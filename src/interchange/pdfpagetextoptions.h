#pragma once

#include <QString>

// The watermark and comment texts that every PDF exporter offers as options.
// An exporter inherits this beside its QObject base, declares the two
// properties with READ watermark and READ comment, and emits its own notify
// signal when an assign function reports a change.
class PdfPageTextOptions
{
public:
    QString watermark() const { return m_watermark; }
    QString comment() const { return m_comment; }

protected:
    // Each stores the value and returns true only when it differs.
    bool assignWatermark(const QString &value);
    bool assignComment(const QString &value);

private:
    QString m_watermark;
    QString m_comment;
};
