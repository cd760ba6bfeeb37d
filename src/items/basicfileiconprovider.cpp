/*
 * Turns a file path into a small picture. The GUI thread pushes the container folder and the label
 * size into one process-wide state object; a request copies both out under its mutex, then decodes
 * or paints with the lock released. Finished type icons go back into that state's cache, keyed by
 * suffix, while photo thumbnails and failed loads return before the insert. Since the state is
 * static, provider instances share it.
 */
#include "items/basicfileiconprovider.h"

#include "core/applicationservices.h"
#include "core/documentfilesystem.h"
#include "document/queldadocument.h"
#include "core/zipfunctions.h"
#include "model/notebook/attachment.h"

#include <QDir>
#include <QFontMetricsF>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>

namespace {

// The mutex guards the other three fields: the GUI thread writes the folder and the size while
// loader threads read them and fill the cache.
struct FileIconState
{
    QMutex mutex;
    QHash<QString, QImage> cache;
    QString containerFolder;
    int labelPointSize = 10;
};

FileIconState &fileIconState()
{
    // A function-local static is built once even if several threads arrive together, so it doesn't
    // matter whether a loader or the GUI thread comes first.
    static FileIconState state;
    return state;
}

QString fileIconTypeName(Attachment::Type type)
{
    switch (type) {
    case Attachment::Photo:
        return QStringLiteral("photo");
    case Attachment::Video:
        return QStringLiteral("video");
    case Attachment::Audio:
        return QStringLiteral("audio");
    case Attachment::Document:
        break;
    }
    return QStringLiteral("document");
}

// The path of a file inside folder, as the container resolves stored paths:
// a relative path confined to the folder, an absolute one only when it lies
// inside it. Empty otherwise.
QString fileIconPathInContainer(const QString &folder, const QString &path)
{
    // As long as no folder has been handed over, every path is refused here.
    if (folder.isEmpty() || path.isEmpty())
        return QString();
    if (QDir::isRelativePath(path))
        return confinedFilePath(folder, path);
    const QString cleaned = QDir::cleanPath(path);
    // Cleaning first resolves "..", so /tmp/a/../b.png becomes /tmp/b.png and fails for folder
    // /tmp/a. The added slash keeps a sibling such as /tmp/ab/x.png from matching the same folder.
    return cleaned.startsWith(folder + QLatin1Char('/')) ? cleaned : QString();
}

void fileIconWriteSuffix(QImage &icon, const QString &suffix, Attachment::Type type, int pointSize)
{
    QPainter painter(&icon);
    QFont font = painter.font();
    // A font point size must be above zero, hence the floor of 1.
    font.setPointSize(qMax(1, pointSize));
    painter.setFont(font);

    QRectF r = QFontMetricsF(font).boundingRect(suffix);
    // The label may take up 80% of the icon's width. On a 100 pixel icon the limit is 80, so a
    // text 160 wide gets s = 0.5 and its box shrinks to 80 wide and half the height.
    const double limit = 0.8 * icon.width();
    double s = 1;
    if (r.width() > limit) {
        s = limit / r.width();
        r.setWidth(r.width() * s);
        r.setHeight(r.height() * s);
    }

    r.moveCenter(QRectF(icon.rect()).center());
    // Video and document labels sit a tenth of the icon's height below the centre; other types
    // keep the centred box.
    if (type == Attachment::Video)
        r.translate(1, 0.1 * icon.height());
    else if (type == Attachment::Document)
        r.translate(0, 0.1 * icon.height());

    painter.setBrush(Qt::white);
    painter.setPen(Qt::black);
    painter.drawRect(r.adjusted(-2, -2, 2, 2));

    painter.translate(r.topLeft());
    painter.scale(s, s);
    painter.setOpacity(1);
    painter.drawText(QRectF(0, 0, r.width(), r.height()), Qt::AlignCenter, suffix);
}

} // namespace

// The Image type makes the engine call requestImage, which can run on loader threads.
BasicFileIconProvider::BasicFileIconProvider()
    : QQuickImageProvider(QQmlImageProviderBase::Image)
{
    followDocument();
}

BasicFileIconProvider::~BasicFileIconProvider() = default;

QString BasicFileIconProvider::name()
{
    return QStringLiteral("fileIcon");
}

// Each value is pushed once right away and again on every change signal. The connections use this
// provider as context, so they end with it.
void BasicFileIconProvider::followDocument()
{
    QueldaDocument *document = QueldaDocument::instance();
    const auto handOver = [document] {
        // The container's folder: the one a plain name resolves into.
        const QString inside = document->fileSystem()->absolutePath(QStringLiteral("name"));
        // An unresolved name must give an empty folder, which makes photo lookups fail, rather
        // than a path derived from an empty QFileInfo.
        setContainerFolder(inside.isEmpty() ? QString() : QFileInfo(inside).absolutePath());
    };
    handOver();
    // A reset or a load replaces the container's folder; a load names the file right after.
    connect(document, &QueldaDocument::justReset, this, handOver);
    connect(document, &QueldaDocument::fileNameChanged, this, handOver);
    connect(document, &QueldaDocument::justLoaded, this, handOver);

    ApplicationServices *services = ApplicationServices::instance();
    const auto fontSize = [services] { setLabelPointSize(services->idealFontPointSize()); };
    fontSize();
    connect(services, &ApplicationServices::idealFontPointSizeChanged, this, fontSize);
}

void BasicFileIconProvider::setContainerFolder(const QString &folder)
{
    FileIconState &state = fileIconState();
    QMutexLocker locker(&state.mutex);
    state.containerFolder = folder;
}

QString BasicFileIconProvider::containerFolder()
{
    FileIconState &state = fileIconState();
    QMutexLocker locker(&state.mutex);
    return state.containerFolder;
}

void BasicFileIconProvider::setLabelPointSize(int pointSize)
{
    FileIconState &state = fileIconState();
    QMutexLocker locker(&state.mutex);
    state.labelPointSize = pointSize;
}

QImage BasicFileIconProvider::requestImage(
    const QString &id, QSize *size, const QSize &requestedSize)
{
    const QImage icon = fileIcon(QFileInfo(id));
    // Without a valid requested size the result fits 96 by 96. A 400 by 200 photo arrives from
    // fileIcon as 192 by 96 and leaves as 96 by 48.
    const QSize target = requestedSize.isValid() ? requestedSize : QSize(96, 96);
    const QImage scaled = icon.scaled(target, Qt::KeepAspectRatio, Qt::FastTransformation);
    if (size != nullptr)
        *size = scaled.size();
    return scaled;
}

QImage BasicFileIconProvider::fileIcon(const QFileInfo &fileInfo)
{
    FileIconState &state = fileIconState();
    const QString suffix = fileInfo.suffix().toUpper();

    QString folder;
    int pointSize = 10;
    {
        // The lock covers just the lookup and the two copies, so that a slow decode on one thread
        // doesn't block the others or the GUI.
        QMutexLocker locker(&state.mutex);
        const auto it = state.cache.constFind(suffix);
        if (it != state.cache.constEnd())
            return it.value();
        folder = state.containerFolder;
        pointSize = state.labelPointSize;
    }

    const Attachment::Type type = Attachment::determineType(fileInfo);
    if (type == Attachment::Photo) {
        const QString path = fileIconPathInContainer(folder, fileInfo.filePath());
        if (path.isEmpty())
            return QImage();
        const QImage photo(path);
        if (photo.isNull())
            return photo;
        // Expanding makes the shorter side 96 and lets the longer one exceed it.
        return photo.scaled(96, 96, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    }

    QImage icon(QStringLiteral(":/icons/filetype/") + fileIconTypeName(type)
        + QStringLiteral(".png"));
    // A missing icon resource is returned as a null image and not cached.
    if (icon.isNull())
        return icon;
    if (!suffix.isEmpty()) {
        // A palette image cannot be painted on.
        icon = icon.convertToFormat(QImage::Format_ARGB32);
        fileIconWriteSuffix(icon, suffix, type, pointSize);
    }

    QMutexLocker locker(&state.mutex);
    // Another thread may have drawn the same suffix meanwhile: keep the first.
    const auto it = state.cache.constFind(suffix);
    if (it != state.cache.constEnd())
        return it.value();
    state.cache.insert(suffix, icon);
    return icon;
}
