#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QPaintDevice;
class QPainter;

// The text drawn across the body of printed pages: rotated, placed by its
// alignment inside the body and shrunk (never grown) to fit it.
// GUI thread only.
class Watermark : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    explicit Watermark(QObject *parent = nullptr);
    ~Watermark() override;

    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)
    void setEnabled(bool value);
    bool isEnabled() const { return m_enabled; }

    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    void setText(const QString &value);
    QString text() const { return m_text; }

    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)
    void setFont(const QFont &value);
    QFont font() const { return m_font; }

    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    void setColor(const QColor &value);
    QColor color() const { return m_color; }

    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity NOTIFY opacityChanged)
    void setOpacity(qreal value);
    qreal opacity() const { return m_opacity; }

    // Degrees, clockwise on the page.
    Q_PROPERTY(qreal rotation READ rotation WRITE setRotation NOTIFY rotationChanged)
    void setRotation(qreal value);
    qreal rotation() const { return m_rotation; }

    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment NOTIFY alignmentChanged)
    void setAlignment(Qt::Alignment value);
    Qt::Alignment alignment() const { return m_alignment; }

    // False: page 1 carries no watermark.
    Q_PROPERTY(bool visibleFromPageOne READ isVisibleFromPageOne WRITE setVisibleFromPageOne NOTIFY
            visibleFromPageOneChanged)
    void setVisibleFromPageOne(bool value);
    bool isVisibleFromPageOne() const { return m_visibleFromPageOne; }

    // Stored for callers that place the watermark themselves; painting ignores it.
    Q_PROPERTY(QRectF rect READ rect WRITE setRect NOTIFY rectChanged)
    void setRect(const QRectF &value);
    QRectF rect() const { return m_rect; }

    // Draws the watermark for page pageNumber (from 1) inside rect, in the
    // painter's current coordinates.
    void paint(QPainter *painter, const QRectF &rect, int pageNumber);

signals:
    void enabledChanged();
    void textChanged();
    void fontChanged();
    void colorChanged();
    void opacityChanged();
    void rotationChanged();
    void alignmentChanged();
    void visibleFromPageOneChanged();
    void rectChanged();

private:
    bool m_enabled = false;
    QString m_text = QStringLiteral("Quelda");
    QFont m_font;
    QColor m_color = QColor(Qt::lightGray);
    qreal m_opacity = 0.375;
    qreal m_rotation = -45;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    bool m_visibleFromPageOne = false;
    QRectF m_rect;

    // The bounds of the text last measured, with the font and resolution measured in: a
    // print asks for them on every page.
    QRectF textBounds(const QPaintDevice *device);
    QRectF m_bounds;
    QString m_boundsText;
    QFont m_boundsFont;
    int m_boundsDpiX = 0;
    int m_boundsDpiY = 0;
};
