#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QTimer>
#include <QVariant>

// A painted row of overlapping trapezium tabs with rounded top corners,
// labelled with numbers, Roman numerals or letters; the active tab is drawn
// on top. The item sizes itself to the row. QML may supply a tab's colours,
// font or label: during the layout attributeRequest(index, attribute) is
// emitted and a handler answers synchronously by writing
// requestedAttributeValue. All property writes of one event-loop turn cause
// one layout.
class SimpleTabBarItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit SimpleTabBarItem(QQuickItem *parent = nullptr);
    ~SimpleTabBarItem() override;

    enum TabLabelStyle { EnglishNumbers = 0, RomanNumerals = 1, Alphabets = 2 };
    Q_ENUM(TabLabelStyle)

    enum TabAttribute { TabColor = 0, TabBorderColor = 1, TabTextColor = 2, TabFont = 3, TabLabel = 4 };
    Q_ENUM(TabAttribute)

    Q_PROPERTY(int tabCount READ tabCount WRITE setTabCount NOTIFY tabCountChanged)
    void setTabCount(int value);
    int tabCount() const { return m_tabCount; }

    // −1 without tabs, else within [0, tabCount − 1].
    Q_PROPERTY(int activeTabIndex READ activeTabIndex WRITE setActiveTabIndex NOTIFY
            activeTabIndexChanged)
    void setActiveTabIndex(int value);
    int activeTabIndex() const { return m_activeTabIndex; }

    Q_PROPERTY(double minimumTabWidth READ minimumTabWidth WRITE setMinimumTabWidth NOTIFY
            minimumTabWidthChanged)
    void setMinimumTabWidth(double value);
    double minimumTabWidth() const { return m_minimumTabWidth; }

    Q_PROPERTY(TabLabelStyle tabLabelStyle READ tabLabelStyle WRITE setTabLabelStyle NOTIFY
            tabLabelStyleChanged)
    void setTabLabelStyle(TabLabelStyle value);
    TabLabelStyle tabLabelStyle() const { return m_tabLabelStyle; }

    Q_PROPERTY(QColor activeTabColor READ activeTabColor WRITE setActiveTabColor NOTIFY
            activeTabColorChanged)
    void setActiveTabColor(const QColor &value);
    QColor activeTabColor() const { return m_activeTabColor; }

    Q_PROPERTY(QColor inactiveTabColor READ inactiveTabColor WRITE setInactiveTabColor NOTIFY
            inactiveTabColorChanged)
    void setInactiveTabColor(const QColor &value);
    QColor inactiveTabColor() const { return m_inactiveTabColor; }

    Q_PROPERTY(QColor activeTabBorderColor READ activeTabBorderColor WRITE
            setActiveTabBorderColor NOTIFY activeTabBorderColorChanged)
    void setActiveTabBorderColor(const QColor &value);
    QColor activeTabBorderColor() const { return m_activeTabBorderColor; }

    Q_PROPERTY(QColor inactiveTabBorderColor READ inactiveTabBorderColor WRITE
            setInactiveTabBorderColor NOTIFY inactiveTabBorderColorChanged)
    void setInactiveTabBorderColor(const QColor &value);
    QColor inactiveTabBorderColor() const { return m_inactiveTabBorderColor; }

    Q_PROPERTY(QColor activeTabTextColor READ activeTabTextColor WRITE setActiveTabTextColor
            NOTIFY activeTabTextColorChanged)
    void setActiveTabTextColor(const QColor &value);
    QColor activeTabTextColor() const { return m_activeTabTextColor; }

    Q_PROPERTY(QColor inactiveTabTextColor READ inactiveTabTextColor WRITE
            setInactiveTabTextColor NOTIFY inactiveTabTextColorChanged)
    void setInactiveTabTextColor(const QColor &value);
    QColor inactiveTabTextColor() const { return m_inactiveTabTextColor; }

    Q_PROPERTY(QFont activeTabFont READ activeTabFont WRITE setActiveTabFont NOTIFY
            activeTabFontChanged)
    void setActiveTabFont(const QFont &value);
    QFont activeTabFont() const { return m_activeTabFont; }

    Q_PROPERTY(QFont inactiveTabFont READ inactiveTabFont WRITE setInactiveTabFont NOTIFY
            inactiveTabFontChanged)
    void setInactiveTabFont(const QFont &value);
    QFont inactiveTabFont() const { return m_inactiveTabFont; }

    // Fraction of a corner's neighbouring edges that is rounded, within [0, 0.5].
    Q_PROPERTY(double tabCurveRadius READ tabCurveRadius WRITE setTabCurveRadius NOTIFY
            tabCurveRadiusChanged)
    void setTabCurveRadius(double value);
    double tabCurveRadius() const { return m_tabCurveRadius; }

    // Within [1, 5].
    Q_PROPERTY(double activeTabBorderWidth READ activeTabBorderWidth WRITE
            setActiveTabBorderWidth NOTIFY activeTabBorderWidthChanged)
    void setActiveTabBorderWidth(double value);
    double activeTabBorderWidth() const { return m_activeTabBorderWidth; }

    // Within [1, 5].
    Q_PROPERTY(double inactiveTabBorderWidth READ inactiveTabBorderWidth WRITE
            setInactiveTabBorderWidth NOTIFY inactiveTabBorderWidthChanged)
    void setInactiveTabBorderWidth(double value);
    double inactiveTabBorderWidth() const { return m_inactiveTabBorderWidth; }

    // The answer of an attributeRequest handler; read right after the signal.
    Q_PROPERTY(QVariant requestedAttributeValue READ requestedAttributeValue WRITE
            setRequestedAttributeValue NOTIFY requestedAttributeValueChanged)
    void setRequestedAttributeValue(const QVariant &value);
    QVariant requestedAttributeValue() const { return m_requestedAttributeValue; }

    // The bounding rectangle of the tab's outline; empty for an index outside the tabs.
    Q_INVOKABLE QRectF tabRect(int index) const;
    // Asks every tab's attributes again (in the next layout).
    Q_INVOKABLE void updateTabAttributes();

    // The automatic label of the tab at index (0-based) in style.
    static QString tabLabel(int index, TabLabelStyle style);

    void paint(QPainter *painter) override;

signals:
    void tabCountChanged();
    void activeTabIndexChanged();
    void minimumTabWidthChanged();
    void tabLabelStyleChanged();
    void activeTabColorChanged();
    void inactiveTabColorChanged();
    void activeTabBorderColorChanged();
    void inactiveTabBorderColorChanged();
    void activeTabTextColorChanged();
    void inactiveTabTextColorChanged();
    void activeTabFontChanged();
    void inactiveTabFontChanged();
    void tabCurveRadiusChanged();
    void activeTabBorderWidthChanged();
    void inactiveTabBorderWidthChanged();
    void requestedAttributeValueChanged();

    void attributeRequest(int index, SimpleTabBarItem::TabAttribute attr);
    void tabClicked(int index);
    void tabPathsUpdated();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    struct Tab
    {
        QString label;
        QColor fillColor;
        QColor borderColor;
        QColor textColor;
        QFont font;
        QPainterPath path;
    };

    void layoutTabs();
    QVariant requestAttribute(int index, TabAttribute attribute);
    void resetRequestedAttributeValue();
    // The tab indexes in painting order: the active tab last, so on top.
    QList<int> paintingOrder() const;
    void drawTab(QPainter *painter, const Tab &tab, bool active) const;

    int m_tabCount = 0;
    int m_activeTabIndex = -1;
    double m_minimumTabWidth = 20;
    TabLabelStyle m_tabLabelStyle = RomanNumerals;
    QColor m_activeTabColor = QColor(Qt::white);
    QColor m_inactiveTabColor = QColor(Qt::lightGray);
    QColor m_activeTabBorderColor = QColor(Qt::black);
    QColor m_inactiveTabBorderColor = QColor(Qt::darkGray);
    QColor m_activeTabTextColor = QColor(Qt::black);
    QColor m_inactiveTabTextColor = QColor(Qt::black);
    QFont m_activeTabFont;
    QFont m_inactiveTabFont;
    double m_tabCurveRadius = 0.2;
    double m_activeTabBorderWidth = 1;
    double m_inactiveTabBorderWidth = 1;
    QTimer m_layoutTimer;
    QVariant m_requestedAttributeValue;
    QList<Tab> m_tabs;
};
