#pragma once

#include <QImage>
#include <QObject>
#include <QQmlEngine>
#include <QUrl>

// Attached to any QML object, ImageIcon.image yields a URL
// ("image://imageIcon/<id>") under which ImageIconProvider serves that image.
// Every effective change of the image gives a new id ("icon-<n>", never
// reused in the process; "empty" for a null image), so the engine's image
// cache never serves a stale picture. The icon lives as long as the object
// it is attached to. The registry of live icons is guarded by one lock, so a
// loader thread may look an image up while the GUI thread changes icons.
class ImageIcon : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Use as attached property.")
    QML_ATTACHED(ImageIcon)

public:
    explicit ImageIcon(QObject *parent = nullptr);
    ~ImageIcon() override;

    static ImageIcon *qmlAttachedProperties(QObject *object);

    Q_PROPERTY(QUrl url READ url NOTIFY imageChanged)
    QUrl url() const;

    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)
    void setImage(const QImage &value);
    QImage image() const;

    QString id() const;

    // A copy of the image of the first live icon whose id is id; a null
    // image when there is none. Callable from any thread.
    static QImage imageForId(const QString &id, bool *found = nullptr);

signals:
    void imageChanged();

private:
    QImage m_image;
    QString m_id;
};
