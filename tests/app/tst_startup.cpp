/*
 * Loads the packaged main window and checks that the resources it relies on are built into the
 * program. The three checks stand alone: one loads main.qml and compares its window with AppWindow
 * and the document's title, one looks up resource paths, and one registers the screenplay fonts.
 */
#include "app/appwindow.h"
#include "document/queldadocument.h"

#include <QtTest>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>

Q_IMPORT_QML_PLUGIN(Quelda_AppPlugin)

class tst_Startup : public QObject
{
    Q_OBJECT

private slots:
    void mainWindowLoads();
    void packagedResourcesArePresent_data();
    void packagedResourcesArePresent();
    void screenplayFontHasFourFaces();
};

void tst_Startup::mainWindowLoads()
{
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.load(QUrl(QStringLiteral("qrc:/Quelda/App/main.qml")));
    // A file that fails to load leaves the list empty, so this check must come before
    // constFirst().
    QCOMPARE(engine.rootObjects().size(), 1);
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    QVERIFY(window);
    // The main window is the one the program's native side knows, titled by the document.
    QCOMPARE(AppWindow::window(), window);
    QCOMPARE(window->title(), QueldaDocument::instance()->documentWindowTitle());
}

void tst_Startup::packagedResourcesArePresent_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("courier prime") << ":/fonts/English/CourierPrime-Regular.ttf";
    QTest::newRow("rubik") << ":/fonts/Rubik/Rubik-Regular.ttf";
    QTest::newRow("devanagari") << ":/fonts/Hindi/Lohit-Devanagari.ttf";
    QTest::newRow("quill") << ":/quill/quill.min.js";
    QTest::newRow("sanscript") << ":/sanscript.js/sanscript.js";
    QTest::newRow("curved arrows") << ":/arcwright-curved-arrows/getBoxToBoxArrow.js";
}

void tst_Startup::packagedResourcesArePresent()
{
    QFETCH(QString, path);
    QFileInfo info(path);
    QVERIFY2(info.exists(), qPrintable(path));
    // The limit in bytes catches a resource that is present but empty or cut down to a stub.
    QVERIFY(info.size() > 1000);
}

void tst_Startup::screenplayFontHasFourFaces()
{
    const QStringList files = { ":/fonts/English/CourierPrime-Regular.ttf",
                                ":/fonts/English/CourierPrime-Bold.ttf",
                                ":/fonts/English/CourierPrime-Italic.ttf",
                                ":/fonts/English/CourierPrime-BoldItalic.ttf" };
    // addApplicationFont() gives -1 when the file is missing or no usable font.
    for (const QString &file : files)
        QVERIFY(QFontDatabase::addApplicationFont(file) >= 0);
    const QStringList styles = QFontDatabase::styles(QStringLiteral("Courier Prime"));
    // The search is for whole style names, so "Bold Italic" in the list does not make the checks
    // for "Bold" or "Italic" pass.
    QVERIFY2(styles.contains(QStringLiteral("Bold Italic")), qPrintable(styles.join(',')));
    QVERIFY(styles.contains(QStringLiteral("Italic")));
    QVERIFY(styles.contains(QStringLiteral("Bold")));
}

QTEST_MAIN(tst_Startup)
#include "tst_startup.moc"
