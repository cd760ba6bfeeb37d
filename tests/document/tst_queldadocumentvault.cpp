#include "documentfiletesting.h"

#include "document/queldadocumentvault.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace DocumentFileTesting;

class tst_QueldaDocumentVault : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void copyFollowsTheLastEdit();
    void noCopyOf_data();
    void noCopyOf();
    void copySurvivesFailedSaveOnly();
    void craftedIdNamesNoPath_data();
    void craftedIdNamesNoPath();
    void disablingEmptiesTheList();
    void purgeKeepsTheOpenDocumentsCopy();

private:
    static QueldaDocumentVault *vault() { return QueldaDocumentVault::instance(); }
    // A document that the user has started to write, after the pauses of building it.
    static void startWriting();
    static void edit(const QString &text);
    static QStringList vaultFiles();

    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_QueldaDocumentVault::initTestCase()
{
    setUpApplication();
    QVERIFY(vault() != nullptr);
    new QAbstractItemModelTester(vault(), vault());
}

void tst_QueldaDocumentVault::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    vault()->setEnabled(true);
    const QDir folder(vault()->folder());
    for (const QString &name : vaultFiles())
        QVERIFY(QFile::remove(folder.filePath(name)));
}

void tst_QueldaDocumentVault::startWriting()
{
    fillDocument({ QStringLiteral("INT. KITCHEN - NIGHT") });
    DocumentTesting::waitForModifiedClearing();
    // The changes of building the document are forgotten when the pause ends.
    QTRY_COMPARE_WITH_TIMEOUT(vault()->m_changeCount, 0, 30000);
}

void tst_QueldaDocumentVault::edit(const QString &text)
{
    document()->screenplay()->elementAt(0)->scene()->elementAt(0)->setText(text);
    processEvents();
}

QStringList tst_QueldaDocumentVault::vaultFiles()
{
    return QDir(vault()->folder()).entryList({ QStringLiteral("*.quelda") }, QDir::Files);
}

void tst_QueldaDocumentVault::copyFollowsTheLastEdit()
{
    startWriting();
    QueldaDocument *doc = document();
    const QString firstId = doc->documentId();
    edit(QStringLiteral("Maya waits."));
    const auto *timer = vault()->findChild<QTimer *>(QStringLiteral("QueldaDocumentVault::saveTimer"));
    QVERIFY(timer);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 2000);

    // Typing restarts the wait.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QVERIFY(vault()->eventFilter(qApp, &press) == false);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->remainingTime() > 1000, true);

    // So does scrolling.
    QTRY_VERIFY(timer->remainingTime() < 1500);
    QWheelEvent wheel(QPointF(), QPointF(), QPoint(), QPoint(0, -120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QVERIFY(vault()->eventFilter(qApp, &wheel) == false);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->remainingTime() > 1500, true);

    // So does a drag, but not a pointer passing by.
    QTRY_VERIFY(timer->remainingTime() < 1500);
    QMouseEvent hover(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
        Qt::NoModifier);
    QVERIFY(vault()->eventFilter(qApp, &hover) == false);
    QCOMPARE(timer->remainingTime() < 1500, true);
    QMouseEvent drag(QEvent::MouseMove, QPointF(9, 5), QPointF(9, 5), Qt::NoButton, Qt::LeftButton,
        Qt::NoModifier);
    QVERIFY(vault()->eventFilter(qApp, &drag) == false);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->remainingTime() > 1500, true);

    // So does a view that moves without input, when it asks.
    QTRY_VERIFY(timer->remainingTime() < 1500);
    vault()->postponeSave();
    QVERIFY(timer->isActive());
    QCOMPARE(timer->remainingTime() > 1500, true);

    const QString copy = vault()->vaultFilePath();
    QCOMPARE(QFileInfo(copy).fileName(), firstId + QStringLiteral(".quelda"));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(copy), 30000);
    // Once written, nothing is pending: asking to wait starts no new copy.
    QTRY_VERIFY_WITH_TIMEOUT(!timer->isActive(), 30000);
    vault()->postponeSave();
    QVERIFY(!timer->isActive());
    const QJsonObject header = headerOf(copy);
    QCOMPARE(header.value(QStringLiteral("documentId")).toString(), firstId);
    QVERIFY(header.contains(QStringLiteral("$sourceFileName")));
    QCOMPARE(header.value(QStringLiteral("$sourceFileName")).toString(), QString());

    // The open document's own copy is not listed; once another is open, it is.
    QTRY_COMPARE_WITH_TIMEOUT(vault()->documentCount(), 0, 30000);
    doc->reset();
    QTRY_COMPARE_WITH_TIMEOUT(vault()->documentCount(), 1, 30000);
    const auto info = vault()->data(vault()->index(0), QueldaDocumentVault::FileInfoRole)
                          .value<QueldaFileInfo>();
    QCOMPARE(info.documentId, firstId);
    QCOMPARE(info.title, QStringLiteral("Untitled Screenplay"));
}

void tst_QueldaDocumentVault::noCopyOf_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("empty document") << "empty";
    QTest::newRow("library document") << "library";
    QTest::newRow("named, auto-saved") << "autosaved";
}

void tst_QueldaDocumentVault::noCopyOf()
{
    QFETCH(QString, kind);
    QueldaDocument *doc = document();
    if (kind == QStringLiteral("empty")) {
        doc->reset();
        QTRY_COMPARE_WITH_TIMEOUT(vault()->m_changeCount, 0, 30000);
        QVERIFY(doc->isEmpty());
    } else {
        startWriting();
        if (kind == QStringLiteral("library")) {
            doc->setFromVellaryn(true);
        } else {
            doc->saveAs(m_dir->filePath(QStringLiteral("named.quelda")));
            doc->setAutoSave(true);
        }
        edit(QStringLiteral("Something new."));
    }
    vault()->m_changeCount = 1;
    vault()->saveToVault();
    QVERIFY(!QFileInfo::exists(vault()->vaultFilePath()));
    doc->setAutoSave(false);
    doc->setFromVellaryn(false);
}

void tst_QueldaDocumentVault::copySurvivesFailedSaveOnly()
{
    startWriting();
    QueldaDocument *doc = document();
    edit(QStringLiteral("Only here."));
    vault()->saveToVault();
    const QString copy = vault()->vaultFilePath();
    QVERIFY(QFileInfo::exists(copy));
    const QString path = m_dir->filePath(QStringLiteral("film.quelda"));

    // The working folder disappears: the save fails and the copy must stay.
    const QString workingFolder = QFileInfo(doc->fileSystem()->absolutePath(QStringLiteral("x")))
                                      .absolutePath();
    QVERIFY(QDir(workingFolder).removeRecursively());
    QSignalSpy saved(doc, &QueldaDocument::justSaved);
    doc->saveAs(path);
    QCOMPARE(saved.count(), 1);
    QVERIFY(!doc->lastSaveSucceeded());
    QVERIFY(QFileInfo::exists(copy));

    // A save that succeeds makes the copy needless.
    QVERIFY(QDir().mkpath(workingFolder));
    doc->saveAs(path);
    QVERIFY(doc->lastSaveSucceeded());
    QVERIFY(!QFileInfo::exists(copy));
}

void tst_QueldaDocumentVault::craftedIdNamesNoPath_data()
{
    QTest::addColumn<QString>("id");
    QTest::newRow("climbing") << "../../../.bashrc";
    QTest::newRow("absolute") << "/tmp/elsewhere";
    QTest::newRow("unbraced uuid") << "0b3c7b40-6a61-4c47-9f0c-1d2e3f405162";
}

void tst_QueldaDocumentVault::craftedIdNamesNoPath()
{
    QFETCH(QString, id);
    const QString path = m_dir->filePath(QStringLiteral("crafted.quelda"));
    fillDocument({ QStringLiteral("INT. HALL - DAY") });
    document()->saveAs(path);
    QJsonObject header = headerOf(path);
    header.insert(QStringLiteral("documentId"), id);
    QVERIFY(writeDocumentFile(path, header));
    QVERIFY2(document()->openAnonymously(path), qPrintable(document()->errorReport()->errorMessage()));
    QCOMPARE(document()->documentId(), id);

    const QString copy = vault()->vaultFilePath();
    QCOMPARE(QFileInfo(copy).absolutePath(), QDir(vault()->folder()).absolutePath());
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{64}\\.quelda$"))
                .match(QFileInfo(copy).fileName())
                .hasMatch());
}

void tst_QueldaDocumentVault::disablingEmptiesTheList()
{
    startWriting();
    edit(QStringLiteral("Kept."));
    vault()->saveToVault();
    document()->reset();
    QTRY_COMPARE_WITH_TIMEOUT(vault()->documentCount(), 1, 30000);
    vault()->setEnabled(false);
    QCOMPARE(vault()->documentCount(), 0);
    QCOMPARE(vaultFiles().size(), 1);
    vault()->setEnabled(true);
    QCOMPARE(vault()->documentCount(), 1);
}

void tst_QueldaDocumentVault::purgeKeepsTheOpenDocumentsCopy()
{
    // An earlier document's copy, listed once another document is open.
    startWriting();
    edit(QStringLiteral("Earlier work."));
    vault()->saveToVault();
    const QString earlier = vault()->vaultFilePath();
    document()->reset();

    // The open document's own copy, never listed: perhaps its only copy on disk.
    startWriting();
    edit(QStringLiteral("Work of the moment."));
    vault()->saveToVault();
    const QString own = vault()->vaultFilePath();
    QVERIFY(earlier != own);
    QVERIFY(QFileInfo::exists(own));
    QTRY_COMPARE_WITH_TIMEOUT(vault()->documentCount(), 1, 30000);

    vault()->clearAllDocuments();
    QTRY_COMPARE_WITH_TIMEOUT(vault()->documentCount(), 0, 30000);
    QVERIFY(!QFileInfo::exists(earlier));
    QVERIFY(QFileInfo::exists(own));
    QCOMPARE(vaultFiles(), QStringList { QFileInfo(own).fileName() });
}

QTEST_GUILESS_MAIN(tst_QueldaDocumentVault)
#include "tst_queldadocumentvault.moc"
