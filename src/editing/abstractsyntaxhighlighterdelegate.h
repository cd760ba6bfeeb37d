#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QtQml/qqmlregistration.h>

class QTextBlockUserData;
class QTextDocument;
class SyntaxHighlighter;

// One link of a SyntaxHighlighter's chain: formats the blocks the highlighter
// hands it by merging character formats into what the links before it laid
// down, and may keep per-block state in the block's SyntaxHighlighterUserData.
// Delegates made by QML keep their parent; others become the highlighter's
// children when added. A delegate announces its destruction (aboutToDelete)
// and takes its per-block state out of every block. GUI thread only.
class AbstractSyntaxHighlighterDelegate : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    QML_UNCREATABLE("Abstract class, cannot be instantiated.")

public:
    explicit AbstractSyntaxHighlighterDelegate(QObject *parent = nullptr);
    ~AbstractSyntaxHighlighterDelegate() override;

    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)
    void setEnabled(bool value);
    bool isEnabled() const { return m_enabled; }

    // The highlighter it works for; null while it belongs to none.
    SyntaxHighlighter *highlighter() const;
    void setHighlighter(SyntaxHighlighter *value);

    bool isCreatedByQml() const { return m_createdByQml; }

    // Formats the highlighter's current block, whose text is given.
    virtual void highlightBlock(const QString &text) = 0;
    // Delegates run in ascending order; equal orders keep their order of addition.
    virtual int sortOrder() const { return 0; }
    // The highlighter's document changed (QTextDocument::contentsChange).
    virtual void onContentsChange(int position, int charsRemoved, int charsAdded);
    // The highlighter's document changed (QTextDocument::contentsChanged), or
    // the delegate met a document.
    virtual void onContentsChanged();

    // QQmlParserStatus
    void classBegin() override { m_createdByQml = true; }
    void componentComplete() override { m_createdByQml = true; }

public slots:
    // Forwarded to the highlighter; nothing without one.
    void rehighlight();
    void rehighlightBlock(const QTextBlock &block);

signals:
    void enabledChanged();
    void aboutToDelete(AbstractSyntaxHighlighterDelegate *ptr);

protected:
    // The highlighter's current block and its formats; valid inside highlightBlock().
    QTextBlock currentBlock() const;
    QTextCharFormat format(int position) const;
    void setFormat(int start, int count, const QTextCharFormat &format);
    // Merges format into each character of [start, start + count) of the current block.
    void mergeFormat(int start, int count, const QTextCharFormat &format);
    // This delegate's state in the current block; null when it has none.
    QTextBlockUserData *currentBlockUserData() const;
    // Enters data (owned by the block from now on) as this delegate's state in the
    // current block; false, with data deleted, when the block carries another kind
    // of user data.
    bool setCurrentBlockUserData(QTextBlockUserData *data);
    // This delegate's state in a block; null when it has none.
    QTextBlockUserData *blockUserData(const QTextBlock &block) const;
    // The highlighter's document; null without highlighter or document.
    QTextDocument *document() const;

private:
    bool m_enabled = true;
    bool m_createdByQml = false;
    bool m_hasBlockData = false;
    QPointer<SyntaxHighlighter> m_highlighter;
};
