#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The suggestion list of the auto-completing text inputs. The control feeds it the candidate
// words (strings, with priorityStrings listed first) and the text typed so far
// (completionPrefix); the rows (role "completionString") are the matching candidates, at
// most maxVisibleItems of them. While filterKeyStrokes is set the model watches the
// application's key presses: Up and Down move the current row, Tab and Return accept it
// (requestCompletion), Escape dismisses the list; with a view set, only once the user has
// been shown the rows (rowsShown). GUI thread only.
class CompletionModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    enum SortMode { CaseSensitiveSort = 0, CaseInsensitiveSort = 1 };
    Q_ENUM(SortMode)

    enum FilterMode { StartsWithPrefix = 0, ContainsPrefix = 1 };
    Q_ENUM(FilterMode)

    explicit CompletionModel(QObject *parent = nullptr);
    ~CompletionModel() override;

    Q_PROPERTY(QStringList strings READ strings WRITE setStrings NOTIFY stringsChanged)
    void setStrings(const QStringList &value);
    QStringList strings() const { return m_strings; }

    Q_PROPERTY(QStringList priorityStrings READ priorityStrings WRITE setPriorityStrings NOTIFY
            priorityStringsChanged)
    void setPriorityStrings(const QStringList &value);
    QStringList priorityStrings() const { return m_priorityStrings; }

    // Keeps only candidates whose letters are all Latin.
    Q_PROPERTY(bool acceptEnglishStringsOnly READ acceptEnglishStringsOnly WRITE
            setAcceptEnglishStringsOnly NOTIFY acceptEnglishStringsOnlyChanged)
    void setAcceptEnglishStringsOnly(bool value);
    bool acceptEnglishStringsOnly() const { return m_acceptEnglishStringsOnly; }

    // Sorts the candidates by plain, case-sensitive comparison.
    Q_PROPERTY(bool sortStrings READ sortStrings WRITE setSortStrings NOTIFY sortStringsChanged)
    void setSortStrings(bool value);
    bool sortStrings() const { return m_sortStrings; }

    // Kept for the controls; the order of the rows does not depend on it.
    Q_PROPERTY(SortMode sortMode READ sortMode WRITE setSortMode NOTIFY sortModeChanged)
    void setSortMode(SortMode value);
    SortMode sortMode() const { return m_sortMode; }

    // 0 or less lists every match.
    Q_PROPERTY(int maxVisibleItems READ maxVisibleItems WRITE setMaxVisibleItems NOTIFY
            maxVisibleItemsChanged)
    void setMaxVisibleItems(int value);
    int maxVisibleItems() const { return m_maxVisibleItems; }

    Q_PROPERTY(int minimumCompletionPrefixLength READ minimumCompletionPrefixLength WRITE
            setMinimumCompletionPrefixLength NOTIFY minimumCompletionPrefixLengthChanged)
    void setMinimumCompletionPrefixLength(int value);
    int minimumCompletionPrefixLength() const { return m_minimumCompletionPrefixLength; }

    Q_PROPERTY(QString completionPrefix READ completionPrefix WRITE setCompletionPrefix NOTIFY
            completionPrefixChanged)
    void setCompletionPrefix(const QString &value);
    QString completionPrefix() const { return m_completionPrefix; }

    Q_PROPERTY(FilterMode filterMode READ filterMode WRITE setFilterMode NOTIFY filterModeChanged)
    void setFilterMode(FilterMode value);
    FilterMode filterMode() const { return m_filterMode; }

    // In ContainsPrefix mode, the part of a candidate from the last occurrence of this text
    // on (for example a bracketed remark after a name) is not searched.
    Q_PROPERTY(QString ignoreSuffixAfter READ ignoreSuffixAfter WRITE setIgnoreSuffixAfter NOTIFY
            ignoreSuffixAfterChanged)
    void setIgnoreSuffixAfter(const QString &value);
    QString ignoreSuffixAfter() const { return m_ignoreSuffixAfter; }

    // -1 for none; not checked against the rows.
    Q_PROPERTY(int currentRow READ currentRow WRITE setCurrentRow NOTIFY currentRowChanged)
    void setCurrentRow(int value);
    int currentRow() const { return m_currentRow; }

    Q_PROPERTY(QString currentCompletion READ currentCompletion NOTIFY currentCompletionChanged)
    QString currentCompletion() const;

    Q_PROPERTY(int count READ count NOTIFY countChanged)
    int count() const { return int(m_rows.size()); }

    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)
    void setEnabled(bool value);
    bool isEnabled() const { return m_enabled; }

    Q_PROPERTY(bool filterKeyStrokes READ filterKeyStrokes WRITE setFilterKeyStrokes NOTIFY
            filterKeyStrokesChanged)
    void setFilterKeyStrokes(bool value);
    bool filterKeyStrokes() const { return m_filterKeyStrokes; }

    // The item that shows the rows. While one is set the list takes keys only once the user
    // has been shown its rows: a frame of the view's window has drawn the view, visible and
    // fully opaque, since the rows last changed. Until then every key goes on to the field
    // being typed in, so a suggestion the user has not seen is never taken. Without a view
    // the list takes keys as soon as it has rows.
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)
    void setView(QQuickItem *value);
    QQuickItem *view() const { return m_view; }

    Q_PROPERTY(bool rowsShown READ rowsShown NOTIFY rowsShownChanged)
    bool rowsShown() const { return m_rowsShown; }

    // Accepts string when it is one of the rows: emits requestCompletion and clears the rows
    // on the next event-loop pass, after the handlers have run.
    Q_INVOKABLE bool complete(const QString &string);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void stringsChanged();
    void priorityStringsChanged();
    void acceptEnglishStringsOnlyChanged();
    void sortStringsChanged();
    void sortModeChanged();
    void maxVisibleItemsChanged();
    void minimumCompletionPrefixLengthChanged();
    void completionPrefixChanged();
    void filterModeChanged();
    void ignoreSuffixAfterChanged();
    void currentRowChanged();
    void currentCompletionChanged();
    void countChanged();
    void enabledChanged();
    void filterKeyStrokesChanged();
    void viewChanged();
    void rowsShownChanged();
    void requestCompletion(const QString &string);

private:
    void prepare();
    void filter();
    void clear();
    void clearLater();
    void setRowsShown(bool value);
    void watchFrames();
    void onFrame();
    bool takesKeys() const;

    int m_currentRow = -1;
    bool m_enabled = true;
    QStringList m_strings;
    QStringList m_priorityStrings;
    bool m_sortStrings = true;
    int m_maxVisibleItems = 7;
    QString m_completionPrefix;
    FilterMode m_filterMode = StartsWithPrefix;
    QString m_ignoreSuffixAfter;
    QStringList m_candidates;
    QStringList m_priorityCandidates;
    QStringList m_rows;
    bool m_filterKeyStrokes = false;
    bool m_acceptEnglishStringsOnly = true;
    int m_minimumCompletionPrefixLength = 0;
    SortMode m_sortMode = CaseInsensitiveSort;
    QPointer<QQuickItem> m_view;
    QMetaObject::Connection m_frameConnection;
    QPointer<QQuickWindow> m_framesOf;
    bool m_rowsShown = false;
};
