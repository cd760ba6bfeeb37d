/*
 * Checks the places a PageSetup can get its values from: the factory values, the defaults saved in
 * the settings group PageSetup, and the JSON of a document. Before each test init() empties that
 * group through the application's settings object, and storedKeys() opens the file a second time
 * to see what was really written. A PageSetup reads the group when it is constructed, so a test
 * that needs stored values writes them first and creates the object afterwards. The last test
 * works on the document singleton, which replaces its PageSetup on reset().
 */
#include <QtTest>

#include "app/application.h"
#include "core/qobjectserializer.h"
#include "formatting/pagesetup.h"
#include "document/queldadocument.h"
#include "formatting/screenplayformat.h"
#include "formatting/screenplaypagelayout.h"

#include <QSettings>

// Page setup values, their factory and saved defaults in the settings, and
// the bounds every value is kept in.
class tst_PageSetup : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void freshInstallationUsesFactoryValues();
    void savedDefaultsReachLaterObjects();
    void useFactoryDefaultsEmitsEverySignal();
    void opacityComparesFuzzily();
    void settingsValuesAreClamped_data();
    void settingsValuesAreClamped();
    void settersClamp();
    void documentValuesAreClampedAndNotSaved();
    void jsonRoundTrip();
    void documentResetReplacesPageSetup();

private:
    static QSettings *settings() { return Application::instance()->settings(); }
    static QStringList storedKeys();
};

// Syncs the application's settings first so that pending writes are in the file, then lists the
// group through a separate object. The names come without the group, as in "watermarkText".
QStringList tst_PageSetup::storedKeys()
{
    settings()->sync();
    QSettings onDisk(Application::settingsFilePath(), QSettings::IniFormat);
    onDisk.beginGroup(QStringLiteral("PageSetup"));
    return onDisk.childKeys();
}

void tst_PageSetup::init()
{
    // Removing a group name removes the keys below it, so neither saved defaults nor a single
    // value stored by an earlier data row is left.
    settings()->remove(QStringLiteral("PageSetup"));
    settings()->sync();
}

void tst_PageSetup::freshInstallationUsesFactoryValues()
{
    PageSetup pageSetup;
    // paperSize() is an int and QCOMPARE wants the same type on both sides, hence the cast of the
    // enumerator.
    QCOMPARE(pageSetup.paperSize(), int(ScreenplayPageLayout::Letter));
    QCOMPARE(pageSetup.headerLeft(), 1);
    QCOMPARE(pageSetup.headerCenter(), 5);
    QCOMPARE(pageSetup.headerRight(), 16);
    QCOMPARE(pageSetup.headerOpacity(), 0.5);
    QCOMPARE(pageSetup.footerLeft(), 2);
    QCOMPARE(pageSetup.footerCenter(), 4);
    QCOMPARE(pageSetup.footerRight(), 3);
    QCOMPARE(pageSetup.footerOpacity(), 0.5);
    QVERIFY(pageSetup.isWatermarkEnabled());
    QCOMPARE(pageSetup.watermarkText(), QStringLiteral("Quelda"));
    QCOMPARE(pageSetup.watermarkFont(), QStringLiteral("Courier Prime"));
    QCOMPARE(pageSetup.watermarkFontSize(), 120);
    QCOMPARE(pageSetup.watermarkColor(), QColor(Qt::lightGray));
    QCOMPARE(pageSetup.watermarkOpacity(), 0.5);
    QCOMPARE(pageSetup.watermarkRotation(), -45);
    QCOMPARE(pageSetup.watermarkAlignment(), 132);

    // With nothing saved, the saved defaults are the factory values, so both flags are true. The
    // check after them shows that constructing a PageSetup writes nothing to the settings.
    QVERIFY(pageSetup.isUsingFactoryDefaults());
    QVERIFY(pageSetup.isUsingSavedDefaults());
    QVERIFY(storedKeys().isEmpty());

    // Seventeen values, one JSON key each; the flags are not stored.
    const QJsonObject json = QObjectSerializer::toJson(&pageSetup);
    QCOMPARE(json.size(), 17);
    QVERIFY(!json.contains(QStringLiteral("usingFactoryDefaults")));
}

void tst_PageSetup::savedDefaultsReachLaterObjects()
{
    PageSetup first;
    QSignalSpy savedSpy(&first, &PageSetup::usingSavedDefaultsChanged);
    first.setWatermarkText(QStringLiteral("Confidential"));
    first.setPaperSize(ScreenplayPageLayout::A4);
    first.setWatermarkColor(QColor(QStringLiteral("#80ff0000")));
    QVERIFY(!first.isUsingFactoryDefaults());
    QVERIFY(!first.isUsingSavedDefaults());
    // Three values were changed but the signal came once: the first change turned the flag off and
    // the next two left it off. Saving turns it on again, which makes the count 2.
    QCOMPARE(savedSpy.count(), 1);

    first.saveAsDefaults();
    QVERIFY(first.isUsingSavedDefaults());
    QCOMPARE(savedSpy.count(), 2);

    const QStringList keys = storedKeys();
    // Saving writes the full set of 17 values, although only three differ from the factory values.
    QCOMPARE(keys.size(), 17);
    QVERIFY(keys.contains(QStringLiteral("watermarkText")));
    // storedKeys() has just synced the settings, so the file read here holds the saved values. A4
    // is stored as its enumerator value 0.
    QSettings onDisk(Application::settingsFilePath(), QSettings::IniFormat);
    QCOMPARE(onDisk.value(QStringLiteral("PageSetup/watermarkText")).toString(),
        QStringLiteral("Confidential"));
    QCOMPARE(onDisk.value(QStringLiteral("PageSetup/paperSize")).toInt(), 0);

    PageSetup second;
    QCOMPARE(second.watermarkText(), QStringLiteral("Confidential"));
    QCOMPARE(second.paperSize(), int(ScreenplayPageLayout::A4));
    // The first two hex digits of the name are the alpha value, so this also shows that the
    // transparency survives saving.
    QCOMPARE(second.watermarkColor(), QColor(QStringLiteral("#80ff0000")));
    QVERIFY(second.isUsingSavedDefaults());
    QVERIFY(!second.isUsingFactoryDefaults());

    // Back to the factory values: saved ones stay in the settings.
    second.useFactoryDefaults();
    QVERIFY(second.isUsingFactoryDefaults());
    QVERIFY(!second.isUsingSavedDefaults());
    second.useSavedDefaults();
    QCOMPARE(second.watermarkText(), QStringLiteral("Confidential"));
    QVERIFY(second.isUsingSavedDefaults());
}

void tst_PageSetup::useFactoryDefaultsEmitsEverySignal()
{
    PageSetup pageSetup;
    QSignalSpy changedSpy(&pageSetup, &PageSetup::pageSetupChanged);
    // QSignalSpy cannot be copied, so the list holds shared pointers to the spies.
    QList<QSharedPointer<QSignalSpy>> notifySpies;
    const QMetaObject *mo = pageSetup.metaObject();
    // Starting at propertyOffset() leaves out what QObject itself declares, such as objectName.
    for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i) {
        const QMetaProperty prop = mo->property(i);
        // The flags have no setter and drop out here, which leaves the 17 values. The '2' in front
        // of the signature is what the SIGNAL() macro adds, and the text form of the QSignalSpy
        // constructor needs it.
        if (prop.isWritable())
            notifySpies.append(QSharedPointer<QSignalSpy>::create(
                &pageSetup, QByteArray('2' + prop.notifySignal().methodSignature()).constData()));
    }
    QCOMPARE(notifySpies.size(), 17);

    // The object has its factory values already, yet each value is announced once: this call does
    // not leave out unchanged values as the setters do.
    pageSetup.useFactoryDefaults();
    QCOMPARE(changedSpy.count(), 17);
    for (const auto &spy : std::as_const(notifySpies))
        QCOMPARE(spy->count(), 1);
    QVERIFY(pageSetup.isUsingFactoryDefaults());
    QVERIFY(pageSetup.isUsingSavedDefaults());
}

void tst_PageSetup::opacityComparesFuzzily()
{
    PageSetup pageSetup;
    QSignalSpy opacitySpy(&pageSetup, &PageSetup::headerOpacityChanged);
    QSignalSpy changedSpy(&pageSetup, &PageSetup::pageSetupChanged);

    // The difference from 0.5 is 1e-13, which the setter takes as equal, so neither the value's
    // own signal nor the common one is sent.
    pageSetup.setHeaderOpacity(0.5000000000001);
    QCOMPARE(opacitySpy.count(), 0);
    QCOMPARE(changedSpy.count(), 0);

    pageSetup.setHeaderOpacity(0.6);
    QCOMPARE(opacitySpy.count(), 1);
    QCOMPARE(changedSpy.count(), 1);
    QCOMPARE(pageSetup.headerOpacity(), 0.6);
}

void tst_PageSetup::settingsValuesAreClamped_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("expected");

    // The rows show the range of each value: paper size 0 to 1, header and footer fields 0 to 17,
    // opacity 0.0 to 1.0, font size 8 to 500, and a rotation of at least -360.
    QTest::newRow("paper size too large") << "paperSize" << QVariant(7) << QVariant(1);
    QTest::newRow("paper size negative") << "paperSize" << QVariant(-3) << QVariant(0);
    QTest::newRow("header field too large") << "headerLeft" << QVariant(99) << QVariant(17);
    QTest::newRow("footer field negative") << "footerRight" << QVariant(-4) << QVariant(0);
    QTest::newRow("valid field kept") << "footerCenter" << QVariant(13) << QVariant(13);
    QTest::newRow("opacity above one") << "headerOpacity" << QVariant(3.5) << QVariant(1.0);
    QTest::newRow("opacity below zero") << "footerOpacity" << QVariant(-0.25) << QVariant(0.0);
    // Text that is no number reads as 0, which lies within the range and is kept.
    QTest::newRow("opacity not a number")
        << "watermarkOpacity" << QVariant(QStringLiteral("abc")) << QVariant(0.0);
    QTest::newRow("font size huge") << "watermarkFontSize" << QVariant(100000) << QVariant(500);
    QTest::newRow("font size zero") << "watermarkFontSize" << QVariant(0) << QVariant(8);
    QTest::newRow("rotation too far") << "watermarkRotation" << QVariant(-1000) << QVariant(-360);
    // A colour has no nearest valid value, so an unreadable one is replaced by the factory colour.
    QTest::newRow("colour unreadable")
        << "watermarkColor" << QVariant(QStringLiteral("not a colour"))
        << QVariant(QColor(Qt::lightGray));
    QTest::newRow("colour as text")
        << "watermarkColor" << QVariant(QStringLiteral("#ff0000")) << QVariant(QColor(Qt::red));
    // The bits of 0x7fff0000 are no part of an alignment and are masked out; top and right remain.
    QTest::newRow("alignment stray bits")
        << "watermarkAlignment" << QVariant(0x7fff0000 | int(Qt::AlignTop | Qt::AlignRight))
        << QVariant(int(Qt::AlignTop | Qt::AlignRight));
}

void tst_PageSetup::settingsValuesAreClamped()
{
    QFETCH(QString, property);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, expected);

    // Stored before the PageSetup exists, because the constructor reads it. Going through the
    // property name lets one function serve all rows.
    settings()->setValue(QStringLiteral("PageSetup/") + property, stored);
    PageSetup pageSetup;
    QCOMPARE(pageSetup.property(property.toLatin1().constData()), expected);

    // A clamped reading does not rewrite the user's settings.
    QCOMPARE(settings()->value(QStringLiteral("PageSetup/") + property), stored);
}

void tst_PageSetup::settersClamp()
{
    PageSetup pageSetup;
    QSignalSpy paperSpy(&pageSetup, &PageSetup::paperSizeChanged);
    pageSetup.setPaperSize(7);
    QCOMPARE(pageSetup.paperSize(), int(ScreenplayPageLayout::Letter));
    // 7 is limited to 1, which is Letter and the value already set. No signal comes, so the
    // comparison with the old value takes place after limiting.
    QCOMPARE(paperSpy.count(), 0);

    // NaN has no place in a range, as comparisons with it are false. Neither it nor the invalid
    // colour below gets in; the values from before are still there.
    pageSetup.setWatermarkOpacity(qQNaN());
    QCOMPARE(pageSetup.watermarkOpacity(), 0.5);
    pageSetup.setWatermarkColor(QColor());
    QCOMPARE(pageSetup.watermarkColor(), QColor(Qt::lightGray));
    pageSetup.setHeaderCenter(18);
    QCOMPARE(pageSetup.headerCenter(), 17);
}

void tst_PageSetup::documentValuesAreClampedAndNotSaved()
{
    PageSetup pageSetup;
    QJsonObject json = QObjectSerializer::toJson(&pageSetup);
    // Starts from a complete JSON object and replaces five values. Reading still succeeds, with 12
    // limited to 1, 1000 to 17, 42.0 to 1.0 and -1 to 8.
    json.insert(QStringLiteral("paperSize"), 12);
    json.insert(QStringLiteral("headerRight"), 1000);
    json.insert(QStringLiteral("watermarkOpacity"), 42.0);
    json.insert(QStringLiteral("watermarkFontSize"), -1);
    json.insert(QStringLiteral("watermarkText"), QStringLiteral("From the file"));

    QVERIFY(QObjectSerializer::fromJson(json, &pageSetup));
    QCOMPARE(pageSetup.paperSize(), 1);
    QCOMPARE(pageSetup.headerRight(), 17);
    QCOMPARE(pageSetup.watermarkOpacity(), 1.0);
    QCOMPARE(pageSetup.watermarkFontSize(), 8);
    QCOMPARE(pageSetup.watermarkText(), QStringLiteral("From the file"));
    QVERIFY(!pageSetup.isUsingSavedDefaults());

    // Values read from a document belong to that object alone: nothing reaches the settings, and a
    // PageSetup created later starts with the factory text.
    QVERIFY(storedKeys().isEmpty());
    PageSetup later;
    QCOMPARE(later.watermarkText(), QStringLiteral("Quelda"));
}

void tst_PageSetup::jsonRoundTrip()
{
    PageSetup source;
    // Each value set here differs from its factory value, so the target cannot match merely by
    // keeping the values it was constructed with.
    source.setPaperSize(0);
    source.setHeaderLeft(11);
    source.setFooterOpacity(0.25);
    source.setWatermarkEnabled(false);
    source.setWatermarkFont(QStringLiteral("Rubik"));
    source.setWatermarkColor(QColor(12, 34, 56));
    source.setWatermarkAlignment(int(Qt::AlignLeft | Qt::AlignBottom));

    const QJsonObject json = QObjectSerializer::toJson(&source);
    PageSetup target;
    QVERIFY(QObjectSerializer::fromJson(json, &target));
    QCOMPARE(QObjectSerializer::toJson(&target), json);
    QCOMPARE(target.watermarkColor(), QColor(12, 34, 56));
    QVERIFY(!target.isWatermarkEnabled());
}

void tst_PageSetup::documentResetReplacesPageSetup()
{
    // The factory paper size is 1, so a 0 after reset() can only come from the saved default.
    settings()->setValue(QStringLiteral("PageSetup/paperSize"), 0);

    QueldaDocument *document = QueldaDocument::instance();
    QSignalSpy changedSpy(document, &QueldaDocument::pageSetupChanged);
    document->reset();
    QCOMPARE(changedSpy.count(), 1);

    QPointer<PageSetup> first = document->pageSetup();
    QVERIFY(first);
    QCOMPARE(first->parent(), document);
    QCOMPARE(first->paperSize(), 0);
    // The print format's page layout has to take its paper size from the document's page setup.
    // The rectangles are evaluated at once here, so the check need not wait for it.
    document->printFormat()->pageLayout()->evaluateRectsNow();
    QCOMPARE(int(document->printFormat()->pageLayout()->paperSize()), 0);

    const QJsonObject json = QObjectSerializer::toJson(document);
    QVERIFY(json.value(QStringLiteral("pageSetup")).isObject());

    document->reset();
    QCOMPARE(changedSpy.count(), 2);
    QVERIFY(document->pageSetup() != first);
    // The replaced object is deleted with deleteLater(), and no event loop runs here, so the
    // deferred deletion is delivered by hand. Until then it exists, which is why the new object
    // cannot share its address above.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());
}

// Written by hand instead of using a QtTest macro because the tests need an Application object for
// its settings. qExec() returns the number of failed tests, so the exit code is 0 on success.
int main(int argc, char **argv)
{
    Application app(argc, argv);
    tst_PageSetup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pagesetup.moc"
