#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The limits (words and/or letters) of a text and the counts of the last evaluation; every
// change of a setting evaluates again at once. Words are items of Unicode word segmentation;
// letters are grapheme clusters, so blanks and punctuation count as letters. GUI thread.
class AbstractTextLimiter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Create instance of TextLimiter or TextDocumentLimiter instead.")

public:
    enum Mode { LowerOfWordAndLetterCount = 0, MatchWordCountOnly = 1, MatchLetterCountOnly = 2 };
    Q_ENUM(Mode)

    enum CountMode { CountInText = 0, CountInLimitedText = 1 };
    Q_ENUM(CountMode)

    explicit AbstractTextLimiter(QObject *parent = nullptr);
    ~AbstractTextLimiter() override;

    // Applies the limits and updates the counts.
    virtual void evaluateLimits() = 0;

    Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY modeChanged)
    void setMode(Mode value);
    Mode mode() const { return m_mode; }

    // 0 (or a negative value, stored as 0) means no limit.
    Q_PROPERTY(int maxWordCount READ maxWordCount WRITE setMaxWordCount NOTIFY maxWordCountChanged)
    void setMaxWordCount(int value);
    int maxWordCount() const { return m_maxWordCount; }

    Q_PROPERTY(int maxLetterCount READ maxLetterCount WRITE setMaxLetterCount NOTIFY
            maxLetterCountChanged)
    void setMaxLetterCount(int value);
    int maxLetterCount() const { return m_maxLetterCount; }

    // Whether the counts are those of the whole text or of the limited text.
    Q_PROPERTY(CountMode countMode READ countMode WRITE setCountMode NOTIFY countModeChanged)
    void setCountMode(CountMode value);
    CountMode countMode() const { return m_countMode; }

    Q_PROPERTY(int wordCount READ wordCount NOTIFY wordCountChanged)
    int wordCount() const { return m_wordCount; }

    Q_PROPERTY(int letterCount READ letterCount WRITE setLetterCount NOTIFY letterCountChanged)
    void setLetterCount(int value);
    int letterCount() const { return m_letterCount; }

    Q_PROPERTY(bool limitReached READ isLimitReached NOTIFY limitReachedChanged)
    bool isLimitReached() const { return m_limitReached; }

    // Items of the word-boundary finder, or grapheme clusters, in text.
    static int countWords(const QString &text);
    static int countLetters(const QString &text);
    // The length of the start of text that holds its first count words or letters.
    static int wordsLength(const QString &text, int count);
    static int lettersLength(const QString &text, int count);

signals:
    void modeChanged();
    void maxWordCountChanged();
    void maxLetterCountChanged();
    void countModeChanged();
    void wordCountChanged();
    void letterCountChanged();
    void limitReachedChanged();

protected:
    void setWordCount(int value);
    void setLimitReached(bool value);

private:
    int m_wordCount = 0;
    int m_letterCount = 0;
    bool m_limitReached = false;
    CountMode m_countMode = CountInLimitedText;
    Mode m_mode = LowerOfWordAndLetterCount;
    int m_maxWordCount = 0;
    int m_maxLetterCount = 0;
};
