#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;
class QueldaDocumentVault;

// The application-wide QML singleton "Quelda": the lists and objects that the
// whole user interface shares. Keeps no state of its own; every property is
// read from the process-wide values when asked.
class Quelda : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // The process-wide instance, in C++ ownership.
    static Quelda *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
    ~Quelda() override;

    // The 17 transition words offered before any screenplay uses one; a new
    // list on every read.
    Q_PROPERTY(QStringList defaultTransitions READ defaultTransitions CONSTANT)
    static QStringList defaultTransitions();

    // The 15 shot words offered before any screenplay uses one; a new list on
    // every read.
    Q_PROPERTY(QStringList defaultShots READ defaultShots CONSTANT)
    static QStringList defaultShots();

    // The vault of never-saved documents.
    Q_PROPERTY(QueldaDocumentVault *vault READ vault CONSTANT)
    static QueldaDocumentVault *vault();

private:
    explicit Quelda(QObject *parent = nullptr);
};
