#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class DocumentFileSystem;
class Structure;
Q_MOC_INCLUDE("model/structure/structure.h")

// A free item on the structure canvas: a rectangle, oval, line, text box,
// image or web link. Its type is set once and fixes its metadata, the
// descriptions of the attributes it has; the values live in attributes,
// filled with the metadata's defaults and kept within its number limits.
// Images it shows are stored in the document container under "annotation/"
// and claimed from there while an attribute names them. GUI thread only.
class Annotation : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    Q_INVOKABLE explicit Annotation(QObject *parent = nullptr);
    ~Annotation() override;

    // The parent when it is a structure.
    Q_PROPERTY(Structure *structure READ structure NOTIFY structureChanged STORED false)
    Structure *structure() const { return m_structure; }

    // Set once; a later different type is ignored.
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY typeChanged)
    void setType(const QString &value);
    QString type() const { return m_type; }

    // Whether placing may change the size.
    Q_PROPERTY(bool resizable READ isResizable WRITE setResizable NOTIFY resizableChanged
            STORED false)
    void setResizable(bool value);
    bool isResizable() const { return m_resizable; }

    // Whether placing may change the position.
    Q_PROPERTY(bool movable READ isMovable WRITE setMovable NOTIFY movableChanged STORED false)
    void setMovable(bool value);
    bool isMovable() const { return m_movable; }

    // A fixed size or position gives way only while it is still empty or at
    // the origin. Not recorded for undo.
    Q_PROPERTY(QRectF geometry READ geometry WRITE setGeometry NOTIFY geometryChanged)
    void setGeometry(const QRectF &value);
    QRectF geometry() const { return m_geometry; }

    // Setting records one undo step.
    Q_PROPERTY(QJsonObject attributes READ attributes WRITE setAttributes NOTIFY attributesChanged)
    void setAttributes(const QJsonObject &value);
    QJsonObject attributes() const { return m_attributes; }

    // Set once, normally by the type; entries get "visible": true where they
    // say nothing.
    Q_PROPERTY(QJsonArray metaData READ metaData WRITE setMetaData NOTIFY metaDataChanged
            STORED false)
    void setMetaData(const QJsonArray &value);
    QJsonArray metaData() const { return m_metaData; }

    // The attribute names whose values name stored files.
    QStringList fileAttributes() const { return m_fileAttributes; }

    Q_INVOKABLE void move(qreal x, qreal y);
    Q_INVOKABLE void resize(qreal w, qreal h);
    Q_INVOKABLE void place(qreal x, qreal y, qreal w, qreal h);

    // No undo step, no defaults or limits applied.
    Q_INVOKABLE void setAttribute(const QString &key, const QJsonValue &value);
    Q_INVOKABLE void removeAttribute(const QString &key);
    Q_INVOKABLE void saveAttributesAsDefault();

    // Stored images. addImage answers the stored name, empty when nothing
    // could be stored; removeImage deletes a stored one.
    Q_INVOKABLE bool removeImage(const QString &name) const;
    Q_INVOKABLE QString addImage(const QString &path) const;
    Q_INVOKABLE QString addImage(const QVariant &image) const;
    Q_INVOKABLE QUrl imageUrl(const QString &name) const;
    // From the file's header alone; invalid when it cannot be read.
    Q_INVOKABLE QSizeF estimateImageSize(const QString &name) const;

    // Gives a pasted annotation its own copies of the stored files its file
    // attributes name; a name not in this container becomes empty. An image
    // that travelled as "data://base64:" text is stored as it came, under the
    // suffix of the format its bytes show.
    void createCopyOfFileAttributes();

    // The container the images are stored in.
    DocumentFileSystem *fileSystem() const;

protected:
    bool event(QEvent *event) override;

signals:
    void aboutToDelete(Annotation *annotation);
    void annotationChanged();
    void structureChanged();
    void typeChanged();
    void resizableChanged();
    void movableChanged();
    void geometryChanged();
    void attributesChanged();
    void metaDataChanged();

private:
    void polishAttributes();
    void claimFile(const QString &path, int *claims);

    // Plain objects get no parent-change event: the structure that adopts an
    // annotation tells it.
    friend class Structure;
    void setStructure(Structure *structure);

    Structure *m_structure = nullptr;
    QString m_type;
    bool m_resizable = true;
    bool m_movable = true;
    QRectF m_geometry;
    QJsonObject m_attributes;
    QJsonArray m_metaData;
    QStringList m_fileAttributes;
};
