/*
 * Copies cards and annotations to the clipboard and pastes them back. copy writes a JSON object
 * with the class name, the serialized item, the application tag and a source mark, and
 * fetchPasteDataFromClipboard accepts it only if tag and source match. Clipboard content without
 * that format is turned into annotation data from an image, a URL or plain text. paste builds the
 * item from the data with undo recording off, moves it into place and inserts it as one undo step.
 * evaluateCanPaste relies on the same fetch, so it agrees with what paste would find.
 */
#include "model/structure/structure.h"

#include "core/fuzzycompare.h"
#include "core/qobjectfactory.h"
#include "core/qobjectserializer.h"
#include "core/documentfilesystem.h"
#include "core/undohub.h"
#include "model/modeldocument.h"
#include "model/screenplay/objectlistcommand.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/screenplaytextformat.h"
#include "model/structure/annotation.h"
#include "model/structure/structure_p.h"
#include "model/structure/structureelement.h"

#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeData>
#include <QPointer>
#include <QScopedValueRollback>
#include <QtMath>

namespace {

// Marks an image attribute that carries the picture itself in base64, where a stored annotation
// has the name of a file.
const QString clipboardInlineImagePrefix = QStringLiteral("data://base64:");

QString clipboardAppTag()
{
    // The version is part of the tag, so an item copied in one version of the application is not
    // accepted by another.
    return QCoreApplication::applicationName() + QLatin1Char('-')
        + QCoreApplication::applicationVersion();
}

QJsonValue clipboardRectValue(const QRectF &rect)
{
    // Uses the serializer's own form of a rectangle, as paste reads the geometry back through
    // QObjectSerializer.
    return QObjectSerializer::findHelper(QMetaType::QRectF)->toJson(rect);
}

QClipboard *structureClipboard()
{
    // QGuiApplication::clipboard needs a GUI application. Under a plain QCoreApplication the
    // result is null, which copy and the fetch both check.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) == nullptr)
        return nullptr;
    return QGuiApplication::clipboard();
}

QJsonObject clipboardImageAnnotation(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // JPEG has no alpha channel, so transparency does not survive the paste.
    image.save(&buffer, "JPG");

    QJsonObject attributes;
    attributes.insert(QStringLiteral("backgroundColor"), QStringLiteral("white"));
    attributes.insert(QStringLiteral("borderColor"), QStringLiteral("black"));
    attributes.insert(QStringLiteral("borderWidth"), 0);
    attributes.insert(QStringLiteral("caption"), QString());
    attributes.insert(QStringLiteral("captionAlignment"), QStringLiteral("center"));
    attributes.insert(QStringLiteral("captionColor"), QStringLiteral("black"));
    attributes.insert(QStringLiteral("fillBackground"), false);
    attributes.insert(QStringLiteral("image"),
        clipboardInlineImagePrefix + QString::fromLatin1(bytes.toBase64()));
    attributes.insert(QStringLiteral("opacity"), 100);

    // Fits the picture into 320 by 320 and keeps its proportions: 1600 by 800 becomes 320 by 160.
    // Smaller pictures are enlarged the same way, so 100 by 50 gives 320 by 160 too. The position
    // below is provisional, as placePastedItem moves the annotation.
    const QSizeF size = QSizeF(image.size()).scaled(320, 320, Qt::KeepAspectRatio);
    QJsonObject json;
    json.insert(QStringLiteral("type"), QStringLiteral("image"));
    json.insert(QStringLiteral("attributes"), attributes);
    json.insert(QStringLiteral("geometry"),
        clipboardRectValue(QRectF(QPointF(5000, 5000), size)));
    return json;
}

QJsonObject clipboardUrlAnnotation(const QUrl &url)
{
    QJsonObject attributes;
    attributes.insert(QStringLiteral("url"), url.toString());
    QJsonObject json;
    json.insert(QStringLiteral("type"), QStringLiteral("url"));
    json.insert(QStringLiteral("attributes"), attributes);
    // Only the size matters in the end; placePastedItem chooses the position.
    json.insert(QStringLiteral("geometry"), clipboardRectValue(QRectF(5000, 5000, 300, 350)));
    return json;
}

QJsonObject clipboardTextAnnotation(const QString &text)
{
    // Has to agree with the fontFamily, fontSize and fontStyle attributes below, else the measured
    // height would not suit the text as shown.
    QFont font = QGuiApplication::font();
    font.setWeight(QFont::Bold);
    font.setPointSize(24);
    const QFontMetricsF metrics(font);
    // The width is fixed at 400 and the height is practically unlimited, so the text wraps and the
    // result tells how tall it gets.
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, 400, 1e6), Qt::TextWordWrap, text);

    QJsonObject attributes;
    attributes.insert(QStringLiteral("backgroundColor"), QStringLiteral("white"));
    attributes.insert(QStringLiteral("borderColor"), QStringLiteral("black"));
    attributes.insert(QStringLiteral("borderWidth"), 0);
    attributes.insert(QStringLiteral("fillBackground"), false);
    attributes.insert(QStringLiteral("fontFamily"), font.family());
    attributes.insert(QStringLiteral("fontSize"), 24);
    attributes.insert(QStringLiteral("fontStyle"), QJsonArray { QStringLiteral("bold") });
    attributes.insert(QStringLiteral("hAlign"), QStringLiteral("center"));
    attributes.insert(QStringLiteral("opacity"), 100);
    attributes.insert(QStringLiteral("text"), text);
    attributes.insert(QStringLiteral("textColor"), QStringLiteral("black"));
    attributes.insert(QStringLiteral("vAlign"), QStringLiteral("center"));

    QJsonObject json;
    json.insert(QStringLiteral("type"), QStringLiteral("text"));
    json.insert(QStringLiteral("attributes"), attributes);
    // The height is rounded up, as a fraction cut off could clip the last line: 87.2 becomes 88.
    json.insert(QStringLiteral("geometry"),
        clipboardRectValue(QRectF(5000, 5000, 400, qCeil(bounds.height()))));
    return json;
}

// A pasted card's scene gets its own copies of the files its attachments
// name, else removing the copy's attachment would delete the original's file.
// Names not in this container are dropped.
QJsonValue clipboardDuplicateStoredFiles(const QJsonValue &value, DocumentFileSystem *files)
{
    // Walks arrays and objects to any depth and returns a changed copy; other values come back as
    // they are.
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i)
            array.replace(i, clipboardDuplicateStoredFiles(array.at(i), files));
        return array;
    }
    if (!value.isObject())
        return value;

    QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.key() == QStringLiteral("#filePath") && it.value().isString()) {
            const QString path = it.value().toString();
            const QString folder = QFileInfo(path).path();
            // The file must be named by a relative path inside a folder. "attachments/a.pdf" has
            // the folder "attachments" and is duplicated there; a bare "a.pdf" has the folder "."
            // and is dropped, as is an absolute path.
            const bool stored = !path.isEmpty() && QDir::isRelativePath(path) && files != nullptr
                && folder != QStringLiteral(".");
            // Assigning through the iterator writes into the object while it is walked. The set of
            // keys stays the same, so the iteration remains valid.
            it.value() = stored ? files->duplicate(path, folder) : QString();
        } else {
            it.value() = clipboardDuplicateStoredFiles(it.value(), files);
        }
    }
    return object;
}

// The undo step of a paste: undone, it takes the pasted card or annotation out again. A
// pasted annotation was appended, and a redo finds the list as it was before the paste, so
// appending puts it back in its place.
template <class Item> ObjectListOperations<Structure, Item> pasteOperations();

template <> ObjectListOperations<Structure, StructureElement> pasteOperations()
{
    ObjectListOperations<Structure, StructureElement> operations;
    operations.append = [](Structure *s, StructureElement *e) { s->addElement(e); };
    operations.remove = [](Structure *s, StructureElement *e) { s->removeElement(e); };
    // A redo can put a card back in its old row, unlike an annotation, whose row is ignored below.
    operations.insertAt
        = [](Structure *s, StructureElement *e, int row) { s->insertElement(e, row); };
    operations.at = [](Structure *s, int row) { return s->elementAt(row); };
    operations.indexOf = [](Structure *s, StructureElement *e) { return s->indexOfElement(e); };
    return operations;
}

template <> ObjectListOperations<Structure, Annotation> pasteOperations()
{
    ObjectListOperations<Structure, Annotation> operations;
    operations.append = [](Structure *s, Annotation *a) { s->addAnnotation(a); };
    operations.remove = [](Structure *s, Annotation *a) { s->removeAnnotation(a); };
    operations.insertAt = [](Structure *s, Annotation *a, int) { s->addAnnotation(a); };
    operations.at = [](Structure *s, int row) { return s->annotationAt(row); };
    // A walk through the rows; -1 means the annotation is not in the structure.
    operations.indexOf = [](Structure *s, Annotation *a) {
        for (int row = 0; row < s->annotationCount(); ++row) {
            if (s->annotationAt(row) == a)
                return row;
        }
        return -1;
    };
    return operations;
}

// Null when nothing is recorded: no stack is active.
template <class Item>
ObjectListCommand<Structure, Item> *pasteCommand(Structure *structure, Item *item,
    const QByteArray &property,
    const ObjectListOperations<Structure, Item> &operations = pasteOperations<Item>())
{
    if (UndoHub::active() == nullptr)
        return nullptr;
    // The command is only built here. paste hands it to an ObjectListCommandPusher that lives
    // around the insertion.
    auto *command = new ObjectListCommand<Structure, Item>(
        item, structure, property, ObjectListCommand<Structure, Item>::InsertKind, operations);
    command->setText(QCoreApplication::translate("Structure", "Paste"));
    return command;
}

// Moves a pasted card or annotation to the position, or beside the copied one when no
// position is given.
void placePastedItem(const Structure *structure, QObject *object, const QPointF &position)
{
    // QPointF::isNull is true for (0, 0), so a request for exactly the origin is treated as no
    // position given.
    const bool positioned = !position.isNull();
    if (auto *annotation = qobject_cast<Annotation *>(object)) {
        annotation->createCopyOfFileAttributes();
        // The canvas makes the annotation of this name current once it shows it.
        annotation->setObjectName(QStringLiteral("ica"));
        QRectF target = annotation->geometry();
        // An annotation is centred on the position, while a card below takes it as its x and y.
        if (positioned)
            target.moveCenter(position);
        else
            target = structure->pasteGeometryForAnnotation(target);
        if (target != annotation->geometry())
            annotation->setGeometry(target);
        return;
    }

    auto *element = qobject_cast<StructureElement *>(object);
    if (element == nullptr)
        return;
    if (positioned) {
        // Both coordinates are set when either differs; a card already there, within rounding, is
        // not touched.
        if (!Utils::fuzzyEqual(element->x(), position.x())
            || !Utils::fuzzyEqual(element->y(), position.y())) {
            element->setX(position.x());
            element->setY(position.y());
        }
    } else {
        // The shift keeps the copy from covering its original. As paste copies the new card again,
        // repeated pastes step onwards: from x 100 to 150, then 200.
        element->setX(element->x() + 50);
        element->setY(element->y() + 50);
    }
}

} // namespace

void Structure::evaluateCanPaste()
{
    // Runs the whole fetch, including the encoding of a clipboard image, and keeps only whether
    // anything came out.
    const bool value = !fetchPasteDataFromClipboard().isEmpty();
    if (value == m_canPaste)
        return;
    m_canPaste = value;
    emit canPasteChanged();
}

void Structure::copy(QObject *elementOrAnnotation)
{
    auto *element = qobject_cast<StructureElement *>(elementOrAnnotation);
    auto *annotation = qobject_cast<Annotation *>(elementOrAnnotation);
    QClipboard *clipboard = structureClipboard();
    // Null, an object of another class or a missing clipboard leaves the clipboard content as it
    // was.
    if ((element == nullptr && annotation == nullptr) || clipboard == nullptr)
        return;

    QJsonObject data = QObjectSerializer::toJson(elementOrAnnotation);
    if (element != nullptr) {
        QJsonObject scene = data.value(QStringLiteral("scene")).toObject();
        // Without this the pasted scene would carry the id of the copied one, and two scenes could
        // share it.
        scene.remove(QStringLiteral("id"));
        data.insert(QStringLiteral("scene"), scene);
    } else if (annotation->type() == QStringLiteral("image")) {
        // The attribute names a file in this document's file system, which another document does
        // not have. The bytes are therefore put into the clipboard data itself.
        QJsonObject attributes = data.value(QStringLiteral("attributes")).toObject();
        DocumentFileSystem *files = annotation->fileSystem();
        const QString name = attributes.value(QStringLiteral("image")).toString();
        const QByteArray bytes = files != nullptr ? files->read(name) : QByteArray();
        attributes.insert(QStringLiteral("image"),
            clipboardInlineImagePrefix + QString::fromLatin1(bytes.toBase64()));
        data.insert(QStringLiteral("attributes"), attributes);
    }

    QJsonObject root;
    // paste gives this name to its factory to choose the type to create.
    root.insert(QStringLiteral("class"),
        QString::fromLatin1(elementOrAnnotation->metaObject()->className()));
    root.insert(QStringLiteral("data"), data);
    root.insert(QStringLiteral("app"), clipboardAppTag());
    root.insert(QStringLiteral("source"), QStringLiteral("Structure"));

    // Not deleted here: setMimeData passes ownership to the clipboard.
    auto *mime = new QMimeData;
    mime->setData(clipboardMimeType(), QJsonDocument(root).toJson(QJsonDocument::Indented));
    const ScreenplayTextFormat *format = ScreenplayTextFormat::instance();
    // A card also offers its scene as plain text for other programs. The fetch looks for the JSON
    // format first, so this text does not turn into a text annotation here.
    if (element != nullptr && element->scene() != nullptr && format != nullptr)
        mime->setText(format->sceneText(element->scene(),
            ScreenplayTextFormat::StrictSyntax | ScreenplayTextFormat::Emphasis));
    clipboard->setMimeData(mime, QClipboard::Clipboard);
}

QJsonObject Structure::fetchPasteDataFromClipboard(QString *className) const
{
    const ModelDocument *document = queldaDocument();
    if (document == nullptr)
        document = ModelDocument::instance();
    // A read-only document gives no data, which makes evaluateCanPaste report false and paste do
    // nothing.
    if (document != nullptr && document->isReadOnly())
        return QJsonObject();

    const QClipboard *clipboard = structureClipboard();
    const QMimeData *mime = clipboard != nullptr ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    if (mime == nullptr)
        return QJsonObject();

    // Once this format is present it decides alone. Broken JSON or a foreign tag ends in nothing
    // to paste, not in a fallback to the accompanying text.
    if (mime->hasFormat(clipboardMimeType())) {
        const QByteArray bytes = mime->data(clipboardMimeType());
        QJsonParseError error;
        const QJsonDocument json = QJsonDocument::fromJson(bytes, &error);
        if (bytes.isEmpty() || error.error != QJsonParseError::NoError)
            return QJsonObject();
        const QJsonObject root = json.object();
        if (root.value(QStringLiteral("app")).toString() != clipboardAppTag()
            || root.value(QStringLiteral("source")).toString() != QStringLiteral("Structure"))
            return QJsonObject();
        const QJsonObject data = root.value(QStringLiteral("data")).toObject();
        // className is written only along with data, so the caller's string stays unchanged when
        // the result is empty.
        if (!data.isEmpty() && className != nullptr)
            *className = root.value(QStringLiteral("class")).toString();
        return data;
    }

    QJsonObject data;
    // An image comes before a URL and a URL before text, as one clipboard may offer several of
    // them for the same thing.
    if (mime->hasImage()) {
        const QImage image = qvariant_cast<QImage>(mime->imageData());
        if (!image.isNull())
            data = clipboardImageAnnotation(image);
    }
    if (data.isEmpty()) {
        // Only the first URL of a list is used. Without a list the plain text is tried as a URL.
        const QUrl url = !mime->urls().isEmpty() ? mime->urls().constFirst()
                                                 : QUrl(mime->text(), QUrl::StrictMode);
        // The scheme is required because a single word such as "hello" is a valid relative URL;
        // having no scheme, it becomes a text annotation.
        if (url.isValid() && !url.scheme().isEmpty())
            data = clipboardUrlAnnotation(url);
        else if (mime->hasText())
            data = clipboardTextAnnotation(mime->text());
    }
    if (!data.isEmpty() && className != nullptr)
        *className = QStringLiteral("Annotation");
    return data;
}

// The undo side of pasting a card. The current card stays current if it is another one; if it is
// the pasted card, currentBefore takes its place, and when that is null no card is current.
void Structure::removePastedElement(StructureElement *pasted, StructureElement *currentBefore)
{
    StructureElement *current = elementAt(m_currentElementIndex);
    if (current == pasted)
        current = currentBefore;
    if (!takeElement(pasted))
        return;
    // Announced even when the number stays, as removeElement does.
    m_currentElementIndex = current != nullptr ? indexOfElement(current) : -1;
    emit currentElementIndexChanged();

    if (m_forceBeatBoardLayout)
        placeElementsInBeatBoardLayout(documentScreenplay());
}

void Structure::paste(const QPointF &position)
{
    QString className;
    QJsonObject data = fetchPasteDataFromClipboard(&className);
    if (data.isEmpty())
        return;

    // Only these two classes can be created, so a different class name in the clipboard data ends
    // the paste below.
    QObjectFactory factory;
    factory.add(&Annotation::staticMetaObject);
    factory.add(&StructureElement::staticMetaObject);
    QObject *object = nullptr;
    {
        // The new item is built outside the undo history; its insertion is the paste's one
        // step.
        const QScopedValueRollback<bool> notRecorded(UndoHub::undoDisabled, true);
        object = factory.create(className.toLatin1(), this);
        if (object == nullptr)
            return;

        if (qobject_cast<StructureElement *>(object) != nullptr) {
            // The files belong to the document pasted into; the global document serves when the
            // structure has none of its own.
            DocumentFileSystem *files = queldaDocument() != nullptr
                ? queldaDocument()->fileSystem()
                : ModelDocument::instance()->fileSystem();
            // Done before fromJson, so the new scene is loaded with the names of its own copies
            // from the start.
            data.insert(QStringLiteral("scene"),
                clipboardDuplicateStoredFiles(data.value(QStringLiteral("scene")), files));
        }
        if (!QObjectSerializer::fromJson(data, object, &factory)) {
            // The object is in no list and no undo command yet, so it is deleted directly.
            delete object;
            return;
        }
        // Still inside the block without recording; outside it, setting the position could become
        // an undo step of its own.
        placePastedItem(this, object, position);
    }

    if (auto *annotation = qobject_cast<Annotation *>(object)) {
        {
            // The inner braces limit the pusher to the insertion, so it is gone before copy runs.
            const ObjectListCommandPusher<Structure, Annotation> pusher(
                pasteCommand(this, annotation, QByteArrayLiteral("annotations")));
            addAnnotation(annotation);
        }
        // The clipboard now holds the new annotation, and a further paste starts from its
        // geometry.
        copy(annotation);
        return;
    }

    auto *element = qobject_cast<StructureElement *>(object);
    {
        ObjectListOperations<Structure, StructureElement> operations
            = pasteOperations<StructureElement>();
        // Undone, the paste leaves the current card where it was, not on the last card.
        const QPointer<StructureElement> currentBefore = elementAt(m_currentElementIndex);
        // The lambda is kept in the undo command and outlives this call. The QPointer turns null
        // if the earlier card is deleted meanwhile, where a plain pointer would dangle.
        operations.remove = [currentBefore](Structure *s, StructureElement *e) {
            s->removePastedElement(e, currentBefore);
        };
        const ObjectListCommandPusher<Structure, StructureElement> pusher(
            pasteCommand(this, element, QByteArrayLiteral("elements"), operations));
        insertElement(element, -1);
    }
    copy(element);
    // Chosen after the insertion, when the row is known, and held between -1 for none and the last
    // row.
    setCurrentElementIndex(qBound(-1, indexOfElement(element), elementCount() - 1));
}

QRectF Structure::pasteGeometryForAnnotation(const QRectF &rect) const
{
    QRectF bounds = elementsBoundingBox();
    // Without cards a square of 400 at the same place as the provisional geometries stands in for
    // them.
    if (!bounds.isValid())
        bounds = QRectF(5000, 5000, 400, 400);
    constexpr qreal spacing = 50;
    constexpr qreal gap = 10;

    // First choice and last resort. For bounds at (5000, 5000) of 400 by 400 and an annotation of
    // 300 by 350, left is 5000 - 50 - 300 = 4650 and top is 5000.
    const QRectF beside(bounds.left() - spacing - rect.width(), bounds.top(), rect.width(), rect.height());
    const QList<Annotation *> annotations = m_annotations->list();
    if (annotations.isEmpty())
        return beside;

    // Rectangles that merely touch do not intersect in Qt, so they count as free.
    auto isFree = [&annotations](const QRectF &candidate) {
        for (const Annotation *annotation : annotations) {
            if (annotation->geometry().intersects(candidate))
                return false;
        }
        return true;
    };

    // Left of the cards, below them, right of them, above them.
    {
        // Starts level with the cards and moves below each annotation in this column. With one
        // already at (4650, 5000) of 300 by 350, y becomes 5350 + 10 = 5360.
        qreal y = bounds.top();
        for (const Annotation *annotation : annotations) {
            if (annotation->geometry().left() <= bounds.left() - spacing)
                y = qMax(y, annotation->geometry().bottom() + gap);
        }
        const QRectF candidate(bounds.left() - spacing - rect.width(), y, rect.width(), rect.height());
        // The column may not reach below the cards. In the example 5360 + 350 = 5710 exceeds 5400,
        // so the place below is tried next.
        if (bounds.bottom() >= y + rect.height() && isFree(candidate))
            return candidate;
    }
    {
        // The same idea as a row that grows to the right. The example ends here at (5000, 5450),
        // as 5000 + 300 does not pass the right edge at 5400.
        qreal x = bounds.left();
        for (const Annotation *annotation : annotations) {
            if (annotation->geometry().top() >= bounds.bottom() + spacing)
                x = qMax(x, annotation->geometry().right() + gap);
        }
        const QRectF candidate(x, bounds.bottom() + spacing, rect.width(), rect.height());
        if (bounds.right() >= x + rect.width() && isFree(candidate))
            return candidate;
    }
    {
        qreal y = bounds.top();
        for (const Annotation *annotation : annotations) {
            if (annotation->geometry().left() >= bounds.right() + spacing)
                y = qMax(y, annotation->geometry().bottom() + gap);
        }
        const QRectF candidate(bounds.right() + spacing, y, rect.width(), rect.height());
        // Right of the cards and above them there is no limit of length, only the test for
        // overlap.
        if (isFree(candidate))
            return candidate;
    }
    {
        qreal x = bounds.left();
        for (const Annotation *annotation : annotations) {
            if (annotation->geometry().bottom() <= bounds.top() - spacing)
                x = qMax(x, annotation->geometry().right() + gap);
        }
        // The bottom edge, not the top, keeps the spacing from the cards, hence the height is
        // subtracted too.
        const QRectF candidate(x, bounds.top() - spacing - rect.height(), rect.width(), rect.height());
        if (isFree(candidate))
            return candidate;
    }
    // An annotation that reaches into a column or row without lying wholly beyond the spacing can
    // block all four places; an overlap is then accepted.
    return beside;
}
