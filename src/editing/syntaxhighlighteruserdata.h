#pragma once

#include <QHash>
#include <QTextBlock>
#include <QTextBlockUserData>

class AbstractSyntaxHighlighterDelegate;

// The user data of a block formatted by delegates that keep per-block state:
// one entry per delegate, owned by this object, which the document deletes
// with its block. A destroyed delegate's entries are removed from every block
// (removeDelegate), so that a delegate born at the same address never meets a
// dead one's state. GUI thread only.
class SyntaxHighlighterUserData : public QTextBlockUserData
{
public:
    SyntaxHighlighterUserData();
    ~SyntaxHighlighterUserData() override;

    // The block's data of this kind; null when it has none or another kind.
    static SyntaxHighlighterUserData *get(const QTextBlock &block);

    QTextBlockUserData *delegateData(const AbstractSyntaxHighlighterDelegate *delegate) const
    {
        return m_delegateData.value(delegate);
    }
    // Takes ownership of data, replacing (and deleting) the delegate's earlier entry.
    void setDelegateData(const AbstractSyntaxHighlighterDelegate *delegate, QTextBlockUserData *data);
    int delegateDataCount() const { return int(m_delegateData.size()); }

    // Deletes the delegate's entries in every live block.
    static void removeDelegate(const AbstractSyntaxHighlighterDelegate *delegate);

private:
    Q_DISABLE_COPY_MOVE(SyntaxHighlighterUserData)
    QHash<const AbstractSyntaxHighlighterDelegate *, QTextBlockUserData *> m_delegateData;
};
