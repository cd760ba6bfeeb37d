#include "app/quelda.h"

#include "document/queldadocumentvault.h"

#include <QJSEngine>
#include <QQmlEngine>

Quelda::Quelda(QObject *parent)
    : QObject(parent)
{
}

Quelda::~Quelda() = default;

Quelda *Quelda::create(QQmlEngine *qmlEngine, QJSEngine *jsEngine)
{
    Q_UNUSED(qmlEngine)
    Q_UNUSED(jsEngine)
    static Quelda *instance = new Quelda;
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

QStringList Quelda::defaultTransitions()
{
    return { QStringLiteral("CUT TO"), QStringLiteral("DISSOLVE TO"), QStringLiteral("FADE IN"),
        QStringLiteral("FADE OUT"), QStringLiteral("FADE TO"), QStringLiteral("FLASHBACK"),
        QStringLiteral("FLASH CUT TO"), QStringLiteral("FREEZE FRAME"), QStringLiteral("IRIS IN"),
        QStringLiteral("IRIS OUT"), QStringLiteral("JUMP CUT TO"), QStringLiteral("MATCH CUT TO"),
        QStringLiteral("MATCH DISSOLVE TO"), QStringLiteral("SMASH CUT TO"),
        QStringLiteral("STOCK SHOT"), QStringLiteral("TIME CUT"), QStringLiteral("WIPE TO") };
}

QStringList Quelda::defaultShots()
{
    return { QStringLiteral("AIR"), QStringLiteral("CLOSE ON"), QStringLiteral("CLOSER ON"),
        QStringLiteral("CLOSEUP"), QStringLiteral("ESTABLISHING"),
        QStringLiteral("EXTREME CLOSEUP"), QStringLiteral("INSERT"), QStringLiteral("POV"),
        QStringLiteral("SURFACE"), QStringLiteral("THREE SHOT"), QStringLiteral("TWO SHOT"),
        QStringLiteral("UNDERWATER"), QStringLiteral("WIDE"), QStringLiteral("WIDE ON"),
        QStringLiteral("WIDER ANGLE") };
}

QueldaDocumentVault *Quelda::vault()
{
    return QueldaDocumentVault::instance();
}

#include "moc_quelda.cpp"
