/*
 * Tests an object that splits a file path into folder, file name, base name and suffix, and
 * rebuilds the path when one part is set. The tests set a starting path, change it or a part of
 * it, and compare the resulting path and the number of fileInfoChanged signals. Setting a part has
 * an effect only once there is a path, and a change that leads to the same file emits nothing.
 * Reading the parts must not touch the disk, which the test with the stalled folder checks.
 */
#include "core/basicfileinfo.h"

#include "../qmltesting.h"
#include "../stalledfolder.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QtTest>

// Needed for reachableFromQml, which imports the statically linked module; the other tests use the
// class directly.
Q_IMPORT_QML_PLUGIN(Quelda_AppPlugin)

class tst_BasicFileInfo : public QObject
{
    Q_OBJECT

private slots:
    void partsOfPath();
    void partSetters_data();
    void partSetters();
    void partsNeedPath();
    void letterCaseNamesAnotherFile();
    void partsOfAPathInAFolderThatStalls();
    void reachableFromQml();
};

void tst_BasicFileInfo::partsOfPath()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Draft One.backup.quelda"));
    BasicFileInfo info;
    info.setAbsoluteFilePath(path);
    QCOMPARE(info.absoluteFilePath(), path);
    QCOMPARE(info.absolutePath(), dir.path());
    QCOMPARE(info.fileName(), QStringLiteral("Draft One.backup.quelda"));
    // The last dot divides the name: everything before it is the base name, earlier dots included.
    QCOMPARE(info.baseName(), QStringLiteral("Draft One.backup"));
    QCOMPARE(info.suffix(), QStringLiteral("quelda"));
    QVERIFY(!info.exists());

    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // The same object said false before the file was made, so exists() has to look again and not
    // repeat an earlier answer.
    QVERIFY(info.exists());

    QSignalSpy changed(&info, &BasicFileInfo::fileInfoChanged);
    // An empty path is accepted, clears the object and counts as one change.
    info.setAbsoluteFilePath(QString());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(info.absoluteFilePath(), QString());
}

// Each row gives the starting path, the property to set, its new value, the path that must result
// and whether the change signal is due.
void tst_BasicFileInfo::partSetters_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("emitted");

    QTest::newRow("folder") << "/tmp/a/film.quelda" << "absolutePath" << "/tmp/b"
                            << "/tmp/b/film.quelda" << true;
    QTest::newRow("file name") << "/tmp/a/film.quelda" << "fileName" << "show.fdx"
                               << "/tmp/a/show.fdx" << true;
    // Only the text after the last dot survives: "film.v2" is replaced as a whole, leaving
    // short.quelda.
    QTest::newRow("base name") << "/tmp/a/film.v2.quelda" << "baseName" << "short"
                               << "/tmp/a/short.quelda" << true;
    // The name is put together as base name, dot, suffix, so an empty suffix leaves "short.".
    QTest::newRow("base name without suffix ends in a dot")
        << "/tmp/a/film" << "baseName" << "short" << "/tmp/a/short." << true;
    QTest::newRow("suffix") << "/tmp/a/film.quelda" << "suffix" << "pdf" << "/tmp/a/film.pdf"
                            << true;
    // Blanks around the suffix and its leading dot are dropped: "  .pdf " becomes "pdf", and the
    // path does not get two dots.
    QTest::newRow("suffix with dot and blanks")
        << "/tmp/a/film.quelda" << "suffix" << "  .pdf " << "/tmp/a/film.pdf" << true;
    // A suffix of nothing but blanks is ignored: the old one stays and no signal is sent.
    QTest::newRow("blank suffix") << "/tmp/a/film.quelda" << "suffix" << "   "
                                  << "/tmp/a/film.quelda" << false;
    QTest::newRow("same file name") << "/tmp/a/film.quelda" << "fileName" << "film.quelda"
                                    << "/tmp/a/film.quelda" << false;
}

void tst_BasicFileInfo::partSetters()
{
    QFETCH(QString, start);
    QFETCH(QString, part);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QFETCH(bool, emitted);

    BasicFileInfo info;
    info.setAbsoluteFilePath(start);
    // Created after the starting path is set, so that only the change of the part is counted.
    QSignalSpy changed(&info, &BasicFileInfo::fileInfoChanged);
    // Setting by name lets one function serve all parts. setProperty returns false for a name the
    // class does not declare, so a misspelt row fails here.
    QVERIFY(info.setProperty(part.toLatin1().constData(), value));
    QCOMPARE(info.absoluteFilePath(), expected);
    QCOMPARE(changed.count(), emitted ? 1 : 0);
}

// Without a path there is nothing to put a part into: the setters leave the path empty, and no
// path such as /tmp/film.pdf is assembled from the three calls.
void tst_BasicFileInfo::partsNeedPath()
{
    BasicFileInfo info;
    QSignalSpy changed(&info, &BasicFileInfo::fileInfoChanged);
    info.setFileName(QStringLiteral("film.quelda"));
    info.setSuffix(QStringLiteral("pdf"));
    info.setAbsolutePath(QStringLiteral("/tmp"));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(info.absoluteFilePath(), QString());
}

void tst_BasicFileInfo::letterCaseNamesAnotherFile()
{
    // Linux file names are case-sensitive: these are two files.
    BasicFileInfo info;
    info.setAbsoluteFilePath(QStringLiteral("/tmp/scripts/Film.quelda"));
    QSignalSpy changed(&info, &BasicFileInfo::fileInfoChanged);
    info.setAbsoluteFilePath(QStringLiteral("/tmp/scripts/film.quelda"));
    QCOMPARE(changed.count(), 1);
    // With the ".." resolved this is the path already set, so the count stays at 1.
    info.setAbsoluteFilePath(QStringLiteral("/tmp/scripts/../scripts/film.quelda"));
    QCOMPARE(changed.count(), 1);
}

// The window asks for the parts of the open document's path (the quit's question names it),
// whose folder may stall: they are had without waiting for it.
void tst_BasicFileInfo::partsOfAPathInAFolderThatStalls()
{
    StalledFolder folder;
    // Without the stalling module no call would ever be held up, and the empty list checked at the
    // end would prove nothing.
    QVERIFY2(folder.stallsThisProcess(), "the test runs without the module that stalls folders");
    const QString path = folder.filePath(QStringLiteral("Film.v2.quelda"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    // The file is created before this point, since opening it in a held folder would itself wait.
    // From here to letGo nothing may need the folder.
    folder.hold();
    BasicFileInfo info;
    info.setAbsoluteFilePath(path);
    // The second call covers the comparison with a path already set, which must not ask the disk
    // either.
    info.setAbsoluteFilePath(path);
    QCOMPARE(info.baseName(), QStringLiteral("Film.v2"));
    QCOMPARE(info.fileName(), QStringLiteral("Film.v2.quelda"));
    QCOMPARE(info.absolutePath(), folder.path());
    folder.letGo();
    // An empty list means that no call made in between had to wait for the folder.
    QCOMPARE(folder.waitedCalls(), QStringList());
}

void tst_BasicFileInfo::reachableFromQml()
{
    QQmlEngine engine;
    // The suffix is set on completion, when the path is certain to be there: QML does not promise
    // an order for initial property values, and a suffix set without a path would be lost.
    std::unique_ptr<QObject> object = QmlTesting::create(engine, R"(
import QtQml
import Quelda.App
BasicFileInfo {
    absoluteFilePath: "/tmp/scripts/film.quelda"
    Component.onCompleted: suffix = "pdf"
}
)");
    QVERIFY(object);
    QCOMPARE(object->property("absoluteFilePath").toString(), QStringLiteral("/tmp/scripts/film.pdf"));
    QCOMPARE(object->property("baseName").toString(), QStringLiteral("film"));
}

// The module Quelda.App needs a GUI application: its runtime uses the controls style.
QTEST_MAIN(tst_BasicFileInfo)
#include "tst_basicfileinfo.moc"
