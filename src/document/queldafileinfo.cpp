#include "document/queldafileinfo.h"

#include "document/documentfilesystem.h"
#include "model/screenplay/screenplay.h"

#include <QJsonArray>
#include <QJsonObject>

bool QueldaFileInfo::isValid() const
{
    return !filePath.isEmpty() && !fileName.isEmpty() && !baseFileName.isEmpty()
        && !documentId.isEmpty() && fileInfo.exists();
}

bool QueldaFileInfo::accepts(const QFileInfo &info)
{
    return info.exists() || info.suffix().toLower() == QStringLiteral("quelda");
}

void QueldaFileInfo::setFileFields(const QFileInfo &info)
{
    filePath = info.absoluteFilePath();
    fileName = info.fileName();
    baseFileName = info.completeBaseName();
    fileSize = info.size();
    fileInfo = info;
}

QueldaFileInfo QueldaFileInfo::quickLoad(const QFileInfo &info)
{
    QueldaFileInfo result;
    if (accepts(info))
        result.setFileFields(info);
    return result;
}

QueldaFileInfo QueldaFileInfo::load(const QFileInfo &info)
{
    QueldaFileInfo result;
    if (!accepts(info))
        return result;

    DocumentFileSystem container;
    DocumentFileSystem::Format format = DocumentFileSystem::UnknownFormat;
    if (!container.load(info.absoluteFilePath(), &format))
        return result;

    const QJsonObject json = DocumentFileSystem::headerJson(container.header(), format);
    const QJsonObject screenplay = json.value(QStringLiteral("screenplay")).toObject();
    const QJsonArray elements = screenplay.value(QStringLiteral("elements")).toArray();

    result.setFileFields(info);
    result.documentId = json.value(QStringLiteral("documentId")).toString();
    result.title = screenplay.value(QStringLiteral("title")).toString().trimmed();
    result.subtitle = screenplay.value(QStringLiteral("subtitle")).toString().trimmed();
    result.author = screenplay.value(QStringLiteral("author")).toString().trimmed();
    result.logline = screenplay.value(QStringLiteral("logline")).toString().trimmed();
    result.version = screenplay.value(QStringLiteral("version")).toString().trimmed();
    for (const QJsonValue &element : elements) {
        if (element.toObject().value(QStringLiteral("elementType")).toString()
            == QStringLiteral("SceneElementType"))
            ++result.sceneCount;
    }

    const QString coverPath = container.absolutePath(Screenplay::standardCoverPagePhotoPath());
    if (!coverPath.isEmpty() && QFileInfo::exists(coverPath)) {
        const QImage cover(coverPath);
        if (!cover.isNull())
            result.coverPageImage = cover.scaled(
                QSize(512, 512), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    result.hasCoverPage = !result.coverPageImage.isNull();
    return result;
}

bool QueldaFileInfo::operator==(const QueldaFileInfo &other) const
{
    return filePath == other.filePath && fileName == other.fileName
        && baseFileName == other.baseFileName && fileSize == other.fileSize
        && sameFile(fileInfo, other.fileInfo) && documentId == other.documentId && title == other.title
        && subtitle == other.subtitle && author == other.author && logline == other.logline
        && version == other.version && hasCoverPage == other.hasCoverPage
        && sceneCount == other.sceneCount
        && coverPageImage.size() == other.coverPageImage.size();
}

bool QueldaFileInfo::sameFile(const QFileInfo &a, const QFileInfo &b)
{
    if (a.filePath().isEmpty() || b.filePath().isEmpty())
        return a.filePath().isEmpty() && b.filePath().isEmpty();
    if (a.absoluteFilePath() == b.absoluteFilePath())
        return true;
    return a.exists() && b.exists() && a == b;
}
