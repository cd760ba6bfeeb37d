#include "editing/deltadocument.h"

#include "core/execlatertimer.h"
#include "editing/transformattributes.h"
#include "editing/transformrequestinterceptor.h"

#include <QEventLoop>
#include <QPointer>
#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTimer>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <memory>

namespace {

int s_resolveTimeout = 30000;

QUrl &transformPage()
{
    static QUrl url(QStringLiteral("qrc:/richtexttransform.html"));
    return url;
}

// The page of one conversion, talking to attributes over a channel of its
// own. Both become children of parent, the page first so that it goes first.
QWebEnginePage *createTransformPage(TransformAttributes *attributes, QObject *parent)
{
    QWebEngineProfile *profile = TransformRequestInterceptor::profile();
    if (profile == nullptr)
        return nullptr;
    auto *page = new QWebEnginePage(profile, parent);
    auto *channel = new QWebChannel(parent);
    channel->registerObject(QStringLiteral("transform"), attributes);
    page->setWebChannel(channel);
    return page;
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
        ++m_transformCount;
        const QString text = m_content.toString();
        QString html;
        const QStringList lines = text.split(u'\n');
        for (const QString &line : lines)
            html += QStringLiteral("<p>") + line.toHtmlEscaped() + QStringLiteral("</p>");
        setTexts(text, html);
        return;
    }

    if (m_content.toObject().isEmpty()) {
        ++m_transformCount;
        setTexts(QString(), QString());
        return;
    }

    ExecLaterTimer::call("QuillDeltaTransform.transform", this, [this] { transformNow(); }, 50);
}

void DeltaDocument::transformNow()
{
    if (!m_content.isObject() || m_content.toObject().isEmpty())
        return;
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
    QWebEnginePage *page = createTransformPage(attributes, attributes);

    auto *timeout = new QTimer(attributes);
    timeout->setSingleShot(true);
    // Whatever ends the conversion first delivers; the attributes take the
    // page, channel and timer with them.
    auto done = std::make_shared<bool>(false);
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
        attributes->deleteLater();
        if (callback)
            callback(result);
    };
    QObject::connect(timeout, &QTimer::timeout, attributes, [finish] { finish(false); });
    if (page == nullptr) {
        timeout->start(0);
        return;
    }
    QObject::connect(attributes, &TransformAttributes::quitRequest, attributes,
        [finish] { finish(true); });
    QObject::connect(page, &QWebEnginePage::loadFinished, attributes, [finish](bool ok) {
        if (!ok)
            finish(false);
    });
    timeout->start(s_resolveTimeout);
    page->load(transformPage());
}

DeltaDocument::ResolveResult DeltaDocument::blockingResolve(const QJsonObject &delta, int tag)
{
    ResolveResult result;
    result.tag = tag;

    TransformAttributes attributes;
    attributes.setContent(delta);
    QObject owner;
    QWebEnginePage *page = createTransformPage(&attributes, &owner);
    if (page == nullptr)
        return result;

    QEventLoop loop;
    bool answered = false;
    QObject::connect(&attributes, &TransformAttributes::quitRequest, &loop, [&] {
        answered = true;
        loop.quit();
    });
    QObject::connect(page, &QWebEnginePage::loadFinished, &loop, [&loop](bool ok) {
        if (!ok)
            loop.quit();
    });
    QTimer::singleShot(s_resolveTimeout, &loop, &QEventLoop::quit);
    page->load(transformPage());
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

    QTextFrame *outerFrame = cursor.currentFrame();
    const int indent = cursor.blockFormat().indent();
    QTextFrameFormat frameFormat;
    frameFormat.setLeftMargin(qreal(indent) * cursor.document()->indentWidth());
    cursor.insertFrame(frameFormat);
    cursor.insertHtml(result.html);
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
