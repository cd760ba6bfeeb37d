#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QTextCursor;

// Rich text kept as a delta ({"ops": [...]}, written by the rich-text editor)
// turned into plain text and HTML by the same editor library: an off-screen
// web page ("qrc:/richtexttransform.html") loads the delta into the editor and
// hands back its texts. A string content is converted in place (each line a
// paragraph); other contents are converted 50 ms after the last change, and
// only the latest conversion's result is applied. Every conversion through
// the page ends within resolveTimeout(), with empty texts when the page did
// not answer. GUI thread only; the blocking forms run a nested event loop.
class DeltaDocument : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    struct ResolveResult
    {
        int tag = -1;
        QString plainText;
        QString html;
    };

    explicit DeltaDocument(QObject *parent = nullptr);
    ~DeltaDocument() override;

    Q_PROPERTY(QJsonValue content READ content WRITE setContent NOTIFY contentChanged)
    void setContent(const QJsonValue &value);
    QJsonValue content() const { return m_content; }

    Q_PROPERTY(QString plainText READ plainText NOTIFY plainTextChanged)
    QString plainText() const { return m_plainText; }

    Q_PROPERTY(QString html READ html NOTIFY htmlChanged)
    QString html() const { return m_html; }

    // Converts the delta; callback runs on the GUI thread with the result
    // (tag handed back), unless context is destroyed first, which also ends
    // the page. Returns at once.
    static void resolve(const QJsonObject &delta, int tag, QObject *context,
        const std::function<void(const ResolveResult &)> &callback);
    // Converts the delta and returns the result; events are processed meanwhile.
    static ResolveResult blockingResolve(const QJsonObject &delta, int tag = 0);
    // Inserts the delta's HTML at the cursor, in a frame indented like the
    // cursor's block; the cursor ends after the frame. Nothing for an empty result.
    static void blockingResolveAndInsertHtml(const QJsonObject &delta, QTextCursor &cursor);

    // The longest wait for a page, in milliseconds (30 s unless set).
    static int resolveTimeout();
    static void setResolveTimeout(int msec);
    // The page that converts; set elsewhere only to stand in for it.
    static QUrl transformPageUrl();
    static void setTransformPageUrl(const QUrl &url);

signals:
    void contentChanged();
    void plainTextChanged();
    void htmlChanged();

private:
    void transformLater();
    void transformNow();
    void setTexts(const QString &plainText, const QString &html);

    QJsonValue m_content;
    QString m_plainText;
    QString m_html;
    int m_transformCount = 0;
};
