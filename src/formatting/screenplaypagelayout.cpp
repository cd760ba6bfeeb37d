#include "formatting/screenplaypagelayout.h"

#include "app/application.h"
#include "formatting/screenplayformat.h"

#include <QAbstractTextDocumentLayout>
#include <QPageSize>
#include <QSettings>
#include <QTextDocument>
#include <QTextFrame>
#include <QTimerEvent>

Q_GUI_EXPORT int qt_defaultDpi();

namespace {

const QString defaultResolutionKey = QStringLiteral("ScreenplayPageLayout/defaultResolution");
const QString customResolutionKey = QStringLiteral("ScreenplayPageLayout/customResolution");

bool fuzzyEqual(qreal a, qreal b)
{
    return qAbs(a - b) * 1e12 <= qMin(qAbs(a), qAbs(b));
}

bool isZero(qreal value)
{
    return qAbs(value) < 1e-12;
}

QSettings settings()
{
    return QSettings(Application::settingsFilePath(), QSettings::IniFormat);
}

} // namespace

ScreenplayPageLayout::ScreenplayPageLayout(ScreenplayFormat *format)
    : QObject(format)
    , m_format(format)
    , m_rectTimer(QStringLiteral("Quelda ExecLaterTimer"))
{
    m_rectTimer.start(0, this);
}

ScreenplayPageLayout::~ScreenplayPageLayout() = default;

void ScreenplayPageLayout::setPaperSize(PaperSize value)
{
    if (m_paperSize == value)
        return;
    m_paperSize = value;
    m_rectTimer.start(0, this);
    emit paperSizeChanged();
}

void ScreenplayPageLayout::setCustomResolution(qreal value)
{
    if (fuzzyEqual(m_customResolution, value))
        return;
    m_customResolution = value;
    settings().setValue(customResolutionKey, value);
    emit customResolutionChanged();
    m_rectTimer.start(0, this);
}

void ScreenplayPageLayout::evaluateRectsNow()
{
    if (!m_rectTimer.isActive())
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
    m_rectTimer.stop();
    evaluateRects();
}

void ScreenplayPageLayout::evaluateRects()
{
    const qreal dpi = qt_defaultDpi();
    if (!fuzzyEqual(m_defaultResolution, dpi)) {
        m_defaultResolution = dpi;
        settings().setValue(defaultResolutionKey, dpi);
        emit defaultResolutionChanged();
    }

    if (isZero(m_customResolution)) {
        const qreal stored = settings().value(customResolutionKey, 0).toReal();
        if (!fuzzyEqual(stored, m_customResolution) && !isZero(stored)) {
            m_customResolution = stored;
            settings().setValue(customResolutionKey, stored);
            emit customResolutionChanged();
            m_rectTimer.start(0, this);
        }
    }

    const qreal resolution = isZero(m_customResolution) ? m_defaultResolution : m_customResolution;
    if (!fuzzyEqual(m_resolution, resolution)) {
        m_resolution = resolution;
        emit resolutionChanged();
    }

    const QPageSize pageSize(m_paperSize == A4 ? QPageSize::A4 : QPageSize::Letter);
    const qreal paperWidth = pageSize.size(QPageSize::Inch).width();
    const QMarginsF inches(1.5, 0.5, paperWidth - 6.19 - 1.5, 0.5);
    m_pageLayout = QPageLayout(
        pageSize, QPageLayout::Portrait, inches, QPageLayout::Inch, QMarginsF(0, 0, 0, 0));
    m_pageLayout.setMode(QPageLayout::StandardMode);

    const int r = int(m_resolution);
    m_paperRect = m_pageLayout.fullRectPixels(r);
    m_paintRect = m_pageLayout.paintRectPixels(r);
    m_margins = QMarginsF(m_pageLayout.marginsPixels(r));

    m_headerRect = m_paperRect;
    m_headerRect.setLeft(m_paintRect.left());
    m_headerRect.setRight(m_paintRect.right());
    m_headerRect.setBottom(m_paintRect.top());

    m_footerRect = m_paperRect;
    m_footerRect.setLeft(m_paintRect.left());
    m_footerRect.setRight(m_paintRect.right());
    m_footerRect.setTop(m_paintRect.bottom());

    emit rectsChanged();
}

void ScreenplayPageLayout::configure(QTextDocument *document) const
{
    if (document == nullptr)
        return;
    const int dpi = qt_defaultDpi();
    QSizeF pageSize;
    QMarginsF margins;
    if (fuzzyEqual(m_resolution, dpi)) {
        pageSize = m_paperRect.size();
        margins = m_margins;
    } else {
        pageSize = m_pageLayout.fullRectPixels(dpi).size();
        margins = QMarginsF(m_pageLayout.marginsPixels(dpi));
    }
    document->setUseDesignMetrics(true);
    document->setPageSize(pageSize);
    QTextFrameFormat format = document->rootFrame()->frameFormat();
    format.setTopMargin(margins.top());
    format.setBottomMargin(margins.bottom());
    format.setLeftMargin(margins.left());
    format.setRightMargin(margins.right());
    document->rootFrame()->setFrameFormat(format);
}

#include "moc_screenplaypagelayout.cpp"
