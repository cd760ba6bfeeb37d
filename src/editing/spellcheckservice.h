#pragma once

#include "editing/spellcheckservicerequest.h"
#include "editing/textfragment.h"
#include "model/screenplay/coalescingtimer.h"
#include "model/screenplay/modifiable.h"

#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class SceneElement;

// The spell checker of one text: checks it on the spell-check thread
// (SpellCheckThreadPool) and publishes its misspelled words. Checks are
// debounced by 500 ms; a result computed for an older revision of the text
// is dropped. Every paragraph owns one; QML may create one too. GUI thread
// only, except check(), which runs on the spell-check thread.
class SpellCheckService : public QObject, public Modifiable, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

public:
    enum Method { Automatic = 0, OnDemand = 1 };
    Q_ENUM(Method)

    explicit SpellCheckService(QObject *parent = nullptr);
    // A paragraph's own checker (SceneElement::spellCheck): on demand, asynchronous, a child
    // of the paragraph and fed with its text.
    static SpellCheckService *createForParagraph(SceneElement *element);
    ~SpellCheckService() override;

    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    void setText(const QString &value);
    QString text() const { return m_text; }

    // Automatic checks after every text change; OnDemand only when asked.
    Q_PROPERTY(Method method READ method WRITE setMethod NOTIFY methodChanged)
    void setMethod(Method value);
    Method method() const { return m_method; }

    // One JSON object per misspelled word (TextFragment::toJson).
    Q_PROPERTY(QJsonArray misspelledFragments READ misspelledFragments NOTIFY
            misspelledFragmentsChanged)
    QJsonArray misspelledFragments() const { return m_misspelledFragments; }

    // Whether automatic checks are debounced (scheduleUpdate) or run at once (update).
    Q_PROPERTY(
        bool asynchronous READ isAsynchronous WRITE setAsynchronous NOTIFY asynchronousChanged)
    void setAsynchronous(bool value);
    bool isAsynchronous() const { return m_asynchronous; }

    QList<TextFragment> fragments() const { return m_fragments; }

    // Starts a check 500 ms after the last call; while a check runs, after it.
    Q_INVOKABLE void scheduleUpdate();
    // Forgets word, a misspelled word that was just replaced by a text of newLength
    // characters, and moves the words after it along, so that the marks stand right at once;
    // then asks for a check.
    void forgetReplacedWord(const TextFragment &word, int newLength);
    // Starts a check at once when the text moved on since the last one.
    Q_INVOKABLE void update();

    // The suggestions of the spell-check thread's spellers for the word;
    // blocks until that thread has answered.
    Q_INVOKABLE static QStringList suggestions(const QString &word);
    // Adds the word to the personal word list; blocks like suggestions().
    Q_INVOKABLE static bool addToDictionary(const QString &word);
    // Whether a dictionary is installed for the QLocale::Language.
    Q_INVOKABLE static bool canCheckLanguage(int language);

    // scheduleUpdate() of every live service.
    static void scheduleUpdateForAll();

    // Words every check accepts as written; rebuilt by the scene editor from
    // its capitalisation exceptions. GUI thread.
    static QStringList &acceptedWords();

    // The check itself; runs on the spell-check thread.
    static SpellCheckServiceResult check(const SpellCheckServiceRequest &request);

    // The given name that every check accepts besides the document's characters.
    static QString fixedGivenName() { return QStringLiteral("Quelda"); }

    // QQmlParserStatus
    void classBegin() override { }
    void componentComplete() override;

signals:
    void textChanged();
    void methodChanged();
    void misspelledFragmentsChanged();
    void asynchronousChanged();
    void started();
    void finished();

public slots:
    void spellCheckComplete();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void setMisspelledFragments(const QList<TextFragment> &fragments);
    void checkAutomatically();

    enum { UpdateWork };

    QString m_text;
    Method m_method = OnDemand;
    bool m_asynchronous = true;
    // On the thread's one queue of coalescing timers: every paragraph has a checker, and
    // thousands of Qt timers started at once by a paste made each one's expiry search them.
    CoalescingTimer m_updateTimer { this };
    int m_textRevision = 0;
    int m_checkedRevision = 0;
    QJsonArray m_misspelledFragments;
    QList<TextFragment> m_fragments;
};
