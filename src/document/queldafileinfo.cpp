/*
 * Turns a document file into a small value that can be shown or compared without opening the
 * document. A full load checks the path, reads the header JSON and cover into local variables, and
 * only then fills the file, document and cover fields, so a failed read leaves a default value
 * rather than a half-filled one. The quick ways of making a summary skip the reading and leave the
 * document id empty, which keeps them from counting as valid.
 */
#include "document/queldafileinfo.h"

#include "core/simplecrypt.h"
#include "core/documentfilesystem.h"
#include "core/zipfunctions.h"
#include "model/screenplay/screenplay.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

// A readable document whose header has no id still gets its other fields from load(), but is not
// valid. Existence comes from fileInfo, which caches its answer, so a file deleted after loading
// can still pass.
bool QueldaFileInfo::isValid() const
{
    return !filePath.isEmpty() && !fileName.isEmpty() && !baseFileName.isEmpty()
        && !documentId.isEmpty() && fileInfo.exists();
}

bool QueldaFileInfo::accepts(const QFileInfo &info)
{
    // An existing file passes whatever its suffix, leaving readSummary() to judge its content. A
    // missing one passes only by suffix, in any case: quickLoad() then gives "draft.QUELDA" its
    // names with size 0, while load() fails on opening it.
    return info.exists() || info.suffix().toLower() == QStringLiteral("quelda");
}

void QueldaFileInfo::setFileFields(const QFileInfo &info)
{
    filePath = info.absoluteFilePath();
    fileName = info.fileName();
    // Only the last suffix is dropped: "act.one.quelda" gives "act.one".
    baseFileName = info.completeBaseName();
    fileSize = info.size();
    fileInfo = info;
}

QueldaFileInfo QueldaFileInfo::fromPath(const QString &filePath)
{
    QueldaFileInfo result;
    result.fileInfo = QFileInfo(filePath);
    result.filePath = result.fileInfo.absoluteFilePath();
    result.fileName = result.fileInfo.fileName();
    result.baseFileName = result.fileInfo.completeBaseName();
    return result;
}

QueldaFileInfo QueldaFileInfo::quickLoad(const QFileInfo &info)
{
    QueldaFileInfo result;
    if (accepts(info))
        result.setFileFields(info);
    return result;
}

namespace {

// Caps on what a summary reads, far above what this program writes (a document's JSON is a few
// megabytes, its cover photo at most 1920 x 1080).
constexpr qint64 SummaryHeaderLimit = 32 * 1024 * 1024;
constexpr qint64 SummaryCoverLimit = 16 * 1024 * 1024;

} // namespace

bool QueldaFileInfo::readSummary(const QFileInfo &info, QJsonObject *header, QImage *cover)
{
    // The older forms hold their stored files as they are, so unpacking one writes no more than
    // the file's own size; an archive is read entry by entry instead, as it may unpack to far
    // more than it takes.
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray marker = DocumentFileSystem::marker();
    // Four bytes are the length of "qbjs". A shorter file yields fewer bytes and matches neither
    // form. The marker is tested for emptiness below because every array starts with an empty one.
    const QByteArray start = file.peek(qMax<qint64>(marker.size(), 4));
    file.close();
    const bool olderForm = (!marker.isEmpty() && start.startsWith(marker))
        || start.startsWith(QByteArrayLiteral("qbjs"));

    if (olderForm) {
        DocumentFileSystem container;
        DocumentFileSystem::Format format = DocumentFileSystem::UnknownFormat;
        if (!container.load(info.absoluteFilePath(), &format))
            return false;
        *header = DocumentFileSystem::headerJson(container.header(), format);
        const QString coverPath = container.absolutePath(Screenplay::standardCoverPagePhotoPath());
        // The image is decoded into memory here, so it does not depend on the local container
        // after the return.
        if (cover != nullptr && !coverPath.isEmpty() && QFileInfo::exists(coverPath))
            *cover = QImage(coverPath);
        return true;
    }

    const QString plainName = DocumentFileSystem::plainHeaderFileName();
    const QString encipheredName = DocumentFileSystem::encipheredHeaderFileName();
    const QString coverName = Screenplay::standardCoverPagePhotoPath();
    QHash<QString, qint64> limits { { plainName, SummaryHeaderLimit },
        { encipheredName, SummaryHeaderLimit } };
    if (cover != nullptr)
        limits.insert(coverName, SummaryCoverLimit);
    const QHash<QString, QByteArray> entries = readZipEntries(info, limits);

    // The plain header wins when both are present, even if it is empty. A missing header, an empty
    // one and a decryption that yields nothing all end in the same failure, with the caller's
    // header untouched.
    QByteArray bytes;
    if (entries.contains(plainName))
        bytes = entries.value(plainName);
    else if (entries.contains(encipheredName))
        bytes = SimpleCrypt(DocumentFileSystem::headerCipherKey())
                    .decrypt(entries.value(encipheredName));
    if (bytes.isEmpty())
        return false;
    *header = DocumentFileSystem::headerJson(bytes, DocumentFileSystem::ZipFormat);
    // Bytes that are no image give a null cover, not a failure; setCover() treats that as no
    // cover.
    if (cover != nullptr && entries.contains(coverName))
        *cover = QImage::fromData(entries.value(coverName));
    return true;
}

QueldaFileInfo QueldaFileInfo::load(const QFileInfo &info)
{
    QueldaFileInfo result;
    QJsonObject header;
    QImage cover;
    if (!accepts(info) || !readSummary(info, &header, &cover))
        return result;
    result.setFileFields(info);
    result.setDocumentFields(header);
    result.setCover(cover);
    return result;
}

void QueldaFileInfo::setDocumentFields(const QJsonObject &json)
{
    // Missing keys and values of the wrong type become empty objects, arrays or strings, so no
    // checks are needed.
    const QJsonObject screenplay = json.value(QStringLiteral("screenplay")).toObject();
    const QJsonArray elements = screenplay.value(QStringLiteral("elements")).toArray();
    documentId = json.value(QStringLiteral("documentId")).toString();
    title = screenplay.value(QStringLiteral("title")).toString().trimmed();
    subtitle = screenplay.value(QStringLiteral("subtitle")).toString().trimmed();
    author = screenplay.value(QStringLiteral("author")).toString().trimmed();
    logline = screenplay.value(QStringLiteral("logline")).toString().trimmed();
    version = screenplay.value(QStringLiteral("version")).toString().trimmed();
    // The count adds to what sceneCount holds, so this must run once on a fresh value: a second
    // run over three scenes would give 6.
    for (const QJsonValue &element : elements) {
        if (element.toObject().value(QStringLiteral("elementType")).toString()
            == QStringLiteral("SceneElementType"))
            ++sceneCount;
    }
}

void QueldaFileInfo::setCover(const QImage &cover)
{
    // The longer side becomes 512 and small images are enlarged: 1920 x 1080 gives 512 x 288, 100
    // x 200 gives 256 x 512.
    if (!cover.isNull())
        coverPageImage
            = cover.scaled(QSize(512, 512), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    hasCoverPage = !coverPageImage.isNull();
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
    // Comparing existing files follows links to their targets. Both must exist, as missing files
    // have no resolved path to tell them apart.
    return a.exists() && b.exists() && a == b;
}
