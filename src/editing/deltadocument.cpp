/*
 * Converts a JSON value into plain text and HTML. A string is converted directly; a non-empty
 * object is handed to a web page, which answers through TransformAttributes. resolve() delivers
 * the answer to a callback, while blockingResolve() waits for it in a local event loop. The
 * timeout and the page address are shared by all conversions.
 */
#include "editing/deltadocument.h"

#include "core/execlatertimer.h"
#include "editing/transformattributes.h"
#include "editing/webengineaccess.h"

#include <QEventLoop>
#include <QPointer>
#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTimer>

#include <memory>

namespace {

// In milliseconds. Each conversion reads it at its start, so a change does not affect those
// already running.
int s_resolveTimeout = 30000;

QUrl &transformPage()
{
    static QUrl url(QStringLiteral("qrc:/richtexttransform.html"));
    return url;
}

// Opens the page of one conversion, talking to attributes over a channel of its
// own; both become children of parent. False when no page can be opened.
bool openTransformPage(
    TransformAttributes *attributes, QObject *parent, const std::function<void()> &onLoadFailed)
{
    const WebEngineFunctions *web = WebEngineAccess::functions();
    return web != nullptr
        && web->openTransformPage(attributes, parent, transformPage(), onLoadFailed);
}

} // namespace

DeltaDocument::DeltaDocument(QObject *parent)
    : QObject(parent)
{
}

DeltaDocument::~DeltaDocument() = default;

void DeltaDocument::setContent(const QJsonValue &value)
{
    if (m_content == value)
        return;
    m_content = value;
    emit contentChanged();
    transformLater();
}

void DeltaDocument::setTexts(const QString &plainText, const QString &html)
{
    // Both texts are set one after the other: a receiver of plainTextChanged() that reads the HTML
    // still gets the old one.
    if (m_plainText != plainText) {
        m_plainText = plainText;
        emit plainTextChanged();
    }
    if (m_html != html) {
        m_html = html;
        emit htmlChanged();
    }
}

void DeltaDocument::transformLater()
{
    if (m_content.isString()) {
        // Raising the count makes a page conversion still under way outdated, so that its late
        // answer cannot overwrite this text.
        ++m_transformCount;
        const QString text = m_content.toString();
        QString html;
        const QStringList lines = text.split(u'\n');
        // Each line becomes a paragraph, empty ones included: "a", an empty line and "b" give
        // three paragraphs. Escaping keeps characters such as "<" as literal text.
        for (const QString &line : lines)
            html += QStringLiteral("<p>") + line.toHtmlEscaped() + QStringLiteral("</p>");
        setTexts(text, html);
        return;
    }

    // toObject() gives an empty object for null, numbers and arrays, so these clear both texts as
    // well.
    if (m_content.toObject().isEmpty()) {
        ++m_transformCount;
        setTexts(QString(), QString());
        return;
    }

    ExecLaterTimer::call("QuillDeltaTransform.transform", this, [this] { transformNow(); }, 50);
}

void DeltaDocument::transformNow()
{
    // The content may have become a string or empty between scheduling and this call.
    if (!m_content.isObject() || m_content.toObject().isEmpty())
        return;
    // If this conversion gets tag 3 and new text then raises the count to 4, the answer tagged 3
    // is dropped.
    const int tag = ++m_transformCount;
    resolve(m_content.toObject(), tag, this, [this](const ResolveResult &result) {
        // A later conversion has started since; its result is the one to show.
        if (result.tag == m_transformCount)
            setTexts(result.plainText, result.html);
    });
}

void DeltaDocument::resolve(const QJsonObject &delta, int tag, QObject *context,
    const std::function<void(const ResolveResult &)> &callback)
{
    auto *attributes = new TransformAttributes(context);
    attributes->setContent(delta);

    auto *timeout = new QTimer(attributes);
    timeout->setSingleShot(true);
    // Whatever ends the conversion first delivers; the attributes take the
    // page, channel and timer with them.
    auto done = std::make_shared<bool>(false);
    // The lambda is copied into each connection, so done is a shared pointer: all copies must see
    // the same flag. On a timeout or a failed load the callback still runs, with the tag set and
    // both texts empty.
    const auto finish = [attributes, timeout, tag, callback, done](bool answered) {
        if (*done)
            return;
        *done = true;
        timeout->stop();
        ResolveResult result;
        result.tag = tag;
        if (answered) {
            result.plainText = attributes->plainText();
            result.html = attributes->html();
        }
        // Deleted later because finish() may be running inside a signal of attributes or of its
        // child timer.
        attributes->deleteLater();
        if (callback)
            callback(result);
    };
    QObject::connect(timeout, &QTimer::timeout, attributes, [finish] { finish(false); });
    QObject::connect(attributes, &TransformAttributes::quitRequest, attributes,
        [finish] { finish(true); });
    timeout->start(s_resolveTimeout);
    // A failure to open is reported through the timer, from the event loop, rather than from
    // within this call.
    if (!openTransformPage(attributes, attributes, [finish] { finish(false); }))
        timeout->start(0);
}

DeltaDocument::ResolveResult DeltaDocument::blockingResolve(const QJsonObject &delta, int tag)
{
    ResolveResult result;
    result.tag = tag;

    TransformAttributes attributes;
    attributes.setContent(delta);
    QEventLoop loop;
    // Holds the page and its channel; goes before the loop their signals reach.
    QObject owner;
    bool answered = false;
    QObject::connect(&attributes, &TransformAttributes::quitRequest, &loop, [&] {
        answered = true;
        loop.quit();
    });
    QTimer::singleShot(s_resolveTimeout, &loop, &QEventLoop::quit);
    if (!openTransformPage(&attributes, &owner, [&loop] { loop.quit(); }))
        return result;
    // Other events are handled while this waits, so the caller's objects may change in the
    // meantime.
    loop.exec();

    if (answered) {
        result.plainText = attributes.plainText();
        result.html = attributes.html();
    }
    return result;
}

void DeltaDocument::blockingResolveAndInsertHtml(const QJsonObject &delta, QTextCursor &cursor)
{
    const ResolveResult result = blockingResolve(delta, 0);
    if (result.html.isEmpty() || cursor.isNull())
        return;

    // Fetched before insertFrame(), which moves the cursor into the new frame.
    QTextFrame *outerFrame = cursor.currentFrame();
    const int indent = cursor.blockFormat().indent();
    QTextFrameFormat frameFormat;
    // An indent of 2 at an indent width of 40 gives a left margin of 80.
    frameFormat.setLeftMargin(qreal(indent) * cursor.document()->indentWidth());
    cursor.insertFrame(frameFormat);
    cursor.insertHtml(result.html);
    // Leaves the cursor at the end of the outer frame, also past any text that followed the
    // insertion point.
    cursor = outerFrame->lastCursorPosition();
}

int DeltaDocument::resolveTimeout()
{
    return s_resolveTimeout;
}

void DeltaDocument::setResolveTimeout(int msec)
{
    s_resolveTimeout = qMax(msec, 0);
}

QUrl DeltaDocument::transformPageUrl()
{
    return transformPage();
}

void DeltaDocument::setTransformPageUrl(const QUrl &url)
{
    transformPage() = url;
}

#include "moc_deltadocument.cpp"
