// Copying screenplay elements to the clipboard.

#include "model/screenplay/screenplay.h"

#include "core/qobjectserializer.h"
#include "document/queldadocument.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/screenplay_p.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QMimeData>

namespace {

const QString s_mimeType = QStringLiteral("quelda/screenplay");

QClipboard *systemClipboard()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) == nullptr)
        return nullptr;
    return QGuiApplication::clipboard();
}

QString applicationStamp()
{
    return QCoreApplication::applicationName() + QLatin1Char('-')
        + QCoreApplication::applicationVersion();
}

bool editorSetting(const char *name, bool defaultValue = false)
{
    return ScreenplayPrivate::setting(
        QStringLiteral("Screenplay Editor/") + QLatin1String(name), defaultValue)
        .toBool();
}

} // namespace

void Screenplay::copySelection()
{
    QJsonArray data;
    QJsonObject scenes;
    for (ScreenplayElement *element : std::as_const(m_elements)) {
        if (!element->isSelected())
            continue;
        data.append(QObjectSerializer::toJson(element));
        const QString id = element->sceneID();
        if (!scenes.contains(id))
            scenes.insert(id, QObjectSerializer::toJson(element->scene()));
    }

    QJsonObject json;
    json.insert(QStringLiteral("app"), applicationStamp());
    json.insert(QStringLiteral("source"), QStringLiteral("Screenplay"));
    json.insert(QStringLiteral("data"), data);
    json.insert(QStringLiteral("scenes"), scenes);

    QClipboard *clipboard = systemClipboard();
    if (clipboard == nullptr)
        return;
    auto *mimeData = new QMimeData;
    mimeData->setData(s_mimeType, QJsonDocument(json).toJson(QJsonDocument::Indented));
    clipboard->setMimeData(mimeData);
}

int Screenplay::fountainCopyOptions()
{
    if (!editorSetting("copyAsFountain"))
        return 0;
    int options = 0;
    if (editorSetting("copyFountainUsingStrictSyntax"))
        options += 1;
    if (editorSetting("copyFountainWithEmphasis"))
        options += 2;
    return options;
}

int Screenplay::fountainPasteOptions()
{
    if (!editorSetting("pasteAsFountain"))
        return 0;
    int options = 3;
    if (editorSetting("pasteByMergingAdjacentElements"))
        options += 4;
    if (editorSetting("pasteAfterResolvingEmphasis"))
        options += 8;
    return options;
}

bool Screenplay::readScreenplayClipboard(QJsonObject &json)
{
    json = QJsonObject();
    const QueldaDocument *document = QueldaDocument::instance();
    if (document == nullptr || document->isReadOnly())
        return false;
    const QClipboard *clipboard = systemClipboard();
    const QMimeData *mimeData = clipboard != nullptr ? clipboard->mimeData() : nullptr;
    if (mimeData == nullptr || !mimeData->hasFormat(s_mimeType))
        return false;
    const QByteArray bytes = mimeData->data(s_mimeType);
    if (bytes.isEmpty())
        return false;

    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !parsed.isObject())
        return false;
    const QJsonObject object = parsed.object();
    if (object.value(QStringLiteral("app")).toString() != applicationStamp()
        || object.value(QStringLiteral("source")).toString() != QStringLiteral("Screenplay"))
        return false;
    json = object;
    return true;
}

bool Screenplay::canPaste() const
{
    QJsonObject json;
    return readScreenplayClipboard(json);
}
