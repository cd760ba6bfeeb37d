#include "document/abstractimporter.h"

#include "core/errorreport.h"
#include "core/progressreport.h"
#include "core/scenecolors.h"
#include "core/undohub.h"
#include "core/utilsfile.h"
#include "document/queldadocument.h"
#include "document/deferreddelete.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"
#include "model/structure/structure.h"
#include "model/structure/structureelement.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMetaClassInfo>
#include <QRandomGenerator>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

enum class FileOpening { Opened, NotRegular, Failed };

// Opens the file read-only as what it is once open, never blocking: a pipe without a writer
// would otherwise hold the program at the open.
FileOpening openRegularFile(const QString &path, QFile &file)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return FileOpening::Failed;
    struct stat status = {};
    if (::fstat(fd, &status) != 0) {
        ::close(fd);
        return FileOpening::Failed;
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        return FileOpening::NotRegular;
    }
    // A regular file does not block; reads wait for the disk as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return FileOpening::Failed;
    }
    return FileOpening::Opened;
#else
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return FileOpening::NotRegular;
    file.setFileName(path);
    return file.open(QIODevice::ReadOnly) ? FileOpening::Opened : FileOpening::Failed;
#endif
}

// size < 0: more than the limit arrived from a file that told less.
QString tooLargeMessage(const QString &fileName, qint64 size)
{
    const QString limit = Utils::File::sizeText(AbstractImporter::maximumFileSize);
    if (size < 0)
        return AbstractImporter::tr(
            "The file '%1' is too large to import (at most %2 can be imported).")
            .arg(fileName, limit);
    return AbstractImporter::tr(
        "The file '%1' is too large to import (%2; at most %3 can be imported).")
        .arg(fileName, Utils::File::sizeText(size), limit);
}

QString importerClassInfo(const QObject *object, const char *name)
{
    const QMetaObject *mo = object->metaObject();
    const int index = mo->indexOfClassInfo(name);
    if (index < 0)
        return QString();
    return QString::fromLatin1(mo->classInfo(index).value());
}

} // namespace

ImportUndoBlocker::ImportUndoBlocker()
{
    UndoHub::undoDisabled = true;
}

ImportUndoBlocker::~ImportUndoBlocker()
{
    UndoHub::undoDisabled = false;
    UndoHub::clearAllStacks();
}

AbstractImporter::AbstractImporter(QObject *parent)
    : AbstractDeviceIO(parent)
{
}

AbstractImporter::~AbstractImporter() = default;

QString AbstractImporter::format() const
{
    return importerClassInfo(this, "Format");
}

QString AbstractImporter::nameFilters() const
{
    return importerClassInfo(this, "NameFilters");
}

bool AbstractImporter::read()
{
    DeferredDelete deferredDelete(this);

    error()->clear();

    if (fileName().isEmpty()) {
        error()->setErrorMessage(tr("Nothing to import."));
        return false;
    }

    if (document() == nullptr) {
        error()->setErrorMessage(tr("No document available to import into."));
        return false;
    }

    // What was opened is checked, not the path: a pipe would block the program for ever, a
    // device or a file of /proc (regular, of size 0, endless) would be read until memory runs
    // out.
    QFile file;
    const FileOpening opening = openRegularFile(fileName(), file);
    if (opening == FileOpening::NotRegular) {
        error()->setErrorMessage(
            tr("'%1' is not a regular file and cannot be imported.").arg(fileName()));
        return false;
    }
    if (opening == FileOpening::Failed) {
        error()->setErrorMessage(tr("Could not open file '%1' for reading.").arg(fileName()));
        return false;
    }
    if (file.size() > maximumFileSize) {
        error()->setErrorMessage(tooLargeMessage(fileName(), file.size()));
        return false;
    }

    QByteArray bytes;
    const ReadOutcome outcome = readAtMost(&file, maximumFileSize, bytes);
    file.close();
    if (outcome == ReadOutcome::TooLarge) {
        error()->setErrorMessage(tooLargeMessage(fileName(), -1));
        return false;
    }
    if (outcome == ReadOutcome::Failed) {
        error()->setErrorMessage(tr("Could not read file '%1'.").arg(fileName()));
        return false;
    }

    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);

    progress()->setProgressText(
        QStringLiteral("Importing from \"") + importerClassInfo(this, "Format") + QLatin1Char('"'));
    progress()->start();

    // Everything that can fail about the file fails here, while the open
    // document is still as the user left it.
    if (!prepareImport(&buffer)) {
        progress()->finish();
        return false;
    }
    if (preparedParagraphCount() > maximumParagraphCount) {
        error()->setErrorMessage(
            tr("The file '%1' holds too many paragraphs to import (%2; at most %3 can be "
               "imported).")
                .arg(fileName())
                .arg(preparedParagraphCount())
                .arg(maximumParagraphCount));
        progress()->finish();
        return false;
    }
    const QString sceneTooLarge = sceneTooLargeMessage(
        tr("The file '%1'").arg(fileName()), preparedLargestScene());
    if (!sceneTooLarge.isEmpty()) {
        error()->setErrorMessage(sceneTooLarge);
        progress()->finish();
        return false;
    }
    if (buffer.isOpen())
        buffer.seek(0);
    else
        buffer.open(QIODevice::ReadOnly);

    // Filled as a load fills it: without following every new row as the current one, each
    // of which searched the whole structure for its card. The program's import marks the
    // document so already and keeps its own signals.
    QueldaDocument *doc = document();
    const bool wasLoading = doc->isLoading();
    doc->setLoading(true);

    clearDocument();

    bool success = false;
    {
        ImportUndoBlocker undoBlocker;
        success = doImport(&buffer);
        completeImport(success);
    }
    doc->setLoading(wasLoading);

    progress()->finish();
    return success;
}

AbstractImporter::ReadOutcome AbstractImporter::readAtMost(
    QIODevice *device, qint64 limit, QByteArray &bytes)
{
    bytes.clear();
    const qint64 claimed = device->isSequential() ? 0 : device->size() - device->pos();
    // One byte past the claimed size: the read that finds the end needs room too.
    bytes.reserve(qsizetype(qBound<qint64>(0, claimed, limit) + 1));
    constexpr qint64 chunkSize = 1024 * 1024;
    while (bytes.size() <= limit) {
        const qsizetype before = bytes.size();
        const qint64 wanted = qMin(chunkSize, limit + 1 - before);
        bytes.resize(before + qsizetype(wanted));
        const qint64 got = device->read(bytes.data() + before, wanted);
        bytes.resize(before + qsizetype(qMax<qint64>(got, 0)));
        if (got < 0) {
            bytes.clear();
            return ReadOutcome::Failed;
        }
        if (got == 0)
            return ReadOutcome::Read;
    }
    bytes.clear();
    return ReadOutcome::TooLarge;
}

QByteArray AbstractImporter::deviceBytes(QIODevice *device)
{
    if (auto *buffer = qobject_cast<QBuffer *>(device))
        return buffer->data();
    device->seek(0);
    QByteArray bytes;
    readAtMost(device, maximumFileSize, bytes);
    return bytes;
}

bool AbstractImporter::prepareImport(QIODevice *device)
{
    Q_UNUSED(device)
    return true;
}

qsizetype AbstractImporter::preparedParagraphCount() const
{
    return 0;
}

ScreenplayBudget::Usage AbstractImporter::preparedLargestScene() const
{
    return {};
}

QString AbstractImporter::sceneTooLargeMessage(
    const QString &source, ScreenplayBudget::Usage scene)
{
    using namespace ScreenplayBudget;
    if (scene.textSize > maximumSceneTextSize) {
        return tr("%1 holds a scene too large to import (%2; at most %3 can be imported in one "
                  "scene).")
            .arg(source, Utils::File::sizeText(scene.textSize),
                Utils::File::sizeText(maximumSceneTextSize));
    }
    if (scene.paragraphCount > maximumSceneParagraphCount) {
        return tr("%1 holds a scene of too many paragraphs to import (%2; at most %3 can be "
                  "imported in one scene).")
            .arg(source)
            .arg(scene.paragraphCount)
            .arg(maximumSceneParagraphCount);
    }
    return QString();
}

void AbstractImporter::clearDocument()
{
    clearDocument(document());
}

void AbstractImporter::clearDocument(QueldaDocument *doc)
{
    doc->reset();

    Screenplay *screenplay = doc->screenplay();
    while (screenplay->elementCount() > 0)
        screenplay->removeElement(screenplay->elementAt(0));

    Structure *structure = doc->structure();
    while (structure->elementCount() > 0)
        structure->removeElement(structure->elementAt(0));
}

SceneElement::Type AbstractImporter::sceneElementTypeOfCode(int typeCode)
{
    switch (typeCode) {
    case 2:
        return SceneElement::Character;
    case 3:
        return SceneElement::Dialogue;
    case 4:
        return SceneElement::Parenthetical;
    case 5:
        return SceneElement::Shot;
    case 6:
        return SceneElement::Transition;
    default:
        break;
    }
    return SceneElement::Action;
}

void AbstractImporter::completeImport(bool inferSynopses)
{
    QueldaDocument *doc = document();
    Structure *structure = doc->structure();
    for (int i = 0; i < structure->elementCount(); ++i) {
        Scene *scene = structure->elementAt(i)->scene();
        if (scene == nullptr)
            continue;
        if (inferSynopses)
            scene->inferSynopsis();
        // As after a load: the writer's first change of a scene's keywords, colour or
        // type can be undone, even before its text was ever edited.
        scene->setUndoRedoEnabled(true);
    }
    doc->screenplay()->setCurrentElementIndex(0);
}

Scene *AbstractImporter::createScene(const QString &heading)
{
    return createScene(heading, QString());
}

Scene *AbstractImporter::createScene(const QString &heading, const QString &sceneId)
{
    QueldaDocument *doc = document();
    Structure *structure = doc->structure();
    Screenplay *screenplay = doc->screenplay();
    const int n = structure->elementCount();

    // A repeated id would bind a reloaded screenplay entry to the wrong scene.
    // The document was emptied before: only this import's ids can be taken.
    const bool idIsFree = !sceneId.isEmpty() && !m_sceneIds.contains(sceneId);
    if (idIsFree)
        m_sceneIds.insert(sceneId);

    auto *card = new StructureElement(structure);
    auto *scene = new Scene(card);
    if (idIsFree)
        scene->setId(sceneId);

    // The palette's last colour is kept out of imported scenes.
    const QList<QColor> palette = Utils::SceneColors::paletteForVersion();
    if (!palette.isEmpty()) {
        const int range = qMax(1, int(palette.size()) - 1);
        scene->setColor(palette.at(QRandomGenerator::global()->bounded(range)));
    }

    // The heading is read before the scene joins its card, the structure and the screenplay:
    // nothing listens to its parts yet, and each reads the heading as the scene joins it.
    const bool hasHeading = !heading.trimmed().isEmpty();
    if (hasHeading) {
        scene->heading()->setEnabled(true);
        scene->heading()->parseFrom(heading);
    }

    card->setScene(scene);
    card->setX(5000 + ((n % 2) ? 400 : 0));
    card->setY(5000 + 400 * n);
    structure->addElement(card);

    auto *element = new ScreenplayElement(screenplay);
    element->setScene(scene);
    screenplay->addElement(element);

    if (!hasHeading) {
        scene->heading()->setEnabled(false);
        return scene;
    }

    QString location = scene->heading()->location();
    if (location.size() > 50)
        location = location.left(47) + QStringLiteral("...");
    // Joined rather than formatted, and lower-cased by hand when ASCII: a feature makes
    // hundreds of these.
    const bool ascii = std::all_of(
        location.cbegin(), location.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        for (QChar &c : location) {
            if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                c = QChar(c.unicode() + (u'a' - u'A'));
        }
    } else {
        location = location.toLower();
    }
    scene->setSynopsis(QStringLiteral("Scene number #") + QString::number(n + 1)
        + QStringLiteral(" at ") + location);
    return scene;
}

SceneElement *AbstractImporter::addSceneElement(
    Scene *scene, SceneElement::Type type, const QString &text)
{
    if (scene == nullptr || type == SceneElement::Heading || text.isEmpty())
        return nullptr;

    auto *element = new SceneElement(scene);
    element->setType(type);
    element->setText(text);
    scene->addElement(element);
    return element;
}

void AbstractImporter::startProgress(int count)
{
    m_itemsPerTick = qMax(1, count / 100);
    m_itemsSinceTick = 0;
    progress()->setProgressStep(double(m_itemsPerTick) / (count + 1));
}

void AbstractImporter::advanceProgress()
{
    if (++m_itemsSinceTick < m_itemsPerTick)
        return;
    m_itemsSinceTick = 0;
    progress()->tick();
}

void AbstractImporter::configureCanvas(int nrBlocks)
{
    if (nrBlocks == 0)
        return;

    Structure *structure = document()->structure();
    const qreal size = nrBlocks * 400 + 500;
    if (structure->canvasWidth() < size) {
        structure->setCanvasWidth(size);
        structure->setCanvasHeight(size);
    }
}

bool AbstractImporter::canImportFromClipboard() const
{
    return false;
}

bool AbstractImporter::importFromClipboard()
{
    error()->setErrorMessage(tr("This format cannot be imported from the clipboard."));
    return false;
}

#include "moc_abstractimporter.cpp"
