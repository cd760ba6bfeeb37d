#pragma once

#include <QColor>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QSettings;

// The page decoration of one document's printed and exported output: paper
// size, the fields of the header's and the footer's three slots with their
// opacity, and the watermark. Stored in the document as one child object.
//
// Besides the document's own values it knows two reference sets: the factory
// defaults built into the program and the user's saved defaults, kept in the
// application settings under "PageSetup/<property>". A new object starts
// with the saved defaults (factory values for keys never saved). Only
// saveAsDefaults() writes the settings; values read from a document never
// reach them.
//
// Every setter keeps its value inside the valid range (see the constants
// below), so values from files, settings or the user interface cannot
// reach printing out of range. GUI thread only.
class PageSetup : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    // Valid ranges.
    static constexpr int MinimumPaperSize = 0; // ScreenplayPageLayout::A4
    static constexpr int MaximumPaperSize = 1; // ScreenplayPageLayout::Letter
    static constexpr int MinimumField = 0; // HeaderFooter::Nothing
    static constexpr int MaximumField = 17; // HeaderFooter::PageNumberOfCount
    static constexpr int MinimumWatermarkFontSize = 8;
    static constexpr int MaximumWatermarkFontSize = 500;
    static constexpr int MinimumWatermarkRotation = -360;
    static constexpr int MaximumWatermarkRotation = 360;

    explicit PageSetup(QObject *parent = nullptr);
    ~PageSetup() override;

    Q_PROPERTY(bool usingFactoryDefaults READ isUsingFactoryDefaults NOTIFY
            usingFactoryDefaultsChanged STORED false)
    bool isUsingFactoryDefaults() const { return m_usingFactoryDefaults; }

    // Equal to the saved defaults as this object last read or wrote them.
    Q_PROPERTY(bool usingSavedDefaults READ isUsingSavedDefaults NOTIFY usingSavedDefaultsChanged
            STORED false)
    bool isUsingSavedDefaults() const { return m_usingSavedDefaults; }

    // A ScreenplayPageLayout::PaperSize value: A4 = 0, Letter = 1.
    Q_PROPERTY(int paperSize READ paperSize WRITE setPaperSize NOTIFY paperSizeChanged)
    void setPaperSize(int value);
    int paperSize() const { return m_paperSize; }

    // The slots hold HeaderFooter::Field values.
    Q_PROPERTY(int headerLeft READ headerLeft WRITE setHeaderLeft NOTIFY headerLeftChanged)
    void setHeaderLeft(int value);
    int headerLeft() const { return m_headerLeft; }

    Q_PROPERTY(int headerCenter READ headerCenter WRITE setHeaderCenter NOTIFY headerCenterChanged)
    void setHeaderCenter(int value);
    int headerCenter() const { return m_headerCenter; }

    Q_PROPERTY(int headerRight READ headerRight WRITE setHeaderRight NOTIFY headerRightChanged)
    void setHeaderRight(int value);
    int headerRight() const { return m_headerRight; }

    // 0 to 1.
    Q_PROPERTY(
        qreal headerOpacity READ headerOpacity WRITE setHeaderOpacity NOTIFY headerOpacityChanged)
    void setHeaderOpacity(qreal value);
    qreal headerOpacity() const { return m_headerOpacity; }

    Q_PROPERTY(int footerLeft READ footerLeft WRITE setFooterLeft NOTIFY footerLeftChanged)
    void setFooterLeft(int value);
    int footerLeft() const { return m_footerLeft; }

    Q_PROPERTY(int footerCenter READ footerCenter WRITE setFooterCenter NOTIFY footerCenterChanged)
    void setFooterCenter(int value);
    int footerCenter() const { return m_footerCenter; }

    Q_PROPERTY(int footerRight READ footerRight WRITE setFooterRight NOTIFY footerRightChanged)
    void setFooterRight(int value);
    int footerRight() const { return m_footerRight; }

    Q_PROPERTY(
        qreal footerOpacity READ footerOpacity WRITE setFooterOpacity NOTIFY footerOpacityChanged)
    void setFooterOpacity(qreal value);
    qreal footerOpacity() const { return m_footerOpacity; }

    Q_PROPERTY(bool watermarkEnabled READ isWatermarkEnabled WRITE setWatermarkEnabled NOTIFY
            watermarkEnabledChanged)
    void setWatermarkEnabled(bool value);
    bool isWatermarkEnabled() const { return m_watermarkEnabled; }

    Q_PROPERTY(
        QString watermarkText READ watermarkText WRITE setWatermarkText NOTIFY watermarkTextChanged)
    void setWatermarkText(const QString &value);
    QString watermarkText() const { return m_watermarkText; }

    // A font family name.
    Q_PROPERTY(
        QString watermarkFont READ watermarkFont WRITE setWatermarkFont NOTIFY watermarkFontChanged)
    void setWatermarkFont(const QString &value);
    QString watermarkFont() const { return m_watermarkFont; }

    // Points.
    Q_PROPERTY(int watermarkFontSize READ watermarkFontSize WRITE setWatermarkFontSize NOTIFY
            watermarkFontSizeChanged)
    void setWatermarkFontSize(int value);
    int watermarkFontSize() const { return m_watermarkFontSize; }

    // An invalid colour is replaced by the factory colour.
    Q_PROPERTY(QColor watermarkColor READ watermarkColor WRITE setWatermarkColor NOTIFY
            watermarkColorChanged)
    void setWatermarkColor(const QColor &value);
    QColor watermarkColor() const { return m_watermarkColor; }

    // 0 to 1.
    Q_PROPERTY(qreal watermarkOpacity READ watermarkOpacity WRITE setWatermarkOpacity NOTIFY
            watermarkOpacityChanged)
    void setWatermarkOpacity(qreal value);
    qreal watermarkOpacity() const { return m_watermarkOpacity; }

    // Whole degrees.
    Q_PROPERTY(int watermarkRotation READ watermarkRotation WRITE setWatermarkRotation NOTIFY
            watermarkRotationChanged)
    void setWatermarkRotation(int value);
    int watermarkRotation() const { return m_watermarkRotation; }

    // Qt::Alignment bits; bits outside the alignment masks are dropped.
    Q_PROPERTY(int watermarkAlignment READ watermarkAlignment WRITE setWatermarkAlignment NOTIFY
            watermarkAlignmentChanged)
    void setWatermarkAlignment(int value);
    int watermarkAlignment() const { return m_watermarkAlignment; }

public slots:
    // Assigns every factory value, emitting every notify signal even for
    // values that did not change. The saved defaults are left alone.
    void useFactoryDefaults();
    // The factory values, then each value found in the settings.
    void useSavedDefaults();
    // Writes every value to the settings as the user's defaults.
    void saveAsDefaults();

signals:
    void usingFactoryDefaultsChanged();
    void usingSavedDefaultsChanged();
    void paperSizeChanged();
    void headerLeftChanged();
    void headerCenterChanged();
    void headerRightChanged();
    void headerOpacityChanged();
    void footerLeftChanged();
    void footerCenterChanged();
    void footerRightChanged();
    void footerOpacityChanged();
    void watermarkEnabledChanged();
    void watermarkTextChanged();
    void watermarkFontChanged();
    void watermarkFontSizeChanged();
    void watermarkColorChanged();
    void watermarkOpacityChanged();
    void watermarkRotationChanged();
    void watermarkAlignmentChanged();

    // After any of the seventeen value signals above.
    void pageSetupChanged();

private:
    void evaluateDefaultsFlags();

    bool m_usingFactoryDefaults = false;
    bool m_usingSavedDefaults = false;
    QJsonObject m_savedDefaults;

    int m_paperSize = 1;
    int m_headerLeft = 1;
    int m_headerCenter = 5;
    int m_headerRight = 16;
    qreal m_headerOpacity = 0.5;
    int m_footerLeft = 2;
    int m_footerCenter = 4;
    int m_footerRight = 3;
    qreal m_footerOpacity = 0.5;
    bool m_watermarkEnabled = true;
    QString m_watermarkText = QStringLiteral("Quelda");
    QString m_watermarkFont = QStringLiteral("Courier Prime");
    int m_watermarkFontSize = 120;
    QColor m_watermarkColor = QColor(Qt::lightGray);
    qreal m_watermarkOpacity = 0.5;
    int m_watermarkRotation = -45;
    int m_watermarkAlignment = Qt::AlignCenter;
};
