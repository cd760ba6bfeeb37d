#pragma once

#include <QSortFilterProxyModel>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The user guide's topics for a search field: over its own UserGuideSearchIndex (made with the
// filter, so making one starts loading the index). With an empty filter it lists the pages
// (topics without a fragment) in index order; otherwise every topic whose full title or text
// contains the filter (any case, blanks around it ignored), those with it in the full title
// first. GUI thread only.
class UserGuideSearchIndexFilter : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit UserGuideSearchIndexFilter(QObject *parent = nullptr);
    ~UserGuideSearchIndexFilter() override;

    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
    void setFilter(const QString &value);
    QString filter() const { return m_filter; }

    // The source index's best topic for the term.
    Q_INVOKABLE QUrl find(const QString &searchTerm) const;

    // An excerpt of text around the first occurrence of filter (any case), about maxChars
    // long, with every occurrence in bold and "..." where text was cut; text itself when the
    // filter is empty or absent.
    Q_INVOKABLE static QString highlightFilter(
        const QString &text, const QString &filter, int maxChars = 120);

signals:
    void filterChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    QString m_filter;
    QString m_trimmedFilter;
};
