#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

// What the rich-text transform page and the program exchange over the web
// channel, where it is published as "transform": the page reads the delta
// (getContent), hands back its plain text and HTML (setTransformedTexts) and
// says it is done (quit). GUI thread; the page's calls arrive there.
class TransformAttributes : public QObject
{
    Q_OBJECT

public:
    explicit TransformAttributes(QObject *parent = nullptr);
    ~TransformAttributes() override;

    void setContent(const QJsonObject &value) { m_content = value; }
    QJsonObject content() const { return m_content; }

    QString plainText() const { return m_plainText; }
    QString html() const { return m_html; }

    Q_INVOKABLE QJsonObject getContent() const { return m_content; }
    Q_INVOKABLE void setTransformedTexts(const QString &_plainText, const QString &_html);
    Q_INVOKABLE void quit();

signals:
    void quitRequest();

private:
    QJsonObject m_content;
    QString m_plainText;
    QString m_html;
};
