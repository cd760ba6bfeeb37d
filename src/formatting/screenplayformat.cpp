#include "formatting/screenplayformat.h"

#include "app/application.h"
#include "formatting/sceneelementformat.h"
#include "formatting/screenplaypagelayout.h"

#include <QSettings>

namespace {

// Paragraph geometry of the built-in format, in inches from the paper's left edge.
struct FactoryRow
{
    qreal left;
    qreal right;
    int spaceBefore;
    QFont::Capitalization capitalization;
    Qt::Alignment alignment;
};

constexpr qreal contentLeft = 1.5;
constexpr qreal contentRight = 7.69;
constexpr qreal contentWidth = 6.19;

const FactoryRow factoryRows[] = {
    { 1.5, 7.69, 1, QFont::MixedCase, Qt::AlignLeft }, // Action
    { 3.56, 7.41, 1, QFont::AllUppercase, Qt::AlignLeft }, // Character
    { 2.56, 6.13, 0, QFont::MixedCase, Qt::AlignLeft }, // Dialogue
    { 3.06, 5.63, 0, QFont::MixedCase, Qt::AlignLeft }, // Parenthetical
    { 1.5, 7.69, 1, QFont::AllUppercase, Qt::AlignLeft }, // Shot
    { 5.63, 7.25, 1, QFont::AllUppercase, Qt::AlignRight }, // Transition
    { 1.5, 7.69, 1, QFont::AllUppercase, Qt::AlignLeft }, // Heading
};

} // namespace

ScreenplayFormat::ScreenplayFormat(QObject *parent)
    : QAbstractListModel(parent)
{
    m_pageLayout = new ScreenplayPageLayout(this);
    for (int type = SceneElement::Min; type <= SceneElement::Max; ++type) {
        auto *format = new SceneElementFormat(SceneElement::Type(type), this);
        connect(format, &SceneElementFormat::elementFormatChanged, this,
            &ScreenplayFormat::formatChanged);
        m_elementFormats.append(format);
    }
    connect(this, &ScreenplayFormat::formatChanged, this, [this] { markAsModified(); });
    resetToFactoryDefaults();
}

ScreenplayFormat::~ScreenplayFormat() = default;

QFont ScreenplayFormat::defaultFont() const
{
    // The screenplay font until languages choose a font per script.
    QFont font(QStringLiteral("Courier Prime"));
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(12);
    return font;
}

QQmlListProperty<SceneElementFormat> ScreenplayFormat::elementFormats()
{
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
    return static_cast<ScreenplayFormat *>(list->object)->m_elementFormats.value(index);
}

void ScreenplayFormat::setSecondsPerPage(int value)
{
    if (m_secondsPerPage == value)
        return;
    m_secondsPerPage = value;
    emit secondsPerPageChanged();
    emit formatChanged();
}

SceneElementFormat *ScreenplayFormat::elementFormat(SceneElement::Type type) const
{
    return elementFormat(int(type));
}

SceneElementFormat *ScreenplayFormat::elementFormat(int type) const
{
    const int count = int(m_elementFormats.size());
    return m_elementFormats.at(((type % count) + count) % count);
}

void ScreenplayFormat::resetToFactoryDefaults()
{
    const QSettings settings(Application::settingsFilePath(), QSettings::IniFormat);
    const int paperSize = settings.value(QStringLiteral("PageSetup/paperSize"), 0).toInt();
    m_pageLayout->setPaperSize(
        paperSize == 0 ? ScreenplayPageLayout::A4 : ScreenplayPageLayout::Letter);

    setSecondsPerPage(60);

    for (SceneElementFormat *format : std::as_const(m_elementFormats))
        format->resetToFactoryDefaults();

    for (int type = 0; type < m_elementFormats.size(); ++type) {
        const FactoryRow &row = factoryRows[type];
        SceneElementFormat *format = m_elementFormats.at(type);
        format->setLeftMargin((row.left - contentLeft) / contentWidth);
        format->setRightMargin((contentRight - row.right) / contentWidth);
        format->setLineSpacingBefore(row.spaceBefore);
        format->setFontCapitalization(row.capitalization);
        format->setTextAlignment(row.alignment);
    }
}

int ScreenplayFormat::rowCount(const QModelIndex &parent) const
{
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

#include "moc_screenplayformat.cpp"
