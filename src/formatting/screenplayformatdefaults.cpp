// Factory and user defaults of ScreenplayFormat.

#include "formatting/screenplayformat.h"

#include "core/qobjectserializer.h"
#include "core/utilsplatform.h"
#include "formatting/formattingsettings.h"
#include "formatting/sceneelementformat.h"
#include "formatting/screenplayfactorydefaults_p.h"
#include "formatting/screenplaypagelayout.h"
#include "languages/languageengine.h"

#include <QFile>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSaveFile>

namespace {

Q_LOGGING_CATEGORY(lcFormatDefaults, "quelda.formatting.defaults")

const QString userDefaultsFileName = QStringLiteral("formatting.json");

// The user's saved defaults; an empty object when there are none or the file
// is damaged (with a warning for the latter).
QJsonObject readUserDefaults(const QString &path)
{
    QFile file(path);
    // A missing file is the normal state before anything was saved, so it gives an empty object
    // without a warning.
    if (!file.exists())
        return QJsonObject();
    if (!file.open(QFile::ReadOnly)) {
        qCWarning(lcFormatDefaults).noquote()
            << "Ignoring the saved formatting defaults:" << path << file.errorString();
        return QJsonObject();
    }
    const QByteArray bytes = file.readAll();
    // An empty file would fail to parse as well; testing for it first lets the warning name the
    // actual cause.
    if (bytes.isEmpty()) {
        qCWarning(lcFormatDefaults).noquote()
            << "Ignoring the saved formatting defaults:" << path << "is empty";
        return QJsonObject();
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        qCWarning(lcFormatDefaults).noquote() << "Ignoring the saved formatting defaults:" << path
                                              << "does not parse:" << error.errorString();
        return QJsonObject();
    }
    if (!document.isObject()) {
        qCWarning(lcFormatDefaults).noquote()
            << "Ignoring the saved formatting defaults:" << path << "holds no JSON object";
        return QJsonObject();
    }
    return document.object();
}

} // namespace

void ScreenplayFormat::resetToFactoryDefaults()
{
    const ScreenplayFactoryDefaults factory;

    // A missing setting reads as 0 and so means A4; any other number selects Letter.
    const int paperSize
        = FormattingSettings::value(QStringLiteral("PageSetup/paperSize"), 0).toInt();
    m_pageLayout->setPaperSize(
        paperSize == 0 ? ScreenplayPageLayout::A4 : ScreenplayPageLayout::Letter);

    setSecondsPerPage(60);

    // The zoom level is reset only once a screen is set.
    if (!m_screen.isNull())
        setFontZoomLevelIndex(baseZoomLevelIndex());

    setDefaultLanguageCode(LanguageEngine::defaultLanguageCode());

    // This loop has to run before the next one: the margins, spacing, capitalization and alignment
    // from the factory table are written last and so win over what each format sets for itself
    // here.
    for (SceneElementFormat *format : std::as_const(m_elementFormats))
        format->resetToFactoryDefaults();

    // The position in m_elementFormats is also the row number in the factory table, so the two
    // must keep the same order and the table needs a row for each format.
    for (int type = 0; type < m_elementFormats.size(); ++type) {
        const ScreenplayFactoryDefaults::Row &row = factory.rows[type];
        SceneElementFormat *format = m_elementFormats.at(type);
        format->setLeftMargin(factory.leftMargin(row));
        format->setRightMargin(factory.rightMargin(row));
        format->setLineSpacingBefore(row.spaceBefore);
        format->setFontCapitalization(row.capitalization);
        format->setTextAlignment(row.alignment);
    }
}

bool ScreenplayFormat::saveAsUserDefaults()
{
    const QString path = Utils::Platform::configPath(userDefaultsFileName);
    // The whole object is serialized before the file is opened; resetToUserDefaults() reads the
    // same JSON back through QObjectSerializer::fromJson().
    const QByteArray bytes
        = QJsonDocument(QObjectSerializer::toJson(this)).toJson(QJsonDocument::Indented);

    // QSaveFile writes to a temporary file and replaces the real one only in commit().
    QSaveFile file(path);
    if (!file.open(QSaveFile::WriteOnly)) {
        qCWarning(lcFormatDefaults).noquote()
            << "Could not save the formatting defaults:" << path << file.errorString();
        return false;
    }
    // An unfinished save file is discarded, leaving the old defaults in place.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        qCWarning(lcFormatDefaults).noquote()
            << "Could not save the formatting defaults:" << path << file.errorString();
        return false;
    }
    return true;
}

void ScreenplayFormat::resetToUserDefaults()
{
    const QString path = Utils::Platform::configPath(userDefaultsFileName);
    // The factory values go in first, so a property that the saved JSON lacks ends up at its
    // factory value and not at whatever it was before the reset.
    resetToFactoryDefaults();

    const QJsonObject json = readUserDefaults(path);
    // Empty covers a missing, unreadable or damaged file as well as a saved empty object; in each
    // case the factory defaults simply stay.
    if (!json.isEmpty())
        QObjectSerializer::fromJson(json, this);
}
