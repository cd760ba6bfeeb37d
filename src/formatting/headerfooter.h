#pragma once

#include <QFont>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QPainter;
class QTextLayout;
class QPaintDevice;

// One header or footer line of a printed page, in three columns (left,
// centre, right), each printing one field. prepare() lays the columns out for
// one print, paint() draws them on a page, finish() releases them.
// GUI thread only.
class HeaderFooter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    enum Type { Header = 0, Footer = 1 };
    Q_ENUM(Type)

    // What a column prints. The values are stored as plain integers in the
    // page setup and in documents: never renumber them.
    enum Field {
        Nothing = 0,
        Title = 1,
        Author = 2,
        Contact = 3,
        Version = 4,
        Subtitle = 5,
        Phone = 6,
        Email = 7,
        Website = 8,
        AppName = 9,
        AppVersion = 10,
        Date = 11,
        Time = 12,
        DateTime = 13,
        Comment = 14,
        Watermark = 15,
        PageNumber = 16,
        PageNumberOfCount = 17
    };
    Q_ENUM(Field)
    static constexpr int FirstField = Nothing;
    static constexpr int LastField = PageNumberOfCount;

    explicit HeaderFooter(Type type, QObject *parent = nullptr);
    ~HeaderFooter() override;

    Q_PROPERTY(Type type READ type CONSTANT)
    Type type() const { return m_type; }

    Q_PROPERTY(Field left READ left WRITE setLeft NOTIFY leftChanged)
    void setLeft(Field value);
    Field left() const { return m_left; }

    Q_PROPERTY(Field center READ center WRITE setCenter NOTIFY centerChanged)
    void setCenter(Field value);
    Field center() const { return m_center; }

    Q_PROPERTY(Field right READ right WRITE setRight NOTIFY rightChanged)
    void setRight(Field value);
    Field right() const { return m_right; }

    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)
    void setFont(const QFont &value);
    QFont font() const { return m_font; }

    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity NOTIFY opacityChanged)
    void setOpacity(qreal value);
    qreal opacity() const { return m_opacity; }

    // False: nothing is drawn on page 1 and page numbers count from page 2.
    Q_PROPERTY(bool visibleFromPageOne READ isVisibleFromPageOne WRITE setVisibleFromPageOne NOTIFY
            visibleFromPageOneChanged)
    void setVisibleFromPageOne(bool value);
    bool isVisibleFromPageOne() const { return m_visibleFromPageOne; }

    // Stored for callers that place the line themselves; painting ignores it.
    Q_PROPERTY(QRectF rect READ rect WRITE setRect NOTIFY rectChanged)
    void setRect(const QRectF &value);
    QRectF rect() const { return m_rect; }

    // Lays the three columns out inside rect, measuring the field texts with
    // the font on device. Fields without an entry print nothing.
    void prepare(const QMap<HeaderFooter::Field, QString> &fieldValues, const QRectF &rect,
        QPaintDevice *device);

    // Draws the prepared columns for page pageNumber of pageCount (both from
    // 1). The areas come from prepare(); rect is not used.
    void paint(QPainter *painter, const QRectF &rect, int pageNumber, int pageCount);

    // Releases the prepared columns.
    void finish();

    // The prepared columns' areas, left to right; empty outside prepare/finish.
    QList<QRectF> columnRects() const;

signals:
    void leftChanged();
    void centerChanged();
    void rightChanged();
    void fontChanged();
    void opacityChanged();
    void visibleFromPageOneChanged();
    void rectChanged();

private:
    struct ColumnContent
    {
        QRectF rect;
        QString text;
        int flags = 0;
        // text laid out once for the font and device it was drawn with, as
        // QPainter::drawText() lays it out; null where that layout is not
        // repeated here (see layOutText() in the source).
        std::shared_ptr<QTextLayout> line;
        bool lineTried = false;
        QFont lineFont;
        const QPaintDevice *lineDevice = nullptr;
        QList<QPointF> lineOrigins;
        bool lineClipped = false;
    };

    // Draws column's own text from its kept layout; false when it has none.
    static bool drawKeptLine(QPainter *painter, ColumnContent &column);

    const Type m_type;
    Field m_left = Nothing;
    Field m_center = Nothing;
    Field m_right = Nothing;
    QFont m_font;
    qreal m_opacity = 0.5;
    bool m_visibleFromPageOne = false;
    QRectF m_rect;
    QList<ColumnContent> m_columns;
};
