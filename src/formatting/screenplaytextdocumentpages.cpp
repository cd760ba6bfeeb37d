// Page-level work of ScreenplayTextDocument: time per page, lengths of
// element ranges, printing, and the entry points that page evaluation, the
// page-break markers and paragraph-level updates plug into.

#include "formatting/screenplaytextdocument.h"

#include "formatting/headerfooter.h"
#include "formatting/qtextdocumentpagedprinter.h"
#include "formatting/screenplayformat.h"
#include "formatting/screenplaypagelayout.h"
#include "formatting/watermark.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextFrame>

#include <cmath>

namespace {

QTime secondsToTime(int seconds)
{
    if (seconds <= 0)
        return QTime(0, 0, 0);
    return QTime(seconds / 3600, (seconds % 3600) / 60, seconds % 60);
}

} // namespace

int ScreenplayTextDocument::headingFontPointSize(int level)
{
    static const int sizes[] = { 22, 20, 18, 16, 14 };
    return sizes[qBound(0, level, 4)];
}

QString ScreenplayTextDocument::timeToString(const QTime &time)
{
    if (time == QTime(0, 0, 0))
        return QStringLiteral("00:00");
    return time.toString(time.hour() == 0 ? QStringLiteral("m:ss") : QStringLiteral("H:mm:ss"));
}

int ScreenplayTextDocument::secondsPerPage() const
{
    return m_timePerPage.minute() * 60 + m_timePerPage.second();
}

void ScreenplayTextDocument::setSecondsPerPage(int value)
{
    const int seconds = qBound(15, value, 300);
    setTimePerPage(QTime(0, seconds / 60, seconds % 60));
}

void ScreenplayTextDocument::setTimePerPage(const QTime &value)
{
    if (m_timePerPage == value)
        return;
    m_timePerPage = value;
    emit timePerPageChanged();
    startPageBoundaryTimer();
}

bool ScreenplayTextDocument::inPaginationRange(
    ScreenplayElement *from, ScreenplayElement *to, int *fromRow, int *toRow) const
{
    Screenplay *screenplay = m_screenplay;
    if (screenplay == nullptr || m_formatting.isNull() || m_textDocument == nullptr
        || from == nullptr || from->screenplay() != screenplay)
        return false;
    if (to != nullptr && to->screenplay() != screenplay)
        return false;
    *fromRow = screenplay->indexOfElement(from);
    *toRow = to != nullptr ? screenplay->indexOfElement(to) : *fromRow;
    return *fromRow >= 0 && *toRow >= *fromRow;
}

qreal ScreenplayTextDocument::lengthInPixels(ScreenplayElement *from, ScreenplayElement *to) const
{
    int fromRow = 0;
    int toRow = 0;
    if (!inPaginationRange(from, to, &fromRow, &toRow))
        return 0;

    QAbstractTextDocumentLayout *layout = m_textDocument->documentLayout();
    qreal length = 0;
    for (int row = fromRow; row <= toRow; ++row) {
        if (QTextFrame *frame = findTextFrame(m_screenplay->elementAt(row)))
            length += layout->frameBoundingRect(frame).height();
    }
    return length;
}

qreal ScreenplayTextDocument::lengthInPages(ScreenplayElement *from, ScreenplayElement *to) const
{
    const qreal pixels = lengthInPixels(from, to);
    if (qAbs(pixels) < 1e-12)
        return 0;
    const QTextFrameFormat rootFormat = m_textDocument->rootFrame()->frameFormat();
    const qreal bodyHeight
        = m_textDocument->pageSize().height() - rootFormat.topMargin() - rootFormat.bottomMargin();
    if (qAbs(bodyHeight) < 1e-12)
        return 0;
    return pixels / bodyHeight;
}

QTime ScreenplayTextDocument::lengthInTime(ScreenplayElement *from, ScreenplayElement *to) const
{
    return secondsToTime(int(secondsPerPage() * lengthInPages(from, to)));
}

QString ScreenplayTextDocument::lengthInTimeAsString(
    ScreenplayElement *from, ScreenplayElement *to) const
{
    return timeToString(lengthInTime(from, to));
}

void ScreenplayTextDocument::print(QObject *printerObject)
{
    const bool gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
    if (gui)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);

    if (m_textDocument != nullptr && !m_screenplay.isNull() && !m_formatting.isNull()) {
        if (m_reloadTimer.isActive() || m_textDocument->isEmpty())
            loadScreenplayNow();

        QPagedPaintDevice *device = nullptr;
        if (auto *writer = qobject_cast<QPdfWriter *>(printerObject)) {
            writer->setTitle(m_screenplay->title());
            writer->setCreator(QCoreApplication::applicationName() + QLatin1Char(' ')
                + QCoreApplication::applicationVersion() + QStringLiteral(" PdfWriter"));
            writer->setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
            device = writer;
        }
        if (device != nullptr) {
            m_formatting->pageLayout()->configure(device);
            device->setPageMargins(QMarginsF(0.2, 0.1, 0.2, 0.1), QPageLayout::Inch);
        }

        QTextDocumentPagedPrinter printer;
        printer.header()->setVisibleFromPageOne(!m_titlePage);
        printer.footer()->setVisibleFromPageOne(!m_titlePage);
        printer.watermark()->setVisibleFromPageOne(!m_titlePage);
        printer.print(m_textDocument, device);
    }

    if (gui)
        QGuiApplication::restoreOverrideCursor();
}

// The page-break markers are placed by pagination; a load calls this after
// writing the last element.
void ScreenplayTextDocument::addMoreAndContdMarkers()
{
    if (m_purpose != ForPrinting || !m_includeMoreAndContdMarkers)
        return;
}

// Page boundaries, page count and total time come from page evaluation; until
// it runs the layout reports none.
void ScreenplayTextDocument::evaluatePageBoundaries(bool updateCurrentPage)
{
    m_pageBoundaries.clear();
    emit pageBoundariesChanged();
    if (updateCurrentPage)
        evaluateCurrentPage();
}

void ScreenplayTextDocument::evaluateCurrentPage()
{
    setCurrentPageAndPosition(0, 0);
}

void ScreenplayTextDocument::setCurrentPageAndPosition(int page, qreal position)
{
    const int newPage = m_pageCount <= 0 ? 0 : qBound(1, page, m_pageCount);
    if (m_currentPage != newPage) {
        m_currentPage = newPage;
        emit currentPageChanged();
    }

    const qreal newPosition = m_pageCount <= 0 ? 0 : qBound(0.0, position, 1.0);
    if (!qFuzzyCompare(m_currentPosition + 1, newPosition + 1)) {
        m_currentPosition = newPosition;
        emit currentPositionChanged();
    }

    const QTime total = m_totalTime;
    const int totalSeconds = total.hour() * 3600 + total.minute() * 60 + total.second();
    const QTime time = secondsToTime(int(totalSeconds * m_currentPosition));
    if (m_currentTime != time) {
        m_currentTime = time;
        emit currentTimeChanged();
    }
}

// A paragraph change refreshes its scene's frame; finer updates of single
// paragraphs plug in here.
void ScreenplayTextDocument::onSceneElementChanged(
    Scene *scene, SceneElement *element, int changeType)
{
    Q_UNUSED(changeType)
    if (scene != nullptr && element != nullptr && scene->indexOfElement(element) >= 0)
        addToSceneResetList(scene);
}

bool ScreenplayTextDocument::formatBlock(const QTextBlock &block, const QString &text)
{
    Q_UNUSED(block)
    Q_UNUSED(text)
    return false;
}

// The whole frame is written again by the caller when this declines.
bool ScreenplayTextDocument::refreshSceneInPlace(ScreenplayElement *element)
{
    Q_UNUSED(element)
    return false;
}

void ScreenplayTextDocument::superImposeStructure(const QJsonObject &model)
{
    Q_UNUSED(model)
}
