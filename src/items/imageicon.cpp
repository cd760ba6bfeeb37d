/*
 * Keeps live icons in one process-wide list, so that an id taken from a URL leads back to an image
 * without a pointer to the icon. Construction enters an icon, destruction removes it, setImage()
 * gives it a new id and imageForId() scans the list. One mutex guards the list, the counter and
 * each icon's image and id.
 */
#include "items/imageicon.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

struct ImageIconRegistry
{
    QMutex mutex;
    QList<ImageIcon *> icons;
    int counter = 0;
};

ImageIconRegistry &imageIconRegistry()
{
    static ImageIconRegistry registry;
    return registry;
}

} // namespace

ImageIcon::ImageIcon(QObject *parent)
    : QObject(parent)
{
    ImageIconRegistry &registry = imageIconRegistry();
    QMutexLocker locker(&registry.mutex);
    registry.icons.append(this);
}

ImageIcon::~ImageIcon()
{
    ImageIconRegistry &registry = imageIconRegistry();
    QMutexLocker locker(&registry.mutex);
    registry.icons.removeOne(this);
}

ImageIcon *ImageIcon::qmlAttachedProperties(QObject *object)
{
    return new ImageIcon(object);
}

QUrl ImageIcon::url() const
{
    return QUrl(QStringLiteral("image://imageIcon/") + id());
}

void ImageIcon::setImage(const QImage &value)
{
    ImageIconRegistry &registry = imageIconRegistry();
    {
        // The inner block releases the lock before imageChanged() is emitted: a handler that reads
        // url() or image() locks the same non-recursive mutex and would deadlock.
        QMutexLocker locker(&registry.mutex);
        if (m_image == value)
            return;
        m_image = value;
        // The counter is shared by all icons: one icon's image gets "icon-1", another's next
        // "icon-2". A null image does not advance it.
        m_id = value.isNull() ? QStringLiteral("empty")
                              : QStringLiteral("icon-") + QString::number(++registry.counter);
    }
    emit imageChanged();
}

QImage ImageIcon::image() const
{
    QMutexLocker locker(&imageIconRegistry().mutex);
    return m_image;
}

QString ImageIcon::id() const
{
    QMutexLocker locker(&imageIconRegistry().mutex);
    return m_id;
}

QImage ImageIcon::imageForId(const QString &id, bool *found)
{
    ImageIconRegistry &registry = imageIconRegistry();
    QMutexLocker locker(&registry.mutex);
    for (const ImageIcon *icon : qAsConst(registry.icons)) {
        if (icon->m_id == id) {
            if (found != nullptr)
                *found = true;
            // A deep copy: the icon may change or die once the lock is released.
            return icon->m_image.copy();
        }
    }
    if (found != nullptr)
        *found = false;
    return QImage();
}
