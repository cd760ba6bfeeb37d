#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace Utils {

// Attached to a QML object, enters that object (the attachee, its parent) into the object
// registry under name; an empty name registers nothing. The attachee leaves the registry when
// the name changes or this object is destroyed.
class ObjectRegister : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ObjectRegister)
    QML_UNCREATABLE("Use as attached property.")
    QML_ATTACHED(Utils::ObjectRegister)

public:
    explicit ObjectRegister(QObject *parent = nullptr);
    ~ObjectRegister() override;

    static ObjectRegister *qmlAttachedProperties(QObject *object);

    // The name asked for; the registry may have given the attachee a suffixed one.
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    void setName(const QString &value);
    QString name() const { return m_name; }

signals:
    void nameChanged();

private:
    QString m_name;
};

} // namespace Utils
