/*
 * Holds the paragraph formats, fonts and zoom levels a screenplay is shown with, and announces
 * changes through formatChanged. A new screen goes through useScreen(): evaluateFontZoomLevels()
 * rebuilds two parallel lists, of width ratios and of point sizes, then
 * evaluateFontPointSizeDelta() turns the current index into points added to the default font. That
 * order matters, because the delta is read from the rebuilt list. The element formats forward
 * their changes to formatChanged, which marks the format as modified and is counted during a
 * transaction. Static helpers build the dual-dialogue table format and move the space above such
 * tables.
 */
#include "formatting/screenplayformat.h"

#include "core/applicationservices.h"
#include "core/programchangescope.h"
#include "formatting/formatteddocument.h"
#include "formatting/sceneelementformat.h"
#include "formatting/screenplayformat_p.h"
#include "formatting/screenplaypagelayout.h"
#include "languages/languageengine.h"

#include <QFontDatabase>
#include <QMetaProperty>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

ScreenplayFormat::ScreenplayFormat(QObject *parent)
    : QAbstractListModel(parent)
    , m_queldaDocument(qobject_cast<FormattedDocument *>(parent))
    , m_screen(this, "screen")
{
    m_pageLayout = new ScreenplayPageLayout(this);
    // Appended in ascending type order, because elementFormat() uses the type's value as an index
    // into this list.
    for (int type = SceneElement::Min; type <= SceneElement::Max; ++type) {
        auto *format = new SceneElementFormat(SceneElement::Type(type), this);
        connect(format, &SceneElementFormat::elementFormatChanged, this,
            &ScreenplayFormat::formatChanged);
        m_elementFormats.append(format);
    }
    // A direct connection runs inside the emit, so a ProgramChangeScope opened around the emit is
    // still alive when markAsModified() is called.
    connect(
        this, &ScreenplayFormat::formatChanged, this, [this] { markAsModified(); },
        Qt::DirectConnection);

    // Applied now rather than on a later turn of the event loop: formatting
    // read into this object after construction must not be overwritten.
    resetToUserDefaults();
}

ScreenplayFormat::~ScreenplayFormat() = default;

void ScreenplayFormat::setScreen(QScreen *screen)
{
    // Null does not clear a screen that is set; resetScreen() does that. Passing the same screen
    // again returns early, which keeps the zoom index from being put back to the base level.
    if (screen == m_screen.data() || (screen == nullptr && !m_screen.isNull()))
        return;
    useScreen(screen);
}

void ScreenplayFormat::resetScreen()
{
    m_screen = nullptr;
    emit screenChanged();
    evaluateFontZoomLevels();
    evaluateFontPointSizeDelta();
}

void ScreenplayFormat::setSreeenFromWindow(QObject *windowObject)
{
    QScreen *screen = ApplicationServices::windowScreen(windowObject);
    if (screen == nullptr)
        return;
    if (screen != m_screen.data())
        useScreen(screen);

    // Windows and widgets tell when they move to another screen; items do not.
    const QMetaObject *mo = windowObject->metaObject();
    // A string-based connect to a signal that does not exist fails only at run time, with a
    // warning, so the signature is looked up first. UniqueConnection keeps a second call with the
    // same window from connecting twice.
    if (mo->indexOfSignal("screenChanged(QScreen*)") >= 0)
        connect(windowObject, SIGNAL(screenChanged(QScreen *)), this, SLOT(setScreen(QScreen *)),
            Qt::UniqueConnection);
}

void ScreenplayFormat::useScreen(QScreen *screen)
{
    m_screen = screen;
    evaluateFontZoomLevels();
    evaluateFontPointSizeDelta();
    emit screenChanged();
}

qreal ScreenplayFormat::devicePixelRatio() const
{
    // The point size at the current zoom, looked up in the size list to find its width ratio. A
    // level of ratio 1.5 on a screen of ratio 2 gives 3.0; a size that is not a level gives 1.0,
    // without the screen's ratio.
    const int size = defaultFont().pointSize() + m_fontPointSizeDelta;
    const int index = int(m_fontZoomPointSizes.indexOf(size));
    if (index < 0)
        return 1.0;
    const qreal screenRatio = m_screen.isNull() ? 1.0 : m_screen->devicePixelRatio();
    return m_fontZoomLevels.at(index).toDouble() * screenRatio;
}

void ScreenplayFormat::setDefaultLanguageCode(int value)
{
    if (m_defaultLanguageCode == value)
        return;
    m_defaultLanguageCode = value;
    emit defaultLanguageCodeChanged();
}

void ScreenplayFormat::setActiveLanguageCode(int value)
{
    if (m_activeLanguageCode == value)
        return;
    m_activeLanguageCode = value;
    emit activeLanguageCodeChanged();
}

QFont ScreenplayFormat::defaultFont() const
{
    const int code = m_defaultLanguageCode >= 0 ? m_defaultLanguageCode
                                                : LanguageEngine::defaultLanguageCode();
    return LanguageEngine::languageFont(code);
}

QFont ScreenplayFormat::defaultFont2() const
{
    QFont font = defaultFont();
    if (m_fontPointSizeDelta != 0)
        font.setPointSize(font.pointSize() + m_fontPointSizeDelta);
    return font;
}

void ScreenplayFormat::setFontZoomLevelIndex(int value)
{
    if (m_fontZoomPointSizes.isEmpty())
        return;
    // With five levels, 9 becomes 4 and -3 becomes 0.
    value = qMax(qMin(value, int(m_fontZoomPointSizes.size()) - 1), 0);
    if (m_fontZoomLevelIndex == value)
        return;
    m_fontZoomLevelIndex = value;
    // Updated before the index signal, so that a listener reading devicePixelRatio, which is
    // worked out from the delta, gets the value for the new zoom.
    evaluateFontPointSizeDelta();
    emit fontZoomLevelIndexChanged();
}

void ScreenplayFormat::evaluateFontZoomLevels()
{
    QFont font = defaultFont();
    const QList<int> sizes = QFontDatabase::pointSizes(font.family());
    const qreal screenRatio = m_screen.isNull() ? 1.0 : m_screen->devicePixelRatio();
    const int target = int(font.pointSize() * screenRatio);

    // The largest listed size not above the target; the smallest listed size
    // for a target below all of them, and the target itself when the family
    // lists no sizes.
    int chosen = sizes.isEmpty() ? target : sizes.first();
    // The early break relies on ascending sizes. With 10, 12, 14, 18, 24 and a target of 16, it
    // keeps 14 and stops at 18.
    for (const int size : sizes) {
        if (size > target)
            break;
        chosen = size;
    }
    // QFont does not accept a point size of zero or less, hence the floor of 1.
    font.setPointSize(qMax(chosen, 1));
    // QFontInfo tells the size of the font that was really matched, which can differ from the one
    // asked for; the levels are built around that size.
    font.setPointSize(QFontInfo(font).pointSize());

    const int base = font.pointSize();
    const qreal baseWidth = QFontMetricsF(font).averageCharWidth();
    const int upperBound = int(2 * base);

    // Both lists start with the base level and are extended together, so that one index names the
    // same level in each.
    QVariantList ratios = { 1.0 };
    QList<int> levels = { base };

    // Compares average character widths rather than point sizes, as widths need not grow in step
    // with the size. A base width of zero gives 1.0 instead of a division by zero.
    const auto ratioOf = [&font, baseWidth](int size) {
        QFont sized = font;
        sized.setPointSize(size);
        return baseWidth > 0 ? QFontMetricsF(sized).averageCharWidth() / baseWidth : 1.0;
    };

    const int baseIndex = int(sizes.indexOf(base));
    for (int i = baseIndex + 1; i < sizes.size() && sizes.at(i) <= upperBound; ++i) {
        const qreal ratio = ratioOf(sizes.at(i));
        if (ratio / ratios.last().toDouble() > 0.1) {
            ratios.append(ratio);
            levels.append(sizes.at(i));
        }
    }
    if (baseIndex >= 0) {
        // Going down, a size is kept only when it is more than a tenth narrower than the narrowest
        // level so far: after 1.0, a ratio of 0.92 is skipped and 0.83 is kept. Sizes of 8 points
        // or less do not become smaller levels.
        for (int i = baseIndex - 1; i >= 0 && sizes.at(i) > 8; --i) {
            const qreal ratio = ratioOf(sizes.at(i));
            if (ratio / ratios.first().toDouble() < 0.9) {
                ratios.prepend(ratio);
                levels.prepend(sizes.at(i));
            }
        }
    }

    m_fontZoomLevels = ratios;
    m_fontZoomPointSizes = levels;
    emit fontZoomLevelsChanged();

    // The zoom returns to the base level, as an old index could name another size or lie past the
    // end of the new list. Two smaller sizes put in front of the base give index 2.
    m_fontZoomLevelIndex = int(levels.indexOf(base));
    emit fontZoomLevelIndexChanged();
}

int ScreenplayFormat::baseZoomLevelIndex() const
{
    for (int i = 0; i < m_fontZoomLevels.size(); ++i) {
        if (qFuzzyCompare(m_fontZoomLevels.at(i).toDouble(), 1.0))
            return i;
    }
    return -1;
}

void ScreenplayFormat::evaluateFontPointSizeDelta()
{
    int delta = 0;
    if (!m_fontZoomPointSizes.isEmpty()) {
        int index = m_fontZoomLevelIndex >= 0 ? m_fontZoomLevelIndex : baseZoomLevelIndex();
        index = qMax(qMin(index, int(m_fontZoomPointSizes.size()) - 1), 0);
        // Measured from the default font, not from the base level: a 12 point font whose base
        // level is 18 points has a delta of 6 even at ratio 1.0.
        delta = m_fontZoomPointSizes.at(index) - defaultFont().pointSize();
    }
    if (m_fontPointSizeDelta == delta)
        return;
    m_fontPointSizeDelta = delta;
    // The zoom of the display and the screen's scale are not stored: no change of the writer's.
    const ProgramChangeScope programChange;
    emit fontPointSizeDeltaChanged();
    emit formatChanged();
}

QQmlListProperty<SceneElementFormat> ScreenplayFormat::elementFormats()
{
    // Only the count and at functions are given, so QML can read the list but not append to it or
    // clear it.
    return QQmlListProperty<SceneElementFormat>(
        this, nullptr, &ScreenplayFormat::formatCount, &ScreenplayFormat::formatAt);
}

qsizetype ScreenplayFormat::formatCount(QQmlListProperty<SceneElementFormat> *list)
{
    return static_cast<ScreenplayFormat *>(list->object)->m_elementFormats.size();
}

SceneElementFormat *ScreenplayFormat::formatAt(
    QQmlListProperty<SceneElementFormat> *list, qsizetype index)
{
    // value() returns null for an index out of range, where at() would assert.
    return static_cast<ScreenplayFormat *>(list->object)->m_elementFormats.value(index);
}

void ScreenplayFormat::setHyperlinkTextColor(const QColor &value)
{
    if (m_hyperlinkTextColor == value)
        return;
    m_hyperlinkTextColor = value;
    emit hyperlinkTextColorChanged();
}

void ScreenplayFormat::setSecondsPerPage(int value)
{
    if (m_secondsPerPage == value)
        return;
    m_secondsPerPage = value;
    emit secondsPerPageChanged();
    // The reading speed also emits formatChanged and so marks the format as modified; the setters
    // for the link colour and the language codes emit only their own signals.
    emit formatChanged();
}

SceneElementFormat *ScreenplayFormat::elementFormat(SceneElement::Type type) const
{
    return elementFormat(int(type));
}

SceneElementFormat *ScreenplayFormat::elementFormat(int type) const
{
    const int count = int(m_elementFormats.size());
    // In C++ the remainder of a negative number is negative or zero, so the count is added and the
    // modulo taken again. With 7 formats, -1 gives -1, then 6; 8 gives 1.
    return m_elementFormats.at(((type % count) + count) % count);
}

void ScreenplayFormat::beginTransaction()
{
    // Transactions do not nest: a second begin keeps the running count, and the first commit
    // closes everything.
    if (!m_inTransaction) {
        m_inTransaction = true;
        emit inTransactionChanged();
        m_changeCounter = 0;
        m_transactionConnection = connect(
            this, &ScreenplayFormat::formatChanged, this, [this] { ++m_changeCounter; },
            Qt::DirectConnection);
    }
    for (SceneElementFormat *format : std::as_const(m_elementFormats)) {
        if (!format->isInTransaction())
            format->beginTransaction();
    }
}

void ScreenplayFormat::commitTransaction()
{
    // Committed while the counter is still connected, so that a formatChanged caused by an element
    // format's commit is counted as well.
    for (SceneElementFormat *format : std::as_const(m_elementFormats)) {
        if (format->isInTransaction())
            format->commitTransaction();
    }
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    emit inTransactionChanged();
    // Disconnected before the closing signal, which is thus not counted as a change itself.
    disconnect(m_transactionConnection);
    if (m_changeCounter > 0)
        emit formatChanged();
    // Cleared only after the signal, so hasChangesToCommit() is still true for a listener called
    // directly by it.
    m_changeCounter = 0;
}

QTextTableFormat ScreenplayFormat::dualDialogueTableFormat()
{
    QTextTableFormat format;
    format.setBorder(0);
    format.setColumns(2);
    format.setCellSpacing(0);
    format.setCellPadding(0);
    format.setColumnWidthConstraints({ QTextLength(QTextLength::PercentageLength, 50),
        QTextLength(QTextLength::PercentageLength, 50) });
    return format;
}

void ScreenplayFormat::polishDualDialogueTable(QTextTable *table)
{
    if (table == nullptr || table->rows() != 1 || table->columns() != 2)
        return;
    QTextTableFormat tableFormat = table->format();
    if (tableFormat.topMargin() != 0)
        return;

    // The left cell alone decides the space: with 12 on the left and 10 on the right, the table
    // gets 12 and both paragraphs get 0. With none on the left, nothing is changed.
    QTextCursor left = table->cellAt(0, 0).firstCursorPosition();
    const qreal topMargin = left.blockFormat().topMargin();
    if (topMargin == 0)
        return;

    tableFormat.setTopMargin(topMargin);
    table->setFormat(tableFormat);

    QTextCursor right = table->cellAt(0, 1).firstCursorPosition();
    for (QTextCursor *cursor : { &left, &right }) {
        // Without this the space would show twice, once above the table and once inside its cells.
        QTextBlockFormat format = cursor->blockFormat();
        format.setTopMargin(0);
        cursor->setBlockFormat(format);
    }
}

void ScreenplayFormat::moveDualDialogueSpacingBefore(QTextTable *table)
{
    if (table == nullptr || table->format().topMargin() == 0)
        return;
    QTextDocument *document = table->document();
    // A block's length includes its separator, so a length of 1 means an empty paragraph. It must
    // also end exactly where the table's first position begins; otherwise the space stays on the
    // table.
    const QTextBlock before = document->findBlock(table->firstPosition() - 1);
    if (!before.isValid() || before.length() != 1
        || before.position() + before.length() != table->firstPosition())
        return;

    QTextTableFormat tableFormat = table->format();
    QTextBlockFormat spacing;
    spacing.setTopMargin(tableFormat.topMargin());
    // Merging sets the top margin alone and leaves the paragraph's other block properties as they
    // are.
    QTextCursor(before).mergeBlockFormat(spacing);
    // With the margin gone from the table, a second call returns at the first test.
    tableFormat.setTopMargin(0);
    table->setFormat(tableFormat);
}

int ScreenplayFormat::rowCount(const QModelIndex &parent) const
{
    // The rows of a flat list have no children, so a valid parent has none.
    return parent.isValid() ? 0 : int(m_elementFormats.size());
}

QVariant ScreenplayFormat::data(const QModelIndex &index, int role) const
{
    if (role != Qt::UserRole || !index.isValid() || index.row() >= m_elementFormats.size())
        return QVariant();
    return QVariant::fromValue<QObject *>(m_elementFormats.at(index.row()));
}

QHash<int, QByteArray> ScreenplayFormat::roleNames() const
{
    return { { Qt::UserRole, QByteArrayLiteral("sceneElementFormat") } };
}

bool ScreenplayFormat::canWriteProperty(const QMetaProperty &prop)
{
    // An unset link colour would be written as black and read back as black.
    return m_hyperlinkTextColor.isValid() || qstrcmp(prop.name(), "hyperlinkTextColor") != 0;
}

void ScreenplayFormat::serializeToJson(QJsonObject &json)
{
    json.insert(QStringLiteral("defaultLanguage"), FormatJson::languageJson(m_defaultLanguageCode));
}

void ScreenplayFormat::deserializeFromJson(const QJsonObject &json)
{
    // JSON without the entry gives -1, with which defaultFont() uses the application's default
    // language.
    setDefaultLanguageCode(FormatJson::languageCodeFromJson(json));
}

#include "moc_screenplayformat.cpp"
