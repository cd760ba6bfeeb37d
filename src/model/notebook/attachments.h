#pragma once

#include "core/qobjectlistmodel.h"
#include "model/notebook/attachment.h"

#include <QtQml/qqmlregistration.h>

// The files attached to one owner, each a child of the list. This first form
// copies files into the document container and lists them; removal of stored
// files, drop areas and opening join it with the notebook. GUI thread only.
#ifdef Q_MOC_RUN
class Attachments : public AbstractQObjectListModel
#else
class Attachments : public QObjectListModel<Attachment *>
#endif
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    Q_INVOKABLE explicit Attachments(QObject *parent = nullptr);
    ~Attachments() override;

    Q_PROPERTY(int attachmentCount READ attachmentCount NOTIFY attachmentCountChanged)
    int attachmentCount() const { return objectCount(); }

    // The first featured attachment, or null.
    Q_PROPERTY(Attachment *featuredAttachment READ featuredAttachment NOTIFY
            featuredAttachmentChanged STORED false)
    Attachment *featuredAttachment() const;

    // Copies a readable local file into the container's "attachments" folder
    // and lists it; null when the file cannot be read or copied.
    Q_INVOKABLE Attachment *includeAttachment(const QString &filePath);
    Q_INVOKABLE Attachment *attachmentAt(int index) const { return at(index); }

signals:
    void attachmentCountChanged();
    void featuredAttachmentChanged();
    void attachmentsModified();

protected:
    void objectInserted(Attachment *attachment) override;
    void objectRemoved(Attachment *attachment) override;
};
