#include "core/colorscheme.h"

#include <QGuiApplication>
#include <QPalette>
#include <QSignalSpy>
#include <QtTest>

class tst_ColorScheme : public QObject
{
    Q_OBJECT

private slots:
    void paletteChangesAnnounceSchemeChanges();
    void chosenSchemeOutranksThePalette();
};

void tst_ColorScheme::paletteChangesAnnounceSchemeChanges()
{
    QGuiApplication::setPalette(QPalette(Qt::white));
    ColorSchemeNotifier *notifier = ColorSchemeNotifier::instance();
    QVERIFY(notifier != nullptr);
    QCOMPARE(notifier, ColorSchemeNotifier::instance());
    QCOMPARE(notifier->colorScheme(), ColorScheme::Light);
    QSignalSpy changed(notifier, &ColorSchemeNotifier::colorSchemeChanged);

    QGuiApplication::setPalette(QPalette(QColor(30, 30, 30)));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.last().first().value<ColorScheme::Value>(), ColorScheme::Dark);
    QCOMPARE(ColorScheme::current(), ColorScheme::Dark);

    // Another dark palette is no change of scheme.
    QGuiApplication::setPalette(QPalette(QColor(10, 10, 40)));
    QCOMPARE(changed.count(), 1);

    QGuiApplication::setPalette(QPalette(QColor(240, 240, 240)));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(notifier->colorScheme(), ColorScheme::Light);
}

void tst_ColorScheme::chosenSchemeOutranksThePalette()
{
    // A writer who picks the dark scheme on a light desktop gets dark colours from C++ too:
    // scene text's links and highlights are made through current().
    QGuiApplication::setPalette(QPalette(Qt::white));
    ColorSchemeNotifier *notifier = ColorSchemeNotifier::instance();
    QSignalSpy changed(notifier, &ColorSchemeNotifier::colorSchemeChanged);

    ColorScheme::setPreferred(ColorScheme::Dark);
    QCOMPARE(ColorScheme::current(), ColorScheme::Dark);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(notifier->colorScheme(), ColorScheme::Dark);

    // The desktop's palette changes do not override the choice.
    QGuiApplication::setPalette(QPalette(QColor(240, 240, 240)));
    QCOMPARE(ColorScheme::current(), ColorScheme::Dark);
    QCOMPARE(changed.count(), 1);

    ColorScheme::setPreferred(ColorScheme::Unknown);
    QCOMPARE(ColorScheme::current(), ColorScheme::Light);
    QCOMPARE(changed.count(), 2);
}

QTEST_MAIN(tst_ColorScheme)
#include "tst_colorscheme.moc"
