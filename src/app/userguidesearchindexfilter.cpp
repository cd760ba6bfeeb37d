/*
 * Keeps the search field's view of the guide by filtering and ordering the rows of an index it
 * owns. setFilter() stores the text twice, as typed for the property and trimmed for matching, and
 * then has the base class run filterAcceptsRow() and lessThan() over the rows again. Both read the
 * trimmed text, so a filter of blanks counts as empty. highlightFilter() is independent of the
 * model and works on the strings it is given.
 */
#include "app/userguidesearchindexfilter.h"

#include "app/userguidesearchindex.h"

#include <QRegularExpression>

UserGuideSearchIndexFilter::UserGuideSearchIndexFilter(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    setSourceModel(new UserGuideSearchIndex(this));
    setDynamicSortFilter(true);
    setSortRole(UserGuideSearchIndex::FullTitleRole);
    // Without a sort column the proxy keeps source order and doesn't consult lessThan(), so column
    // 0 is set even though the rank comes from the filter.
    sort(0, Qt::AscendingOrder);
}

UserGuideSearchIndexFilter::~UserGuideSearchIndexFilter() = default;

void UserGuideSearchIndexFilter::setFilter(const QString &value)
{
    if (m_filter == value)
        return;
    m_filter = value;
    m_trimmedFilter = value.trimmed();
    emit filterChanged();
    // Order as well as membership depends on the filter, so refiltering alone would not be enough.
    // Handlers of filterChanged() run before this and still see the old rows.
    invalidate();
}

QUrl UserGuideSearchIndexFilter::find(const QString &searchTerm) const
{
    const auto *index = qobject_cast<const UserGuideSearchIndex *>(sourceModel());
    return index != nullptr ? index->find(searchTerm) : QUrl();
}

QString UserGuideSearchIndexFilter::highlightFilter(
    const QString &text, const QString &filter, int maxChars)
{
    const QString f = filter.trimmed();
    if (f.isEmpty())
        return text;
    const qsizetype pos = text.indexOf(f, 0, Qt::CaseInsensitive);
    if (pos < 0)
        return text;
    const qsizetype half = maxChars / 2;
    // With maxChars 120, half is 60: a 5 character match at 100 in a text of 500 gives start 40
    // and end 165. A match at 60 or earlier starts the excerpt at 0, without leading dots.
    const qsizetype start = pos - half < 1 ? 0 : pos - half;
    const qsizetype end = std::min(text.size(), pos + f.size() + half);

    QString excerpt = text.mid(start, end - start);
    // Escaped so that characters such as "." or "(" in the filter match literally.
    excerpt.replace(QRegularExpression(
                        QRegularExpression::escape(f), QRegularExpression::CaseInsensitiveOption),
        QStringLiteral("<b>%1</b>").arg(f));
    if (start != 0)
        excerpt.prepend(QStringLiteral("..."));
    if (end < text.size())
        excerpt.append(QStringLiteral("..."));
    return excerpt;
}

bool UserGuideSearchIndexFilter::filterAcceptsRow(
    int sourceRow, const QModelIndex &sourceParent) const
{
    const QAbstractItemModel *source = sourceModel();
    if (source == nullptr)
        return true;
    const QModelIndex index = source->index(sourceRow, 0, sourceParent);
    if (m_trimmedFilter.isEmpty())
        return !index.data(UserGuideSearchIndex::LocationRole).toUrl().hasFragment();
    // A topic without text is left out of search results even when its title matches.
    const QString plainText = index.data(UserGuideSearchIndex::PlainTextRole).toString();
    if (plainText.isEmpty())
        return false;
    return index.data(UserGuideSearchIndex::FullTitleRole)
               .toString()
               .contains(m_trimmedFilter, Qt::CaseInsensitive)
        || plainText.contains(m_trimmedFilter, Qt::CaseInsensitive);
}

bool UserGuideSearchIndexFilter::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    if (m_trimmedFilter.isEmpty())
        return left.row() < right.row();
    const auto inTitle = [this](const QModelIndex &index) {
        return index.data(UserGuideSearchIndex::FullTitleRole)
            .toString()
            .contains(m_trimmedFilter, Qt::CaseInsensitive);
    };
    // Two rows on the same side of this test compare as equal, and the proxy's stable sort then
    // leaves them in index order.
    return inTitle(left) && !inTitle(right);
}

#include "moc_userguidesearchindexfilter.cpp"
