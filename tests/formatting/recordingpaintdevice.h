#pragma once

#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPdfWriter>
#include <QPointF>
#include <QString>
#include <QTextItem>
#include <QTransform>

// A paint engine that draws nothing and remembers every text it was given,
// with the world transform in force, so that tests can see what was painted
// where on devices that are not PDF writers.
class RecordingPaintEngine : public QPaintEngine
{
public:
    struct Text
    {
        QString text;
        QPointF position; // device coordinates
        QTransform transform;
        int page = 1;
    };

    RecordingPaintEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override { }
    Type type() const override { return QPaintEngine::User; }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { }
    void drawImage(
        const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override
    {
    }
    void drawPath(const QPainterPath &) override { }
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override { }
    void drawTextItem(const QPointF &p, const QTextItem &textItem) override
    {
        const QTransform transform = state->transform();
        texts.append({ textItem.text(), transform.map(p), transform, page });
    }

    QStringList textsOnPage(int pageNumber) const
    {
        QStringList result;
        for (const Text &t : texts)
            if (t.page == pageNumber)
                result.append(t.text);
        return result;
    }

    QList<Text> texts;
    int page = 1;
};

// A plain paint device of a given size and resolution that records texts.
class RecordingPaintDevice : public QPaintDevice
{
public:
    RecordingPaintDevice(int width, int height, int dpi)
        : m_width(width)
        , m_height(height)
        , m_dpi(dpi)
    {
    }
    ~RecordingPaintDevice() override = default;

    QPaintEngine *paintEngine() const override { return &m_engine; }
    RecordingPaintEngine &engine() const { return m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_width;
        case PdmHeight:
            return m_height;
        case PdmWidthMM:
            return int(m_width * 25.4 / m_dpi);
        case PdmHeightMM:
            return int(m_height * 25.4 / m_dpi);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return m_dpi;
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    int m_width;
    int m_height;
    int m_dpi;
    mutable RecordingPaintEngine m_engine;
};

// A paged device with the page geometry of a PDF writer whose pages go to a
// recording engine instead, standing in for a printer with its own engine.
class RecordingPagedDevice : public QPdfWriter
{
public:
    explicit RecordingPagedDevice(const QString &fileName)
        : QPdfWriter(fileName)
    {
    }

    bool newPage() override
    {
        if (!acceptNewPage)
            return false;
        ++m_engine.page;
        return true;
    }
    RecordingPaintEngine &engine() { return m_engine; }

    bool acceptNewPage = true;

protected:
    QPaintEngine *paintEngine() const override { return &m_engine; }

private:
    mutable RecordingPaintEngine m_engine;
};
