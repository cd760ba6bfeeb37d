/*
 * Follows a desktop drag from entry to drop. Entering filters the URLs and builds a preview
 * attachment for the accepted ones, moving relies on that preview, and leaving discards it. A drop
 * first emits dropped(), so that handlers can adjust the preview or deny the drop, and then hands
 * each URL to the target list, which creates its own attachments. The preview and its URLs are
 * replaced together through setAttachment.
 */
#include "model/notebook/attachmentsdroparea.h"

#include "core/fuzzycompare.h"
#include "model/notebook/attachment.h"
#include "model/notebook/attachments.h"

#include <QFileInfo>
#include <QMimeData>
#include <QMimeDatabase>
#include <QQuickWindow>

AttachmentsDropArea::AttachmentsDropArea(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    setFlag(ItemAcceptsDrops);
    setAcceptHoverEvents(false);
    setAcceptedMouseButtons(Qt::NoButton);
}

AttachmentsDropArea::~AttachmentsDropArea() = default;

void AttachmentsDropArea::setTarget(Attachments *value)
{
    if (m_target == value)
        return;
    m_target = value;
    emit targetChanged();
    updateAllowedType();
}

void AttachmentsDropArea::resetTarget()
{
    // The list may already be gone: never return early here.
    m_target = nullptr;
    emit targetChanged();
    updateAllowedType();
}

void AttachmentsDropArea::updateAllowedType()
{
    // Without a target every kind is allowed, so clearing the target also replaces a value set by
    // hand earlier.
    const int allowed
        = m_target.isNull() ? int(Attachments::DocumentsOfAnyType) : int(m_target->allowedType());
    if (m_allowedType == allowed)
        return;
    m_allowedType = allowed;
    emit allowedTypeChanged();
}

void AttachmentsDropArea::setAllowedType(int value)
{
    // While a target is set its own type wins; the requested value is dropped, not remembered for
    // later.
    if (!m_target.isNull())
        value = m_target->allowedType();
    if (m_allowedType == value)
        return;
    m_allowedType = value;
    emit allowedTypeChanged();
}

void AttachmentsDropArea::setAllowedExtensions(const QStringList &value)
{
    if (m_allowedExtensions == value)
        return;
    m_allowedExtensions = value;
    emit allowedExtensionsChanged();
}

void AttachmentsDropArea::setAllowMultiple(bool value)
{
    if (m_allowMultiple == value)
        return;
    m_allowMultiple = value;
    emit allowMultipleChanged();
}

void AttachmentsDropArea::setMouse(const QPointF &position)
{
    if (Utils::fuzzyEqual(m_mouse.x(), position.x()) && Utils::fuzzyEqual(m_mouse.y(), position.y()))
        return;
    m_mouse = position;
    emit mouseChanged();
}

bool AttachmentsDropArea::canAccept(const QUrl &url) const
{
    if (!url.isValid() || url.scheme() != u"file")
        return false;
    const QFileInfo info(url.toLocalFile());
    if (!info.exists() || !info.isReadable() || info.isDir())
        return false;
    if (!Attachments::canAllow(info, m_allowedType))
        return false;
    if (!Attachments::mimeDatabase().mimeTypeForFile(info).isValid())
        return false;
    if (m_allowedExtensions.isEmpty())
        return true;
    // suffix() is the part after the last dot, so "a.tar.gz" is compared as "gz" and an entry
    // "tar.gz" would not match it.
    return m_allowedExtensions.contains(info.suffix(), Qt::CaseInsensitive);
}

bool AttachmentsDropArea::prepareAttachment(const QMimeData *mimeData)
{
    const QList<QUrl> urls = mimeData != nullptr ? mimeData->urls() : QList<QUrl>();
    QList<QUrl> accepted;
    for (const QUrl &url : urls) {
        if (canAccept(url))
            accepted.append(url);
    }
    // A drag of several files is not refused when only one is allowed; the first acceptable file
    // is kept and the others are ignored.
    if (!m_allowMultiple && !accepted.isEmpty())
        accepted = accepted.mid(0, 1);
    if (accepted.isEmpty()) {
        setAttachment(nullptr, {});
        return false;
    }

    const QFileInfo info(accepted.first().toLocalFile());
    auto *preview = new Attachment(this);
    // Three accepted files starting with "a.png" give the title "a.png and 2 more files".
    preview->setTitle(accepted.size() == 1
            ? info.fileName()
            : info.fileName() + tr(" and %1 more files").arg(accepted.size() - 1));
    // The preview points at the dragged file itself. Nothing is copied into the container until
    // the drop reaches includeAttachment.
    preview->setFilePath(info.absoluteFilePath());
    preview->setMimeType(Attachments::mimeDatabase().mimeTypeForFile(info).name());
    preview->setOriginalFileName(info.fileName());
    preview->setType(Attachment::determineType(info));
    setAttachment(preview, accepted);
    return true;
}

void AttachmentsDropArea::setAttachment(Attachment *attachment, const QList<QUrl> &urls)
{
    if (m_attachment != attachment) {
        // Only a preview this item still owns is deleted, so one that a handler gave another
        // parent survives. Deletion is deferred because views may still be using the object.
        if (m_attachment != nullptr && m_attachment->parent() == this)
            m_attachment->deleteLater();
        m_attachment = attachment;
        emit attachmentChanged();
    }
    // The URLs change after attachmentChanged has been emitted, so its directly connected handlers
    // still see the previous dropUrls.
    if (m_dropUrls != urls) {
        m_dropUrls = urls;
        emit dropUrlsChanged();
    }
}

void AttachmentsDropArea::releaseAttachment()
{
    // The pointer stays usable after setAttachment because deletion waits for the event loop; a
    // repeated deleteLater has no further effect.
    Attachment *preview = m_attachment;
    setAttachment(nullptr, {});
    if (preview != nullptr && preview->parent() == this)
        preview->deleteLater();
}

void AttachmentsDropArea::dragEnterEvent(QDragEnterEvent *event)
{
    setMouse(event->position());
    // The action is tested first, so no preview is built for a drag that does not propose copying.
    if (event->proposedAction() == Qt::CopyAction && prepareAttachment(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void AttachmentsDropArea::dragMoveEvent(QDragMoveEvent *event)
{
    setMouse(event->position());
    // The files are not checked again on each move; a preview left by dragEnterEvent means they
    // were accepted.
    if (event->proposedAction() == Qt::CopyAction && m_attachment != nullptr) {
        event->setDropAction(Qt::CopyAction);
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void AttachmentsDropArea::dragLeaveEvent(QDragLeaveEvent *event)
{
    Q_UNUSED(event)
    setMouse(QPointF(0, 0));
    if (m_attachment != nullptr)
        releaseAttachment();
}

void AttachmentsDropArea::dropEvent(QDropEvent *event)
{
    if (m_attachment == nullptr)
        return;

    if (QQuickWindow *itemWindow = window()) {
        itemWindow->requestActivate();
        itemWindow->raise();
    }
    setMouse(event->position());

    // Reset before the signal so that a denial from an earlier drop does not carry over. Directly
    // connected handlers have run when emit returns, so the flag is then final.
    m_allowDrop = true;
    emit dropped();

    if (m_allowDrop) {
        event->setDropAction(Qt::CopyAction);
        event->acceptProposedAction();
        if (!m_target.isNull() && m_attachment != nullptr) {
            const bool featureRest = m_attachment->isFeatured();
            for (int i = 0; i < m_dropUrls.size(); ++i) {
                Attachment *included = m_target->includeAttachment(m_dropUrls.at(i).toLocalFile());
                // The first file is featured regardless of the preview, and the others follow the
                // preview's flag: three files with an unfeatured preview give true, false, false.
                // With a featured preview all three are flagged, and the target then picks the
                // last.
                if (included != nullptr)
                    included->setFeatured(i == 0 ? true : featureRest);
            }
        }
    }

    // Reached for denied drops too, so the item becomes inactive either way.
    releaseAttachment();
}

#include "moc_attachmentsdroparea.cpp"
