/*
 * Holds one set of page decoration values and tells whether it equals the factory or the saved
 * defaults. A setter stores its value and emits that value's signal; the constructor relays these
 * signals to pageSetupChanged, which makes evaluateDefaultsFlags() compare the object's JSON form
 * with two snapshots. The factory snapshot is shared by the process, the saved one belongs to the
 * object. Loading and saving go through the meta-object, so the property declarations decide which
 * values take part.
 */
#include "formatting/pagesetup.h"

#include "core/applicationservices.h"
#include "core/qobjectserializer.h"

#include <QMetaProperty>
#include <QSettings>

#include <cmath>
#include <memory>

namespace {

// Shared by every page setup of the process; filled by the first one.
QJsonObject s_factoryDefaults;

// useFactoryDefaults() assigns these straight to the fields, past the setters, so each must itself
// lie within the ranges of the class: headerRight is 16 against a maximum of 17.
struct FactoryValues
{
    static constexpr int paperSize = 1;
    static constexpr int headerLeft = 1;
    static constexpr int headerCenter = 5;
    static constexpr int headerRight = 16;
    static constexpr qreal headerOpacity = 0.5;
    static constexpr int footerLeft = 2;
    static constexpr int footerCenter = 4;
    static constexpr int footerRight = 3;
    static constexpr qreal footerOpacity = 0.5;
    static constexpr bool watermarkEnabled = true;
    static QString watermarkText() { return QStringLiteral("Quelda"); }
    static QString watermarkFont() { return QStringLiteral("Courier Prime"); }
    static constexpr int watermarkFontSize = 120;
    static QColor watermarkColor() { return QColor(Qt::lightGray); }
    static constexpr qreal watermarkOpacity = 0.5;
    static constexpr int watermarkRotation = -45;
    static constexpr int watermarkAlignment = Qt::AlignCenter;
};

// The property name follows, as in PageSetup/headerLeft, so renaming a property loses the value
// saved under its old name.
const QString settingsGroupPrefix = QStringLiteral("PageSetup/");

// The application's settings when the application object exists, else a
// settings object of its own over the same file.
QSettings *settingsStore(std::unique_ptr<QSettings> &ownStore)
{
    return ApplicationServices::settingsStore(ownStore);
}

// The stored value properties in declaration order, which is also the order
// in which the settings are read and written.
QList<QMetaProperty> valueProperties(const QObject *object)
{
    QList<QMetaProperty> properties;
    const QMetaObject *mo = object->metaObject();
    // Starting at propertyOffset() leaves out what QObject declares, such as objectName. The two
    // flags drop out below, being STORED false and without WRITE.
    for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i) {
        const QMetaProperty prop = mo->property(i);
        if (prop.isStored() && prop.isWritable())
            properties.append(prop);
    }
    return properties;
}

// Comparisons with NaN are false, so it has to be caught before bounding. Infinity takes the
// fallback as well: 1.7 gives 1, but positive infinity gives the fallback.
qreal boundedOpacity(qreal value, qreal fallback)
{
    return std::isfinite(value) ? qBound(0.0, value, 1.0) : fallback;
}

} // namespace

PageSetup::PageSetup(QObject *parent)
    : QObject(parent)
{
    const QList<QMetaProperty> properties = valueProperties(this);
    const QMetaMethod changed = QMetaMethod::fromSignal(&PageSetup::pageSetupChanged);
    for (const QMetaProperty &prop : properties)
        connect(this, prop.notifySignal(), this, changed);

    // The relay is silent during the initial load, so the flags need the direct call below. The
    // order matters: useSavedDefaults() fills the factory snapshot if this is the first object,
    // and the saved snapshot is taken before the flags are compared with both.
    const bool wasBlocked = blockSignals(true);
    useSavedDefaults();
    m_savedDefaults = QObjectSerializer::toJson(this);
    evaluateDefaultsFlags();
    connect(this, &PageSetup::pageSetupChanged, this, &PageSetup::evaluateDefaultsFlags);
    blockSignals(wasBlocked);
}

PageSetup::~PageSetup() = default;

// Bounding comes before comparing, so a value bounded to the current one emits nothing: with paper
// size 1, a call with 7 becomes 1 and returns. The field is set before the signal because
// evaluateDefaultsFlags() runs inside the emit and reads it back.
void PageSetup::setPaperSize(int value)
{
    value = qBound(MinimumPaperSize, value, MaximumPaperSize);
    if (m_paperSize == value)
        return;
    m_paperSize = value;
    emit paperSizeChanged();
}

void PageSetup::setHeaderLeft(int value)
{
    value = qBound(MinimumField, value, MaximumField);
    if (m_headerLeft == value)
        return;
    m_headerLeft = value;
    emit headerLeftChanged();
}

void PageSetup::setHeaderCenter(int value)
{
    value = qBound(MinimumField, value, MaximumField);
    if (m_headerCenter == value)
        return;
    m_headerCenter = value;
    emit headerCenterChanged();
}

void PageSetup::setHeaderRight(int value)
{
    value = qBound(MinimumField, value, MaximumField);
    if (m_headerRight == value)
        return;
    m_headerRight = value;
    emit headerRightChanged();
}

void PageSetup::setHeaderOpacity(qreal value)
{
    value = boundedOpacity(value, FactoryValues::headerOpacity);
    // The comparison is relative, so a stored 0 matches nothing but 0, and going from 0 to a tiny
    // opacity still counts as a change.
    if (qFuzzyCompare(m_headerOpacity, value))
        return;
    m_headerOpacity = value;
    emit headerOpacityChanged();
}

void PageSetup::setFooterLeft(int value)
{
    value = qBound(MinimumField, value, MaximumField);
    if (m_footerLeft == value)
        return;
    m_footerLeft = value;
    emit footerLeftChanged();
}

void PageSetup::setFooterCenter(int value)
{
    value = qBound(MinimumField, value, MaximumField);
    if (m_footerCenter == value)
        return;
    m_footerCenter = value;
    emit footerCenterChanged();
}

void PageSetup::setFooterRight(int value)
{
    value = qBound(MinimumField, value, MaximumField);
    if (m_footerRight == value)
        return;
    m_footerRight = value;
    emit footerRightChanged();
}

void PageSetup::setFooterOpacity(qreal value)
{
    value = boundedOpacity(value, FactoryValues::footerOpacity);
    if (qFuzzyCompare(m_footerOpacity, value))
        return;
    m_footerOpacity = value;
    emit footerOpacityChanged();
}

void PageSetup::setWatermarkEnabled(bool value)
{
    if (m_watermarkEnabled == value)
        return;
    m_watermarkEnabled = value;
    emit watermarkEnabledChanged();
}

void PageSetup::setWatermarkText(const QString &value)
{
    if (m_watermarkText == value)
        return;
    m_watermarkText = value;
    emit watermarkTextChanged();
}

void PageSetup::setWatermarkFont(const QString &value)
{
    if (m_watermarkFont == value)
        return;
    m_watermarkFont = value;
    emit watermarkFontChanged();
}

void PageSetup::setWatermarkFontSize(int value)
{
    value = qBound(MinimumWatermarkFontSize, value, MaximumWatermarkFontSize);
    if (m_watermarkFontSize == value)
        return;
    m_watermarkFontSize = value;
    emit watermarkFontSizeChanged();
}

void PageSetup::setWatermarkColor(const QColor &value)
{
    const QColor color = value.isValid() ? value : FactoryValues::watermarkColor();
    // QColor equality also looks at the colour model: the same red given as HSV instead of RGB
    // counts as a change.
    if (m_watermarkColor == color)
        return;
    m_watermarkColor = color;
    emit watermarkColorChanged();
}

void PageSetup::setWatermarkOpacity(qreal value)
{
    value = boundedOpacity(value, FactoryValues::watermarkOpacity);
    if (qFuzzyCompare(m_watermarkOpacity, value))
        return;
    m_watermarkOpacity = value;
    emit watermarkOpacityChanged();
}

void PageSetup::setWatermarkRotation(int value)
{
    // Bounded, not wrapped: 450 becomes 360 and not 90.
    value = qBound(MinimumWatermarkRotation, value, MaximumWatermarkRotation);
    if (m_watermarkRotation == value)
        return;
    m_watermarkRotation = value;
    emit watermarkRotationChanged();
}

void PageSetup::setWatermarkAlignment(int value)
{
    // The two masks together cover 0x1ff, so 0x284 becomes 0x84, which is Qt::AlignCenter.
    value &= int(Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask);
    if (m_watermarkAlignment == value)
        return;
    m_watermarkAlignment = value;
    emit watermarkAlignmentChanged();
}

void PageSetup::useFactoryDefaults()
{
    // Unless signals are blocked, each emit also runs the relay and evaluateDefaultsFlags(), so
    // listeners can see a mix of new and old values until the last signal.
    m_headerLeft = FactoryValues::headerLeft;
    emit headerLeftChanged();
    m_headerCenter = FactoryValues::headerCenter;
    emit headerCenterChanged();
    m_headerRight = FactoryValues::headerRight;
    emit headerRightChanged();
    m_headerOpacity = FactoryValues::headerOpacity;
    emit headerOpacityChanged();

    m_footerLeft = FactoryValues::footerLeft;
    emit footerLeftChanged();
    m_footerCenter = FactoryValues::footerCenter;
    emit footerCenterChanged();
    m_footerRight = FactoryValues::footerRight;
    emit footerRightChanged();
    m_footerOpacity = FactoryValues::footerOpacity;
    emit footerOpacityChanged();

    m_paperSize = FactoryValues::paperSize;
    emit paperSizeChanged();

    m_watermarkEnabled = FactoryValues::watermarkEnabled;
    emit watermarkEnabledChanged();
    m_watermarkText = FactoryValues::watermarkText();
    emit watermarkTextChanged();
    m_watermarkFont = FactoryValues::watermarkFont();
    emit watermarkFontChanged();
    m_watermarkFontSize = FactoryValues::watermarkFontSize;
    emit watermarkFontSizeChanged();
    m_watermarkColor = FactoryValues::watermarkColor();
    emit watermarkColorChanged();
    m_watermarkOpacity = FactoryValues::watermarkOpacity;
    emit watermarkOpacityChanged();
    m_watermarkRotation = FactoryValues::watermarkRotation;
    emit watermarkRotationChanged();
    m_watermarkAlignment = FactoryValues::watermarkAlignment;
    emit watermarkAlignmentChanged();

    // Taken after the last field is set, so that the snapshot holds a full factory set, and before
    // useSavedDefaults() writes saved values over it.
    if (s_factoryDefaults.isEmpty())
        s_factoryDefaults = QObjectSerializer::toJson(this);
}

void PageSetup::useSavedDefaults()
{
    // Makes prop.read() below return the factory value, the fallback for a key missing from the
    // settings.
    useFactoryDefaults();

    std::unique_ptr<QSettings> ownStore;
    const QSettings *settings = settingsStore(ownStore);
    for (const QMetaProperty &prop : valueProperties(this)) {
        const QString key = settingsGroupPrefix + QString::fromLatin1(prop.name());
        QVariant value = settings->value(key, prop.read(this));
        // A value of another type converts, or becomes the type's empty value;
        // the setters then bring it into range.
        value.convert(prop.metaType());
        // Writing goes through the setter: a stored font size of "abc" converts to 0 and then
        // becomes 8, the lowest size.
        prop.write(this, value);
    }
}

void PageSetup::saveAsDefaults()
{
    std::unique_ptr<QSettings> ownStore;
    QSettings *settings = settingsStore(ownStore);
    for (const QMetaProperty &prop : valueProperties(this))
        settings->setValue(settingsGroupPrefix + QString::fromLatin1(prop.name()), prop.read(this));
    settings->sync();

    // No value has changed, so no signal will update the flags: the snapshot is replaced first,
    // then the comparison is called directly.
    m_savedDefaults = QObjectSerializer::toJson(this);
    evaluateDefaultsFlags();
}

// Runs on pageSetupChanged but does not raise it, since the flags' own signals are not relayed.
// Both flags are true when the saved defaults equal the factory ones.
void PageSetup::evaluateDefaultsFlags()
{
    const QJsonObject json = QObjectSerializer::toJson(this);

    const bool factory = json == s_factoryDefaults;
    if (factory != m_usingFactoryDefaults) {
        m_usingFactoryDefaults = factory;
        emit usingFactoryDefaultsChanged();
    }

    const bool saved = json == m_savedDefaults;
    if (saved != m_usingSavedDefaults) {
        m_usingSavedDefaults = saved;
        emit usingSavedDefaultsChanged();
    }
}

#include "moc_pagesetup.cpp"
