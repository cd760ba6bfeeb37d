/*
 * Checks how a ScreenplayPageLayout turns a paper size and a resolution into page rectangles and
 * margins, how its resolution is stored in and read from the settings file, and how it sets up a
 * text document or a PDF writer. The tests take the layout from a ScreenplayFormat of their own. A
 * changed property reaches the rectangles only when they are evaluated, so tests call
 * evaluateRectsNow(), let the event loop do it, or leave it to configure(). HOME points at a new
 * temporary directory for each test, so values stored by one test are not meant to reach the next.
 */
#include <QtTest>

#include "app/application.h"
#include "core/defaultdpi.h"
#include "formatting/formattingsettings.h"
#include "formatting/screenplayformat.h"
#include "formatting/screenplaypagelayout.h"

#include <QLockFile>
#include <QPdfWriter>
#include <QSettings>
#include <QTextDocument>
#include <QTextFrame>

// Qt Test runs the private slots in the order of their declaration, with init() and cleanup()
// around each test and, where a test has a _data() partner, around each of its rows.
class tst_ScreenplayPageLayout : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void defaultDpi();
    void emptyUntilEvaluated();
    void paperSizes_data();
    void paperSizes();
    void letterToA4();
    void headerAndFooter();
    void customResolution();
    void customResolutionFromSettings();
    void settingsRewrittenOnlyWhenChanged_data();
    void settingsRewrittenOnlyWhenChanged();
    void settingsWrittenBehind();
    void settingsReadWhileWritesWait();
    void configureTextDocument();
    void configurePrinter();

private:
    // Held by pointer because each test needs a directory of its own: QTemporaryDir removes its
    // directory when it is destroyed.
    std::unique_ptr<QTemporaryDir> m_home;
};

void tst_ScreenplayPageLayout::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    // A failed check in init() makes Qt Test pass over the test function, so no test runs with
    // HOME still at an earlier place.
    QVERIFY(m_home->isValid());
    qputenv("HOME", m_home->path().toLocal8Bit());
}

void tst_ScreenplayPageLayout::cleanup()
{
    // HOME keeps naming the removed directory until the next init() sets it again.
    m_home.reset();
}

void tst_ScreenplayPageLayout::defaultDpi()
{
    const int dpi = Utils::defaultDpi();
    QVERIFY(dpi > 0);
    // Needs a primary screen, and so the application object that QTEST_MAIN creates.
    QCOMPARE(qreal(dpi), QGuiApplication::primaryScreen()->logicalDotsPerInchY());

    ScreenplayFormat format;
    // The resolution is already the default DPI here, although nothing has been evaluated yet.
    QCOMPARE(format.pageLayout()->resolution(), qreal(dpi));
}

void tst_ScreenplayPageLayout::emptyUntilEvaluated()
{
    ScreenplayFormat format;
    ScreenplayPageLayout *layout = format.pageLayout();
    QCOMPARE(layout->format(), &format);
    // Until the first evaluation a reader gets empty rectangles, not those of some default page.
    QVERIFY(layout->paperRect().isEmpty());
    QVERIFY(layout->paintRect().isEmpty());
    QCOMPARE(layout->contentWidth(), 0.0);

    QSignalSpy rects(layout, &ScreenplayPageLayout::rectsChanged);
    // The first evaluation goes from empty to real rectangles and signals once. The second finds
    // the same values, so the count stays at 1.
    layout->evaluateRectsNow();
    QCOMPARE(rects.count(), 1);
    QVERIFY(!layout->paperRect().isEmpty());
    layout->evaluateRectsNow();
    QCOMPARE(rects.count(), 1);

    // The event loop evaluates a change once.
    layout->setPaperSize(ScreenplayPageLayout::Letter);
    layout->setPaperSize(ScreenplayPageLayout::A4);
    // Two sizes were set in a row, yet the count may only go from 1 to 2: both changes share one
    // pending evaluation.
    QTRY_COMPARE_WITH_TIMEOUT(rects.count(), 2, 30000);
    // Gives a surplus evaluation the time to show up. Without the wait the next check would pass
    // before a third signal could arrive.
    QTest::qWait(20);
    QCOMPARE(rects.count(), 2);
}

void tst_ScreenplayPageLayout::paperSizes_data()
{
    QTest::addColumn<ScreenplayPageLayout::PaperSize>("paper");
    QTest::addColumn<qreal>("widthInches");

    QTest::newRow("letter") << ScreenplayPageLayout::Letter << 8.5;
    // 210 mm are 8.2677 inches, so 8.27 is already rounded. This is one reason why the widths are
    // compared with a pixel of tolerance.
    QTest::newRow("a4") << ScreenplayPageLayout::A4 << 8.27;
}

// The content width and the left margin are fixed in inches and the right margin takes what is
// left. At 96 dpi Letter is 816 pixels wide: the left margin is 144, the content qRound(594.24) =
// 594, and about 78 remain on the right (0.81 inches).
void tst_ScreenplayPageLayout::paperSizes()
{
    QFETCH(ScreenplayPageLayout::PaperSize, paper);
    QFETCH(qreal, widthInches);

    ScreenplayFormat format;
    ScreenplayPageLayout *layout = format.pageLayout();
    layout->setPaperSize(paper);
    layout->evaluateRectsNow();

    const qreal dpi = layout->resolution();
    QVERIFY(qAbs(layout->paperWidth() - widthInches * dpi) <= 1.0);
    // Read by name through the meta-object: a property that is missing gives an invalid variant,
    // which converts to 0 and fails the comparison.
    QCOMPARE(layout->property("pageWidth").toReal(), layout->paperWidth());
    QCOMPARE(layout->contentWidth(), qreal(qRound(6.19 * dpi)));
    QCOMPARE(layout->property("contentRect").toRectF(), layout->paintRect());
    QCOMPARE(layout->leftMargin(), qreal(qRound(1.5 * dpi)));
    QVERIFY(qAbs(layout->topMargin() - 0.5 * dpi) <= 1.0);
    QVERIFY(qAbs(layout->bottomMargin() - 0.5 * dpi) <= 1.0);
    QVERIFY(qAbs(layout->rightMargin() - (widthInches - 6.19 - 1.5) * dpi) <= 1.0);
    QCOMPARE(layout->margins().left(), layout->leftMargin());
    QCOMPARE(layout->paintRect().left(), layout->leftMargin());
}

// A4 is 0.23 inches narrower than Letter (8.5 - 8.27), about 22 pixels at 96 dpi. All of it must
// come off the right margin, so that the lines of text keep their width.
void tst_ScreenplayPageLayout::letterToA4()
{
    ScreenplayFormat format;
    ScreenplayPageLayout *layout = format.pageLayout();
    layout->setPaperSize(ScreenplayPageLayout::Letter);
    layout->evaluateRectsNow();
    const QRectF letterPaper = layout->paperRect();
    const QMarginsF letterMargins = layout->margins();
    const qreal letterContent = layout->contentWidth();

    QSignalSpy paper(layout, &ScreenplayPageLayout::paperSizeChanged);
    layout->setPaperSize(ScreenplayPageLayout::A4);
    // The setter signals the new paper size at once, before the rectangles follow.
    QCOMPARE(paper.count(), 1);
    layout->evaluateRectsNow();
    QVERIFY(layout->paperRect().width() < letterPaper.width());
    QVERIFY(layout->rightMargin() < letterMargins.right());
    QCOMPARE(layout->leftMargin(), letterMargins.left());
    QCOMPARE(layout->contentWidth(), letterContent);
}

// The header fills the space above the paint rectangle and the footer the space below it, both as
// wide as the text, so they join it without a gap or an overlap.
void tst_ScreenplayPageLayout::headerAndFooter()
{
    ScreenplayFormat format;
    ScreenplayPageLayout *layout = format.pageLayout();
    layout->evaluateRectsNow();

    const QRectF paper = layout->paperRect();
    const QRectF paint = layout->paintRect();
    const QRectF header = layout->headerRect();
    const QRectF footer = layout->footerRect();
    QCOMPARE(header.top(), paper.top());
    QCOMPARE(header.bottom(), paint.top());
    QCOMPARE(header.left(), paint.left());
    QCOMPARE(header.right(), paint.right());
    QCOMPARE(footer.top(), paint.bottom());
    QCOMPARE(footer.bottom(), paper.bottom());
    QCOMPARE(footer.width(), paint.width());
}

void tst_ScreenplayPageLayout::customResolution()
{
    ScreenplayFormat format;
    ScreenplayPageLayout *layout = format.pageLayout();
    layout->evaluateRectsNow();
    const qreal dpi = layout->defaultResolution();
    QCOMPARE(dpi, qreal(Utils::defaultDpi()));
    const qreal contentAtDefault = layout->contentWidth();

    QSignalSpy custom(layout, &ScreenplayPageLayout::customResolutionChanged);
    QSignalSpy resolution(layout, &ScreenplayPageLayout::resolutionChanged);
    layout->setCustomResolution(2 * dpi);
    layout->setCustomResolution(2 * dpi);
    // Setting the same value a second time does not signal again.
    QCOMPARE(custom.count(), 1);
    layout->evaluateRectsNow();
    QCOMPARE(resolution.count(), 1);
    QCOMPARE(layout->resolution(), 2 * dpi);
    // Each width is rounded to whole pixels on its own, so doubling the old one need not give
    // exactly the new one. At 96 dpi it is 2 * 594 = 1188 against qRound(1188.48) = 1188.
    QVERIFY(qAbs(layout->contentWidth() - 2 * contentAtDefault) <= 2.0);

    const QSettings settings(Application::settingsFilePath(), QSettings::IniFormat);
    // The file holds the custom resolution and also the default DPI that was in force with it.
    QCOMPARE(settings.value("ScreenplayPageLayout/customResolution").toReal(), 2 * dpi);
    QCOMPARE(settings.value("ScreenplayPageLayout/defaultResolution").toReal(), dpi);

    // Zero means none: back to the default DPI.
    layout->setCustomResolution(0);
    layout->evaluateRectsNow();
    QCOMPARE(layout->resolution(), dpi);
    QCOMPARE(layout->contentWidth(), contentAtDefault);
}

void tst_ScreenplayPageLayout::customResolutionFromSettings()
{
    {
        // The inner scope ends before the layout is made, because the QSettings destructor writes
        // out what is still unsaved.
        QSettings settings(Application::settingsFilePath(), QSettings::IniFormat);
        settings.setValue("ScreenplayPageLayout/customResolution", 150.0);
    }
    ScreenplayFormat format;
    ScreenplayPageLayout *layout = format.pageLayout();
    QSignalSpy custom(layout, &ScreenplayPageLayout::customResolutionChanged);
    layout->evaluateRectsNow();
    // The spy was attached after the layout was made and still counts one change, so the stored
    // value is taken in after construction.
    QCOMPARE(custom.count(), 1);
    QCOMPARE(layout->customResolution(), 150.0);
    QCOMPARE(layout->resolution(), 150.0);
}

// Each row gives the text stored as defaultResolution before a layout reads the file. Only a value
// equal to the current DPI may leave the file as it was.
void tst_ScreenplayPageLayout::settingsRewrittenOnlyWhenChanged_data()
{
    QTest::addColumn<QByteArray>("storedDefault");
    QTest::addColumn<bool>("rewritten");

    const QByteArray dpi = QByteArray::number(Utils::defaultDpi());
    QTest::newRow("current") << dpi << false;
    QTest::newRow("other resolution") << QByteArray("1") << true;
    QTest::newRow("not a number") << QByteArray("fine") << true;
}

// Writing the settings rewrites the whole file (QSettings drops comments and spacing), so a
// hand-spaced file with a comment shows whether it was written again.
void tst_ScreenplayPageLayout::settingsRewrittenOnlyWhenChanged()
{
    QFETCH(QByteArray, storedDefault);
    QFETCH(bool, rewritten);

    const QString path = Application::settingsFilePath();
    // QFile creates a file but not the directories above it, and HOME is new for every row.
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    const QByteArray stored = "; kept by hand\n[ScreenplayPageLayout]\ndefaultResolution = "
        + storedDefault + "\ncustomResolution = 150\n";
    {
        // The braces close the file, and so flush it, before the layout reads it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(stored), stored.size());
    }

    {
        // The format is gone before the file is read back, so the bytes compared are those left
        // after its whole life.
        ScreenplayFormat format;
        format.pageLayout()->evaluateRectsNow();
        QCOMPARE(format.pageLayout()->customResolution(), 150.0);
        QCOMPARE(format.pageLayout()->defaultResolution(), qreal(Utils::defaultDpi()));
    }

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray after = file.readAll();
    QCOMPARE(after != stored, rewritten);
    const QSettings settings(path, QSettings::IniFormat);
    // Holds in every row: either the stored default was current already or the rewrite brought it
    // up to date. The custom 150 must survive both ways.
    QCOMPARE(settings.value("ScreenplayPageLayout/defaultResolution").toReal(),
        qreal(Utils::defaultDpi()));
    QCOMPARE(settings.value("ScreenplayPageLayout/customResolution").toReal(), 150.0);
}

// Writes made on a thread of their own while a scope lasts: read back in order on the way,
// all in the file when the scope ends.
void tst_ScreenplayPageLayout::settingsWrittenBehind()
{
    const QString path = Application::settingsFilePath();
    {
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue("ScreenplayPageLayout/customResolution", 150.0);
    }

    {
        // Declared first and so destroyed last: the format and its layout are gone by the time the
        // scope ends.
        const FormattingSettings::WriteBehindScope scope;
        ScreenplayFormat format;
        ScreenplayPageLayout *layout = format.pageLayout();
        layout->evaluateRectsNow();
        QCOMPARE(layout->customResolution(), 150.0);
        QCOMPARE(layout->resolution(), 150.0);

        layout->setCustomResolution(200);
        layout->setCustomResolution(250);
        // The read returns the newest value set in the scope, 250, and neither the 200 before it
        // nor the 150 that the file started with.
        QCOMPARE(FormattingSettings::value("ScreenplayPageLayout/customResolution").toReal(),
            250.0);
        // No read follows this write, so the check after the scope shows that its end alone brings
        // the value into the file.
        layout->setCustomResolution(300);
    }

    const QSettings settings(path, QSettings::IniFormat);
    QCOMPARE(settings.value("ScreenplayPageLayout/defaultResolution").toReal(),
        qreal(Utils::defaultDpi()));
    QCOMPARE(settings.value("ScreenplayPageLayout/customResolution").toReal(), 300.0);
}

// While the file's lock is held elsewhere the scope's writes wait for it; reads on the scope's
// thread do not: they see the file as it was and the writes made since.
void tst_ScreenplayPageLayout::settingsReadWhileWritesWait()
{
    const QString path = Application::settingsFilePath();
    {
        QSettings settings(path, QSettings::IniFormat);
        // A key outside the layout's group, to show that the scope's reads find it and its writes
        // leave it in place.
        settings.setValue("TitlePage/includeTimestamp", true);
        settings.setValue("ScreenplayPageLayout/customResolution", 150.0);
    }

    {
        const FormattingSettings::WriteBehindScope scope;
        // Declared after the scope, so that it is released before the scope waits.
        QLockFile lock(path + QStringLiteral(".lock"));
        // Without a timeout tryLock() does not wait: the lock is taken now or the test fails.
        QVERIFY(lock.tryLock());

        QCOMPARE(FormattingSettings::value("ScreenplayPageLayout/customResolution").toReal(),
            150.0);
        FormattingSettings::setValue("ScreenplayPageLayout/customResolution", 200.0);
        FormattingSettings::setValue("ScreenplayPageLayout/defaultResolution", 120.0);
        QCOMPARE(FormattingSettings::value("ScreenplayPageLayout/customResolution").toReal(),
            200.0);
        QCOMPARE(FormattingSettings::value("ScreenplayPageLayout/defaultResolution").toReal(),
            120.0);
        QCOMPARE(FormattingSettings::value("TitlePage/includeTimestamp", false).toBool(), true);
        // A key that neither the file nor the scope's writes contain gives the caller's default.
        QCOMPARE(FormattingSettings::value("PageSetup/paperSize", 3).toInt(), 3);
        FormattingSettings::setValue("ScreenplayPageLayout/customResolution", 250.0);
        QCOMPARE(FormattingSettings::value("ScreenplayPageLayout/customResolution").toReal(),
            250.0);

        // The writes are still waiting for the lock.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file had no defaultResolution when the scope began, so finding the name in its bytes
        // would mean that the write had passed the lock.
        QVERIFY(!file.readAll().contains("defaultResolution"));
    }

    const QSettings settings(path, QSettings::IniFormat);
    // The lock went first, then the scope ended. Of the values 200 and 250 the later one must be
    // left.
    QCOMPARE(settings.value("ScreenplayPageLayout/customResolution").toReal(), 250.0);
    QCOMPARE(settings.value("ScreenplayPageLayout/defaultResolution").toReal(), 120.0);
    QCOMPARE(settings.value("TitlePage/includeTimestamp").toBool(), true);
}

void tst_ScreenplayPageLayout::configureTextDocument()
{
    ScreenplayFormat format;
    ScreenplayPageLayout *layout = format.pageLayout();
    layout->setPaperSize(ScreenplayPageLayout::Letter);

    // Pending rectangles are applied before the document is configured.
    QTextDocument document;
    layout->configure(&document);
    const QSizeF atDefault = document.pageSize();
    QCOMPARE(atDefault, layout->paperRect().size());
    // With design metrics the text is measured by the font's own widths instead of widths fitted
    // to the device's pixels.
    QVERIFY(document.useDesignMetrics());
    const QTextFrameFormat frame = document.rootFrame()->frameFormat();
    // The page size covers the whole paper, so the margins have to be set on the root frame to
    // keep text off the edges.
    QCOMPARE(frame.leftMargin(), layout->leftMargin());
    QCOMPARE(frame.rightMargin(), layout->rightMargin());
    QCOMPARE(frame.topMargin(), layout->topMargin());
    QCOMPARE(frame.bottomMargin(), layout->bottomMargin());

    // A custom resolution leaves text documents at the default DPI.
    layout->setCustomResolution(3 * layout->defaultResolution());
    layout->evaluateRectsNow();
    // A second, untouched document, so that its values can only come from this call.
    QTextDocument custom;
    layout->configure(&custom);
    QCOMPARE(custom.pageSize(), atDefault);
    QCOMPARE(custom.rootFrame()->frameFormat().leftMargin(), frame.leftMargin());
}

void tst_ScreenplayPageLayout::configurePrinter()
{
    ScreenplayFormat format;
    ScreenplayPageLayout *layout = format.pageLayout();
    layout->setPaperSize(ScreenplayPageLayout::A4);

    // Takes the PDF in memory. It is declared before the writer so that it outlives it.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    layout->configure(&writer);
    const QPageLayout pageLayout = writer.pageLayout();
    QCOMPARE(pageLayout.pageSize().id(), QPageSize::A4);
    QCOMPARE(pageLayout.orientation(), QPageLayout::Portrait);
    // In inches the margins do not depend on the writer's resolution. The right one is 8.27 - 6.19
    // - 1.5 = 0.58.
    const QMarginsF margins = pageLayout.margins(QPageLayout::Inch);
    QVERIFY(qAbs(margins.left() - 1.5) < 0.01);
    QVERIFY(qAbs(margins.top() - 0.5) < 0.01);
    QVERIFY(qAbs(margins.right() - (8.27 - 6.19 - 1.5)) < 0.01);
}

// The class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// here, after the class.
QTEST_MAIN(tst_ScreenplayPageLayout)
#include "tst_screenplaypagelayout.moc"
