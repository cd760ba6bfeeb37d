#pragma once

#include "core/qobjectproperty.h"

#include <QList>
#include <QPointF>
#include <QQuickItem>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class Attachment;
class Attachments;
class QMimeData;
Q_MOC_INCLUDE("model/notebook/attachment.h")
Q_MOC_INCLUDE("model/notebook/attachments.h")

// An item that turns files dragged from the desktop into attachments. While
// an acceptable drag hovers it holds a preview attachment of the first file
// (active); on a drop it emits dropped(), whose handlers may adjust the
// preview or call denyDrop(), and then includes the files into its target.
// Without a target the QML layer uses attachment and dropUrls itself.
// Only copy drags of readable local files are accepted. GUI thread only.
class AttachmentsDropArea : public QQuickItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(BasicAttachmentsDropArea)

public:
    explicit AttachmentsDropArea(QQuickItem *parent = nullptr);
    ~AttachmentsDropArea() override;

    // The list that receives dropped files; not owned. Becomes null when the
    // list is destroyed.
    Q_PROPERTY(
        Attachments *target READ target WRITE setTarget NOTIFY targetChanged RESET resetTarget)
    void setTarget(Attachments *value);
    Attachments *target() const { return m_target; }
    void resetTarget();

    // Attachments::AllowedType flags; the target's value while one is set.
    Q_PROPERTY(int allowedType READ allowedType WRITE setAllowedType NOTIFY allowedTypeChanged)
    void setAllowedType(int value);
    int allowedType() const { return m_allowedType; }

    // When not empty, the accepted suffixes (without the dot, any case).
    Q_PROPERTY(QStringList allowedExtensions READ allowedExtensions WRITE setAllowedExtensions
            NOTIFY allowedExtensionsChanged)
    void setAllowedExtensions(const QStringList &value);
    QStringList allowedExtensions() const { return m_allowedExtensions; }

    Q_PROPERTY(
        bool allowMultiple READ allowMultiple WRITE setAllowMultiple NOTIFY allowMultipleChanged)
    void setAllowMultiple(bool value);
    bool allowMultiple() const { return m_allowMultiple; }

    Q_PROPERTY(bool active READ isActive NOTIFY attachmentChanged)
    bool isActive() const { return m_attachment != nullptr; }

    // The preview of the current drag.
    Q_PROPERTY(Attachment *attachment READ attachment NOTIFY attachmentChanged)
    Attachment *attachment() const { return m_attachment; }

    // The last drag position in item coordinates.
    Q_PROPERTY(QPointF mouse READ mouse NOTIFY mouseChanged)
    QPointF mouse() const { return m_mouse; }

    Q_PROPERTY(QList<QUrl> dropUrls READ dropUrls NOTIFY dropUrlsChanged)
    QList<QUrl> dropUrls() const { return m_dropUrls; }

    Q_INVOKABLE void allowDrop() { m_allowDrop = true; }
    Q_INVOKABLE void denyDrop() { m_allowDrop = false; }

signals:
    void targetChanged();
    void allowedTypeChanged();
    void allowedExtensionsChanged();
    void allowMultipleChanged();
    void attachmentChanged();
    void mouseChanged();
    void dropUrlsChanged();
    void dropped();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool canAccept(const QUrl &url) const;
    bool prepareAttachment(const QMimeData *mimeData);
    void setAttachment(Attachment *attachment, const QList<QUrl> &urls);
    void releaseAttachment();
    void updateAllowedType();
    void setMouse(const QPointF &position);

    QObjectProperty<Attachments> m_target { this, "target" };
    int m_allowedType = 0;
    QStringList m_allowedExtensions;
    bool m_allowMultiple = false;
    bool m_allowDrop = true;
    Attachment *m_attachment = nullptr;
    QPointF m_mouse;
    QList<QUrl> m_dropUrls;
};
