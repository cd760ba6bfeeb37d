// QueldaDocument: the dispatch of importers, exporters and report generators through the
// process-wide registry, their default file names, file and clipboard imports, file exports
// and the rendering of a screenplay range to an image.

#include "document/queldadocument.h"

#include "core/applicationservices.h"
#include "core/aggregation.h"
#include "core/errorreport.h"
#include "core/progressreport.h"
#include "core/utilsmousecursor.h"
#include "document/deviceiofactory.h"
#include "formatting/sceneelementformat.h"
#include "formatting/screenplayformat.h"
#include "formatting/screenplaypagelayout.h"
#include "document/abstractexporter.h"
#include "document/abstractimporter.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"
#include "document/abstractreportgenerator.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QMetaClassInfo>
#include <QPainter>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <memory>

namespace {

// Both settings hold a folder as URL text, not as a plain path. They are read through
// dispatchOutputFolder(), which turns the URL into a local path and checks that the folder is
// still there.
const QString dispatchExportFolderKey = QStringLiteral("Workspace/lastOpenExportFolderUrl");
const QString dispatchReportsFolderKey = QStringLiteral("Workspace/lastOpenReportsFolderUrl");

// Shows the wait cursor for the lifetime of the object.
class DispatchWaitCursor
{
public:
    // The shape is set and unset as a pair tied to scope, so the early returns in exportFile(),
    // importFile() and importFromClipboard() restore the cursor without a call of their own.
    DispatchWaitCursor() { Utils::MouseCursor::setShape(Qt::WaitCursor); }
    ~DispatchWaitCursor() { Utils::MouseCursor::unsetShape(); }
    Q_DISABLE_COPY_MOVE(DispatchWaitCursor)
};

// A null meta object and a name the class does not declare both give an empty string, so callers
// may pass the result of a factory lookup straight in. indexOfClassInfo() also searches the base
// classes, so an entry declared on a base counts for its subclasses.
QString dispatchClassInfo(const QMetaObject *mo, const QByteArray &name)
{
    const int index = mo != nullptr ? mo->indexOfClassInfo(name.constData()) : -1;
    return index < 0 ? QString() : QString::fromLatin1(mo->classInfo(index).value());
}

QString dispatchClassInfo(const QMetaObject *mo, const char *name, const QString &fallback)
{
    // An entry that is declared but empty is treated like a missing one and gives way to the
    // fallback.
    const QString value = dispatchClassInfo(mo, QByteArray(name));
    return value.isEmpty() ? fallback : value;
}

// Needs a non-null meta object, since className() is called on it unchecked; the callers pass the
// lookup of a key that the same factory has just listed. The key serves as the name and also
// stands in for a missing description.
QJsonObject dispatchReportEntry(const QByteArray &key, const QMetaObject *mo)
{
    const QString name = QString::fromLatin1(key);
    return QJsonObject {
        { QStringLiteral("className"), QString::fromLatin1(mo->className()) },
        { QStringLiteral("name"), name },
        { QStringLiteral("description"), dispatchClassInfo(mo, "Description", name) },
        { QStringLiteral("icon"),
            dispatchClassInfo(
                mo, "Icon", QStringLiteral(":/icons/reports/reports_menu_item.png")) },
        { QStringLiteral("keywords"), dispatchClassInfo(mo, "Keywords", QString()) },
    };
}

QString dispatchSettingString(const QString &key)
{
    // The application's own settings object is preferred. When there is none, the same key is read
    // from the settings file through a temporary object, so the default folders work without it.
    if (const QSettings *own = ApplicationServices::settings())
        return own->value(key).toString();
    const QSettings settings(ApplicationServices::settingsFilePath(), QSettings::IniFormat);
    return settings.value(key).toString();
}

// The downloads folder, made when a fresh home lacks it, so that an export into the suggested
// name can be written; the home folder when it cannot be made.
QString dispatchDownloadsFolder()
{
    // mkpath() also returns true for a folder that already exists, so the home folder is the
    // answer just when the downloads folder is missing and cannot be created.
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (QDir().mkpath(downloads))
        return downloads;
    return QDir::homePath();
}

// The local folder of the URL stored under settingsKey when that folder exists, else the
// downloads folder.
QString dispatchOutputFolder(const QString &settingsKey)
{
    // An empty key is the way for a caller to ask for the downloads folder without looking at the
    // settings; setupExporter() does so for PDF.
    if (settingsKey.isEmpty())
        return dispatchDownloadsFolder();

    const QUrl url(dispatchSettingString(settingsKey));
    // Earlier versions stored "file:///" glued to the path: "file:////home/...".
    const QString folder = url.isEmpty() ? QString() : QDir::cleanPath(url.toLocalFile());
    // A URL that is not a local file yields an empty path here and is handled like a missing
    // setting. A remembered folder that was since deleted, or sits on a drive no longer mounted,
    // fails isDir() and takes the same way out.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return dispatchDownloadsFolder();
    return folder;
}

// The name a default output file starts with. The screenplay's title is text of the document,
// not a path: separators are dropped so that it cannot move the file out of its folder.
QString dispatchOutputBaseName(const QueldaDocument *doc, const QString &fallback)
{
    // completeBaseName() cuts the last suffix alone, so "draft.v2.quelda" gives "draft.v2". A
    // document without a file name gives an empty base, and the screenplay's title is tried next.
    QString base = QFileInfo(doc->fileName()).completeBaseName();
    if (base.isEmpty() && doc->screenplay() != nullptr) {
        base = doc->screenplay()->title();
        base.remove(QLatin1Char('/'));
        base.remove(QLatin1Char('\\'));
        // Trimming comes after the separators are removed, because removal can expose spaces at
        // the ends: "/ Draft" becomes " Draft" and then "Draft". A title made of nothing but
        // separators and spaces ends up empty and leads to the fallback.
        base = base.trimmed();
    }
    return base.isEmpty() ? fallback : base;
}

QString dispatchTimestamp()
{
    // The time is written with a dot because a colon is not allowed in Windows file names: 15:07
    // becomes "3.7 PM". The stamp stops at minutes, so two names built within the same minute for
    // the same format are equal.
    return QDateTime::currentDateTime().toString(QStringLiteral("MMM dd yyyy h.m AP"));
}

// Makes the document's reports mirror those of an importer or exporter while it runs.
void dispatchFollowReports(QueldaDocument *doc, QObject *io)
{
    // Each call must be matched by dispatchReleaseReports() while the object is still alive,
    // because the document's reports refer to the object's reports until then.
    doc->errorReport()->setProxyFor(Aggregation::errorReport(io));
    doc->progressReport()->setProxyFor(Aggregation::progressReport(io));
}

// Ends the mirroring and leaves the object's error, with its details (which a mirror does not
// copy), on the document's report, so that deleting the object loses nothing.
void dispatchReleaseReports(QueldaDocument *doc, QObject *io)
{
    ErrorReport *source = Aggregation::errorReport(io);
    ErrorReport *target = doc->errorReport();
    // The mirror is ended just if it still points at this object's report; one that was set up for
    // something else in the meantime is left alone. The same check guards the progress report
    // below.
    if (target->proxyFor() == source)
        target->resetProxyFor();
    ProgressReport *progress = doc->progressReport();
    if (progress->proxyFor() == Aggregation::progressReport(io))
        progress->resetProxyFor();

    // Without an error on the object, the document's report is left as it is, so a message put
    // there directly during the run survives.
    if (source == nullptr || !source->hasError())
        return;
    if (target->errorMessage() == source->errorMessage() && target->details() == source->details())
        return;
    // An equal message would keep the details it was set with.
    target->setErrorMessage(QString());
    target->setErrorMessage(source->errorMessage(), source->details());
}

// The "NameFilters" of the importers in key order; classes without one are left out.
QStringList dispatchImportFileNameFilters()
{
    QStringList ret;
    const QObjectFactory &factory = DeviceIOFactory::instance().importerFactory();
    const QList<QByteArray> keys = factory.keys();
    for (const QByteArray &key : keys) {
        // A key whose lookup gives null is skipped as well, since dispatchClassInfo() answers null
        // with the fallback, which is empty here.
        const QString filter = dispatchClassInfo(factory.find(key), "NameFilters", QString());
        if (!filter.isEmpty())
            ret.append(filter);
    }
    return ret;
}

} // namespace

QStringList QueldaDocument::supportedImportFormats() const
{
    // The list is built on the first call and then shared by every document in the process, so an
    // importer registered later does not appear in it. The other function-local statics in these
    // queries behave the same way.
    static const QStringList formats = [] {
        QStringList ret;
        const QList<QByteArray> keys = DeviceIOFactory::instance().importerFactory().keys();
        for (const QByteArray &key : keys)
            ret.append(QString::fromLatin1(key));
        return ret;
    }();
    return formats;
}

QStringList QueldaDocument::importFileNameFilters() const
{
    static const QStringList filters = dispatchImportFileNameFilters();
    return filters;
}

QStringList QueldaDocument::supportedImportFileExtensions() const
{
    // Takes the patterns out of the brackets of each filter and drops the leading "*.": "Text
    // (*.txt *.md)" gives "txt" and "md". A filter without a proper pair of brackets adds nothing.
    static const QStringList extensions = [] {
        QStringList ret;
        const QStringList filters = dispatchImportFileNameFilters();
        for (const QString &filter : filters) {
            const qsizetype close = filter.lastIndexOf(QLatin1Char(')'));
            const qsizetype open = filter.indexOf(QLatin1Char('('));
            if (open < 0 || close < 0 || open > close)
                continue;
            const QStringList patterns = filter.mid(open + 1, close - open - 1)
                                             .trimmed()
                                             .split(QLatin1Char(' '), Qt::SkipEmptyParts);
            for (QString pattern : patterns) {
                if (pattern.startsWith(QStringLiteral("*.")))
                    pattern.remove(0, 2);
                // Several importers may name the same extension; it is listed once, at the place
                // where it was first met. The comparison is case-sensitive, so "txt" and "TXT"
                // would both stay.
                if (!pattern.isEmpty() && !ret.contains(pattern))
                    ret.append(pattern);
            }
        }
        return ret;
    }();
    return extensions;
}

QString QueldaDocument::importFormatFileSuffix(const QString &format) const
{
    // The result is the importer's whole filter text, brackets included, and not a bare suffix. It
    // is empty when the format has no meta object or the class declares no filter.
    const QMetaObject *mo = DeviceIOFactory::instance().importerFactory().find(format.toLatin1());
    return dispatchClassInfo(mo, "NameFilters", QString());
}

QString QueldaDocument::reportFileSuffix() const
{
    return QStringLiteral("PDF (*.pdf)");
}

QJsonArray QueldaDocument::supportedExportFormats() const
{
    static const QJsonArray formats = [] {
        QJsonArray ret;
        const QObjectFactory &factory = DeviceIOFactory::instance().exporterFactory();
        const QList<QByteArray> keys = factory.keys();
        for (const QByteArray &key : keys) {
            const QMetaObject *mo = factory.find(key);
            const QString keyText = QString::fromLatin1(key);
            // A key has the form "category/name". split() returns at least one part, so first()
            // and last() are valid for any key; a key without a slash is its own category and
            // name, and "A/B/C" gives category "A" and name "C".
            const QStringList parts = keyText.split(QLatin1Char('/'));
            ret.append(QJsonObject {
                { QStringLiteral("className"), QString::fromLatin1(mo->className()) },
                { QStringLiteral("key"), keyText },
                { QStringLiteral("category"), parts.first() },
                { QStringLiteral("name"), parts.last() },
                { QStringLiteral("description"), dispatchClassInfo(mo, "Description", keyText) },
                { QStringLiteral("icon"),
                    dispatchClassInfo(
                        mo, "Icon", QStringLiteral(":/icons/exporters/exporters_menu_item.png")) },
                { QStringLiteral("nameFilters"),
                    dispatchClassInfo(
                        mo, "NameFilters", QStringLiteral("Quelda Document (*.quelda)")) },
                { QStringLiteral("keywords"), dispatchClassInfo(mo, "Keywords", QString()) },
            });
        }
        return ret;
    }();
    return formats;
}

QJsonArray QueldaDocument::supportedReports() const
{
    static const QJsonArray reports = [] {
        QJsonArray ret;
        const QObjectFactory &factory = DeviceIOFactory::instance().reportGeneratorFactory();
        const QList<QByteArray> keys = factory.keys();
        for (const QByteArray &key : keys)
            ret.append(dispatchReportEntry(key, factory.find(key)));
        return ret;
    }();
    return reports;
}

// Picks the reports whose class has the given property, inherited ones included. An empty property
// name matches every report and leaves each group empty. Otherwise the group comes from the class
// info "<property>_FieldGroup", for instance "characterNames_FieldGroup", and is empty when the
// class declares none.
QJsonObject QueldaDocument::reportsWithProperty(const QString &propertyName) const
{
    const QByteArray property = propertyName.toLatin1();
    const QByteArray groupInfo = property + QByteArrayLiteral("_FieldGroup");

    QJsonArray reports;
    const QObjectFactory &factory = DeviceIOFactory::instance().reportGeneratorFactory();
    const QList<QByteArray> keys = factory.keys();
    for (const QByteArray &key : keys) {
        const QMetaObject *mo = factory.find(key);
        if (!property.isEmpty() && mo->indexOfProperty(property.constData()) < 0)
            continue;
        QJsonObject entry = dispatchReportEntry(key, mo);
        entry.insert(QStringLiteral("group"),
            property.isEmpty() ? QString() : dispatchClassInfo(mo, groupInfo));
        reports.append(entry);
    }

    return QJsonObject { { QStringLiteral("propertyName"), propertyName },
        { QStringLiteral("reports"), reports } };
}

QJsonObject QueldaDocument::characterReports() const
{
    // A static may hold the result of a member call here because reportsWithProperty() reads the
    // registry alone and nothing of this document, so the answer is the same for all instances.
    static const QJsonObject reports = reportsWithProperty(QStringLiteral("characterNames"));
    return reports;
}

QJsonObject QueldaDocument::sceneReports() const
{
    static const QJsonObject reports = reportsWithProperty(QStringLiteral("sceneNumbers"));
    return reports;
}

QJsonObject QueldaDocument::episodeReports() const
{
    static const QJsonObject reports = reportsWithProperty(QStringLiteral("episodeNumbers"));
    return reports;
}

QJsonObject QueldaDocument::keywordReports() const
{
    static const QJsonObject reports = reportsWithProperty(QStringLiteral("keywords"));
    return reports;
}

QJsonObject QueldaDocument::tagReports() const
{
    static const QJsonObject reports = reportsWithProperty(QStringLiteral("tags"));
    return reports;
}

namespace {

// Clipboard text is read as Fountain.
std::unique_ptr<AbstractImporter> dispatchClipboardImporter(QObject *parent)
{
    QObject *object = DeviceIOFactory::instance().importerFactory().create("Fountain", parent);
    auto *importer = qobject_cast<AbstractImporter *>(object);
    // When the created object is not an importer the cast gives null and the smart pointer would
    // own nothing, so the object is deleted here; deleting null is harmless.
    if (importer == nullptr)
        delete object;
    return std::unique_ptr<AbstractImporter>(importer);
}

} // namespace

bool QueldaDocument::canImportFromClipboard() const
{
    // The importer is a throwaway used to ask the question and is destroyed on return. It gets no
    // parent, as this method is const and cannot hand out the document as a mutable parent.
    const std::unique_ptr<AbstractImporter> importer = dispatchClipboardImporter(nullptr);
    return importer != nullptr && importer->canImportFromClipboard();
}

// Returns an importer that has the document as parent and is bound to it, but has no file name and
// has not run; runImporter() does the rest. Null means the format is unknown or its class is not
// an importer.
AbstractImporter *QueldaDocument::createImporter(const QString &format)
{
    QObject *object = DeviceIOFactory::instance().importerFactory().create(format.toLatin1(), this);
    auto *importer = qobject_cast<AbstractImporter *>(object);
    if (importer == nullptr) {
        delete object;
        return nullptr;
    }
    importer->setDocument(this);
    return importer;
}

AbstractExporter *QueldaDocument::createExporter(const QString &format)
{
    QObject *object = DeviceIOFactory::instance().exporterFactory().create(format.toLatin1(), this);
    auto *exporter = qobject_cast<AbstractExporter *>(object);
    if (exporter == nullptr) {
        delete object;
        return nullptr;
    }
    // Besides binding the document, this gives the exporter a default output name, so the caller
    // can show or change it before writing. exportFile() skips this step because its file name is
    // given.
    setupExporter(exporter);
    return exporter;
}

AbstractReportGenerator *QueldaDocument::createReportGenerator(const QString &report)
{
    QObject *object
        = DeviceIOFactory::instance().reportGeneratorFactory().create(report.toLatin1(), this);
    auto *generator = qobject_cast<AbstractReportGenerator *>(object);
    if (generator == nullptr) {
        delete object;
        return nullptr;
    }
    setupReportGenerator(generator);
    return generator;
}

void QueldaDocument::setupExporter(AbstractExporter *exporter)
{
    if (exporter == nullptr)
        return;

    exporter->setDocument(this);
    // A name that is already set wins, so calling this again for the same exporter keeps the
    // user's choice and does not produce a new time stamp.
    if (!exporter->fileName().isEmpty())
        return;

    const QString name = dispatchOutputBaseName(this, QStringLiteral("Quelda Screenplay"))
        + QStringLiteral(" - ") + exporter->formatName() + QStringLiteral(" - ")
        + dispatchTimestamp() + QStringLiteral(".ext");
    // PDF exports always default to the downloads folder.
    const QString folder = dispatchOutputFolder(
        exporter->fileNameExtension() == QStringLiteral("pdf") ? QString()
                                                               : dispatchExportFolderKey);
    exporter->setFileName(folder + QLatin1Char('/') + name);
}

void QueldaDocument::setupReportGenerator(AbstractReportGenerator *reportGenerator)
{
    if (reportGenerator == nullptr)
        return;

    reportGenerator->setDocument(this);
    if (!reportGenerator->fileName().isEmpty())
        return;

    // The suffix follows the format the generator has at this moment: ".odt" for OpenDocument and
    // ".pdf" for everything else. This method does not revisit it, since a later call finds a name
    // and returns early.
    const QString suffix = reportGenerator->format() == AbstractReportGenerator::OpenDocumentFormat
        ? QStringLiteral(".odt")
        : QStringLiteral(".pdf");
    const QString name = dispatchOutputBaseName(this, QStringLiteral("Quelda"))
        + QStringLiteral(" - ") + reportGenerator->name() + QStringLiteral(" - ")
        + dispatchTimestamp() + suffix;
    const QString folder = dispatchOutputFolder(dispatchReportsFolderKey);
    reportGenerator->setFileName(folder + QLatin1Char('/') + name);
}

bool QueldaDocument::exportFile(const QString &fileName, const QString &format)
{
    const DispatchWaitCursor waitCursor;
    // Cleared before anything can fail, so that an error on the report after the call belongs to
    // this export and not to an earlier one.
    m_errorReport->clear();

    QObject *object = DeviceIOFactory::instance().exporterFactory().create(format.toLatin1(), this);
    // The exporter has the document as parent and is also owned by this pointer. That is sound
    // because a QObject removes itself from its parent when deleted, so it goes at the end of this
    // call and not a second time with the document.
    std::unique_ptr<AbstractExporter> exporter(qobject_cast<AbstractExporter *>(object));
    if (!exporter) {
        delete object;
        m_errorReport->setErrorMessage(tr("Cannot export to this format."));
        return false;
    }

    // The mirroring starts before the exporter is given its file name and document, so that
    // whatever it reports from those calls reaches the document too.
    dispatchFollowReports(this, exporter.get());
    exporter->setFileName(fileName);
    exporter->setDocument(this);
    setBusyMessage(
        QStringLiteral("Exporting to ") + QFileInfo(fileName).fileName() + QStringLiteral(" ..."));

    // The result is kept in a variable so that the busy message is cleared and the reports are
    // released on failure as well as on success.
    const bool success = exporter->write(AbstractExporter::FileTarget);

    setBusyMessage(QString());
    dispatchReleaseReports(this, exporter.get());
    return success;
}

bool QueldaDocument::importFile(const QString &fileName, const QString &format)
{
    const DispatchWaitCursor waitCursor;
    m_errorReport->clear();

    QObject *object = DeviceIOFactory::instance().importerFactory().create(format.toLatin1(), this);
    std::unique_ptr<AbstractImporter> importer(qobject_cast<AbstractImporter *>(object));
    if (!importer)
        delete object;

    // canImport() is asked here, although runImporter() asks again, because this is where a
    // refusal gets its error message.
    if (!importer || !importer->canImport(fileName)) {
        m_errorReport->setErrorMessage(tr("Cannot import from this format."));
        return false;
    }

    return runImporter(importer.get(), fileName);
}

bool QueldaDocument::runImporter(AbstractImporter *importer, const QString &fileName)
{
    // A refused file returns false without setting an error, and before the loading state is
    // touched; a caller that wants a message must set one itself, as importFile() does.
    if (importer == nullptr || !importer->canImport(fileName))
        return false;

    // Loading is switched on before the importer sees the document and off as the last step, after
    // the error has been copied over. There is no return in between, so the two calls stay
    // balanced.
    setLoading(true);
    dispatchFollowReports(this, importer);
    importer->setFileName(fileName);
    importer->setDocument(this);
    setBusyMessage(QStringLiteral("Importing from ") + QFileInfo(fileName).fileName()
        + QStringLiteral(" ..."));

    const bool success = importer->read();

    setBusyMessage(QString());
    dispatchReleaseReports(this, importer);
    setLoading(false);
    return success;
}

bool QueldaDocument::importFromClipboard()
{
    const DispatchWaitCursor waitCursor;
    m_errorReport->clear();

    std::unique_ptr<AbstractImporter> importer = dispatchClipboardImporter(this);
    // A missing Fountain importer and a clipboard it does not accept end in the same message. The
    // check comes before setLoading(), so a refusal leaves the loading state untouched.
    if (importer == nullptr || !importer->canImportFromClipboard()) {
        m_errorReport->setErrorMessage(tr("No text in clipboard to import from."));
        return false;
    }

    // The same bracket as in runImporter(), repeated because a clipboard import has no file name
    // to set or to test with canImport().
    setLoading(true);
    dispatchFollowReports(this, importer.get());
    importer->setDocument(this);
    setBusyMessage(QStringLiteral("Importing from clipboard ..."));

    const bool success = importer->importFromClipboard();

    setBusyMessage(QString());
    dispatchReleaseReports(this, importer.get());
    setLoading(false);
    return success;
}

bool QueldaDocument::exportToImage(
    int fromSceneIdx, int fromParaIdx, int toSceneIdx, int toParaIdx, const QString &imageFileName)
{
    // Scene indexes outside the screenplay are refused, while paragraph indexes are not checked
    // here but fitted to each scene in the loop. An empty screenplay fails for every index.
    const int nrElements = m_screenplay->elementCount();
    if (fromSceneIdx < 0 || fromSceneIdx >= nrElements || toSceneIdx < 0
        || toSceneIdx >= nrElements)
        return false;

    ScreenplayFormat *format = m_printFormat;
    QTextDocument document;
    // The page rectangles are evaluated before contentWidth() is read, so that lines wrap at the
    // width of the current page setup and not at an outdated one.
    format->pageLayout()->evaluateRectsNow();
    document.setTextWidth(format->pageLayout()->contentWidth());
    QTextCursor cursor(&document);

    // The first scene written starts at fromParaIdx and the one at toSceneIdx ends at
    // toParaIdx; the scenes in between are written whole.
    bool firstScene = true;
    for (int i = fromSceneIdx; i <= toSceneIdx; ++i) {
        const ScreenplayElement *element = m_screenplay->elementAt(i);
        const Scene *scene = element != nullptr ? element->scene() : nullptr;
        // An element without a scene is passed over before firstScene is cleared, so fromParaIdx
        // applies to the first real scene of the range even when the element at fromSceneIdx has
        // none.
        if (scene == nullptr)
            continue;

        // A new QTextDocument already has one empty block, which the first scene fills. Inserting
        // a block there too would put a blank line at the top of the image.
        if (cursor.position() > 0)
            cursor.insertBlock();

        const int lastParagraph = scene->elementCount() - 1;
        const int first = firstScene ? qMax(fromParaIdx, 0) : 0;
        firstScene = false;
        // A negative toParaIdx means up to the end of the scene, and one that is too large is cut
        // down. In a scene of five paragraphs, 2 to 3 writes paragraphs 2 and 3, while 2 to 9
        // writes 2 to 4. A scene without paragraphs gives -1, and the loop below does not run.
        const int last
            = i == toSceneIdx && toParaIdx >= 0 ? qMin(toParaIdx, lastParagraph) : lastParagraph;

        // The heading belongs to the start of a scene, so a range that begins in mid-scene goes
        // without it. The text has the form "[12] heading", with the number taken from the
        // screenplay element because the scene itself is not asked for one.
        if (first == 0 && scene->heading() != nullptr && scene->heading()->isEnabled()) {
            SceneElementFormat *headingFormat = format->elementFormat(SceneElement::Heading);
            cursor.setBlockFormat(headingFormat->createQTextBlockFormat());
            cursor.setCharFormat(headingFormat->createQTextCharFormat());
            cursor.insertText(QLatin1Char('[') + element->resolvedSceneNumber()
                + QStringLiteral("] ") + scene->heading()->text());
            cursor.insertBlock();
        }

        for (int p = first; p <= last; ++p) {
            const SceneElement *paragraph = scene->elementAt(p);
            if (paragraph == nullptr)
                continue;
            // The first paragraph goes into the block that is already open, either the one added
            // after the heading or the one that separates the scenes.
            if (p > first)
                cursor.insertBlock();
            SceneElementFormat *paragraphFormat = format->elementFormat(paragraph->type());
            // insertBlock() carries over the format of the block before it, so both formats are
            // set anew for each paragraph; otherwise a dialogue line, say, could keep the look of
            // the heading above it.
            cursor.setBlockFormat(
                paragraphFormat->createQTextBlockFormat(int(paragraph->alignment())));
            cursor.setCharFormat(paragraphFormat->createQTextCharFormat());
            cursor.insertText(paragraph->text());
        }
    }

    const QSizeF size = document.size();
    // The image has twice the document's size in each direction and the painter scales by the same
    // factor, so the layout stays the same but the text is sharper: a width of 400.3 gives 801
    // pixels. The two factors must be changed together.
    QImage image(qRound(size.width() * 2), qRound(size.height() * 2), QImage::Format_ARGB32);
    // QImage is null when a side comes out as zero or the memory cannot be allocated, which a very
    // long range may cause.
    if (image.isNull())
        return false;
    // A new QImage holds undefined pixels, so it must be filled before painting. The background
    // stays transparent where no text is drawn.
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is saved, as a paint device should not
        // be read while painting on it is still active.
        QPainter painter(&image);
        painter.scale(2, 2);
        document.drawContents(&painter);
    }

    // The format comes from the last suffix of the target name, so "scene.v2.png" gives "PNG". It
    // is passed on explicitly because the image is written to a device and not to a file name.
    const QByteArray imageFormat = QFileInfo(imageFileName).suffix().toUpper().toLatin1();
    // QSaveFile writes to a temporary file and puts it in place on commit(). If saving fails, the
    // early return drops the temporary file and an existing image of that name stays as it was.
    QSaveFile file(imageFileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!image.save(&file, imageFormat.isEmpty() ? nullptr : imageFormat.constData()))
        return false;
    return file.commit();
}
