/*
 * Converts margins, lists of numbers or colours, fonts and rectangles to JSON values and back, and
 * keeps the process-wide list in which the converter for a type is looked up. findHelper() asks
 * the converters in list order and returns the first that accepts the type id. Writing goes by the
 * type the variant holds, but reading has to be told the type, because the JSON does not name it.
 * Input that is missing or has another shape gives default values, not an error.
 */
#include "qobjectserializer_p.h"

#include <QColor>
#include <QFont>
#include <QJsonArray>
#include <QMargins>
#include <QMetaEnum>
#include <QMetaType>
#include <QRect>

#include <utility>

namespace QObjectSerializer {

namespace {

// Owns the converters: those still in the list when the program ends are deleted, so one that is
// added must come from new. The constructors called here run while the static in helperRegistry()
// is being built, so they must not call that function.
struct HelperRegistry
{
    HelperRegistry()
        : helpers { new QMarginsFHelper, new QListHelper, new QFontHelper, new QRectFHelper }
    {
    }
    ~HelperRegistry()
    {
        // Take the list first: each destructor removes itself from it.
        const QList<Helper *> owned = std::exchange(helpers, {});
        // The member list is empty but still alive here, so removeAll() in ~Helper() finds nothing
        // and the list being walked does not change.
        qDeleteAll(owned);
    }

    QList<Helper *> helpers;
};

QMetaEnum fontEnum(const char *name)
{
    const QMetaObject &mo = QFont::staticMetaObject;
    return mo.enumerator(mo.indexOfEnumerator(name));
}

// A value without a key gives an empty string, as valueToKey() returns null for it.
QString fontEnumKey(const char *enumName, int value)
{
    return QString::fromLatin1(fontEnum(enumName).valueToKey(value));
}

// The value of the key stored under name, when the key resolves.
bool fontEnumValue(const QJsonObject &json, const QString &name, const char *enumName, int *value)
{
    const QJsonValue key = json.value(name);
    if (!key.isString())
        return false;
    // A key that does not resolve still overwrites *value, with -1, so callers may use it only
    // after a true result.
    bool ok = false;
    *value = fontEnum(enumName).keyToValue(key.toString().toLatin1().constData(), &ok);
    return ok;
}

// Built once, at the first call, so writing and reading in one run use the same font even if the
// application font changes later.
const QFont &defaultFont()
{
    static const QFont font;
    return font;
}

} // namespace

QList<Helper *> &helperRegistry()
{
    static HelperRegistry registry;
    return registry.helpers;
}

Helper *findHelper(int type)
{
    for (Helper *helper : std::as_const(helperRegistry())) {
        if (helper->canHandle(type))
            return helper;
    }
    return nullptr;
}

// Only the pointer is compared, as the derived part is already gone. A converter that is not in
// the list is simply not found.
Helper::~Helper()
{
    helperRegistry().removeAll(this);
}

// QMarginsFHelper

QMarginsFHelper::QMarginsFHelper()
    : m_marginsFType(qRegisterMetaType<QMarginsF>("QMarginsF"))
    , m_marginsType(qRegisterMetaType<QMargins>("QMargins"))
{
}

bool QMarginsFHelper::canHandle(int type) const
{
    return type == m_marginsFType || type == m_marginsType;
}

QJsonValue QMarginsFHelper::toJson(const QVariant &value) const
{
    const QString format = QStringLiteral("%1,%2,%3,%4");
    const int type = value.userType();
    if (type == m_marginsFType) {
        const QMarginsF m = value.value<QMarginsF>();
        // Six significant digits are kept: 12.3456789 is written as 12.3457.
        auto text = [](qreal v) { return QString::number(v, 'g', 6); };
        return format.arg(text(m.left()), text(m.top()), text(m.right()), text(m.bottom()));
    }
    if (type == m_marginsType) {
        const QMargins m = value.value<QMargins>();
        return format.arg(m.left()).arg(m.top()).arg(m.right()).arg(m.bottom());
    }
    return QString();
}

QVariant QMarginsFHelper::fromJson(const QJsonValue &value, int type) const
{
    // Empty parts are dropped before counting, and any count but four leaves all margins at 0:
    // "10,20,30" reads as 0,0,0,0. A part that does not parse becomes 0, which for QMargins
    // includes a fraction such as "2.5".
    const QStringList parts = value.toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    const bool complete = parts.size() == 4;
    if (type == m_marginsFType) {
        QMarginsF m;
        if (complete)
            m = QMarginsF(
                parts[0].toDouble(), parts[1].toDouble(), parts[2].toDouble(), parts[3].toDouble());
        return QVariant::fromValue(m);
    }
    if (type == m_marginsType) {
        QMargins m;
        if (complete)
            m = QMargins(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
        return QVariant::fromValue(m);
    }
    return QVariant();
}

// QListHelper

QListHelper::QListHelper()
    : m_intListType(qRegisterMetaType<QList<int>>("QList<int>"))
    , m_realListType(qRegisterMetaType<QList<qreal>>("QList<qreal>"))
    , m_colorListType(qRegisterMetaType<QList<QColor>>("QList<QColor>"))
{
}

bool QListHelper::canHandle(int type) const
{
    return type == m_intListType || type == m_realListType || type == m_colorListType;
}

QJsonValue QListHelper::toJson(const QVariant &value) const
{
    const int type = value.userType();
    QJsonArray array;
    if (type == m_intListType) {
        for (int v : value.value<QList<int>>())
            array.append(v);
    } else if (type == m_realListType) {
        for (qreal v : value.value<QList<qreal>>())
            array.append(v);
    } else if (type == m_colorListType) {
        for (const QColor &v : value.value<QList<QColor>>())
            array.append(v.name(QColor::HexRgb));
    } else {
        return QJsonValue();
    }
    return array;
}

QVariant QListHelper::fromJson(const QJsonValue &value, int type) const
{
    // A value that is not an array reads as an empty list. Elements keep their places, with a
    // default where one does not fit: [1, "a", 2.5] read as QList<int> gives 1, 0, 0.
    const QJsonArray array = value.toArray();
    if (type == m_intListType) {
        QList<int> list;
        list.reserve(array.size());
        for (const QJsonValue &v : array)
            list.append(v.toInt());
        return QVariant::fromValue(list);
    }
    if (type == m_realListType) {
        QList<qreal> list;
        list.reserve(array.size());
        for (const QJsonValue &v : array)
            list.append(v.toDouble());
        return QVariant::fromValue(list);
    }
    if (type == m_colorListType) {
        // Text that QColor cannot parse becomes an invalid colour in its place, so indexes still
        // match the array.
        QList<QColor> list;
        list.reserve(array.size());
        for (const QJsonValue &v : array)
            list.append(QColor(v.toString()));
        return QVariant::fromValue(list);
    }
    return QVariant();
}

// QFontHelper

bool QFontHelper::canHandle(int type) const
{
    return type == QMetaType::QFont;
}

// A font equal to the default gives {}. fromJson() starts from the same default font, so a key
// left out here gets its value back there.
QJsonValue QFontHelper::toJson(const QVariant &value) const
{
    const QFont font = value.value<QFont>();
    const QFont &def = defaultFont();

    QJsonObject json;
    if (font.family() != def.family())
        json.insert(QStringLiteral("family"), font.family());
    // A font holds its size in one unit and reports -1 for the other. With a default of 12 points,
    // a font set to 20 pixels is written with pixelSize 20 and pointSize -1, and fromJson()
    // applies only the first.
    if (font.pixelSize() != def.pixelSize())
        json.insert(QStringLiteral("pixelSize"), font.pixelSize());
    if (font.pointSize() != def.pointSize())
        json.insert(QStringLiteral("pointSize"), font.pointSize());
    if (font.weight() != def.weight())
        json.insert(QStringLiteral("weight"), font.weight());
    if (font.capitalization() != def.capitalization())
        json.insert(QStringLiteral("caps"), fontEnumKey("Capitalization", font.capitalization()));
    if (font.stretch() != def.stretch())
        json.insert(QStringLiteral("stretch"), fontEnumKey("Stretch", font.stretch()));
    // Type and amount are written as a pair, since setLetterSpacing() takes both and fromJson()
    // ignores one without the other. Against a default spacing of 0, qFuzzyCompare() holds only
    // for 0 itself, so even a tiny spacing is written.
    if (font.letterSpacingType() != def.letterSpacingType()
        || !qFuzzyCompare(font.letterSpacing(), def.letterSpacing())) {
        json.insert(
            QStringLiteral("spacingType"), fontEnumKey("SpacingType", font.letterSpacingType()));
        json.insert(QStringLiteral("spacing"), font.letterSpacing());
    }
    if (font.style() != def.style())
        json.insert(QStringLiteral("style"), fontEnumKey("Style", font.style()));
    if (font.underline() != def.underline())
        json.insert(QStringLiteral("underline"), font.underline());
    return json;
}

QVariant QFontHelper::fromJson(const QJsonValue &value, int type) const
{
    QFont font = defaultFont();
    if (type != QMetaType::QFont)
        return font;

    const QJsonObject json = value.toObject();
    auto has = [&json](const char *key) { return json.contains(QLatin1String(key)); };
    int enumValue = 0;

    if (has("family"))
        font.setFamily(json.value(QLatin1String("family")).toString());
    // A size of -1 is written for the unit that is not in use; Qt refuses it.
    if (has("pixelSize") && json.value(QLatin1String("pixelSize")).toInt() > 0)
        font.setPixelSize(json.value(QLatin1String("pixelSize")).toInt());
    if (has("pointSize") && json.value(QLatin1String("pointSize")).toInt() > 0)
        font.setPointSize(json.value(QLatin1String("pointSize")).toInt());
    if (has("weight"))
        font.setWeight(QFont::Weight(json.value(QLatin1String("weight")).toInt()));
    // A missing or unknown enum key leaves the font's setting as it was. The calls can share
    // enumValue because it is read only after success.
    if (fontEnumValue(json, QStringLiteral("caps"), "Capitalization", &enumValue))
        font.setCapitalization(QFont::Capitalization(enumValue));
    if (fontEnumValue(json, QStringLiteral("stretch"), "Stretch", &enumValue))
        font.setStretch(enumValue);
    if (has("spacing")
        && fontEnumValue(json, QStringLiteral("spacingType"), "SpacingType", &enumValue))
        font.setLetterSpacing(
            QFont::SpacingType(enumValue), json.value(QLatin1String("spacing")).toDouble());
    if (fontEnumValue(json, QStringLiteral("style"), "Style", &enumValue))
        font.setStyle(QFont::Style(enumValue));
    if (has("underline"))
        font.setUnderline(json.value(QLatin1String("underline")).toBool());
    return font;
}

// QRectFHelper

bool QRectFHelper::canHandle(int type) const
{
    return type == QMetaType::QRect || type == QMetaType::QRectF;
}

QJsonValue QRectFHelper::toJson(const QVariant &value) const
{
    const QRectF rect
        = value.userType() == QMetaType::QRect ? QRectF(value.toRect()) : value.toRectF();
    return QJsonObject { { QStringLiteral("x"), rect.x() }, { QStringLiteral("y"), rect.y() },
        { QStringLiteral("width"), rect.width() }, { QStringLiteral("height"), rect.height() } };
}

QVariant QRectFHelper::fromJson(const QJsonValue &value, int type) const
{
    const QJsonObject json = value.toObject();
    // A missing or non-numeric field counts as 0: {"width": 30} reads as a rectangle at 0,0 that
    // is 30 wide and 0 high.
    const QRectF rect(json.value(QLatin1String("x")).toDouble(),
        json.value(QLatin1String("y")).toDouble(), json.value(QLatin1String("width")).toDouble(),
        json.value(QLatin1String("height")).toDouble());
    // Fractions are accepted for a QRect and rounded; whole numbers written from a QRect come back
    // unchanged.
    if (type == QMetaType::QRect)
        return rect.toRect();
    return rect;
}

} // namespace QObjectSerializer
