/*
 * Exports a small script under a given umask and compares the permission bits of the file the user
 * ends up with. A data row either writes straight to the target or, for PDF, goes through a
 * temporary file and copies it as the viewer does. The mask is set before the first file is
 * created and stays until the test function returns.
 */
#include "exporttesting.h"

#include "core/filemanager.h"
#include "core/utilsfile.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace ExportTesting;

// The files a writer is given, exported directly or saved from the PDF viewer, are new files of
// the user's: their permissions follow the umask.
class tst_ExportPermissions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void exportFollowsTheUmask_data();
    void exportFollowsTheUmask();
};

namespace {

// Sets the umask for as long as the object lives. The mask belongs to the whole process, so the
// destructor puts it back even when a failed check returns early from the test.
class UmaskScope
{
public:
    explicit UmaskScope(mode_t mask)
        : m_previous(::umask(mask))
    {
    }
    ~UmaskScope() { ::umask(m_previous); }
    Q_DISABLE_COPY_MOVE(UmaskScope)

private:
    mode_t m_previous;
};

// Returns the permission bits without the file type, or -1 if the file cannot be examined, which
// equals no expected mode.
int fileMode(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 0777);
}

} // namespace

void tst_ExportPermissions::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Quelda"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    resetDocument();
    addScene(QStringLiteral("HALL"),
        { { SceneElement::Character, QStringLiteral("ANN") },
            { SceneElement::Dialogue, QStringLiteral("Here.") } });
}

void tst_ExportPermissions::exportFollowsTheUmask_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("throughViewer");
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("mode");

    // The expected mode is 0666 without the bits of the mask: 022 gives 0644 and 027 gives 0640.
    // Two different masks tell a file that follows the umask from one with a fixed mode.
    QTest::newRow("PDF saved from the viewer, 022") << "PDF" << true << 022 << 0644;
    QTest::newRow("PDF saved from the viewer, 027") << "PDF" << true << 027 << 0640;
    QTest::newRow("PDF written directly") << "PDF" << false << 022 << 0644;
    QTest::newRow("Open Document Format") << "Open Document Format" << false << 027 << 0640;
    QTest::newRow("Fountain") << "Fountain" << false << 022 << 0644;
    QTest::newRow("Final Draft") << "Final Draft" << false << 022 << 0644;
}

void tst_ExportPermissions::exportFollowsTheUmask()
{
    QFETCH(QString, format);
    QFETCH(bool, throughViewer);
    QFETCH(int, mask);
    QFETCH(int, mode);

    const UmaskScope umask(mode_t(mask & 0777));
    QTemporaryDir dir;
    AbstractExporter *exporter = document()->createExporter(QStringLiteral("Screenplay/") + format);
    QVERIFY(exporter != nullptr);

    // As the export dialog does for a PDF: into a temporary file that the viewer shows and
    // from which the writer saves a copy.
    const QString temporary = throughViewer
        ? FileManager::generateUniqueTemporaryFileName(QStringLiteral("pdf"))
        : QString();
    exporter->setFileName(throughViewer ? temporary : dir.filePath(QStringLiteral("script")));
    // The name is read back since "script" is passed without a suffix and the exporter may add
    // one.
    const QString written = exporter->fileName();
    QVERIFY2(exporter->write(), qPrintable(errorOf(exporter)));
    settle();

    QString delivered = written;
    if (throughViewer) {
        delivered = Utils::File::copyToFolder(written, dir.filePath(QStringLiteral("script.pdf")));
        // Removed before the copy is checked, so the temporary file does not stay behind when
        // copying fails.
        QFile::remove(temporary);
        QVERIFY(!delivered.isEmpty());
    }
    // A mismatch is printed in decimal: 0644 shows as 420 and 0640 as 416.
    QCOMPARE(fileMode(delivered), mode);
}

QTEST_MAIN(tst_ExportPermissions)

#include "tst_exportpermissions.moc"
