#pragma once

#include "languages/abstracttransliterationengine.h"

#include <QPointer>
#include <QUrl>

class QNetworkReply;
class QSettings;
class QTimer;

// Dictionary words for Kannada or Malayalam from an online word-suggestion
// service. Each word is answered at once with the built-in transliteration;
// once typing pauses for 50 ms the service is asked for words matching the
// typed Latin word, and its answer arrives later as transliterationOptions():
// the built-in result first, then the service's words by weight. At most one
// request is in flight; a newer word drops the older answer.
//
// The service's address (scheme, host and port) is the setting
// "Services/kannadaDictionaryUrl" or "Services/malayalamDictionaryUrl", read
// at construction and empty by default; without an address the engine offers
// nothing and no typed word leaves the machine. Its name is the address's
// host. Requests go through the shared NetworkAccessManager. GUI thread only.
class DictpressTransliterationEngine : public AbstractTransliterationEngine
{
    Q_OBJECT

public:
    // Serves the language when it is Kannada or Malayalam, else nothing.
    explicit DictpressTransliterationEngine(int language, QObject *parent = nullptr);
    ~DictpressTransliterationEngine() override;

    // The id of the option.
    static QString optionId() { return QStringLiteral("Dictpress"); }
    // The settings key of the language's service address; empty for others.
    static QString serviceSettingKey(int language);
    // The language's service address as set, reduced to scheme, host and
    // port; invalid when none is set or it is not an http or https address.
    static QUrl serviceAddress(int language, const QSettings *settings = nullptr);

    QString name() const override;
    QList<TransliterationOption> options(int language) override;
    bool canActivate(const TransliterationOption &option) override;
    QString transliterateWord(const QString &word, const TransliterationOption &option) override;
    bool activate(const TransliterationOption &option) override;

private:
    void sendRequest();
    void readReply(QNetworkReply *reply);

    int m_language = -1;
    QString m_serviceName;
    QString m_serviceUrl;
    QString m_pendingWord;
    QTimer *m_requestTimer = nullptr;
    QPointer<QNetworkReply> m_reply;
};
