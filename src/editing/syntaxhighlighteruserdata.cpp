/*
 * Keeps per-delegate state on text blocks. Objects enter a process-wide set when constructed and
 * leave it when destroyed, which lets removeDelegate() reach the blocks' data without knowing
 * their documents.
 */
#include "editing/syntaxhighlighteruserdata.h"

#include <QSet>

namespace {

QSet<SyntaxHighlighterUserData *> &liveHighlighterUserData()
{
    static QSet<SyntaxHighlighterUserData *> data;
    return data;
}

} // namespace

SyntaxHighlighterUserData::SyntaxHighlighterUserData()
{
    liveHighlighterUserData().insert(this);
}

SyntaxHighlighterUserData::~SyntaxHighlighterUserData()
{
    liveHighlighterUserData().remove(this);
    qDeleteAll(m_delegateData);
}

SyntaxHighlighterUserData *SyntaxHighlighterUserData::get(const QTextBlock &block)
{
    if (!block.isValid())
        return nullptr;
    // A block may carry user data of another class; the cast then gives null.
    return dynamic_cast<SyntaxHighlighterUserData *>(block.userData());
}

void SyntaxHighlighterUserData::setDelegateData(
    const AbstractSyntaxHighlighterDelegate *delegate, QTextBlockUserData *data)
{
    QTextBlockUserData *old = m_delegateData.take(delegate);
    // Setting the object already stored must not delete it, as it is inserted again below.
    if (old != data)
        delete old;
    if (data != nullptr)
        m_delegateData.insert(delegate, data);
}

void SyntaxHighlighterUserData::removeDelegate(const AbstractSyntaxHighlighterDelegate *delegate)
{
    const QSet<SyntaxHighlighterUserData *> live = liveHighlighterUserData();
    // take() gives null where the delegate has no entry, and deleting null does nothing.
    for (SyntaxHighlighterUserData *data : live)
        delete data->m_delegateData.take(delegate);
}
