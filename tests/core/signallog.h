#pragma once

#include <QMetaMethod>
#include <QObject>
#include <QStringList>

// Records the names of the signals one object emits, in order, so that tests can compare the
// exact sequence of a run. Only the signals named are watched (every signal the object's own
// classes declare when the list is empty).
class SignalLog : public QObject
{
    Q_OBJECT

public:
    explicit SignalLog(QObject *sender, const QStringList &signalNames = {})
    {
        const QMetaObject *mo = sender->metaObject();
        const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("record()"));
        for (int i = QObject::staticMetaObject.methodCount(); i < mo->methodCount(); ++i) {
            const QMetaMethod method = mo->method(i);
            if (method.methodType() != QMetaMethod::Signal)
                continue;
            if (!signalNames.isEmpty() && !signalNames.contains(QString::fromLatin1(method.name())))
                continue;
            connect(sender, method, this, slot);
        }
    }

    QStringList names() const { return m_names; }
    void clear() { m_names.clear(); }

private slots:
    void record()
    {
        const QMetaMethod signal = sender()->metaObject()->method(senderSignalIndex());
        m_names.append(QString::fromLatin1(signal.name()));
    }

private:
    QStringList m_names;
};
