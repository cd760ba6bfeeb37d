/*
 * Drives AbstractExporter through two small subclasses defined here and checks the contract around
 * a write: identity, file names, refusals, failures, progress, clipboard and configuration.
 * TestExporter carries switches that a test sets before calling write(), and its doExport()
 * records what it sees while the export is running. An exporter that gets a write() call is
 * created on the heap and never deleted by the test, because write() schedules the deletion
 * itself. Its results must therefore be read before control returns to the event loop. Tests that
 * never call write() keep their exporter on the stack.
 */
#include "core/errorreport.h"
#include "core/progressreport.h"
#include "core/utilsclipboard.h"
#include "document/queldadocument.h"
#include "document/abstractexporter.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

// A device whose every write fails, as on a full disk.
class FailingDevice : public QIODevice
{
protected:
    qint64 readData(char *, qint64) override { return -1; }
    // QIODevice reports a failed write by returning -1, and the error string set here is what the
    // exporter is expected to quote in its own message.
    qint64 writeData(const char *, qint64) override
    {
        setErrorString(QStringLiteral("No space left on device"));
        return -1;
    }
};

// Exporter whose output and failures are steered by public members. The class information is test
// input: the text after the slash in Format becomes the format name, and a key such as
// copies_FieldLabel supplies the label of the property whose name precedes the underscore.
class TestExporter : public AbstractExporter
{
    Q_OBJECT
    Q_CLASSINFO("Format", "Test/Plain Text")
    Q_CLASSINFO("NameFilters", "Plain Text (*.txt)")
    Q_CLASSINFO("Description", "Writes a line of text.")
    Q_CLASSINFO("copies_FieldLabel", "Number of copies")
    Q_CLASSINFO("copies_FieldEditor", "IntegerSpinBox")
    Q_CLASSINFO("shout_FieldLabel", "Shout")
    Q_CLASSINFO("shout_FieldEditor", "CheckBox")

public:
    Q_INVOKABLE explicit TestExporter(QObject *parent = nullptr)
        : AbstractExporter(parent)
    {
    }

    // MEMBER makes moc generate the access code, so tests reach these private fields by property
    // name. A write through the property emits the NOTIFY signal only when the value differs. The
    // third property is marked as not designable, which must keep it out of configuration().
    Q_PROPERTY(int copies MEMBER m_copies NOTIFY copiesChanged)
    Q_PROPERTY(bool shout MEMBER m_shout NOTIFY shoutChanged)
    Q_PROPERTY(bool hidden MEMBER m_hidden NOTIFY hiddenChanged DESIGNABLE false)

    QString fileNameExtension() const override { return QStringLiteral("txt"); }
    // False unless a test switches it on, so refusal of the clipboard target is what a plain
    // TestExporter shows.
    bool canCopyToClipboard() const override { return m_clipboard; }

    bool m_clipboard = false;
    bool m_fail = false;
    // Makes doExport() delete the target's folder while the export is running, so that opening
    // succeeds and only the final step can fail.
    bool m_removeFolder = false;
    QString m_text = QStringLiteral("hello");
    // Copied during doExport(), because by the time write() returns the progress has moved on to
    // Finished.
    QString m_progressTextSeen;
    // Starts as NotStarted, so a doExport() that never ran cannot be mistaken for one that saw
    // Started.
    ProgressReport::Status m_statusSeen = ProgressReport::NotStarted;

    // Lets a test run finishWriting() on a stream over a device of its own choice, without going
    // through write().
    bool finish(QTextStream &stream) { return finishWriting(stream); }

signals:
    void copiesChanged();
    void shoutChanged();
    void hiddenChanged();

protected:
    bool doExport(QIODevice *device) override
    {
        // The reports are found as child objects of the exporter. Neither lookup in this method
        // checks for null, so both children must exist before doExport() is called.
        auto *report = findChild<ProgressReport *>();
        m_progressTextSeen = report->progressText();
        m_statusSeen = report->status();

        QTextStream stream(device);
        // At least one copy is written: a count of 0 or -2 still gives one "hello", and 2 gives
        // "hellohello" with no separator.
        for (int i = 0; i < qMax(m_copies, 1); ++i)
            stream << (m_shout ? m_text.toUpper() : m_text);
        if (m_removeFolder)
            QDir(QFileInfo(fileName()).absolutePath()).removeRecursively();
        // The text is already in the stream at this point, and the stream's destructor flushes it
        // to the device on return. A failing export can thus have produced output, which is what
        // makes the tests for untouched files meaningful.
        if (m_fail) {
            findChild<ErrorReport *>()->setErrorMessage(QStringLiteral("Nothing to export."));
            return false;
        }
        // QTextStream buffers its output, so a device error may not show until the buffer is
        // flushed; the outcome is taken from here rather than from the insertions above.
        return finishWriting(stream);
    }

private:
    int m_copies = 1;
    bool m_shout = false;
    bool m_hidden = false;
};

// Counterpart to TestExporter: its Format has no slash, it gives no NameFilters, and its extension
// is pdf. It covers the fallbacks of the identity getters; no test here runs its doExport().
class WholeFormatExporter : public AbstractExporter
{
    Q_OBJECT
    Q_CLASSINFO("Format", "Whole")

public:
    explicit WholeFormatExporter(QObject *parent = nullptr)
        : AbstractExporter(parent)
    {
    }
    QString fileNameExtension() const override { return QStringLiteral("pdf"); }

protected:
    bool doExport(QIODevice *) override { return true; }
};

// Qt Test runs the private slots in the order of declaration, and a slot ending in _data supplies
// the rows for the slot of the same name without the ending.
class tst_AbstractExporter : public QObject
{
    Q_OBJECT

private slots:
    void identityFromClassInformation();
    void fileNamePolishing_data();
    void fileNamePolishing();
    void blankFileNameKeepsThePreviousOne();
    void writesTheFileAndReportsProgress();
    void exporterIsDeletedAfterWrite();
    void refusedWrites_data();
    void refusedWrites();
    void failedExportKeepsTheExistingFile();
    void failedExportCreatesNoFile();
    void failedReplacementIsReported();
    void streamWriteFailureIsReported();
    void errorReportIsClearedOnEachWrite();
    void clipboardExport();
    void clipboardRefusedLeavesClipboardAlone();
    void configurationListsTheDesignableOptions();
    void configurationValuesByName();

private:
    // Returns an exporter without a parent, attached to the shared document. The caller is
    // expected to call write(), which takes care of deleting it. With no argument the file name is
    // left unset.
    TestExporter *newExporter(const QString &fileName = QString())
    {
        auto *exporter = new TestExporter;
        exporter->setDocument(QueldaDocument::instance());
        if (!fileName.isEmpty())
            exporter->setFileName(fileName);
        return exporter;
    }
    // A file that cannot be opened and an empty file both give an empty array, so compare with
    // non-empty content or check existence separately.
    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // QVERIFY returns from the function it stands in, so a failure to open is recorded but the
    // calling test carries on.
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QString errorOf(QObject *exporter)
    {
        return exporter->findChild<ErrorReport *>()->errorMessage();
    }

    // Shared by the tests of this object and removed with it. Each test uses a file name of its
    // own, so that leftovers of one cannot satisfy or break another.
    QTemporaryDir m_dir;
};

void tst_AbstractExporter::identityFromClassInformation()
{
    TestExporter exporter;
    QCOMPARE(exporter.format(), QStringLiteral("Test/Plain Text"));
    QCOMPARE(exporter.formatName(), QStringLiteral("Plain Text"));
    QCOMPARE(exporter.nameFilters(), QStringLiteral("Plain Text (*.txt)"));
    QCOMPARE(exporter.property("pdfFormat").toBool(), false);
    // False even though the exporter has two options that configuration() lists: having options
    // does not mean they must be filled in.
    QCOMPARE(exporter.property("requiresConfiguration").toBool(), false);

    // Without a slash the whole Format serves as the name, and a missing NameFilters entry gives
    // an empty string.
    WholeFormatExporter whole;
    QCOMPARE(whole.formatName(), QStringLiteral("Whole"));
    QCOMPARE(whole.nameFilters(), QString());
    QCOMPARE(whole.property("pdfFormat").toBool(), true);
}

void tst_AbstractExporter::fileNamePolishing_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("expected");

    QTest::newRow("matching suffix kept") << "/x/y/notes.txt"
                                          << "/x/y/notes.txt";
    // The suffix is compared without regard to case, and the spelling given by the user is kept.
    QTest::newRow("upper-case suffix kept") << "/x/y/notes.TXT"
                                            << "/x/y/notes.TXT";
    // Only the part after the last dot counts as the suffix: "a.b.pdf" keeps "a.b" and ends as
    // "a.b.txt".
    QTest::newRow("last suffix replaced") << "/x/y/a.b.pdf"
                                          << "/x/y/a.b.txt";
    QTest::newRow("suffix added") << "/x/y/notes"
                                  << "/x/y/notes.txt";
    QTest::newRow("blanks trimmed") << "  /x/y/notes.txt "
                                    << "/x/y/notes.txt";
    // The file is made here: its name must be valid on every system it may travel to.
    QTest::newRow("characters other systems refuse") << "/x/y/Act 1: Pilot?.txt"
                                                     << "/x/y/Act 1 Pilot.txt";
    // Windows reserves "con" as a device name whatever suffix follows, so the base name is altered
    // and the suffix stays.
    QTest::newRow("device name") << "/x/y/con.txt"
                                 << "/x/y/con_.txt";
}

void tst_AbstractExporter::fileNamePolishing()
{
    QFETCH(QString, given);
    QFETCH(QString, expected);

    TestExporter exporter;
    QSignalSpy spy(&exporter, &AbstractDeviceIO::fileNameChanged);
    exporter.setFileName(given);
    QCOMPARE(exporter.fileName(), expected);
    QCOMPARE(spy.count(), 1);
    // The polished name is already in place, so passing it again must not notify. In the blanks
    // row, for example, the first call stores "/x/y/notes.txt" and the second brings exactly that.
    exporter.setFileName(expected);
    QCOMPARE(spy.count(), 1);
}

void tst_AbstractExporter::blankFileNameKeepsThePreviousOne()
{
    TestExporter exporter;
    exporter.setFileName(QStringLiteral("/x/notes.txt"));
    // Created after the first name was set, so that only the blank assignment is counted.
    QSignalSpy spy(&exporter, &AbstractDeviceIO::fileNameChanged);
    exporter.setFileName(QStringLiteral("   "));
    QCOMPARE(exporter.fileName(), QStringLiteral("/x/notes.txt"));
    QCOMPARE(spy.count(), 0);
}

void tst_AbstractExporter::writesTheFileAndReportsProgress()
{
    const QString path = m_dir.filePath(QStringLiteral("written.txt"));
    TestExporter *exporter = newExporter(path);
    exporter->setProperty("copies", 2);

    QVERIFY(exporter->write());
    QCOMPARE(readFile(path), QByteArray("hellohello"));
    QCOMPARE(errorOf(exporter), QString());
    // The progress names the whole format, not just its name.
    QCOMPARE(exporter->m_progressTextSeen, QStringLiteral("Generating \"Test/Plain Text\""));
    QCOMPARE(exporter->m_statusSeen, ProgressReport::Started);
    // Read straight after write(): the report belongs to the exporter and goes away with it.
    QCOMPARE(exporter->findChild<ProgressReport *>()->status(), ProgressReport::Finished);
}

void tst_AbstractExporter::exporterIsDeletedAfterWrite()
{
    TestExporter *exporter = newExporter();
    QPointer<TestExporter> guard(exporter);
    // Must be connected before write(), and keeps its record after the exporter is gone.
    QSignalSpy spy(exporter, &AbstractExporter::aboutToDelete);

    QVERIFY(!exporter->write());
    // Still readable right after write returns.
    QCOMPARE(errorOf(exporter), QStringLiteral("Cannot export to an empty file."));

    // The deletion is deferred, so the event loop has to run; this macro spins it until the
    // guarded pointer turns null.
    QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 30000);
    QCOMPARE(spy.count(), 1);
    // Only the addresses are compared, since the object no longer exists here.
    QCOMPARE(
        spy.first().first().value<AbstractExporter *>(), static_cast<AbstractExporter *>(exporter));
}

void tst_AbstractExporter::refusedWrites_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("withDocument");
    QTest::addColumn<QString>("message");

    // Both the name and the document are absent in this row, so the message tells which check
    // comes first.
    QTest::newRow("empty file name checked before the document") << int(
        AbstractExporter::FileTarget) << QString() << false << "Cannot export to an empty file.";
    QTest::newRow("no document") << int(AbstractExporter::FileTarget) << "/tmp/quelda-nodoc.txt"
                                 << false << "No document available to export.";
    QTest::newRow("folder missing")
        << int(AbstractExporter::FileTarget) << "/nonexistent-folder/out.txt" << true
        << "Could not open file '/nonexistent-folder/out.txt' for writing.";
    // The file name is empty here too, yet the complaint is about the clipboard: the name matters
    // only for the file target.
    QTest::newRow("clipboard not supported") << int(AbstractExporter::ClipboardTarget) << QString()
                                             << true << "Export to clipboard is not supported.";
}

void tst_AbstractExporter::refusedWrites()
{
    QFETCH(int, target);
    QFETCH(QString, fileName);
    QFETCH(bool, withDocument);
    QFETCH(QString, message);

    // Built by hand because newExporter() always attaches the document, which some rows must do
    // without.
    auto *exporter = new TestExporter;
    if (withDocument)
        exporter->setDocument(QueldaDocument::instance());
    exporter->setFileName(fileName);

    QVERIFY(!exporter->write(AbstractExporter::Target(target)));
    QCOMPARE(errorOf(exporter), message);
    if (!fileName.isEmpty())
        QVERIFY(!QFile::exists(fileName));
}

void tst_AbstractExporter::failedExportKeepsTheExistingFile()
{
    const QString path = m_dir.filePath(QStringLiteral("existing.txt"));
    writeFile(path, "precious");

    TestExporter *exporter = newExporter(path);
    exporter->m_fail = true;
    QVERIFY(!exporter->write());
    QCOMPARE(errorOf(exporter), QStringLiteral("Nothing to export."));
    // doExport() had already streamed "hello" when it failed, so the old bytes survive only if the
    // output is kept apart from the target until success.
    QCOMPARE(readFile(path), QByteArray("precious"));
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files).count(QStringLiteral("existing.txt")), 1);
}

void tst_AbstractExporter::failedExportCreatesNoFile()
{
    const QString path = m_dir.filePath(QStringLiteral("never.txt"));
    TestExporter *exporter = newExporter(path);
    exporter->m_fail = true;
    QVERIFY(!exporter->write());
    QVERIFY(!QFile::exists(path));
    // No temporary file is left behind either.
    QVERIFY(QDir(m_dir.path()).entryList({ QStringLiteral("never*") }, QDir::Files).isEmpty());
}

void tst_AbstractExporter::failedReplacementIsReported()
{
    // A folder of its own, because the export deletes the one it writes to and m_dir is still
    // needed by later tests.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("vanishing"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/out.txt");

    TestExporter *exporter = newExporter(path);
    exporter->m_removeFolder = true;
    QVERIFY(!exporter->write());
    // Only the beginning is compared; what follows the path in the message is left open.
    QVERIFY(errorOf(exporter).startsWith(QStringLiteral("Could not write file '%1'").arg(path)));
}

void tst_AbstractExporter::streamWriteFailureIsReported()
{
    TestExporter exporter;
    FailingDevice device;
    QVERIFY(device.open(QIODevice::WriteOnly));
    QTextStream stream(&device);
    // Ten characters stay in the stream's buffer, so the device's refusal first shows when
    // finish() flushes them.
    stream << QStringLiteral("lost words");

    QVERIFY(!exporter.finish(stream));
    QCOMPARE(errorOf(&exporter),
        QStringLiteral("Could not write the export (No space left on device)."));
}

void tst_AbstractExporter::errorReportIsClearedOnEachWrite()
{
    const QString path = m_dir.filePath(QStringLiteral("second.txt"));
    TestExporter *exporter = newExporter(path);
    exporter->m_fail = true;
    QVERIFY(!exporter->write());
    QVERIFY(!errorOf(exporter).isEmpty());

    // The same exporter can be written again because the event loop has not run since the first
    // write, so its deletion is still pending.
    exporter->m_fail = false;
    QVERIFY(exporter->write());
    QCOMPARE(errorOf(exporter), QString());
}

void tst_AbstractExporter::clipboardExport()
{
    QClipboard *clipboard = Utils::Clipboard::applicationClipboard();
    if (clipboard == nullptr)
        QSKIP("No clipboard on this platform.");
    // A known starting text proves that what is read back later came from the export.
    clipboard->setText(QStringLiteral("before"));

    auto *exporter = new TestExporter; // neither a file name nor a document
    exporter->m_clipboard = true;
    // The accented letter takes two bytes in UTF-8, so the comparison below also fails if the
    // bytes are decoded with another encoding.
    exporter->m_text = QStringLiteral("naïve text");
    QVERIFY(exporter->write(AbstractExporter::ClipboardTarget));
    QCOMPARE(errorOf(exporter), QString());
    QCOMPARE(clipboard->text(), QStringLiteral("naïve text"));
    QVERIFY(exporter->fileName().isEmpty());
}

void tst_AbstractExporter::clipboardRefusedLeavesClipboardAlone()
{
    QClipboard *clipboard = Utils::Clipboard::applicationClipboard();
    if (clipboard == nullptr)
        QSKIP("No clipboard on this platform.");
    clipboard->setText(QStringLiteral("untouched"));

    // The document is attached, so it cannot be the reason for the refusal.
    TestExporter *exporter = newExporter();
    QVERIFY(!exporter->write(AbstractExporter::ClipboardTarget));
    QCOMPARE(clipboard->text(), QStringLiteral("untouched"));
}

void tst_AbstractExporter::configurationListsTheDesignableOptions()
{
    TestExporter exporter;
    const Utils::ObjectConfig config = exporter.configuration();
    QStringList names;
    for (const Utils::ObjectConfigField &field : config.fields)
        names << field.name;
    // The options come in the order of their declaration. Neither the non-designable property nor
    // inherited ones such as format appear.
    QCOMPARE(names, QStringList({ QStringLiteral("copies"), QStringLiteral("shout") }));
    QCOMPARE(config.fields.first().label, QStringLiteral("Number of copies"));
    QCOMPARE(config.fields.last().editor, QStringLiteral("CheckBox"));
    QCOMPARE(config.description, QStringLiteral("Writes a line of text."));
}

void tst_AbstractExporter::configurationValuesByName()
{
    TestExporter exporter;
    QVERIFY(!exporter.getConfigurationValue(QStringLiteral("nothing")).isValid());
    QVERIFY(!exporter.setConfigurationValue(QStringLiteral("nothing"), 1));
    // QObject::setProperty() would add a dynamic property for an unknown name; this makes sure
    // that the refused call left none behind.
    QVERIFY(exporter.property("nothing").isNull());

    QVERIFY(exporter.setConfigurationValue(QStringLiteral("shout"), QStringLiteral("true")));
    // The string was converted to the property's own type, not stored as text.
    QCOMPARE(exporter.getConfigurationValue(QStringLiteral("shout")).typeId(), QMetaType::Bool);
    QCOMPARE(exporter.getConfigurationValue(QStringLiteral("shout")).toBool(), true);

    QVERIFY(exporter.setConfigurationValue(QStringLiteral("copies"), QStringLiteral("3")));
    QCOMPARE(exporter.getConfigurationValue(QStringLiteral("copies")), QVariant(3));

    // The base's own properties are read-only.
    QVERIFY(!exporter.setConfigurationValue(QStringLiteral("format"), QStringLiteral("X/Y")));
    QCOMPARE(exporter.format(), QStringLiteral("Test/Plain Text"));
}

// Creates a GUI application when Qt GUI is linked, which the clipboard tests depend on.
QTEST_MAIN(tst_AbstractExporter)

#include "tst_abstractexporter.moc"
