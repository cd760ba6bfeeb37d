#pragma once

#include <QColor>
#include <QFont>
#include <QQuickPaintedItem>

// A horizontal page ruler: background, page margins and the current
// paragraph's extent as shaded bands, ticks labelled in inches, centimetres
// or pixels, and a border. Margins are lengths in marginsUnit; the left ones
// are measured from the left edge, the right ones from the right edge. A
// resolution of 0 means the screen's physical dots per inch.
class RulerItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit RulerItem(QQuickItem *parent = nullptr);
    ~RulerItem() override;

    enum Unit { Inch = 0, Centimeter = 1, Pixels = 2 };
    Q_ENUM(Unit)

    Q_PROPERTY(Unit displayUnit READ displayUnit WRITE setDisplayUnit NOTIFY displayUnitChanged)
    void setDisplayUnit(Unit value);
    Unit displayUnit() const { return m_displayUnit; }

    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)
    void setFont(const QFont &value);
    QFont font() const { return m_font; }

    Q_PROPERTY(Unit marginsUnit READ marginsUnit WRITE setMarginsUnit NOTIFY marginsUnitChanged)
    void setMarginsUnit(Unit value);
    Unit marginsUnit() const { return m_marginsUnit; }

    Q_PROPERTY(double leftMargin READ leftMargin WRITE setLeftMargin NOTIFY leftMarginChanged)
    void setLeftMargin(double value);
    double leftMargin() const { return m_leftMargin; }

    Q_PROPERTY(double rightMargin READ rightMargin WRITE setRightMargin NOTIFY rightMarginChanged)
    void setRightMargin(double value);
    double rightMargin() const { return m_rightMargin; }

    Q_PROPERTY(double paragraphLeftMargin READ paragraphLeftMargin WRITE setParagraphLeftMargin
            NOTIFY paragraphLeftMarginChanged)
    void setParagraphLeftMargin(double value);
    double paragraphLeftMargin() const { return m_paragraphLeftMargin; }

    Q_PROPERTY(double paragraphRightMargin READ paragraphRightMargin WRITE setParagraphRightMargin
            NOTIFY paragraphRightMarginChanged)
    void setParagraphRightMargin(double value);
    double paragraphRightMargin() const { return m_paragraphRightMargin; }

    Q_PROPERTY(QColor pageMarginColor READ pageMarginColor WRITE setPageMarginColor NOTIFY
            pageMarginColorChanged)
    void setPageMarginColor(const QColor &value);
    QColor pageMarginColor() const { return m_pageMarginColor; }

    Q_PROPERTY(QColor paragraphColor READ paragraphColor WRITE setParagraphColor NOTIFY
            paragraphColorChanged)
    void setParagraphColor(const QColor &value);
    QColor paragraphColor() const { return m_paragraphColor; }

    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY
            backgroundColorChanged)
    void setBackgroundColor(const QColor &value);
    QColor backgroundColor() const { return m_backgroundColor; }

    Q_PROPERTY(
        QColor borderColor READ borderColor WRITE setBorderColor NOTIFY borderColorChanged)
    void setBorderColor(const QColor &value);
    QColor borderColor() const { return m_borderColor; }

    Q_PROPERTY(QColor majorTickColor READ majorTickColor WRITE setMajorTickColor NOTIFY
            majorTickColorChanged)
    void setMajorTickColor(const QColor &value);
    QColor majorTickColor() const { return m_majorTickColor; }

    Q_PROPERTY(QColor minorTickColor READ minorTickColor WRITE setMinorTickColor NOTIFY
            minorTickColorChanged)
    void setMinorTickColor(const QColor &value);
    QColor minorTickColor() const { return m_minorTickColor; }

    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY textColorChanged)
    void setTextColor(const QColor &value);
    QColor textColor() const { return m_textColor; }

    Q_PROPERTY(double zoomLevel READ zoomLevel WRITE setZoomLevel NOTIFY zoomLevelChanged)
    void setZoomLevel(double value);
    double zoomLevel() const { return m_zoomLevel; }

    // True from the first paint of a non-empty ruler on: convert then knows its screen.
    Q_PROPERTY(bool canConvert READ canConvert NOTIFY canConvertChanged)
    bool canConvert() const { return m_canConvert; }

    // Dots per inch of the page layout; 0 uses the screen's physical dots per inch.
    Q_PROPERTY(double resolution READ resolution WRITE setResolution NOTIFY resolutionChanged)
    void setResolution(double value);
    double resolution() const { return m_resolution; }

    // value in unit `from` expressed in unit `to`, by the physical dots per inch of the
    // window's screen (the primary screen while the ruler has no window). Neither resolution
    // nor zoomLevel take part.
    Q_INVOKABLE double convert(double value, RulerItem::Unit from, RulerItem::Unit to) const;

    void paint(QPainter *painter) override;

signals:
    void displayUnitChanged();
    void fontChanged();
    void marginsUnitChanged();
    void leftMarginChanged();
    void rightMarginChanged();
    void paragraphLeftMarginChanged();
    void paragraphRightMarginChanged();
    void pageMarginColorChanged();
    void paragraphColorChanged();
    void backgroundColorChanged();
    void borderColorChanged();
    void majorTickColorChanged();
    void minorTickColorChanged();
    void textColorChanged();
    void zoomLevelChanged();
    void canConvertChanged();
    void resolutionChanged();

private:
    double physicalDpi() const;

    Unit m_displayUnit = Inch;
    QFont m_font;
    Unit m_marginsUnit = Pixels;
    double m_leftMargin = 0;
    double m_rightMargin = 0;
    double m_paragraphLeftMargin = 0;
    double m_paragraphRightMargin = 0;
    QColor m_pageMarginColor = QColor(Qt::gray);
    QColor m_paragraphColor = QColor(Qt::lightGray);
    QColor m_backgroundColor = QColor(Qt::white);
    QColor m_borderColor = QColor(Qt::gray);
    QColor m_majorTickColor = QColor(Qt::black);
    QColor m_minorTickColor = QColor(Qt::darkGray);
    QColor m_textColor = QColor(Qt::black);
    double m_zoomLevel = 1;
    bool m_canConvert = false;
    double m_resolution = 0;
};
