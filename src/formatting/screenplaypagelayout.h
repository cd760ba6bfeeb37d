#pragma once

#include "core/execlatertimer.h"

#include <QMarginsF>
#include <QObject>
#include <QPageLayout>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

class QTextDocument;
class ScreenplayFormat;
Q_MOC_INCLUDE("formatting/screenplayformat.h")

// The page geometry of a screenplay: paper size, layout resolution, margins
// and the paper, content, header and footer rectangles in pixels. The content
// area starts 1.5 inches from the left paper edge and is 6.19 inches wide,
// with 0.5 inch above and below. Rectangles are re-evaluated on a deferred
// timer after a change; evaluateRectsNow() applies a pending change at once.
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

    Q_PROPERTY(ScreenplayFormat *format READ format CONSTANT)
    ScreenplayFormat *format() const { return m_format; }

    Q_PROPERTY(PaperSize paperSize READ paperSize WRITE setPaperSize NOTIFY paperSizeChanged)
    void setPaperSize(PaperSize value);
    PaperSize paperSize() const { return m_paperSize; }

    Q_PROPERTY(QMarginsF margins READ margins NOTIFY rectsChanged)
    QMarginsF margins() const { return m_margins; }

    Q_PROPERTY(QRectF paperRect READ paperRect NOTIFY rectsChanged)
    QRectF paperRect() const { return m_paperRect; }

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

    // Prepares a text document for laying the screenplay out in pages.
    void configure(QTextDocument *document) const;

signals:
    void paperSizeChanged();
    void defaultResolutionChanged();
    void customResolutionChanged();
    void resolutionChanged();
    void rectsChanged();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void evaluateRects();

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
};
