/*
 * Paints a language's tile afresh for each request. The code at the front of the id is checked
 * against the available languages first, so that a bad id costs no painting. The colours are then
 * read from the theme, and the language's script settles both the font and the glyph drawn over
 * the tile. Nothing is kept between requests, so a changed theme shows only in tiles requested
 * after the change.
 */
#include "languages/languageiconprovider.h"

#include "core/utilsobjectregistry.h"
#include "languages/availablelanguages.h"
#include "languages/languageengine.h"
#include "languages/scripttables.h"

#include <QColor>
#include <QPainter>
#include <QVariant>

namespace {

// A colour held by the property as a colour or as a colour name.
bool colourProperty(const QObject *object, const char *name, QColor *colour)
{
    // On failure the output colour is left untouched, which is how the defaults set in
    // themeColours() survive a missing or unreadable property, each colour for itself.
    const QVariant value = object->property(name);
    if (!value.isValid())
        return false;
    const QColor read = value.typeId() == QMetaType::QString ? QColor(value.toString())
        : value.canConvert<QColor>()                         ? value.value<QColor>()
                                                             : QColor();
    if (!read.isValid())
        return false;
    *colour = read;
    return true;
}

void themeColours(QColor *background, QColor *text)
{
    *background = Qt::darkGray;
    *text = Qt::white;
    const QObject *theme = Utils::ObjectRegistry::find(QStringLiteral("primaryColors"));
    const QObject *shade = theme != nullptr ? theme->property("c800").value<QObject *>() : nullptr;
    if (shade == nullptr)
        return;
    colourProperty(shade, "background", background);
    colourProperty(shade, "text", text);
}

} // namespace

// The Image type makes Qt Quick call requestImage() and not requestPixmap().
LanguageIconProvider::LanguageIconProvider()
    : QQuickImageProvider(QQmlImageProviderBase::Image)
{
}

LanguageIconProvider::~LanguageIconProvider() = default;

QImage LanguageIconProvider::requestImage(
    const QString &id, QSize *size, const QSize &requestedSize)
{
    const QStringList parts = id.split(QLatin1Char('/'));
    bool isNumber = false;
    const int code = parts.isEmpty() ? -1 : parts.first().toInt(&isNumber);
    const LanguageEngine *engine = LanguageEngine::instance();
    if (!isNumber || engine == nullptr || !engine->availableLanguages()->hasLanguage(code))
        return QImage();

    // A size with either side zero or negative counts as empty, so 32 by 0 also gives 64 by 64.
    const QSize imageSize = requestedSize.isEmpty() ? QSize(64, 64) : requestedSize;
    QImage image(imageSize, QImage::Format_ARGB32);
    if (size != nullptr)
        *size = imageSize;
    // A new QImage has undefined pixels, which would show around the rounded corners.
    image.fill(Qt::transparent);

    QColor background;
    QColor textColour;
    themeColours(&background, &textColour);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    painter.drawRoundedRect(QRectF(image.rect()).adjusted(2, 2, -3, -3), 20, 20, Qt::RelativeSize);

    const QChar::Script script
        = LanguageEngine::scriptForLanguage(QLocale::Language(code), QChar::Script_Latin);
    QFont font(engine->scriptFontFamily(script));
    // A height of 64 gives 35 pixels. The lower bound matters for a height of 1, where the product
    // truncates to 0, not a valid pixel size.
    font.setPixelSize(qMax(1, int(imageSize.height() * 0.55)));
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    painter.setPen(textColour);
    painter.drawText(image.rect(), Qt::AlignCenter, ScriptTables::glyphOfScript(script));
    painter.end();
    return image;
}
