#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class ErrorReport;
class ProgressReport;
Q_MOC_INCLUDE("core/errorreport.h")
Q_MOC_INCLUDE("core/progressreport.h")

// Finds an object's error and progress reports, and runs the object-tree searches of
// Utils::Object relative to the object it is attached to (its parent). Holds no state.
class Aggregation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Use as attached property.")
    QML_ATTACHED(Aggregation)

public:
    explicit Aggregation(QObject *parent = nullptr);
    ~Aggregation() override;

    static Aggregation *qmlAttachedProperties(QObject *object);

    // The first report of its kind among the direct children of object; null when there is
    // none or object is null.
    Q_INVOKABLE static ErrorReport *errorReport(QObject *object);
    Q_INVOKABLE static ProgressReport *progressReport(QObject *object);

    Q_INVOKABLE QObject *firstChildByType(const QString &typeName) const;
    Q_INVOKABLE QObject *firstParentByType(const QString &typeName) const;
    Q_INVOKABLE QObject *firstSiblingByType(const QString &typeName) const;
    Q_INVOKABLE QObject *firstChildByName(const QString &objectName) const;
    Q_INVOKABLE QObject *firstParentByName(const QString &objectName) const;
    Q_INVOKABLE QObject *firstSiblingByName(const QString &objectName) const;
};
