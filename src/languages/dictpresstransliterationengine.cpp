/*
 * Answers each typed word at once with the built-in transliteration and, after a short pause, asks
 * a web service for more suggestions. The constructor settles whether the engine works at all:
 * without a table row and a usable address m_language stays -1, and the other methods then offer
 * and send nothing. A word passes from transliterateWord() through the timer to sendRequest(), and
 * the answer from readReply() to the transliterationOptions() signal. m_pendingWord and m_reply
 * are the state these steps share.
 */
#include "languages/dictpresstransliterationengine.h"

#include "core/applicationservices.h"
#include "core/networkaccessmanager.h"
#include "languages/defaulttransliteration.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

struct DictionaryService
{
    int language;
    const char *settingKey;
    const char *path; // the look-up below the service's address
};

// A further language needs a row here with its setting key and path; the look-ups below all go
// through this table.
const DictionaryService dictionaryServices[] = {
    { QLocale::Kannada, "Services/kannadaDictionaryUrl", "/atl/kn/" },
    { QLocale::Malayalam, "Services/malayalamDictionaryUrl", "/atl/malayalam/" },
};

const DictionaryService *findDictionaryService(int language)
{
    for (const DictionaryService &service : dictionaryServices) {
        if (service.language == language)
            return &service;
    }
    return nullptr;
}

} // namespace

DictpressTransliterationEngine::DictpressTransliterationEngine(int language, QObject *parent)
    : AbstractTransliterationEngine(parent)
{
    const DictionaryService *service = findDictionaryService(language);
    const QUrl address = serviceAddress(language);
    if (service == nullptr || !address.isValid())
        return;
    m_language = language;
    m_serviceName = address.host();
    // The path ends in a slash, so sendRequest() can append the encoded word directly as the last
    // segment.
    m_serviceUrl = address.toString(QUrl::FullyEncoded) + QLatin1String(service->path);
}

DictpressTransliterationEngine::~DictpressTransliterationEngine() = default;

QString DictpressTransliterationEngine::serviceSettingKey(int language)
{
    const DictionaryService *service = findDictionaryService(language);
    return service != nullptr ? QLatin1String(service->settingKey) : QString();
}

QUrl DictpressTransliterationEngine::serviceAddress(int language, const QSettings *settings)
{
    const QString key = serviceSettingKey(language);
    if (key.isEmpty())
        return QUrl();

    // Declared outside the if so that a store placed in it lives until the value has been read.
    std::unique_ptr<QSettings> ownSettings;
    if (settings == nullptr)
        settings = ApplicationServices::settingsStore(ownSettings);

    const QString text = settings->value(key).toString().trimmed();
    if (text.isEmpty())
        return QUrl();
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A text such as "localhost" parses as a valid relative URL without scheme or host, so
    // validity alone is not enough.
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QUrl();

    // Building a new URL from three parts drops any user name, password, path, query and fragment
    // in the setting. port() is -1 when none is given, and setPort(-1) leaves the scheme's default
    // in force.
    QUrl address;
    address.setScheme(scheme);
    address.setHost(url.host());
    address.setPort(url.port());
    return address;
}

QString DictpressTransliterationEngine::name() const
{
    return m_serviceName;
}

QList<TransliterationOption> DictpressTransliterationEngine::options(int language)
{
    if (m_language < 0 || language != m_language)
        return {};
    return { TransliterationOption(this, language, optionId(), m_serviceName, true) };
}

bool DictpressTransliterationEngine::canActivate(const TransliterationOption &option)
{
    // The language is compared as well as the engine, because one instance serves a single
    // language.
    return m_language >= 0 && option.transliterator() == this
        && option.languageCode() == m_language;
}

QString DictpressTransliterationEngine::transliterateWord(
    const QString &word, const TransliterationOption &option)
{
    if (m_language >= 0) {
        // The timer is made on the first word, so an engine that is never typed with has none.
        if (m_requestTimer == nullptr) {
            m_requestTimer = new QTimer(this);
            m_requestTimer->setSingleShot(true);
            m_requestTimer->setInterval(50);
            connect(m_requestTimer, &QTimer::timeout, this,
                &DictpressTransliterationEngine::sendRequest);
        }
        // Only a pause in typing sends a request, for the latest word.
        m_pendingWord = word;
        // Starting a running timer begins its interval again. Words typed at 0, 30 and 60 ms
        // therefore lead to one request, at about 110 ms.
        m_requestTimer->start();
    }
    return DefaultTransliteration::onWord(word, option.languageCode());
}

bool DictpressTransliterationEngine::activate(const TransliterationOption &option)
{
    Q_UNUSED(option)
    return false;
}

void DictpressTransliterationEngine::sendRequest()
{
    if (!m_reply.isNull()) {
        // Its answer is for an older word; the shared manager deletes it.
        disconnect(m_reply, nullptr, this, nullptr);
        // abort() emits finished() itself, so the disconnect must come first; otherwise
        // readReply() would run for the abandoned reply while it is still the current one.
        m_reply->abort();
    }
    // A word of dots only would be read as a dot segment ("." or "..") and change the path
    // itself; it has no suggestions anyway.
    if (m_pendingWord.isEmpty()
        || std::all_of(m_pendingWord.cbegin(), m_pendingWord.cend(),
            [](QChar ch) { return ch == QLatin1Char('.'); }))
        return;

    // The word is one path segment, never URL syntax: "/", "?" and "#"
    // cannot change the path or add a query.
    const QByteArray address = m_serviceUrl.toLatin1() + QUrl::toPercentEncoding(m_pendingWord);
    // The address is already percent-encoded, and fromEncoded() keeps it so: a typed "a/b" arrives
    // as "a%2Fb" and stays one segment.
    QNetworkRequest request(QUrl::fromEncoded(address, QUrl::StrictMode));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply *reply = NetworkAccessManager::instance()->get(request);
    m_reply = reply;
    // The lambda carries its own reply so that readReply() can compare it with the current one.
    // Having this as context ends the connection when the engine is destroyed.
    connect(reply, &QNetworkReply::finished, this, [this, reply] { readReply(reply); });
}

void DictpressTransliterationEngine::readReply(QNetworkReply *reply)
{
    // Only the reply held in m_reply is read; one that has been replaced is ignored.
    if (reply != m_reply || m_pendingWord.isEmpty())
        return;
    // Cleared before the answer is handled, so the next sendRequest() does not abort a reply that
    // has already finished.
    m_reply.clear();

    // A failed request or a body that is not a JSON object has no words.
    const QJsonObject response = QJsonDocument::fromJson(reply->readAll()).object();
    QList<QPair<QString, int>> words;
    for (auto it = response.constBegin(); it != response.constEnd(); ++it) {
        // The object's keys are not used: each value that is an array adds its entries, and
        // another kind of value gives an empty array.
        const QJsonArray entries = it.value().toArray();
        for (const QJsonValue &entry : entries) {
            const QJsonObject item = entry.toObject();
            const QString word = item.value(QStringLiteral("word")).toString();
            // An entry without a weight, or with one that is not a whole number, counts as 0 and
            // sorts after the positive weights.
            if (!word.isEmpty())
                words.append({ word, item.value(QStringLiteral("weight")).toInt(0) });
        }
    }
    // Heaviest first; the stable sort keeps equal weights in the order they were read. Weights 3,
    // 5, 3 give the 5, then the first 3, then the second.
    std::stable_sort(
        words.begin(), words.end(), [](const QPair<QString, int> &a, const QPair<QString, int> &b) {
            return a.second > b.second;
        });

    // The built-in result leads whatever the weights are. A service word equal to it or to an
    // earlier one is skipped, so of two copies the heavier survives.
    QStringList options { DefaultTransliteration::onWord(m_pendingWord, m_language) };
    for (const QPair<QString, int> &word : std::as_const(words)) {
        if (!options.contains(word.first))
            options.append(word.first);
    }
    emit transliterationOptions(m_pendingWord, options);
}

#include "moc_dictpresstransliterationengine.cpp"
