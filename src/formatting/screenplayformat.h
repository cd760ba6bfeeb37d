#pragma once

#include "core/qobjectproperty.h"
#include "core/qobjectserializer.h"
#include "model/screenplay/modifiable.h"
#include "model/screenplay/sceneelement.h"

#include <QAbstractListModel>
#include <QColor>
#include <QFont>
#include <QList>
#include <QQmlListProperty>
#include <QTextTableFormat>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QScreen;
class QTextTable;
class FormattedDocument;
class SceneElementFormat;
class ScreenplayPageLayout;
Q_MOC_INCLUDE(<QScreen>)
Q_MOC_INCLUDE("formatting/formatteddocument.h")
Q_MOC_INCLUDE("formatting/sceneelementformat.h")
Q_MOC_INCLUDE("formatting/screenplaypagelayout.h")

// The formatting of a screenplay: one SceneElementFormat per paragraph type
// (the rows of this list model, role "sceneElementFormat"), the page layout,
// the default language and font, the font zoom levels of the screen the text
// is shown on and the reading speed.
//
// A new format starts from the built-in formats overlaid with the user's
// saved defaults ("formatting.json" beside the settings file), applied in the
// constructor so that formatting read into it afterwards (from a document, or
// a worker's copy) is never overwritten later.
//
// Can be made without a parent on any thread and used on that thread only.
class ScreenplayFormat : public QAbstractListModel,
                         public Modifiable,
                         public QObjectSerializer::Interface
{
    Q_OBJECT
    Q_INTERFACES(QObjectSerializer::Interface)
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    Q_INVOKABLE explicit ScreenplayFormat(QObject *parent = nullptr);
    ~ScreenplayFormat() override;

    // The parent, when the parent is the document.
    Q_PROPERTY(FormattedDocument *queldaDocument READ queldaDocument CONSTANT STORED false)
    FormattedDocument *queldaDocument() const { return m_queldaDocument; }

    // The screen the text is shown on; its pixel ratio picks the zoom levels.
    Q_PROPERTY(QScreen *screen READ screen WRITE setScreen RESET resetScreen NOTIFY screenChanged
            STORED false)
    QScreen *screen() const { return m_screen; }
    void resetScreen();

    Q_INVOKABLE void setSreeenFromWindow(QObject *windowObject);

    // The width ratio of the current zoom level times the screen's pixel ratio.
    Q_PROPERTY(qreal devicePixelRatio READ devicePixelRatio NOTIFY fontZoomLevelIndexChanged)
    qreal devicePixelRatio() const;

    Q_PROPERTY(ScreenplayPageLayout *pageLayout READ pageLayout CONSTANT STORED false)
    ScreenplayPageLayout *pageLayout() const { return m_pageLayout; }

    // QLocale::Language of the screenplay; -1 uses the application's default
    // language. In JSON as "defaultLanguage" through the hooks.
    Q_PROPERTY(int defaultLanguageCode READ defaultLanguageCode WRITE setDefaultLanguageCode NOTIFY
            defaultLanguageCodeChanged STORED false)
    void setDefaultLanguageCode(int value);
    int defaultLanguageCode() const { return m_defaultLanguageCode; }

    Q_PROPERTY(int activeLanguageCode READ activeLanguageCode WRITE setActiveLanguageCode NOTIFY
            activeLanguageCodeChanged STORED false)
    void setActiveLanguageCode(int value);
    int activeLanguageCode() const { return m_activeLanguageCode; }

    // The font of the default language; defaultFont2 adds fontPointSizeDelta.
    Q_PROPERTY(QFont defaultFont READ defaultFont NOTIFY defaultFontChanged)
    QFont defaultFont() const;

    Q_PROPERTY(QFont defaultFont2 READ defaultFont2 NOTIFY fontPointSizeDeltaChanged)
    QFont defaultFont2() const;

    // Points added to every paragraph font for the current zoom level.
    Q_PROPERTY(int fontPointSizeDelta READ fontPointSizeDelta NOTIFY fontPointSizeDeltaChanged)
    int fontPointSizeDelta() const { return m_fontPointSizeDelta; }

    // Index into fontZoomLevels; limited to the levels. Stays -1 while there
    // are no levels (no screen was ever set).
    Q_PROPERTY(int fontZoomLevelIndex READ fontZoomLevelIndex WRITE setFontZoomLevelIndex NOTIFY
            fontZoomLevelIndexChanged STORED false)
    void setFontZoomLevelIndex(int value);
    int fontZoomLevelIndex() const { return m_fontZoomLevelIndex; }

    // Width ratio of each zoom level (doubles, ascending); 1.0 is the base size.
    Q_PROPERTY(QVariantList fontZoomLevels READ fontZoomLevels NOTIFY fontZoomLevelsChanged)
    QVariantList fontZoomLevels() const { return m_fontZoomLevels; }

    Q_PROPERTY(QQmlListProperty<SceneElementFormat> elementFormats READ elementFormats CONSTANT)
    QQmlListProperty<SceneElementFormat> elementFormats();

    Q_PROPERTY(QColor hyperlinkTextColor READ hyperlinkTextColor WRITE setHyperlinkTextColor NOTIFY
            hyperlinkTextColorChanged)
    void setHyperlinkTextColor(const QColor &value);
    QColor hyperlinkTextColor() const { return m_hyperlinkTextColor; }

    // Screen time of one page.
    Q_PROPERTY(
        int secondsPerPage READ secondsPerPage WRITE setSecondsPerPage NOTIFY secondsPerPageChanged)
    void setSecondsPerPage(int value);
    int secondsPerPage() const { return m_secondsPerPage; }

    Q_PROPERTY(bool inTransaction READ isInTransaction NOTIFY inTransactionChanged)
    bool isInTransaction() const { return m_inTransaction; }

    // The format of a paragraph type, taken modulo 7 (negative types count
    // back from Heading: -1 is Heading); never null.
    Q_INVOKABLE SceneElementFormat *elementFormat(SceneElement::Type type) const;
    Q_INVOKABLE SceneElementFormat *elementFormat(int type) const;

    // The built-in paragraph formats, paper size ("PageSetup/paperSize"),
    // reading speed, zoom level and default language.
    Q_INVOKABLE void resetToFactoryDefaults();

    // Writes the format's JSON to "formatting.json" beside the settings file,
    // replacing it atomically; false when it could not be written.
    Q_INVOKABLE bool saveAsUserDefaults();

    // The built-in formats overlaid with "formatting.json". A damaged file is
    // ignored with a warning and leaves the built-in formats.
    Q_INVOKABLE void resetToUserDefaults();

    // Changes made between begin and commit still signal as usual; the commit
    // closes the element formats' transactions too and emits one more
    // formatChanged when anything changed meanwhile.
    Q_INVOKABLE void beginTransaction();
    Q_INVOKABLE bool hasChangesToCommit() const { return m_changeCounter > 0; }
    Q_INVOKABLE void commitTransaction();

    // The table of a dual-dialogue block: two columns of 50 % each, no
    // border, spacing or padding.
    static QTextTableFormat dualDialogueTableFormat();

    // Moves the space above the first paragraphs of a one-row, two-column
    // dual-dialogue table onto the table itself.
    static void polishDualDialogueTable(QTextTable *table);
    // Moves the space above a polished dual-dialogue table onto the empty
    // paragraph before it, which takes no room of its own. Qt applies a
    // table's top margin again at the top of every page its row moves to;
    // a paragraph's space above is dropped where the paragraph opens a page.
    static void moveDualDialogueSpacingBefore(QTextTable *table);

    // QAbstractItemModel
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // QObjectSerializer::Interface
    bool canWriteProperty(const QMetaProperty &prop) override;
    void serializeToJson(QJsonObject &json) override;
    void deserializeFromJson(const QJsonObject &json) override;

public slots:
    void setScreen(QScreen *screen);

signals:
    void screenChanged();
    void defaultLanguageCodeChanged();
    void activeLanguageCodeChanged();
    // Never emitted by the format; for listeners.
    void defaultFontChanged();
    void fontPointSizeDeltaChanged();
    void fontZoomLevelIndexChanged();
    void fontZoomLevelsChanged();
    void formatChanged();
    void hyperlinkTextColorChanged();
    void secondsPerPageChanged();
    void inTransactionChanged();

private:
    static qsizetype formatCount(QQmlListProperty<SceneElementFormat> *list);
    static SceneElementFormat *formatAt(
        QQmlListProperty<SceneElementFormat> *list, qsizetype index);

    void useScreen(QScreen *screen);
    void evaluateFontZoomLevels();
    void evaluateFontPointSizeDelta();
    int baseZoomLevelIndex() const;

    QColor m_hyperlinkTextColor;
    int m_secondsPerPage = 60;
    int m_fontPointSizeDelta = 0;
    int m_fontZoomLevelIndex = -1;
    int m_defaultLanguageCode = 75; // QLocale::English
    int m_activeLanguageCode = 75;
    int m_changeCounter = 0;
    bool m_inTransaction = false;
    QMetaObject::Connection m_transactionConnection;
    QList<int> m_fontZoomPointSizes;
    QVariantList m_fontZoomLevels;
    FormattedDocument *m_queldaDocument = nullptr;
    QObjectProperty<QScreen> m_screen;
    ScreenplayPageLayout *m_pageLayout = nullptr;
    QList<SceneElementFormat *> m_elementFormats;
};
