#pragma once

#include "core/execlatertimer.h"

#include <QMarginsF>
#include <QObject>
#include <QPageLayout>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

class QPagedPaintDevice;
class QTextDocument;
class ScreenplayFormat;
Q_MOC_INCLUDE("formatting/screenplayformat.h")

// The page geometry of a screenplay: paper size, layout resolution, margins
// and the paper, content, header and footer rectangles in pixels. The content
// area starts 1.5 inches from the left paper edge and is 6.19 inches wide,
// with 0.5 inch above and below. Rectangles are re-evaluated on a deferred
// timer after a change (so they are empty until the event loop has run once);
// evaluateRectsNow() applies a pending change at once. The resolution is the
// user's custom resolution ("ScreenplayPageLayout/customResolution"), else
// the screen's default DPI (Utils::defaultDpi). Lives on its format's thread.
class ScreenplayPageLayout : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    enum PaperSize { A4 = 0, Letter = 1 };
    Q_ENUM(PaperSize)

    explicit ScreenplayPageLayout(ScreenplayFormat *format = nullptr);
    ~ScreenplayPageLayout() override;

    Q_PROPERTY(ScreenplayFormat *format READ format CONSTANT STORED false)
    ScreenplayFormat *format() const { return m_format; }

    Q_PROPERTY(PaperSize paperSize READ paperSize WRITE setPaperSize NOTIFY paperSizeChanged)
    void setPaperSize(PaperSize value);
    PaperSize paperSize() const { return m_paperSize; }

    // Page margins in pixels at the layout's resolution.
    Q_PROPERTY(QMarginsF margins READ margins NOTIFY rectsChanged)
    QMarginsF margins() const { return m_margins; }

    Q_PROPERTY(qreal leftMargin READ leftMargin NOTIFY rectsChanged)
    qreal leftMargin() const { return m_margins.left(); }

    Q_PROPERTY(qreal topMargin READ topMargin NOTIFY rectsChanged)
    qreal topMargin() const { return m_margins.top(); }

    Q_PROPERTY(qreal rightMargin READ rightMargin NOTIFY rectsChanged)
    qreal rightMargin() const { return m_margins.right(); }

    Q_PROPERTY(qreal bottomMargin READ bottomMargin NOTIFY rectsChanged)
    qreal bottomMargin() const { return m_margins.bottom(); }

    Q_PROPERTY(QRectF paperRect READ paperRect NOTIFY rectsChanged)
    QRectF paperRect() const { return m_paperRect; }

    Q_PROPERTY(qreal paperWidth READ paperWidth NOTIFY rectsChanged)
    qreal paperWidth() const { return m_paperRect.width(); }

    Q_PROPERTY(qreal pageWidth READ paperWidth NOTIFY rectsChanged)

    Q_PROPERTY(QRectF paintRect READ paintRect NOTIFY rectsChanged)
    QRectF paintRect() const { return m_paintRect; }
    Q_PROPERTY(QRectF contentRect READ paintRect NOTIFY rectsChanged)

    Q_PROPERTY(QRectF headerRect READ headerRect NOTIFY rectsChanged)
    QRectF headerRect() const { return m_headerRect; }

    Q_PROPERTY(QRectF footerRect READ footerRect NOTIFY rectsChanged)
    QRectF footerRect() const { return m_footerRect; }

    // Pixels at the layout's resolution.
    Q_PROPERTY(qreal contentWidth READ contentWidth NOTIFY rectsChanged)
    qreal contentWidth() const { return m_paintRect.width(); }

    Q_PROPERTY(qreal defaultResolution READ defaultResolution NOTIFY defaultResolutionChanged)
    qreal defaultResolution() const { return m_defaultResolution; }

    Q_PROPERTY(qreal customResolution READ customResolution WRITE setCustomResolution NOTIFY
            customResolutionChanged)
    void setCustomResolution(qreal value);
    qreal customResolution() const { return m_customResolution; }

    Q_PROPERTY(qreal resolution READ resolution NOTIFY resolutionChanged)
    qreal resolution() const { return m_resolution; }

    QPageLayout pageLayout() const { return m_pageLayout; }

    // Applies a pending re-evaluation of the rectangles at once.
    Q_INVOKABLE void evaluateRectsNow();

    // Prepares a text document for laying the screenplay out in pages: page
    // size and root frame margins, always at the default DPI. Applies a
    // pending re-evaluation first.
    void configure(QTextDocument *document);

    // Gives a printer or PDF writer the page layout.
    void configure(QPagedPaintDevice *device);

signals:
    void paperSizeChanged();
    // Declared for listeners; rectsChanged reports every rectangle change.
    void marginsChanged();
    void paperRectChanged();
    void paintRectChanged();
    void headerRectChanged();
    void footerRectChanged();
    void defaultResolutionChanged();
    void customResolutionChanged();
    void resolutionChanged();
    void rectsChanged();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void evaluateRects();
    void scheduleRects();

    qreal m_resolution = 0;
    QRectF m_paintRect;
    QRectF m_paperRect;
    QMarginsF m_margins;
    QRectF m_headerRect;
    QRectF m_footerRect;
    PaperSize m_paperSize = Letter;
    QPageLayout m_pageLayout;
    qreal m_customResolution = 0;
    qreal m_defaultResolution = 0;
    ScreenplayFormat *m_format = nullptr;
    ExecLaterTimer m_rectTimer;
    bool m_rectsPending = false;
};
