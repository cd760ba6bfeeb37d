#pragma once

#include <QUndoStack>
#include <QtQml/qqmlregistration.h>

// An undo stack that joins the UndoHub group for its lifetime; each workspace
// tab declares one and makes it active while it is shown.
class UndoStack : public QUndoStack
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isActive READ isActive WRITE setActive NOTIFY activeChanged)

public:
    explicit UndoStack(QObject *parent = nullptr);
    ~UndoStack() override;

signals:
    void activeChanged();

private:
    void onActiveStackChanged();

    bool m_wasActive = false;
};
