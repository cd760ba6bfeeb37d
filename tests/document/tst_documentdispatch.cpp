/*
 * Checks how the document lists, creates, names and runs exporters, importers and report
 * generators that it finds through DeviceIOFactory. Small classes of each kind are registered
 * once, before the document is first used, and are then looked up by the keys and options in their
 * class info. The tests follow that path: the lists for the user interface, creation by key, the
 * suggested file name, and the run itself with its busy messages, loading state and errors. All
 * tests share one document, the stored settings and one temporary folder. The document and the
 * folder settings are put back before each test row, while files in the folder stay.
 */
#include "app/application.h"
#include "core/errorreport.h"
#include "document/deviceiofactory.h"
#include "document/queldadocument.h"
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

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIODevice>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

// Writes the screenplay's title; the extension "words" is its own.
class WordsTestExporter : public AbstractExporter
{
    Q_OBJECT
    Q_CLASSINFO("Format", "Test/Plain Words")
    Q_CLASSINFO("NameFilters", "Plain Words (*.words)")
    Q_CLASSINFO("Description", "Writes the title.")
    Q_CLASSINFO("Icon", ":/icons/exporter/words.png")
    Q_CLASSINFO("Keywords", "plain,words")

public:
    // A class known by its meta-object alone can be built with QMetaObject::newInstance() only
    // through a constructor marked Q_INVOKABLE. The parent argument matters too: createByKey()
    // expects the document to be the parent of what it creates.
    Q_INVOKABLE explicit WordsTestExporter(QObject *parent = nullptr)
        : AbstractExporter(parent)
    {
    }
    // The extension ends the suggested file name, so a title "My Film" leads to "My Film - Plain
    // Words - <time>.words".
    QString fileNameExtension() const override { return QStringLiteral("words"); }

protected:
    bool doExport(QIODevice *device) override
    {
        // write() returns the number of bytes, or -1 on failure. An empty title writes 0 bytes and
        // still counts as success, hence >= 0 and not > 0.
        return device->write(document()->screenplay()->title().toUtf8()) >= 0;
    }
};

// Stands for exports with the extension "pdf", whose suggested name ignores the last export
// folder. The part of the key after the "/" goes into that name, as in "My Film - PDF -
// <time>.pdf".
class PdfTestExporter : public AbstractExporter
{
    Q_OBJECT
    Q_CLASSINFO("Format", "Test/PDF")

public:
    Q_INVOKABLE explicit PdfTestExporter(QObject *parent = nullptr)
        : AbstractExporter(parent)
    {
    }
    QString fileNameExtension() const override { return QStringLiteral("pdf"); }

protected:
    // Succeeds without touching the device, since the tests only create this exporter and look at
    // its file name.
    bool doExport(QIODevice *) override { return true; }
};

// Fails with a message and details; no class info but its key, which has no "/".
class FailingTestExporter : public AbstractExporter
{
    Q_OBJECT
    Q_CLASSINFO("Format", "Failing")

public:
    Q_INVOKABLE explicit FailingTestExporter(QObject *parent = nullptr)
        : AbstractExporter(parent)
    {
    }
    QString fileNameExtension() const override { return QStringLiteral("txt"); }

protected:
    // Writes nothing before it fails, so the test can expect a file that was already at the target
    // to keep its old contents.
    bool doExport(QIODevice *) override
    {
        // Putting fileName() into the details lets the test see two things at once: that details
        // reach the document, and that the exporter knew its target before doExport() ran.
        error()->setErrorMessage(QStringLiteral("The printer caught fire."),
            QJsonObject { { QStringLiteral("revealOnDesktopRequest"), fileName() } });
        return false;
    }
};

// Not an exporter at all, registered under an exporter key.
class NotAnExporter : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("Format", "Test/Impostor")

public:
    // Invokable like the others, so that building the object can succeed and the refusal has to
    // come from checking what kind of object it is.
    Q_INVOKABLE explicit NotAnExporter(QObject *parent = nullptr)
        : QObject(parent)
    {
    }
};

// One scene per line of a ".words" file; a file starting with "bad" is refused with details.
// Its filter repeats "txt", which the Fountain importer declares too.
class WordsTestImporter : public AbstractImporter
{
    Q_OBJECT
    Q_CLASSINFO("Format", "Test Words")
    Q_CLASSINFO("NameFilters", "Test Words (*.txt *.words *.txt)")

public:
    Q_INVOKABLE explicit WordsTestImporter(QObject *parent = nullptr)
        : AbstractImporter(parent)
    {
    }
    // Narrower than the declared name filters: "two.words" passes, while "a.txt" does not,
    // although the filters list "*.txt". The comparison is case-sensitive, so "two.WORDS" is
    // refused as well.
    bool canImport(const QString &fileName) const override
    {
        return QFileInfo(fileName).suffix() == QStringLiteral("words");
    }

protected:
    bool prepareImport(QIODevice *device) override
    {
        // peek() leaves the bytes in the device for doImport(). With read(3) instead, a first line
        // "KITCHEN" would arrive there as "CHEN". A file shorter than three bytes yields fewer
        // bytes, does not match and is accepted.
        if (device->peek(3) != "bad")
            return true;
        // The message carries the file name and the details a number, so that the test can check
        // both on the document after the importer is gone.
        error()->setErrorMessage(QStringLiteral("Not words (%1).").arg(fileName()),
            QJsonObject { { QStringLiteral("line"), 1 } });
        return false;
    }
    bool doImport(QIODevice *device) override
    {
        // A closing line feed leaves an empty last piece: "KITCHEN\nGARDEN\n" splits into
        // "KITCHEN", "GARDEN" and "". The check in the loop drops such pieces, so this file gives
        // two scenes and not three.
        const QList<QByteArray> lines = device->readAll().split('\n');
        for (const QByteArray &line : lines) {
            // trimmed() also removes a carriage return, so lines that end in "\r\n" give the same
            // headings, and a line of spaces makes no scene.
            if (!line.trimmed().isEmpty())
                createScene(QStringLiteral("INT. ") + QString::fromUtf8(line.trimmed()));
        }
        return true;
    }
};

// Appears among the character reports because it has a property named characterNames. The class
// info "characterNames_FieldGroup" supplies the group shown for it there.
class CharacterTestReport : public AbstractReportGenerator
{
    Q_OBJECT
    Q_CLASSINFO("Title", "Test Character Report")
    Q_CLASSINFO("Description", "Lines of each character.")
    Q_CLASSINFO("Icon", ":/icons/reports/test_character.png")
    Q_CLASSINFO("characterNames_FieldGroup", "Characters")

public:
    Q_INVOKABLE explicit CharacterTestReport(QObject *parent = nullptr)
        : AbstractReportGenerator(parent)
    {
    }
    // The property's name is what counts: the document compares it with the name it searches for.
    // Renaming it would take the report out of characterReports() and part it from its
    // "_FieldGroup" class info.
    Q_PROPERTY(QStringList characterNames MEMBER m_characterNames)

private:
    QStringList m_characterNames;
};

// Names its icon under "Icons", which does not count; a scene-number option without a group.
class SubsetTestReport : public AbstractReportGenerator
{
    Q_OBJECT
    Q_CLASSINFO("Title", "Test Subset")
    Q_CLASSINFO("Icons", ":/icons/reports/test_subset.png")

public:
    Q_INVOKABLE explicit SubsetTestReport(QObject *parent = nullptr)
        : AbstractReportGenerator(parent)
    {
    }
    // There is no "sceneNumbers_FieldGroup" class info to go with this property, so the report is
    // listed by scene with an empty string as its group.
    Q_PROPERTY(QStringList sceneNumbers MEMBER m_sceneNumbers)

private:
    QStringList m_sceneNumbers;
};

namespace {

QueldaDocument *document()
{
    return QueldaDocument::instance();
}

void setSetting(const QString &key, const QVariant &value)
{
    // Goes through the application's own settings object when there is one, and otherwise through
    // the settings file directly. Both ways end in sync(), so that the value is in the file before
    // the tested code looks for it.
    if (const Application *app = Application::instance(); app && app->settings()) {
        app->settings()->setValue(key, value);
        app->settings()->sync();
        return;
    }
    QSettings settings(Application::settingsFilePath(), QSettings::IniFormat);
    settings.setValue(key, value);
    settings.sync();
}

// Asked anew at each call and not kept, because defaultFolderIsMadeInAFreshHome() changes HOME
// while the program runs.
QString downloads()
{
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

// The timestamps that a default name made between before and now may carry.
QStringList timestampsSince(const QDateTime &before)
{
    // The finest unit is the minute, so a name made while the clock moves on matches either the
    // first or the second string. The time uses a dot and no leading zero: 14:05 becomes "2.5 PM".
    // The format has to stay equal to the one used for the suggested names.
    const QString format = QStringLiteral("MMM dd yyyy h.m AP");
    return { before.toString(format), QDateTime::currentDateTime().toString(format) };
}

// Gives one string for each array element, in order. An element without that field adds an empty
// string, so positions still match those of the array.
QStringList jsonKeys(const QJsonArray &array, const QString &name)
{
    QStringList ret;
    for (const QJsonValue &value : array)
        ret.append(value.toObject().value(name).toString());
    return ret;
}

// Returns the first match. When there is none the result is an empty object, so a comparison with
// the expected entry fails and does not crash.
QJsonObject entryNamed(const QJsonArray &array, const QString &keyName, const QString &key)
{
    for (const QJsonValue &value : array) {
        if (value.toObject().value(keyName).toString() == key)
            return value.toObject();
    }
    return QJsonObject();
}

bool isSubsequence(const QStringList &needles, const QStringList &haystack)
{
    // The position moves past each match, so the order counts but gaps are allowed. Looking for
    // "b", "a" in "a", "b" finds "b" at 1, then searches for "a" from 2 and fails. The lists also
    // hold the program's own formats, which is why the tests compare this way and not for
    // equality.
    qsizetype at = 0;
    for (const QString &needle : needles) {
        at = haystack.indexOf(needle, at);
        if (at < 0)
            return false;
        ++at;
    }
    return true;
}

int childCount(const QObject *parent, const char *className)
{
    int ret = 0;
    // inherits() also accepts derived classes, so "AbstractExporter" covers each exporter here.
    // Only direct children are counted. An object merely waiting for deleteLater() is still a
    // child, so a count of 0 means that it has really been deleted.
    for (const QObject *child : parent->children())
        ret += child->inherits(className) ? 1 : 0;
    return ret;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // On failure QVERIFY returns from this helper only: the test is marked as failed, but its
    // caller goes on. The macro's plain return is also why the helper returns void.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class tst_DocumentDispatch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void importLists();
    void exportList();
    void reportLists();
    void createByKey();

    void defaultExportFileName_data();
    void defaultExportFileName();
    void exporterWithFileNameKeepsIt();
    void defaultReportFileName_data();
    void defaultReportFileName();
    void defaultFolderIsMadeInAFreshHome();

    void exportFileWrites();
    void exportFileUnknownFormat();
    void exporterErrorReachesDocument();
    void importFileReads();
    void importFileRefusals_data();
    void importFileRefusals();
    void importerErrorReachesDocument_data();
    void importerErrorReachesDocument();

    void clipboardImport_data();
    void clipboardImport();

    void exportToImage();

private:
    // Shared by all tests and removed with the test object. Names must therefore not clash: "gone"
    // may never be created here, and "range.png" must not exist before exportToImage() runs.
    QTemporaryDir m_dir;
};

void tst_DocumentDispatch::initTestCase()
{
    // Before anything reads the registry: the document keeps the lists it built first.
    DeviceIOFactory::addExporter(&WordsTestExporter::staticMetaObject);
    DeviceIOFactory::addExporter(&PdfTestExporter::staticMetaObject);
    DeviceIOFactory::addExporter(&FailingTestExporter::staticMetaObject);
    // Registered under a key like the real exporters, so that createExporter() and exportFile()
    // meet it in the registry and have to refuse it themselves.
    DeviceIOFactory::addExporter(&NotAnExporter::staticMetaObject);
    DeviceIOFactory::addImporter(&WordsTestImporter::staticMetaObject);
    DeviceIOFactory::addReportGenerator(&CharacterTestReport::staticMetaObject);
    DeviceIOFactory::addReportGenerator(&SubsetTestReport::staticMetaObject);

    QVERIFY(m_dir.isValid());
    QVERIFY(document() != nullptr);
    // A reset would otherwise save the file names that the tests give the document.
    document()->setAutoSave(false);
}

void tst_DocumentDispatch::init()
{
    QueldaDocument *doc = document();
    // Qt Test calls init() before each test function and before each data row, so a file name or
    // title set by one row does not reach the next.
    doc->reset();
    doc->errorReport()->clear();
    doc->clearBusyMessage();
    // These folders live in the settings and not in the document. Without clearing them, the row
    // with an existing export folder would also decide the folder of later rows that expect the
    // downloads folder.
    setSetting(QStringLiteral("Workspace/lastOpenExportFolderUrl"), QString());
    setSetting(QStringLiteral("Workspace/lastOpenReportsFolderUrl"), QString());
}

void tst_DocumentDispatch::importLists()
{
    const QueldaDocument *doc = document();

    const QStringList formats = doc->supportedImportFormats();
    QVERIFY(isSubsequence(
        { "Final Draft", "Fountain", "Open Screenplay Format", "Test Words" }, formats));
    // Comparing the list with its own sorted copy checks the order without naming each format, so
    // a newly added importer does not break the test.
    QStringList sorted = formats;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(formats, sorted);

    const QStringList filters = doc->importFileNameFilters();
    // The two lists run in parallel: the filter at an index belongs to the format at the same
    // index, which the next two checks rely on.
    QCOMPARE(filters.size(), formats.size());
    QCOMPARE(filters.at(formats.indexOf("Fountain")), "Fountain (*.fountain *.txt)");
    // The filter keeps its repeated "*.txt" as declared. Duplicates are dropped only in the list
    // of extensions.
    QCOMPARE(filters.at(formats.indexOf("Test Words")), "Test Words (*.txt *.words *.txt)");

    // "txt" is declared three times but listed once, where it first appeared.
    const QStringList extensions = doc->supportedImportFileExtensions();
    QVERIFY2(isSubsequence({ "fdx", "fountain", "txt", "xml", "words" }, extensions),
        qPrintable(extensions.join(',')));
    QCOMPARE(extensions.count("txt"), 1);

    QCOMPARE(doc->importFormatFileSuffix("Final Draft"), "Final Draft (*.fdx)");
    // Format keys are case-sensitive, and an unknown key gives an empty string and not some
    // default filter.
    QCOMPARE(doc->importFormatFileSuffix("final draft"), QString());
    QCOMPARE(doc->importFormatFileSuffix("Word"), QString());
    QCOMPARE(doc->reportFileSuffix(), "PDF (*.pdf)");

    // The same lists through the meta-object, as the user interface reads them.
    QCOMPARE(doc->property("supportedImportFileExtensions").toStringList(), extensions);
}

void tst_DocumentDispatch::exportList()
{
    const QJsonArray formats = document()->supportedExportFormats();
    const QStringList keys = jsonKeys(formats, "key");
    QStringList sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(keys, sorted);

    const QJsonObject words = entryNamed(formats, "key", "Test/Plain Words");
    // The whole object is compared, so a field that is added, dropped or renamed in the entry
    // fails here. The key "Test/Plain Words" is split at the "/" into category "Test" and name
    // "Plain Words".
    QCOMPARE(words,
        (QJsonObject { { "className", "WordsTestExporter" }, { "key", "Test/Plain Words" },
            { "category", "Test" }, { "name", "Plain Words" },
            { "description", "Writes the title." }, { "icon", ":/icons/exporter/words.png" },
            { "nameFilters", "Plain Words (*.words)" }, { "keywords", "plain,words" } }));

    // Without class info the defaults stand in; a key without "/" is both category and name.
    const QJsonObject failing = entryNamed(formats, "key", "Failing");
    QCOMPARE(failing,
        (QJsonObject { { "className", "FailingTestExporter" }, { "key", "Failing" },
            { "category", "Failing" }, { "name", "Failing" }, { "description", "Failing" },
            { "icon", ":/icons/exporters/exporters_menu_item.png" },
            { "nameFilters", "Quelda Document (*.quelda)" }, { "keywords", "" } }));
}

void tst_DocumentDispatch::reportLists()
{
    const QueldaDocument *doc = document();
    const QJsonArray reports = doc->supportedReports();
    QVERIFY(isSubsequence({ "Test Character Report", "Test Subset" }, jsonKeys(reports, "name")));

    QCOMPARE(entryNamed(reports, "name", "Test Character Report"),
        (QJsonObject { { "className", "CharacterTestReport" }, { "name", "Test Character Report" },
            { "description", "Lines of each character." },
            { "icon", ":/icons/reports/test_character.png" }, { "keywords", "" } }));
    // "Icons" is not "Icon": the default icon.
    QCOMPARE(entryNamed(reports, "name", "Test Subset"),
        (QJsonObject { { "className", "SubsetTestReport" }, { "name", "Test Subset" },
            { "description", "Test Subset" }, { "icon", ":/icons/reports/reports_menu_item.png" },
            { "keywords", "" } }));

    const QJsonObject characters = doc->characterReports();
    // The result names the property to fill in next to the reports that have it, so a caller can
    // set it on whichever report is chosen.
    QCOMPARE(characters.value("propertyName").toString(), "characterNames");
    const QJsonArray characterList = characters.value("reports").toArray();
    QVERIFY(jsonKeys(characterList, "name").contains("Test Character Report"));
    QVERIFY(!jsonKeys(characterList, "name").contains("Test Subset"));
    QCOMPARE(entryNamed(characterList, "name", "Test Character Report").value("group").toString(),
        "Characters");

    const QJsonArray sceneList = doc->sceneReports().value("reports").toArray();
    QVERIFY(jsonKeys(sceneList, "name").contains("Test Subset"));
    QVERIFY(!jsonKeys(sceneList, "name").contains("Test Character Report"));
    // Compared as a JSON value on purpose: toString() would give an empty string for a missing
    // field too, while this demands that the field is there and empty.
    QCOMPARE(entryNamed(sceneList, "name", "Test Subset").value("group"), QJsonValue(""));

    const QJsonObject tags = doc->tagReports();
    QCOMPARE(tags.value("propertyName").toString(), "tags");
    QVERIFY(!jsonKeys(tags.value("reports").toArray(), "name").contains("Test Subset"));

    // An empty name lists every report, with empty groups.
    const QJsonArray all = doc->reportsWithProperty(QString()).value("reports").toArray();
    // Equal name lists mean that the search with an empty name leaves out no report and keeps the
    // order of supportedReports().
    QCOMPARE(jsonKeys(all, "name"), jsonKeys(reports, "name"));
    QCOMPARE(entryNamed(all, "name", "Test Character Report").value("group"), QJsonValue(""));
}

void tst_DocumentDispatch::createByKey()
{
    QueldaDocument *doc = document();

    // The caller owns what createExporter() returns and may delete it early; until then the
    // document is its parent and would delete it with itself.
    QPointer<AbstractExporter> exporter = doc->createExporter("Test/Plain Words");
    QVERIFY(exporter != nullptr);
    QCOMPARE(exporter->metaObject(), &WordsTestExporter::staticMetaObject);
    QCOMPARE(exporter->parent(), doc);
    QCOMPARE(exporter->document(), doc);
    // The suggested file name is already set on creation, with no further call by the test.
    QVERIFY(!exporter->fileName().isEmpty());
    // Deleting it also takes it off the document's list of children, so the count taken below
    // starts without it.
    delete exporter;

    QVERIFY(doc->createExporter("test/plain words") == nullptr);
    QVERIFY(doc->createExporter("Screenplay/Word") == nullptr);
    // A registered class that is no exporter is not handed out, nor left behind.
    const int children = int(doc->children().size());
    QVERIFY(doc->createExporter("Test/Impostor") == nullptr);
    QCOMPARE(int(doc->children().size()), children);

    QPointer<AbstractImporter> importer = doc->createImporter("Test Words");
    QVERIFY(importer != nullptr);
    QCOMPARE(importer->parent(), doc);
    QCOMPARE(importer->document(), doc);
    delete importer;
    QVERIFY(doc->createImporter("test words") == nullptr);

    QPointer<AbstractReportGenerator> report = doc->createReportGenerator("Test Character Report");
    QVERIFY(report != nullptr);
    QCOMPARE(report->metaObject(), &CharacterTestReport::staticMetaObject);
    QCOMPARE(report->parent(), doc);
    QCOMPARE(report->document(), doc);
    QCOMPARE(report->name(), "Test Character Report");
    // No format was chosen, so this also fixes PDF as the format a new report starts with.
    QVERIFY(report->fileName().endsWith(".pdf"));
    delete report;
    QVERIFY(doc->createReportGenerator("Test character report") == nullptr);
}

void tst_DocumentDispatch::defaultExportFileName_data()
{
    QTest::addColumn<QString>("documentFileName");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("folderSetting"); // "existing", "missing" or empty
    // The time stands between start and suffix and is not known beforehand, so the rows give only
    // the parts around it.
    QTest::addColumn<QString>("expectedStart");
    QTest::addColumn<QString>("expectedSuffix");
    QTest::addColumn<bool>("inLastFolder");

    QTest::newRow("unsaved, titled, pdf") << QString() << "My Film"
                                          << "Test/PDF" << QString() << "My Film - PDF - "
                                          << ".pdf" << false;
    // The base name "Pilot" is taken from the path, but its folder is not: the export is still
    // expected in the downloads folder. The path need not exist, as the document is only given the
    // name.
    QTest::newRow("saved file name wins over title")
        << "/somewhere/Pilot.quelda"
        << "My Film"
        << "Test/Plain Words" << QString() << "Pilot - Plain Words - "
        << ".words" << false;
    QTest::newRow("no name, no title") << QString() << QString() << "Test/Plain Words" << QString()
                                       << "Quelda Screenplay - Plain Words - "
                                       << ".words" << false;
    QTest::newRow("last export folder exists") << QString() << "My Film"
                                               << "Test/Plain Words"
                                               << "existing"
                                               << "My Film - Plain Words - "
                                               << ".words" << true;
    // The setting names a folder that was not created, so the name has to fall back to the
    // downloads folder.
    QTest::newRow("last export folder missing") << QString() << "My Film"
                                                << "Test/Plain Words"
                                                << "missing"
                                                << "My Film - Plain Words - "
                                                << ".words" << false;
    QTest::newRow("pdf ignores last export folder") << QString() << "My Film"
                                                    << "Test/PDF"
                                                    << "existing"
                                                    << "My Film - PDF - "
                                                    << ".pdf" << false;
    // The separators are removed and not replaced: "Act/One\Two" becomes "ActOneTwo". If the "/"
    // stayed, "Act" would be read as a folder and the check of the path would fail.
    QTest::newRow("separators in title stay out of the path")
        << QString() << "Act/One\\Two"
        << "Test/Plain Words" << QString() << "ActOneTwo - Plain Words - "
        << ".words" << false;
}

void tst_DocumentDispatch::defaultExportFileName()
{
    QFETCH(QString, documentFileName);
    QFETCH(QString, title);
    QFETCH(QString, format);
    QFETCH(QString, folderSetting);
    QFETCH(QString, expectedStart);
    QFETCH(QString, expectedSuffix);
    QFETCH(bool, inLastFolder);

    QueldaDocument *doc = document();
    // Name, title and folder setting must be in place before createExporter(), because the
    // suggested name is made during that call.
    doc->setFileName(documentFileName);
    doc->screenplay()->setTitle(title);

    const QString lastFolder = m_dir.filePath("exports");
    // mkpath() also succeeds when the folder is already there, as it is from the second row on.
    QVERIFY(QDir().mkpath(lastFolder));
    if (folderSetting == "existing")
        setSetting("Workspace/lastOpenExportFolderUrl", QUrl::fromLocalFile(lastFolder).toString());
    else if (folderSetting == "missing")
        setSetting("Workspace/lastOpenExportFolderUrl",
            QUrl::fromLocalFile(m_dir.filePath("gone")).toString());

    const QDateTime before = QDateTime::currentDateTime();
    std::unique_ptr<AbstractExporter> exporter(doc->createExporter(format));
    QVERIFY(exporter != nullptr);

    const QFileInfo name(exporter->fileName());
    QCOMPARE(name.absolutePath(), QDir(inLastFolder ? lastFolder : downloads()).absolutePath());
    QStringList expected;
    for (const QString &timestamp : timestampsSince(before))
        expected.append(expectedStart + timestamp + expectedSuffix);
    QVERIFY2(expected.contains(name.fileName()), qPrintable(name.fileName()));
}

void tst_DocumentDispatch::exporterWithFileNameKeepsIt()
{
    // This exporter lives on the stack, without a parent and outside the registry. setupExporter()
    // gives it the document but must leave a file name that is already set alone.
    WordsTestExporter exporter;
    exporter.setFileName(m_dir.filePath("mine.words"));
    document()->setupExporter(&exporter);
    QCOMPARE(exporter.document(), document());
    QCOMPARE(exporter.fileName(), m_dir.filePath("mine.words"));

    document()->setupExporter(nullptr); // ignored
}

void tst_DocumentDispatch::defaultReportFileName_data()
{
    QTest::addColumn<QString>("documentFileName");
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("folderSet");
    QTest::addColumn<QString>("expectedStart");
    QTest::addColumn<QString>("expectedSuffix");

    // The middle part of a report's file name is the name of the report, where an export has the
    // name of its format.
    QTest::newRow("odt of a saved document")
        << "/somewhere/Pilot.quelda" << int(AbstractReportGenerator::OpenDocumentFormat) << false
        << "Pilot - Test Character Report - "
        << ".odt";
    // The fallback for a document without a name is "Quelda" here, while exports use "Quelda
    // Screenplay".
    QTest::newRow("pdf of an unnamed document")
        << QString() << int(AbstractReportGenerator::PdfFormat) << false
        << "Quelda - Test Character Report - "
        << ".pdf";
    // Unlike exports, a report uses its last folder whatever its format.
    QTest::newRow("pdf in the last reports folder")
        << QString() << int(AbstractReportGenerator::PdfFormat) << true
        << "Quelda - Test Character Report - "
        << ".pdf";
}

void tst_DocumentDispatch::defaultReportFileName()
{
    QFETCH(QString, documentFileName);
    QFETCH(int, format);
    QFETCH(bool, folderSet);
    QFETCH(QString, expectedStart);
    QFETCH(QString, expectedSuffix);

    QueldaDocument *doc = document();
    doc->setFileName(documentFileName);
    const QString lastFolder = m_dir.filePath("reports");
    QVERIFY(QDir().mkpath(lastFolder));
    if (folderSet)
        setSetting(
            "Workspace/lastOpenReportsFolderUrl", QUrl::fromLocalFile(lastFolder).toString());

    const QDateTime before = QDateTime::currentDateTime();
    CharacterTestReport report;
    // The format is set before setupReportGenerator(), since the suggested name made there takes
    // its extension from it.
    report.setFormat(AbstractReportGenerator::Format(format));
    doc->setupReportGenerator(&report);

    const QFileInfo name(report.fileName());
    QCOMPARE(name.absolutePath(), QDir(folderSet ? lastFolder : downloads()).absolutePath());
    QStringList expected;
    for (const QString &timestamp : timestampsSince(before))
        expected.append(expectedStart + timestamp + expectedSuffix);
    QVERIFY2(expected.contains(name.fileName()), qPrintable(name.fileName()));

    // A later change of format carries the name along to the new extension.
    report.setFormat(format == AbstractReportGenerator::PdfFormat
            ? AbstractReportGenerator::OpenDocumentFormat
            : AbstractReportGenerator::PdfFormat);
    // completeBaseName() cuts at the last dot. The time contains a dot as well, as in "2.5
    // PM.odt", so baseName() would stop after the "2" and leave the rest of the name unchecked.
    QCOMPARE(QFileInfo(report.fileName()).completeBaseName(), name.completeBaseName());
    QCOMPARE(QFileInfo(report.fileName()).suffix(), report.fileNameExtension());
}

// A fresh home has no downloads folder; the suggested names must lie in a folder that exists,
// or the export fails.
void tst_DocumentDispatch::defaultFolderIsMadeInAFreshHome()
{
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    // The guard puts HOME back even when a QVERIFY returns early, so later tests do not run with a
    // home that has been deleted. It is declared after the temporary folder and therefore runs
    // before that folder is removed.
    const auto restoreHome = qScopeGuard([&oldHome] { qputenv("HOME", oldHome); });
    qputenv("HOME", home.path().toLocal8Bit());
    const QString fresh = downloads();
    // Checks the premise first: the downloads folder must lie in the temporary home and not exist
    // yet. This also keeps removeRecursively() below away from the user's real downloads folder.
    QVERIFY2(fresh.startsWith(home.path()) && !QFileInfo::exists(fresh), qPrintable(fresh));

    std::unique_ptr<AbstractExporter> exporter(document()->createExporter("Test/Plain Words"));
    QVERIFY(exporter != nullptr);
    QCOMPARE(QFileInfo(exporter->fileName()).absolutePath(), QDir(fresh).absolutePath());
    QVERIFY(QFileInfo(fresh).isDir());

    // Removed again, so that setting up the report has to make the folder itself and does not find
    // the one made for the exporter.
    QVERIFY(QDir(fresh).removeRecursively());
    CharacterTestReport report;
    document()->setupReportGenerator(&report);
    QCOMPARE(QFileInfo(report.fileName()).absolutePath(), QDir(fresh).absolutePath());
    QVERIFY(QFileInfo(fresh).isDir());
}

void tst_DocumentDispatch::exportFileWrites()
{
    QueldaDocument *doc = document();
    doc->screenplay()->setTitle("Night Train");
    const QString target = m_dir.filePath("train.words");

    // Ends the connection when the test returns. The lambda holds a reference to a local list,
    // while the document lives on and sends the signal in later tests too.
    QObject context;
    QStringList busyMessages;
    connect(doc, &QueldaDocument::busyMessageChanged, &context,
        [&busyMessages, doc] { busyMessages.append(doc->busyMessage()); });

    QVERIFY(doc->exportFile(target, "Test/Plain Words"));
    // Exactly two changes are expected: the message with the bare file name, not its path, and
    // then its clearing.
    QCOMPARE(busyMessages, (QStringList { "Exporting to train.words ...", QString() }));
    QVERIFY(!doc->errorReport()->hasError());
    QCOMPARE(childCount(doc, "AbstractExporter"), 0);

    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("Night Train"));
}

void tst_DocumentDispatch::exportFileUnknownFormat()
{
    QueldaDocument *doc = document();
    // An old error is put in first, so that the checks show it being replaced by the new one.
    doc->errorReport()->setErrorMessage("Old failure.");
    doc->setBusyMessage("Working ...");

    QVERIFY(!doc->exportFile(m_dir.filePath("x.pdf"), "screenplay/pdf"));
    QCOMPARE(doc->errorReport()->errorMessage(), "Cannot export to this format.");
    QVERIFY(doc->errorReport()->details().isEmpty());
    // An unknown format is refused before the busy message is touched, so the text set by someone
    // else stays.
    QCOMPARE(doc->busyMessage(), "Working ...");

    QVERIFY(!doc->exportFile(m_dir.filePath("x.pdf"), "Test/Impostor"));
    QCOMPARE(doc->errorReport()->errorMessage(), "Cannot export to this format.");
    QCOMPARE(childCount(doc, "NotAnExporter"), 0);
}

void tst_DocumentDispatch::exporterErrorReachesDocument()
{
    QueldaDocument *doc = document();
    const QString target = m_dir.filePath("fire.txt");
    writeFile(target, "old contents");

    QVERIFY(!doc->exportFile(target, "Failing"));
    QCOMPARE(childCount(doc, "AbstractExporter"), 0);
    QCOMPARE(doc->errorReport()->errorMessage(), "The printer caught fire.");
    QCOMPARE(doc->errorReport()->details(), (QJsonObject { { "revealOnDesktopRequest", target } }));
    // The exporter and its error are gone by now. The document's report has to hold message and
    // details itself and may not still stand in for another report.
    QVERIFY(doc->errorReport()->proxyFor() == nullptr);
    QCOMPARE(doc->busyMessage(), QString());

    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A failed export must leave an earlier file at the target as it was.
    QCOMPARE(file.readAll(), QByteArray("old contents"));
}

void tst_DocumentDispatch::importFileReads()
{
    QueldaDocument *doc = document();
    const QString source = m_dir.filePath("two.words");
    writeFile(source, "KITCHEN\nGARDEN\n");

    QObject context;
    QStringList loadingStates;
    // The signal carries no value here, so the lambda reads the state at that moment. The list
    // then shows the order of the changes and not just their number.
    connect(doc, &QueldaDocument::loadingChanged, &context,
        [&loadingStates, doc] { loadingStates.append(doc->isLoading() ? "on" : "off"); });
    QStringList busyMessages;
    connect(doc, &QueldaDocument::busyMessageChanged, &context,
        [&busyMessages, doc] { busyMessages.append(doc->busyMessage()); });

    QVERIFY(doc->importFile(source, "Test Words"));
    QCOMPARE(loadingStates, (QStringList { "on", "off" }));
    QCOMPARE(busyMessages, (QStringList { "Importing from two.words ...", QString() }));
    // The two lines give two scenes, so nothing that the document held before the import may be
    // left among them.
    QCOMPARE(doc->screenplay()->elementCount(), 2);
    QCOMPARE(doc->screenplay()->elementAt(1)->scene()->heading()->text(), "INT. GARDEN");
    QCOMPARE(childCount(doc, "AbstractImporter"), 0);
    QVERIFY(!doc->errorReport()->hasError());
}

void tst_DocumentDispatch::importFileRefusals_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("format");

    QTest::newRow("unknown format") << "script.words"
                                    << "Word";
    QTest::newRow("key in other case") << "script.words"
                                       << "test words";
    // This format is known, but its canImport() accepts only the suffix "words", so the refusal
    // comes from the importer and not from the lookup.
    QTest::newRow("suffix of another importer") << "script.fdx"
                                                << "Test Words";
}

void tst_DocumentDispatch::importFileRefusals()
{
    QFETCH(QString, fileName);
    QFETCH(QString, format);

    QueldaDocument *doc = document();
    const QString path = m_dir.filePath(fileName);
    // The file is really there, so a missing file cannot be the reason for the refusal.
    writeFile(path, "KITCHEN\n");
    const int nrElements = doc->screenplay()->elementCount();

    QSignalSpy loading(doc, &QueldaDocument::loadingChanged);
    QVERIFY(!doc->importFile(path, format));
    QCOMPARE(doc->errorReport()->errorMessage(), "Cannot import from this format.");
    // The refusal has to come before the document enters its loading state, as the signal would
    // otherwise show it switching on and off.
    QCOMPARE(loading.count(), 0);
    QCOMPARE(doc->screenplay()->elementCount(), nrElements);
    QCOMPARE(childCount(doc, "AbstractImporter"), 0);

    // runImporter itself refuses silently.
    WordsTestImporter importer;
    // importFile() above has left its error in the report. It is cleared so that the last check
    // sees only what runImporter() does.
    doc->errorReport()->clear();
    QVERIFY(!doc->runImporter(&importer, m_dir.filePath("script.fdx")));
    QVERIFY(!doc->runImporter(nullptr, path));
    QVERIFY(!doc->errorReport()->hasError());
}

void tst_DocumentDispatch::importerErrorReachesDocument_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("contents"); // empty: the file is not there
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QJsonObject>("details");

    // With empty contents the test writes no file, so the built-in importer fails on opening it.
    // The "%1" is replaced by the full path when the message is compared.
    QTest::newRow("missing fountain file")
        << "missing.fountain" << QByteArray() << "Fountain"
        << "Could not open file '%1' for reading." << QJsonObject();
    QTest::newRow("refused with details")
        << "bad.words" << QByteArray("bad words\n") << "Test Words"
        << "Not words (%1)." << QJsonObject { { "line", 1 } };
}

void tst_DocumentDispatch::importerErrorReachesDocument()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, contents);
    QFETCH(QString, format);
    QFETCH(QString, message);
    QFETCH(QJsonObject, details);

    QueldaDocument *doc = document();
    const QString path = m_dir.filePath(fileName);
    if (!contents.isEmpty())
        writeFile(path, contents);

    QVERIFY(!doc->importFile(path, format));
    QCOMPARE(childCount(doc, "AbstractImporter"), 0);
    QCOMPARE(doc->errorReport()->errorMessage(), message.arg(path));
    QCOMPARE(doc->errorReport()->details(), details);
    // A failed import has to leave the loading state and clear the busy message just as a
    // successful one does.
    QVERIFY(!doc->isLoading());
    QCOMPARE(doc->busyMessage(), QString());
}

void tst_DocumentDispatch::clipboardImport_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("importable");

    QTest::newRow("empty") << QString() << false;
    QTest::newRow("one line") << "INT. HOUSE - DAY" << false;
    // One line feed is too few to count as a script, whereas the accepted row has three. No row
    // fixes what happens with exactly two.
    QTest::newRow("one line feed") << "INT. HOUSE - DAY\nJohn waits." << false;
    // Has enough line feeds but no text between them, so counting line feeds alone would wrongly
    // accept it.
    QTest::newRow("only line feeds") << "\n\n\n\n" << false;
    QTest::newRow("scene") << "INT. HOUSE - DAY\n\nJohn waits.\n" << true;
}

void tst_DocumentDispatch::clipboardImport()
{
    QFETCH(QString, text);
    QFETCH(bool, importable);

    QueldaDocument *doc = document();
    // The spy has to exist before the text is set, or it would miss the signal.
    QSignalSpy changed(doc, &QueldaDocument::canImportFromClipboardChanged);
    QGuiApplication::clipboard()->setText(text);
    // Asks for at least one signal and no exact number, since a platform may report one clipboard
    // change more than once.
    QVERIFY(changed.count() > 0);
    QCOMPARE(doc->canImportFromClipboard(), importable);

    const int nrElements = doc->screenplay()->elementCount();
    QCOMPARE(doc->importFromClipboard(), importable);
    QVERIFY(!doc->isLoading());
    QCOMPARE(childCount(doc, "AbstractImporter"), 0);
    if (!importable) {
        QCOMPARE(doc->errorReport()->errorMessage(), "No text in clipboard to import from.");
        QCOMPARE(doc->screenplay()->elementCount(), nrElements);
        return;
    }
    QVERIFY(!doc->errorReport()->hasError());
    // Only the imported scene is left: the scenes from before the import are replaced, not added
    // to.
    QCOMPARE(doc->screenplay()->elementCount(), 1);
    const Scene *scene = doc->screenplay()->elementAt(0)->scene();
    QCOMPARE(scene->heading()->text(), "INT. HOUSE - DAY");
    QCOMPARE(scene->elementAt(0)->text(), "John waits.");
}

void tst_DocumentDispatch::exportToImage()
{
    QueldaDocument *doc = document();
    const QString source = m_dir.filePath("three.words");
    writeFile(source, "KITCHEN\nGARDEN\nROOF\n");
    QVERIFY(doc->importFile(source, "Test Words"));
    // Gives each scene two paragraphs below its heading, with indexes 0 and 1, which the ranges
    // below build on.
    for (int i = 0; i < 3; ++i) {
        Scene *scene = doc->screenplay()->elementAt(i)->scene();
        scene->appendElement("Rain falls.");
        scene->appendElement("It stops.");
    }
    QCOMPARE(doc->screenplay()->elementAt(0)->scene()->elementCount(), 2);

    const QString image = m_dir.filePath("range.png");
    // The numbers are first scene, first paragraph, last scene and last paragraph. Scene -1 lies
    // before the start and scene 3 after the last index, 2; both are refused without creating a
    // file.
    QVERIFY(!doc->exportToImage(-1, 0, 1, -1, image));
    QVERIFY(!doc->exportToImage(0, 0, 3, -1, image));
    QVERIFY(!QFile::exists(image));

    // Heights grow with the text taken: a heading and paragraph fewer, then whole scenes.
    QList<int> heights;
    const QList<QList<int>> ranges
        = { { 0, 1, 0, 1 }, { 0, 0, 0, 1 }, { 0, 0, 0, -1 }, { 0, 0, 2, 99 } };
    for (const QList<int> &r : ranges) {
        // A last paragraph of -1 means up to the end of the scene, and 99 is cut to the last one
        // there. So { 0, 0, 0, 1 } and { 0, 0, 0, -1 } take the same text and give equal heights.
        QVERIFY(doc->exportToImage(r[0], r[1], r[2], r[3], image));
        const QImage rendered(image);
        QVERIFY(!rendered.isNull());
        // The image is drawn at twice the content width of the page, rounded to whole pixels.
        QCOMPARE(rendered.width(), qRound(2 * doc->printFormat()->pageLayout()->contentWidth()));
        // The corner pixel is fully transparent, so no background is painted behind the text.
        QCOMPARE(rendered.pixelColor(0, 0).alpha(), 0);
        heights.append(rendered.height());
    }
    QVERIFY(heights[0] < heights[1]);
    QCOMPARE(heights[1], heights[2]);
    QVERIFY(heights[2] < heights[3]);

    // The range is valid here, so the failure comes from the folder: exportToImage() does not
    // create missing folders and reports that it could not save.
    QVERIFY(!doc->exportToImage(0, 0, 0, -1, m_dir.filePath("missing/folder/range.png")));
}

// Supplies main() with a Qt application object, which the clipboard needs. The include after it
// brings in the moc output, required because the Q_OBJECT classes are declared in this source file
// and not in a header.
QTEST_MAIN(tst_DocumentDispatch)

#include "tst_documentdispatch.moc"
