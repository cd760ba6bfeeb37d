/*
 * Candidate words pass through two stages: prepare() turns the string lists into an ordered,
 * duplicate-free candidate list, and filter() narrows that list by the typed prefix into the rows.
 * Setters of the word lists, sorting and the Latin rule restart at the first stage, while the
 * prefix, mode and limit setters rerun only the second. Replacing the rows with different ones
 * drops the shown flag, and a per-frame check raises it again once the view is drawn opaque. Key
 * handling depends on that flag, so it has to be lowered before the rows change.
 */
#include "core/completionmodel.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>

namespace {

// True when each letter is Latin; digits, blanks and punctuation are skipped, so "Zoë 2" passes,
// one Cyrillic letter fails the text and an empty text passes. Working on UCS-4 keeps a character
// stored as a surrogate pair in one piece.
bool completionIsLatinText(const QString &text)
{
    const QList<uint> codePoints = text.toUcs4();
    return std::all_of(codePoints.begin(), codePoints.end(), [](uint codePoint) {
        const auto c = char32_t(codePoint);
        if (!QChar::isLetter(c))
            return true;
        const QChar::Script script = QChar::script(c);
        return script == QChar::Script_Latin || script == QChar::Script_Common
            || script == QChar::Script_Inherited;
    });
}

} // namespace

CompletionModel::CompletionModel(QObject *parent)
    : QAbstractListModel(parent)
{
    connect(this, &QAbstractItemModel::rowsInserted, this, &CompletionModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &CompletionModel::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &CompletionModel::countChanged);
    // The current completion depends on both the row number and the rows. Row 0 can stay current
    // while a reset puts another word there, and setCurrentRow() is silent then, so the row
    // signals have to announce it too.
    connect(this, &CompletionModel::currentRowChanged, this,
        &CompletionModel::currentCompletionChanged);
    connect(this, &QAbstractItemModel::rowsInserted, this,
        &CompletionModel::currentCompletionChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this,
        &CompletionModel::currentCompletionChanged);
    connect(this, &QAbstractItemModel::modelReset, this,
        &CompletionModel::currentCompletionChanged);
}

CompletionModel::~CompletionModel()
{
    // The application object may already be gone when the model is destroyed, hence the null test.
    if (m_filterKeyStrokes && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeEventFilter(this);
}

void CompletionModel::setStrings(const QStringList &value)
{
    if (m_strings == value)
        return;
    m_strings = value;
    emit stringsChanged();
    prepare();
}

void CompletionModel::setPriorityStrings(const QStringList &value)
{
    if (m_priorityStrings == value)
        return;
    m_priorityStrings = value;
    emit priorityStringsChanged();
    prepare();
}

void CompletionModel::setAcceptEnglishStringsOnly(bool value)
{
    if (m_acceptEnglishStringsOnly == value)
        return;
    m_acceptEnglishStringsOnly = value;
    emit acceptEnglishStringsOnlyChanged();
    prepare();
}

void CompletionModel::setSortStrings(bool value)
{
    if (m_sortStrings == value)
        return;
    m_sortStrings = value;
    emit sortStringsChanged();
    prepare();
}

void CompletionModel::setSortMode(SortMode value)
{
    if (m_sortMode == value)
        return;
    m_sortMode = value;
    emit sortModeChanged();
}

void CompletionModel::setMaxVisibleItems(int value)
{
    if (m_maxVisibleItems == value)
        return;
    m_maxVisibleItems = value;
    emit maxVisibleItemsChanged();
    filter();
}

void CompletionModel::setMinimumCompletionPrefixLength(int value)
{
    if (m_minimumCompletionPrefixLength == value)
        return;
    m_minimumCompletionPrefixLength = value;
    emit minimumCompletionPrefixLengthChanged();
    filter();
}

void CompletionModel::setCompletionPrefix(const QString &value)
{
    if (m_completionPrefix == value)
        return;
    m_completionPrefix = value;
    emit completionPrefixChanged();
    filter();
}

void CompletionModel::setFilterMode(FilterMode value)
{
    if (m_filterMode == value)
        return;
    m_filterMode = value;
    emit filterModeChanged();
    filter();
}

void CompletionModel::setIgnoreSuffixAfter(const QString &value)
{
    if (m_ignoreSuffixAfter == value)
        return;
    m_ignoreSuffixAfter = value;
    emit ignoreSuffixAfterChanged();
    filter();
}

void CompletionModel::setCurrentRow(int value)
{
    if (m_currentRow == value)
        return;
    m_currentRow = value;
    emit currentRowChanged();
}

// The range test is needed because m_currentRow is stored unchecked and, during a reset, may still
// refer to the previous, longer list.
QString CompletionModel::currentCompletion() const
{
    return m_currentRow >= 0 && m_currentRow < m_rows.size() ? m_rows.at(m_currentRow)
                                                             : QString();
}

void CompletionModel::setEnabled(bool value)
{
    if (m_enabled == value)
        return;
    m_enabled = value;
    emit enabledChanged();
    filter();
}

void CompletionModel::setFilterKeyStrokes(bool value)
{
    if (m_filterKeyStrokes == value)
        return;
    m_filterKeyStrokes = value;
    if (QCoreApplication *app = QCoreApplication::instance()) {
        if (value)
            app->installEventFilter(this);
        else
            app->removeEventFilter(this);
    }
    emit filterKeyStrokesChanged();
}

void CompletionModel::setView(QQuickItem *value)
{
    if (m_view == value)
        return;
    // The old view must stop reporting window changes, or moving it would keep triggering
    // watchFrames() here. The QPointer is null if that view was destroyed, and its connections
    // went with it.
    if (m_view != nullptr)
        disconnect(m_view, &QQuickItem::windowChanged, this, nullptr);
    m_view = value;
    if (value != nullptr)
        connect(value, &QQuickItem::windowChanged, this, &CompletionModel::watchFrames);
    // Lowered before watchFrames(), which listens for frames only while the flag is down: the new
    // view has not drawn the rows yet.
    setRowsShown(false);
    watchFrames();
    emit viewChanged();
}

void CompletionModel::setRowsShown(bool value)
{
    if (m_rowsShown == value)
        return;
    m_rowsShown = value;
    emit rowsShownChanged();
}

// Keeps at most one frame connection, to the window that currently matters, or none. It reads the
// view, the rows and the shown flag, so it has to be called after any of them changes;
// setRowsShown() does not do it itself.
void CompletionModel::watchFrames()
{
    // Only while rows wait to be shown: most inputs of a window have no list most of the time.
    QQuickWindow *window = m_view.isNull() || m_rows.isEmpty() || m_rowsShown ? nullptr
                                                                             : m_view->window();
    if (window == m_framesOf)
        return;
    disconnect(m_frameConnection);
    m_framesOf = window;
    // Emitted on the GUI thread as a frame is about to be drawn with the items' state.
    if (window != nullptr)
        m_frameConnection
            = connect(window, &QQuickWindow::afterAnimating, this, &CompletionModel::onFrame);
}

void CompletionModel::onFrame()
{
    if (m_rowsShown || m_rows.isEmpty() || m_view.isNull() || !m_view->isVisible())
        return;
    // A popup fading in is not read yet.
    qreal opacity = 1;
    // Opacity multiplies down the item tree: an opaque list in a popup at 0.5 gives 0.5 and waits
    // for a later frame. The limit of 0.99 tolerates rounding in the product.
    for (const QQuickItem *item = m_view; item != nullptr; item = item->parentItem())
        opacity *= item->opacity();
    if (opacity >= 0.99) {
        setRowsShown(true);
        // With the flag up this drops the frame connection, so no further frames are handled until
        // the rows change.
        watchFrames();
    }
}

bool CompletionModel::takesKeys() const
{
    return !m_rows.isEmpty() && (m_view.isNull() || m_rowsShown);
}

// The comparison is exact and case-sensitive, unlike the prefix matching; an unknown string emits
// nothing.
bool CompletionModel::complete(const QString &string)
{
    if (!m_rows.contains(string))
        return false;
    emit requestCompletion(string);
    clearLater();
    return true;
}

int CompletionModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CompletionModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || index.row() < 0 || index.row() >= m_rows.size())
        return QVariant();
    return m_rows.at(index.row());
}

QHash<int, QByteArray> CompletionModel::roleNames() const
{
    return { { Qt::DisplayRole, QByteArrayLiteral("completionString") } };
}

// Rebuilds the candidates from the two source lists and ends in filter(), so the rows follow at
// once.
void CompletionModel::prepare()
{
    m_candidates.clear();
    for (const QString &string : std::as_const(m_strings)) {
        if (!m_acceptEnglishStringsOnly || completionIsLatinText(string))
            m_candidates.append(string);
    }
    m_candidates.removeDuplicates();

    m_priorityCandidates.clear();
    for (const QString &string : std::as_const(m_priorityStrings)) {
        // A priority string counts only if the candidates hold it, ignoring case; one that the
        // Latin rule removed is therefore not brought back.
        if (m_candidates.contains(string, Qt::CaseInsensitive))
            m_priorityCandidates.append(string);
    }
    m_priorityCandidates.removeDuplicates();

    if (m_sortStrings)
        std::sort(m_candidates.begin(), m_candidates.end());

    // Runs after sorting, which would otherwise undo it, and backwards, because each prepend lands
    // in front of the one before. With candidates A, B, C, D and priorities D, B, first B and then
    // D moves up, giving D, B, A, C.
    for (auto it = m_priorityCandidates.crbegin(); it != m_priorityCandidates.crend(); ++it) {
        m_candidates.removeOne(*it);
        m_candidates.prepend(*it);
    }

    filter();
}

void CompletionModel::filter()
{
    // With a minimum of 2, typing one character clears the list. With a minimum of 0, an empty
    // prefix goes on and lists the candidates.
    if (!m_enabled || m_completionPrefix.length() < m_minimumCompletionPrefixLength
        || m_candidates.isEmpty()) {
        clear();
        return;
    }

    QStringList matches;
    // Set only when a typed prefix found something. A list opened with an empty prefix gets no
    // current row, so Tab or Return does not accept a word nobody typed towards.
    bool matched = false;
    if (m_completionPrefix.isEmpty()) {
        // A prefix that already equals a candidate, ignoring case, skips both branches and leaves
        // no rows: there is nothing left to complete.
        matches = m_candidates;
    } else if (!m_candidates.contains(m_completionPrefix, Qt::CaseInsensitive)) {
        for (const QString &candidate : std::as_const(m_candidates)) {
            bool match = false;
            if (m_filterMode == StartsWithPrefix) {
                match = candidate.startsWith(m_completionPrefix, Qt::CaseInsensitive);
            } else {
                QStringView searched(candidate);
                if (!m_ignoreSuffixAfter.isEmpty()) {
                    // With " (" as the marker, "Anna (editor)" is cut at 4 and only "Anna" is
                    // searched, so "edit" does not match. A marker at position 0 leaves nothing to
                    // search.
                    const qsizetype cut = candidate.lastIndexOf(m_ignoreSuffixAfter);
                    if (cut >= 0)
                        searched = searched.left(cut);
                }
                match = searched.contains(m_completionPrefix, Qt::CaseInsensitive);
            }
            if (match)
                matches.append(candidate);
        }
        matched = !matches.isEmpty();
    }

    if (m_maxVisibleItems > 0)
        matches = matches.mid(0, m_maxVisibleItems);
    // Further typing that yields the same rows keeps them shown, so keys go on working without
    // waiting for another frame.
    if (matches != m_rows)
        setRowsShown(false);
    beginResetModel();
    m_rows = matches;
    endResetModel();
    watchFrames();

    // Set after the reset, so that listeners find the new rows behind the new row number.
    setCurrentRow(!m_rows.isEmpty() && matched ? 0 : -1);
}

void CompletionModel::clear()
{
    setRowsShown(false);
    // An already empty list skips the reset and so sends no needless count and completion signals.
    if (!m_rows.isEmpty()) {
        beginResetModel();
        m_rows.clear();
        endResetModel();
    }
    watchFrames();
    setCurrentRow(-1);
}

void CompletionModel::clearLater()
{
    // Bound to this object, so the call is dropped if the model is destroyed first.
    QTimer::singleShot(0, this, &CompletionModel::clear);
}

// Returning true consumes the key; false lets it travel on to the focused field.
bool CompletionModel::eventFilter(QObject *watched, QEvent *event)
{
    Q_UNUSED(watched)
    if (event->type() != QEvent::KeyPress || !takesKeys())
        return false;

    const auto *keyEvent = static_cast<const QKeyEvent *>(event);
    switch (keyEvent->key()) {
    case Qt::Key_Escape:
        clear();
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const QString completion = currentCompletion();
        // Without a current row the key keeps its usual meaning, such as moving the focus or
        // submitting.
        if (completion.isEmpty())
            return false;
        emit requestCompletion(completion);
        clearLater();
        return true;
    }
    case Qt::Key_Up:
        // On the first row, or with none current, Up is left to the field.
        if (m_currentRow < 1)
            return false;
        setCurrentRow(m_currentRow - 1);
        return true;
    case Qt::Key_Down:
        // Kept on the last row: with a single name the key would otherwise never reach the
        // list and move the editor's cursor under it.
        setCurrentRow(std::min(m_currentRow + 1, int(m_rows.size()) - 1));
        return true;
    default:
        return false;
    }
}

#include "moc_completionmodel.cpp"
