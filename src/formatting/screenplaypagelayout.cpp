/*
 * Works out the page geometry in two forms: a QPageLayout in inches for paged devices, and
 * whole-pixel rectangles and margins for display and text layout. Changes of paper size, custom
 * resolution or screen only mark the geometry as pending and start a zero timer; evaluateRects()
 * then settles the resolution first and derives the rectangles from it. Both configure() methods
 * apply a pending change before they use the results, so callers need not wait for the event loop.
 */
#include "formatting/screenplaypagelayout.h"

#include "core/fuzzycompare.h"
#include "core/defaultdpi.h"
#include "formatting/formattingsettings.h"
#include "formatting/screenplayfactorydefaults_p.h"
#include "formatting/screenplayformat.h"

#include <QPageSize>
#include <QPagedPaintDevice>
#include <QTextDocument>
#include <QTextFrame>
#include <QTimerEvent>

namespace {

const QString defaultResolutionKey = QStringLiteral("ScreenplayPageLayout/defaultResolution");
const QString customResolutionKey = QStringLiteral("ScreenplayPageLayout/customResolution");

// A resolution of zero stands for "not set" here, so this test decides between the custom and the
// default resolution.
bool isZero(qreal value)
{
    return qAbs(value) < 1e-12;
}

// The content area is the paper with the margins removed, so the three members always belong to
// the same paper size and resolution.
struct PixelGeometry
{
    QRectF paper;
    QRectF paint;
    QMarginsF margins;
};

// The page in whole pixels at a resolution. The content area's left edge and
// width are rounded from inches directly, and the right margin takes the
// rest: QPageLayout rounds each margin through whole points, which made the
// content width differ by paper size.
PixelGeometry pixelGeometry(const QPageSize &pageSize, int resolution)
{
    const ScreenplayFactoryDefaults factory;
    const QSize paper = pageSize.sizePixels(resolution);
    // With the 1.5 inch left edge and 6.19 inch content width, 96 DPI gives left = 144 and width =
    // qRound(594.24) = 594. Letter paper is 816 pixels wide there, which leaves 816 - 144 - 594 =
    // 78 for the right margin.
    const int left = qRound(factory.leftEdge * resolution);
    const int top = qRound(factory.topMargin * resolution);
    const int bottom = qRound(factory.bottomMargin * resolution);
    const int width = qRound(factory.contentWidth * resolution);
    // On paper narrower than the left edge plus the content width, the right margin stops at 0 and
    // the content area gets narrower instead.
    const int right = qMax(paper.width() - left - width, 0);

    PixelGeometry geometry;
    geometry.paper = QRectF(QPointF(0, 0), QSizeF(paper));
    geometry.margins = QMarginsF(left, top, right, bottom);
    geometry.paint = geometry.paper.marginsRemoved(geometry.margins);
    return geometry;
}

} // namespace

// The resolution starts at the default DPI, but m_defaultResolution starts at 0, so the first
// evaluation normally reports defaultResolutionChanged even though the resolution itself may stay
// the same.
ScreenplayPageLayout::ScreenplayPageLayout(ScreenplayFormat *format)
    : QObject(format)
    , m_resolution(Utils::defaultDpi())
    , m_format(format)
    , m_rectTimer(QStringLiteral("Quelda ExecLaterTimer"))
{
    if (m_format != nullptr)
        connect(m_format, &ScreenplayFormat::screenChanged, this,
            [this] { scheduleRects(); });
    scheduleRects();
}

ScreenplayPageLayout::~ScreenplayPageLayout() = default;

void ScreenplayPageLayout::setPaperSize(PaperSize value)
{
    if (m_paperSize == value)
        return;
    m_paperSize = value;
    scheduleRects();
    emit paperSizeChanged();
}

// A value of zero unsets the custom resolution: the next evaluation then falls back to a stored
// nonzero value, if it finds one, or else to the default resolution. Listeners of
// customResolutionChanged still see the old resolution and rectangles, which follow with the
// deferred evaluation.
void ScreenplayPageLayout::setCustomResolution(qreal value)
{
    if (Utils::fuzzyEqual(m_customResolution, value))
        return;
    m_customResolution = value;
    FormattingSettings::setValue(customResolutionKey, value);
    emit customResolutionChanged();
    scheduleRects();
}

// Several changes made before the event loop runs share the one flag and timer, and so lead to a
// single evaluation.
void ScreenplayPageLayout::scheduleRects()
{
    m_rectsPending = true;
    m_rectTimer.start(0, this);
}

void ScreenplayPageLayout::evaluateRectsNow()
{
    // Pending also after the timer fired and before its event arrived.
    if (!m_rectsPending && !m_rectTimer.isActive())
        return;
    m_rectTimer.stop();
    evaluateRects();
}

void ScreenplayPageLayout::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_rectTimer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    // Stopped before the evaluation, not after it: evaluateRects() can schedule another pass, and
    // a later stop would cancel that one.
    m_rectTimer.stop();
    evaluateRects();
}

void ScreenplayPageLayout::evaluateRects()
{
    // Cleared at the start so that a change made by a slot during this evaluation marks the
    // geometry as pending again.
    m_rectsPending = false;
    // Read before the write below, which may still be going on after it returns.
    const bool customUnset = isZero(m_customResolution);
    const qreal storedCustom
        = customUnset ? FormattingSettings::value(customResolutionKey, 0).toReal() : 0;
    const qreal dpi = Utils::defaultDpi();
    if (!Utils::fuzzyEqual(m_defaultResolution, dpi)) {
        m_defaultResolution = dpi;
        FormattingSettings::setValue(defaultResolutionKey, dpi);
        emit defaultResolutionChanged();
    }

    // Tested anew because a listener of defaultResolutionChanged may have set or unset the custom
    // resolution. The value read at the top is used only if the resolution was already unset then;
    // otherwise the setting is read afresh.
    if (isZero(m_customResolution)) {
        const qreal stored = customUnset
            ? storedCustom
            : FormattingSettings::value(customResolutionKey, 0).toReal();
        if (!Utils::fuzzyEqual(stored, m_customResolution) && !isZero(stored)) {
            m_customResolution = stored;
            FormattingSettings::setValue(customResolutionKey, stored);
            emit customResolutionChanged();
            scheduleRects();
        }
    }

    const qreal resolution = isZero(m_customResolution) ? m_defaultResolution : m_customResolution;
    if (!Utils::fuzzyEqual(m_resolution, resolution)) {
        m_resolution = resolution;
        emit resolutionChanged();
    }

    const ScreenplayFactoryDefaults factory;
    const QPageSize pageSize(m_paperSize == A4 ? QPageSize::A4 : QPageSize::Letter);
    const qreal paperWidth = pageSize.size(QPageSize::Inch).width();
    // The right margin is what the paper leaves over, for Letter 8.5 - 1.5 - 6.19 = 0.81 inch. The
    // minimum margins of zero keep a device limit from entering the layout.
    const QMarginsF inches(factory.leftEdge, factory.topMargin,
        paperWidth - factory.contentWidth - factory.leftEdge, factory.bottomMargin);
    m_pageLayout = QPageLayout(
        pageSize, QPageLayout::Portrait, inches, QPageLayout::Inch, QMarginsF(0, 0, 0, 0));
    m_pageLayout.setMode(QPageLayout::StandardMode);

    // The conversion to int drops a fraction: at a resolution of 96.7 the pixels are those for 96,
    // while resolution() still reports 96.7.
    const PixelGeometry geometry = pixelGeometry(pageSize, int(m_resolution));
    m_paperRect = geometry.paper;
    m_paintRect = geometry.paint;
    m_margins = geometry.margins;

    // The header takes the strip between the paper's top edge and the content area, and the footer
    // the strip below it; both are as wide as the content.
    m_headerRect = m_paperRect;
    m_headerRect.setLeft(m_paintRect.left());
    m_headerRect.setRight(m_paintRect.right());
    m_headerRect.setBottom(m_paintRect.top());

    m_footerRect = m_paperRect;
    m_footerRect.setLeft(m_paintRect.left());
    m_footerRect.setRight(m_paintRect.right());
    m_footerRect.setTop(m_paintRect.bottom());

    // Emitted after each evaluation, even if the rectangles came out the same.
    emit rectsChanged();
}

void ScreenplayPageLayout::configure(QTextDocument *document)
{
    if (document == nullptr)
        return;
    evaluateRectsNow();
    const int dpi = Utils::defaultDpi();
    QSizeF pageSize;
    QMarginsF margins;
    // The stored pixels fit only if the layout runs at the default DPI. With a custom resolution
    // of 144 and a default of 96, a Letter paperRect is 1224 pixels wide, but the document must
    // get 816, so the geometry is computed again.
    if (Utils::fuzzyEqual(m_resolution, dpi)) {
        pageSize = m_paperRect.size();
        margins = m_margins;
    } else {
        const PixelGeometry geometry = pixelGeometry(m_pageLayout.pageSize(), dpi);
        pageSize = geometry.paper.size();
        margins = geometry.margins;
    }
    // Each change lays the whole document out again: change only what differs.
    if (!document->useDesignMetrics())
        document->setUseDesignMetrics(true);
    if (document->pageSize() != pageSize)
        document->setPageSize(pageSize);
    // Starting from the frame's present format keeps its other properties; only the four margins
    // are replaced.
    QTextFrameFormat format = document->rootFrame()->frameFormat();
    const QTextFrameFormat old = format;
    format.setTopMargin(margins.top());
    format.setBottomMargin(margins.bottom());
    format.setLeftMargin(margins.left());
    format.setRightMargin(margins.right());
    if (format != old)
        document->rootFrame()->setFrameFormat(format);
}

void ScreenplayPageLayout::configure(QPagedPaintDevice *device)
{
    if (device == nullptr)
        return;
    // m_pageLayout is built only in evaluateRects(), so without this the device could get the
    // previous paper size.
    evaluateRectsNow();
    device->setPageLayout(m_pageLayout);
}

#include "moc_screenplaypagelayout.cpp"
