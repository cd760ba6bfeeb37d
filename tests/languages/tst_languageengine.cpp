#include <QtTest>

#include "languages/languageengine.h"

#include <QTextCursor>
#include <QTextDocument>

class tst_LanguageEngine : public QObject
{
    Q_OBJECT

private slots:
    void wordCount_data();
    void wordCount();
    void sentenceCount_data();
    void sentenceCount();
    void insertTextAtCursorAppliesRanges();
};

void tst_LanguageEngine::wordCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");

    QTest::newRow("empty") << "" << 0;
    QTest::newRow("punctuation apart") << "One, two - three." << 3;
    QTest::newRow("apostrophe") << "John's house" << 2;
    QTest::newRow("soft hyphen") << "in\u00ADcredible" << 1;
    QTest::newRow("devanagari")
        << "\u0928\u092E\u0938\u094D\u0924\u0947 \u0926\u0941\u0928\u093F\u092F\u093E" << 2;
}

void tst_LanguageEngine::wordCount()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QCOMPARE(LanguageEngine::wordCount(text), count);
}

void tst_LanguageEngine::sentenceCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");

    QTest::newRow("empty") << "" << 0;
    QTest::newRow("no ender") << "Hello" << 1;
    QTest::newRow("mixed enders") << "Hello. World! Why?" << 4;
}

void tst_LanguageEngine::sentenceCount()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QCOMPARE(LanguageEngine::sentenceCount(text), count);
}

void tst_LanguageEngine::insertTextAtCursorAppliesRanges()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral(">> "));

    QTextLayout::FormatRange bold;
    bold.start = 4;
    bold.length = 5;
    bold.format.setFontWeight(700);
    QTextLayout::FormatRange beyond;
    beyond.start = 8;
    beyond.length = 100;
    beyond.format.setFontItalic(true);

    LanguageEngine::insertTextAtCursor(cursor, QStringLiteral("One world"), { bold, beyond });
    QCOMPARE(document.toPlainText(), QStringLiteral(">> One world"));
    QCOMPARE(cursor.position(), 12);

    QTextCursor probe(&document);
    // A cursor's character format is that of the character before it.
    probe.setPosition(7); // after the space
    QCOMPARE(probe.charFormat().fontWeight(), 400);
    probe.setPosition(8); // after "w"
    QCOMPARE(probe.charFormat().fontWeight(), 700);
    probe.setPosition(12);
    QVERIFY(probe.charFormat().fontItalic());
    probe.setPosition(3);
    QCOMPARE(probe.charFormat().fontWeight(), 400);
}

QTEST_MAIN(tst_LanguageEngine)
#include "tst_languageengine.moc"
