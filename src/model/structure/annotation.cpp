/*
 * Keeps an item's type, rectangle and JSON attributes, and stores the image files its attributes
 * name. Setting the type looks up the metadata, which fills missing attributes with defaults and
 * pulls numbers into their limits. Moving, resizing and placing pass through one geometry setter
 * that honours the movable and resizable flags. Image calls go to the container that fileSystem()
 * finds and end early when there is none. When the container's auction signal offers a path, the
 * annotation adds one claim for each file attribute that names it.
 */
#include "model/structure/annotation.h"

#include "core/objectpropertyinfo.h"
#include "core/objectpropertyundoguard.h"
#include "core/documentfilesystem.h"
#include "model/modeldocument.h"
#include "model/structure/annotationmetadata.h"
#include "model/structure/structure.h"

#include <QBuffer>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <memory>

namespace {

const QString annotationImageFolder = QStringLiteral("annotation");

} // namespace

Annotation::Annotation(QObject *parent)
    : QObject(parent)
    , m_structure(qobject_cast<Structure *>(parent))
{
    // Listeners that only need to know that something changed can use annotationChanged alone. The
    // structure, metadata and flag signals are not passed on to it.
    connect(this, &Annotation::typeChanged, this, &Annotation::annotationChanged);
    connect(this, &Annotation::geometryChanged, this, &Annotation::annotationChanged);
    connect(this, &Annotation::attributesChanged, this, &Annotation::annotationChanged);

    if (DocumentFileSystem *files = fileSystem())
        connect(files, &DocumentFileSystem::auction, this, &Annotation::claimFile);
}

Annotation::~Annotation()
{
    emit aboutToDelete(this);
}

// Prefers the document of the owning structure and falls back to the current document, so an
// annotation without a structure can still store images. The result may be null, and callers must
// test it.
DocumentFileSystem *Annotation::fileSystem() const
{
    ModelDocument *document = m_structure != nullptr ? m_structure->queldaDocument() : nullptr;
    if (document == nullptr)
        document = ModelDocument::instance();
    return document != nullptr ? document->fileSystem() : nullptr;
}

bool Annotation::event(QEvent *event)
{
    // A new parent that is not a structure casts to null, which clears m_structure.
    if (event->type() == QEvent::ParentChange)
        setStructure(qobject_cast<Structure *>(parent()));
    return QObject::event(event);
}

void Annotation::setStructure(Structure *structure)
{
    // Both event() and the structure itself may report the same parent, so the test keeps
    // structureChanged to one signal per change.
    if (structure == m_structure)
        return;
    m_structure = structure;
    emit structureChanged();
}

void Annotation::setType(const QString &value)
{
    if (value == m_type || !m_type.isEmpty())
        return;
    m_type = value;
    // Sent before the metadata is looked up, so a slot on typeChanged still finds no descriptions
    // or defaults; metaDataChanged marks the point where they are ready. For an unknown type the
    // lookup is empty and metaDataChanged does not follow.
    emit typeChanged();
    setMetaData(AnnotationMetaData::instance().metaData(m_type));
}

void Annotation::setResizable(bool value)
{
    if (m_resizable == value)
        return;
    m_resizable = value;
    emit resizableChanged();
}

void Annotation::setMovable(bool value)
{
    if (m_movable == value)
        return;
    m_movable = value;
    emit movableChanged();
}

void Annotation::setGeometry(const QRectF &value)
{
    if (value == m_geometry)
        return;
    QRectF geometry;
    // Size and position are decided separately. With resizable off and 100 by 50 at (10, 10) held,
    // a request for 200 by 80 at (30, 40) gives 100 by 50 at (30, 40).
    geometry.setSize(m_resizable || m_geometry.size().isEmpty() ? value.size() : m_geometry.size());
    geometry.moveTopLeft(
        m_movable || m_geometry.topLeft().isNull() ? value.topLeft() : m_geometry.topLeft());
    // A request that differs from the held rectangle can still end up equal to it once the fixed
    // parts are put back, and then nothing must be announced.
    if (geometry == m_geometry)
        return;
    m_geometry = geometry;
    emit geometryChanged();
}

void Annotation::setAttributes(const QJsonObject &value)
{
    if (value == m_attributes)
        return;

    // Lives until the method returns, so the assignment and the corrections made by
    // polishAttributes() fall under the same guard.
    std::unique_ptr<ObjectPropertyUndoGuard> guard;
    ObjectPropertyInfo *info = ObjectPropertyInfo::get(this, "attributes");
    // While the property is locked the value is still set, but no undo guard is made.
    if (info != nullptr && !info->isLocked)
        guard = std::make_unique<ObjectPropertyUndoGuard>(this, info->property, true);

    m_attributes = value;
    emit attributesChanged();
    // Runs after the first signal and may send a second one. A number of 150 with a maximum of 100
    // is announced as 150 and then again as 100.
    polishAttributes();
}

void Annotation::setMetaData(const QJsonArray &value)
{
    if (value == m_metaData || !m_metaData.isEmpty())
        return;

    m_metaData = value;
    m_fileAttributes.clear();
    for (int i = 0; i < m_metaData.size(); ++i) {
        QJsonObject entry = m_metaData.at(i).toObject();
        // The entry is a copy, so the added key has to be written back. Items that are not objects
        // are left as they are rather than turned into objects.
        if (m_metaData.at(i).isObject() && !entry.contains(QStringLiteral("visible"))) {
            entry.insert(QStringLiteral("visible"), true);
            m_metaData.replace(i, entry);
        }
        // The names are gathered once here so that claimFile() need not go through the
        // descriptions for each path it is asked about.
        if (entry.value(QStringLiteral("isFile")).isBool())
            m_fileAttributes.append(entry.value(QStringLiteral("name")).toString());
    }

    // Done before the signal, so that a slot on metaDataChanged finds the defaults already in the
    // attributes.
    polishAttributes();
    emit metaDataChanged();
}

// Writes into m_attributes directly instead of calling setAttributes(), which would open another
// undo guard and call back into this method.
void Annotation::polishAttributes()
{
    bool changed = false;
    for (const QJsonValue &item : qAsConst(m_metaData)) {
        const QJsonObject entry = item.toObject();
        const QString name = entry.value(QStringLiteral("name")).toString();
        if (entry.isEmpty() || name.isEmpty())
            continue;

        if (!m_attributes.contains(name)) {
            m_attributes.insert(name, entry.value(QStringLiteral("default")));
            changed = true;
        } else if (entry.value(QStringLiteral("type")).toString() == QLatin1String("number")) {
            const qreal value = m_attributes.value(name).toDouble();
            const qreal low = entry.value(QStringLiteral("min")).toDouble();
            const qreal high = entry.value(QStringLiteral("max")).toDouble();
            // With a minimum of 1 and a maximum of 10, a value of 25 becomes 10, 0 becomes 1, and
            // 7 stays and counts as no change.
            const qreal clamped = qMax(low, qMin(value, high));
            if (clamped != value) {
                m_attributes.insert(name, clamped);
                changed = true;
            }
        }
    }
    // One signal covers the whole pass, however many attributes were filled or corrected.
    if (changed)
        emit attributesChanged();
}

// Like resize() and place(), goes through setGeometry(), so a fixed position or size holds here
// too.
void Annotation::move(qreal x, qreal y)
{
    setGeometry(QRectF(x, y, m_geometry.width(), m_geometry.height()));
}

void Annotation::resize(qreal w, qreal h)
{
    setGeometry(QRectF(m_geometry.x(), m_geometry.y(), w, h));
}

void Annotation::place(qreal x, qreal y, qreal w, qreal h)
{
    setGeometry(QRectF(x, y, w, h));
}

// Makes no comparison, so attributesChanged is sent even when the value is the same as before.
void Annotation::setAttribute(const QString &key, const QJsonValue &value)
{
    m_attributes.insert(key, value);
    emit attributesChanged();
}

void Annotation::removeAttribute(const QString &key)
{
    m_attributes.remove(key);
    emit attributesChanged();
}

// Annotations that already have metadata hold their own copy and keep their old defaults; those
// given a type afterwards get the new ones.
void Annotation::saveAttributesAsDefault()
{
    AnnotationMetaData::instance().saveAttributesAsDefault(m_type, m_attributes);
}

// Deletes the file only. An attribute that names it keeps its value, so the caller has to update
// that.
bool Annotation::removeImage(const QString &name) const
{
    DocumentFileSystem *files = fileSystem();
    if (name.isEmpty() || files == nullptr || !files->contains(name))
        return false;
    files->remove(name);
    return true;
}

QString Annotation::addImage(const QString &path) const
{
    DocumentFileSystem *files = fileSystem();
    if (files == nullptr)
        return QString();
    const QString added = files->add(path, annotationImageFolder);
    return added.isEmpty() ? QString() : files->relativePath(added);
}

QString Annotation::addImage(const QVariant &image) const
{
    DocumentFileSystem *files = fileSystem();
    if (files == nullptr)
        return QString();

    // A variant that cannot be turned into a QImage gives a null image, which ends the call before
    // a file name is chosen.
    const QImage picture = image.value<QImage>();
    if (picture.isNull())
        return QString();

    // Several images may arrive within one second: each gets a name of its own.
    const QString stem = annotationImageFolder + QLatin1Char('/')
        + QString::number(QDateTime::currentSecsSinceEpoch());
    QString name = stem + QStringLiteral(".jpg");
    // The first image of a second is named by the seconds alone, such as 1700000000.jpg; the next
    // ones become 1700000000-1.jpg and 1700000000-2.jpg.
    for (int n = 1; files->contains(name); ++n)
        name = stem + QLatin1Char('-') + QString::number(n) + QStringLiteral(".jpg");

    const QString path = files->absolutePath(name, true);
    if (path.isEmpty() || !picture.save(path, "JPG")) {
        // A failed save can leave a partial file behind, which would take up the name.
        QFile::remove(path);
        return QString();
    }
    return files->relativePath(path);
}

QUrl Annotation::imageUrl(const QString &name) const
{
    DocumentFileSystem *files = fileSystem();
    return files != nullptr ? QUrl::fromLocalFile(files->absolutePath(name)) : QUrl();
}

QSizeF Annotation::estimateImageSize(const QString &name) const
{
    DocumentFileSystem *files = fileSystem();
    if (files == nullptr || name.isEmpty())
        return QSizeF();
    QImageReader reader(files->absolutePath(name));
    const QSize size = reader.size();
    // A default QSizeF is -1 by -1, so the caller can test isValid() rather than compare with
    // zero.
    return size.isValid() ? QSizeF(size) : QSizeF();
}

// Replaces the value of each non-empty file attribute with the name of a fresh copy, so that two
// annotations never end up naming one file after a paste. Inline image data is first written to a
// temporary file, so that both cases go through the same duplicate call.
void Annotation::createCopyOfFileAttributes()
{
    DocumentFileSystem *files = fileSystem();
    if (files == nullptr)
        return;

    const QString inlinePrefix = QStringLiteral("data://base64:");
    bool changed = false;
    for (const QJsonValue &entry : qAsConst(m_metaData)) {
        const QJsonObject description = entry.toObject();
        if (!description.value(QStringLiteral("isFile")).toBool())
            continue;
        const QString key = description.value(QStringLiteral("name")).toString();
        QString value = m_attributes.value(key).toString();
        if (value.isEmpty())
            continue;

        QString inlineFile;
        if (m_type == QStringLiteral("image") && key == QStringLiteral("image")
            && value.startsWith(inlinePrefix)) {
            const QByteArray bytes = QByteArray::fromBase64(value.mid(inlinePrefix.length()).toLatin1());
            QBuffer buffer;
            buffer.setData(bytes);
            QImageReader reader(&buffer);
            QByteArray format = reader.format();
            // From here on the value is empty unless the bytes prove to be an image and are
            // written in full.
            value.clear();
            // The format is recognised from the first bytes, so the whole image is decoded as well
            // to turn away data that is cut short or damaged.
            if (!format.isEmpty() && !QImage::fromData(bytes, format.constData()).isNull()) {
                if (format == "jpeg")
                    format = "jpg";
                inlineFile = QStringLiteral("tmp.") + QString::fromLatin1(format);
                QFile file(files->absolutePath(inlineFile));
                if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) {
                    // Closing flushes the buffered bytes; the copy made below would otherwise miss
                    // them.
                    file.close();
                    value = inlineFile;
                }
            }
        }

        const QString copied = value.isEmpty() ? QString() : files->duplicate(value, annotationImageFolder);
        // The temporary name is the same for each image of a format, so the file goes as soon as
        // it is copied, and also when writing it failed.
        if (!inlineFile.isEmpty())
            files->remove(inlineFile);
        m_attributes.insert(key, copied);
        changed = true;
    }
    if (changed)
        emit attributesChanged();
}

void Annotation::claimFile(const QString &path, int *claims)
{
    // The slash in the prefix keeps a folder whose name merely begins with the same letters from
    // matching.
    if (claims == nullptr || m_fileAttributes.isEmpty()
        || !path.startsWith(annotationImageFolder + QLatin1Char('/')))
        return;
    for (const QString &attribute : qAsConst(m_fileAttributes)) {
        if (m_attributes.value(attribute).toString() == path)
            ++*claims;
    }
}
