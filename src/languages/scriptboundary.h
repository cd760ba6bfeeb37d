#pragma once

#include <QChar>
#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One run of a text written in one script: its span [start, end) in the
// text it was cut from, its characters and its script.
class ScriptBoundary
{
    Q_GADGET
    QML_VALUE_TYPE(queldaScriptBoundary)
    Q_PROPERTY(int start READ start WRITE setStart)
    Q_PROPERTY(int end READ end WRITE setEnd)
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(QChar::Script script READ script WRITE setScript)
    Q_PROPERTY(QString fontFamily READ fontFamily)
    Q_PROPERTY(bool valid READ isValid)

public:
    ScriptBoundary() = default;
    ScriptBoundary(int start, int end, const QString &text, QChar::Script script)
        : m_start(start)
        , m_end(end)
        , m_text(text)
        , m_script(script)
    {
    }

    int start() const { return m_start; }
    void setStart(int value) { m_start = value; }

    int end() const { return m_end; }
    void setEnd(int value) { m_end = value; }

    QString text() const { return m_text; }
    void setText(const QString &value) { m_text = value; }

    QChar::Script script() const { return m_script; }
    void setScript(QChar::Script value) { m_script = value; }

    // The language engine's font family for the run's script.
    QString fontFamily() const;

    // start >= 0, end > 0, end > start and a non-empty text.
    bool isValid() const
    {
        return m_start >= 0 && m_end > 0 && m_end > m_start && !m_text.isEmpty();
    }

    bool operator==(const ScriptBoundary &other) const
    {
        return m_start == other.m_start && m_end == other.m_end && m_text == other.m_text
            && m_script == other.m_script;
    }
    bool operator!=(const ScriptBoundary &other) const { return !(*this == other); }

private:
    int m_start = -1;
    int m_end = -1;
    QString m_text;
    QChar::Script m_script = QChar::Script_Unknown;
};

Q_DECLARE_METATYPE(ScriptBoundary)
