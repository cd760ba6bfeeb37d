#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// One yes/no answer: a native caller creates it, passes it to a QML handler
// through a signal and reads the value the handler set. Lives only for the
// duration of that signal.
class BooleanResult : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Only for accessing created instances.")

public:
    explicit BooleanResult(QObject *parent = nullptr);
    ~BooleanResult() override;

    Q_PROPERTY(bool value READ value WRITE setValue NOTIFY valueChanged)
    void setValue(bool value);
    bool value() const { return m_value; }

signals:
    void valueChanged();

private:
    bool m_value = false;
};
