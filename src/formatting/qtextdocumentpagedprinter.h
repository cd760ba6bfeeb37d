#pragma once

#include "formatting/headerfooter.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

#include <functional>

class ErrorReport;
class ProgressReport;
class QPagedPaintDevice;
class QPainter;
class QTextDocument;
class QTextDocumentPageSideBarInterface;
class Watermark;
Q_MOC_INCLUDE("formatting/watermark.h")
Q_MOC_INCLUDE(<QPagedPaintDevice>)
Q_MOC_INCLUDE(<QTextDocument>)

// Prints a QTextDocument page by page on a QPrinter or QPdfWriter and
// decorates each page with a header, a footer, a watermark and, when one is
// installed, a side bar in the left and right margins.
//
// The decorations take their settings from the open document's page setup
// when the printer is made; callers adjust them afterwards (typically
// visibleFromPageOne) and then print. Header and footer fields showing
// document values read the printed document's dynamic properties "#title",
// "#subtitle", "#author", "#contact", "#version", "#phone", "#email",
// "#website", "#comment" and "#watermark". Texts are drawn as plain text.
//
// Failures go to the printer's ErrorReport child; progress to its
// ProgressReport child (the layout fills its first half, the pages the
// second), whose ticks let pending events run.
//
// Made on the GUI thread, which holds the page setup. print() may then run on
// another thread to which the printer and the document were moved; asked to
// stop (QThread::requestInterruption()), it ends between steps of the layout
// or between pages and returns false.
class QTextDocumentPagedPrinter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    explicit QTextDocumentPagedPrinter(QObject *parent = nullptr);
    ~QTextDocumentPagedPrinter() override;

    Q_PROPERTY(HeaderFooter *header READ header CONSTANT)
    HeaderFooter *header() const { return m_header; }

    Q_PROPERTY(HeaderFooter *footer READ footer CONSTANT)
    HeaderFooter *footer() const { return m_footer; }

    Q_PROPERTY(Watermark *watermark READ watermark CONSTANT)
    Watermark *watermark() const { return m_watermark; }

    ErrorReport *errorReport() const { return m_errorReport; }
    ProgressReport *progressReport() const { return m_progressReport; }

    // Not owned; must outlive the prints it takes part in. Null removes it.
    void setSideBar(QTextDocumentPageSideBarInterface *sideBar) { m_sideBar = sideBar; }
    QTextDocumentPageSideBarInterface *sideBar() const { return m_sideBar; }

    // Prints the whole document. A document without a valid page size is
    // printed from a clone laid out on the device with 2 cm margins. False
    // when there is no document or device (with a message) or the device
    // cannot be painted on; true otherwise, also when the device refused a
    // further page and the remaining pages were left out.
    Q_INVOKABLE bool print(QTextDocument *document, QPagedPaintDevice *device);

    // Whether the last print() placed some of the document's text on the pages it printed:
    // false for a document without text, and for one laid out wholly beyond its pages.
    // Headers, footers and the watermark do not count.
    bool printedText() const { return m_printedText; }

    // Lays out a document with a page size in steps, telling progress the fraction done after
    // each; false, with the layout unfinished, once the calling thread is asked to stop.
    static bool layOutInSteps(
        QTextDocument *document, const std::function<void(qreal)> &progress = {});

    // Copies the open document's page setup into whichever argument is not null.
    static void loadSettings(HeaderFooter *header, HeaderFooter *footer, Watermark *watermark);

    // The field texts for printing document: document properties, application
    // name and version, and the date and time of now. The page-number fields
    // hold their widest form for pageCount, for measuring.
    static QMap<HeaderFooter::Field, QString> fieldValues(
        const QTextDocument *document, int pageCount);

private:
    // Whether a block with text of the laid-out document reaches into area.
    static bool textLiesWithin(QTextDocument *document, const QRectF &area);
    void printPageContent(
        QPainter *painter, QTextDocument *document, const QRectF &body, int pageNumber) const;
    void paintDecorations(
        QPainter *painter, const QRectF &body, qreal sx, int pageNumber, int pageCount);

    HeaderFooter *m_header = nullptr;
    HeaderFooter *m_footer = nullptr;
    Watermark *m_watermark = nullptr;
    ErrorReport *m_errorReport = nullptr;
    ProgressReport *m_progressReport = nullptr;
    QTextDocumentPageSideBarInterface *m_sideBar = nullptr;

    // Set during print() only.
    QPointer<QTextDocument> m_document;
    QPagedPaintDevice *m_device = nullptr;
    bool m_printedText = false;
    QRectF m_headerRect;
    QRectF m_footerRect;
};
