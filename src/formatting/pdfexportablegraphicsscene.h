#pragma once

#include <QGraphicsScene>
#include <QString>

class QIODevice;
class QPdfWriter;

// A graphics scene written to PDF as one page sized to its items, 96 units to the inch, with
// the standard decorations of printed output around the items when asked: header and footer
// lines, a watermark under or over them, and a line naming the program.
class PdfExportableGraphicsScene : public QGraphicsScene
{
    Q_OBJECT

public:
    enum StandardItem {
        HeaderLayer = 0x01,
        FooterLayer = 0x02,
        WatermarkUnderlayLayer = 0x04,
        WatermarkOverlayLayer = 0x08,
        OmitCreatorLine = 0x10
    };
    Q_DECLARE_FLAGS(StandardItems, StandardItem)
    Q_FLAG(StandardItems)

    explicit PdfExportableGraphicsScene(QObject *parent = nullptr);
    ~PdfExportableGraphicsScene() override;

    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    void setTitle(const QString &value);
    QString title() const { return m_title; }

    Q_PROPERTY(QString comment READ comment WRITE setComment NOTIFY commentChanged)
    void setComment(const QString &value);
    QString comment() const { return m_comment; }

    Q_PROPERTY(QString watermark READ watermark WRITE setWatermark NOTIFY watermarkChanged)
    void setWatermark(const QString &value);
    QString watermark() const { return m_watermark; }

    // Adds the chosen decorations around the items present now: add the drawing first.
    void addStandardItems(StandardItems items);

    // Writes the scene as one page. False when the writer cannot be painted on or the device
    // reports an error while writing.
    bool exportToPdf(QIODevice *device);
    bool exportToPdf(QPdfWriter *writer);

signals:
    void titleChanged();
    void commentChanged();
    void watermarkChanged();

private:
    QString m_title;
    QString m_comment;
    QString m_watermark;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(PdfExportableGraphicsScene::StandardItems)
