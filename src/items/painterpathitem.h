#pragma once

#include "core/qobjectproperty.h"
#include "items/abstractshapeitem.h"
#include "items/painterpath.h"

// Draws a PainterPath object when one is set, else the plain path value (which
// may also be set from the hexadecimal text form of a path).
class PainterPathItem : public AbstractShapeItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PainterPath *painterPath READ painterPath WRITE setPainterPath RESET
                       resetPainterPath NOTIFY painterPathChanged)
    Q_PROPERTY(QPainterPath path READ path WRITE setPath NOTIFY pathChanged)

public:
    explicit PainterPathItem(QQuickItem *parent = nullptr);
    ~PainterPathItem() override;

    PainterPath *painterPath() const { return m_painterPath; }
    void setPainterPath(PainterPath *value);
    void resetPainterPath();

    QPainterPath path() const { return m_path; }
    void setPath(const QPainterPath &value);

    // Path text comes from document files: malformed text reads as an empty path.
    Q_INVOKABLE void setPathFromString(const QString &text);

    QPainterPath shape() const override;

signals:
    void painterPathChanged();
    void pathChanged();

private:
    QPainterPath m_path;
    QObjectProperty<PainterPath> m_painterPath{ this, "painterPath" };
};
