#pragma once

#include <QObject>
#include <QPainterPath>
#include <QtQml/qqmlregistration.h>

// One step of a PainterPath: applies a single QPainterPath operation. Every
// effective property change emits the property's notify signal, then updated().
class AbstractPathElement : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Use subclasses of AbstractPathElement.")
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)

public:
    explicit AbstractPathElement(QObject *parent = nullptr);
    ~AbstractPathElement() override;

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool value);

    virtual void apply(QPainterPath &path) = 0;

signals:
    void enabledChanged();
    void updated();

private:
    bool m_enabled = true;
};
