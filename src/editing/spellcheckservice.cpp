/*
 * Takes a text from the GUI thread to the spell-check thread and brings its misspelled words back.
 * Revisions steer this: setText and scheduleUpdate raise m_textRevision, update() starts a check
 * only when that is ahead of m_checkedRevision, and spellCheckComplete drops a result whose
 * revision has been overtaken. update() copies all input into a request, so check() works without
 * the service or the document. Suggestions and additions to the dictionary use the same thread but
 * make the caller wait.
 */
#include "editing/spellcheckservice.h"

#include "core/garbagecollector.h"
#include "document/queldadocument.h"
#include "editing/spellcheckthreadpool.h"
#include "editing/spellers.h"
#include "editing/spellingloader.h"
#include "editing/speller.h"
#include "model/screenplay/sceneelement.h"
#include "model/structure/structure.h"

#include <QFutureWatcher>
#include <QSet>
#include <QTimerEvent>
#include <QtConcurrent>

namespace {

// A set: a paste makes thousands of paragraphs, each with a checker, and they end together.
QSet<SpellCheckService *> &liveServices()
{
    static QSet<SpellCheckService *> services;
    return services;
}

void registerSpellCheckTypes()
{
    // The initialiser of a static local runs once, however many services are constructed.
    static const bool registered = [] {
        qRegisterMetaType<SpellCheckServiceRequest>("SpellCheckServiceRequest");
        qRegisterMetaType<SpellCheckServiceResult>("SpellCheckServiceResult");
        qRegisterMetaType<TextFragment>("TextFragment");
        return true;
    }();
    Q_UNUSED(registered)
}

} // namespace

SpellCheckService::SpellCheckService(QObject *parent)
    : QObject(parent)
{
    registerSpellCheckTypes();
    liveServices().insert(this);
}

SpellCheckService::~SpellCheckService()
{
    // Taken out first, so that scheduleUpdateForAll no longer reaches this service.
    liveServices().remove(this);
    // A check still on its way is dropped, and its watcher deleted once its last report is
    // delivered: deleted with reports pending, each watcher searches every posted event,
    // and the thousands of paragraphs of an undone paste end together.
    const QList<QFutureWatcherBase *> watchers
        = findChildren<QFutureWatcherBase *>(QString(), Qt::FindDirectChildrenOnly);
    for (QFutureWatcherBase *watcher : watchers) {
        // Cuts both links back to this object: finished to spellCheckComplete, and destroyed to
        // scheduleUpdate.
        watcher->disconnect(this);
        // Without a parent: thousands of children ending one by one search their parent's list.
        watcher->setParent(nullptr);
        if (watcher->isFinished()) {
            watcher->deleteLater();
        } else {
            // Cancelling does not interrupt a check that is already running; finished still
            // arrives for a cancelled future, and the watcher is deleted then.
            watcher->cancel();
            connect(watcher, &QFutureWatcherBase::finished, watcher, &QObject::deleteLater);
        }
    }
}

void SpellCheckService::setText(const QString &value)
{
    if (m_text == value)
        return;
    m_text = value;
    // Puts the text ahead of the last check. In OnDemand mode nothing more happens until update()
    // or scheduleUpdate() is called.
    ++m_textRevision;
    emit textChanged();
    checkAutomatically();
}

void SpellCheckService::setMethod(Method value)
{
    if (m_method == value)
        return;
    m_method = value;
    // Switching to Automatic starts no check by itself; the next text change does.
    emit methodChanged();
}

void SpellCheckService::setAsynchronous(bool value)
{
    if (m_asynchronous == value)
        return;
    m_asynchronous = value;
    emit asynchronousChanged();
}

void SpellCheckService::componentComplete()
{
    // Catches a text that QML set before the method became Automatic, for which setText started
    // nothing.
    checkAutomatically();
}

void SpellCheckService::checkAutomatically()
{
    if (m_method != Automatic)
        return;
    if (m_asynchronous)
        scheduleUpdate();
    else
        update();
}

void SpellCheckService::scheduleUpdate()
{
    // A watcher among the children stands for a check that has been started and not yet cleared
    // away.
    auto *watcher = findChild<QFutureWatcherBase *>(QString(), Qt::FindDirectChildrenOnly);
    if (watcher == nullptr) {
        // Raised although the text is the same, since the accepted words or the dictionary may
        // have changed. With both revisions at 3, update() would return; at 4 against 3 it checks.
        ++m_textRevision;
        m_updateTimer.schedule(UpdateWork, 500);
        return;
    }
    // The running check's result is about to be applied; ask again after it.
    connect(watcher, &QObject::destroyed, this, &SpellCheckService::scheduleUpdate);
}

void SpellCheckService::forgetReplacedWord(const TextFragment &word, int newLength)
{
    // Replacing a word of 3 characters by 5 gives a shift of 2, so a later fragment at 20 moves to
    // 22.
    const int shift = newLength - word.length();
    QList<TextFragment> kept;
    // A fragment that meets the word's range passes neither test and is dropped, the word itself
    // included.
    for (const TextFragment &fragment : std::as_const(m_fragments)) {
        if (fragment.end() < word.start())
            kept.append(fragment);
        else if (fragment.start() > word.end())
            kept.append(TextFragment(
                fragment.start() + shift, fragment.length(), fragment.suggestionsByLanguage()));
    }
    // The shifted positions belong to the text after the replacement and are converted to JSON
    // against m_text, so m_text must already hold that text.
    setMisspelledFragments(kept);
    scheduleUpdate();
}

void SpellCheckService::timerEvent(QTimerEvent *event)
{
    if (!m_updateTimer.owns(event)) {
        QObject::timerEvent(event);
        return;
    }
    if (m_updateTimer.takeDueWork() & (1u << UpdateWork))
        update();
}

void SpellCheckService::update()
{
    // A direct call also covers the check that was waiting on the timer.
    m_updateTimer.cancel(UpdateWork);
    if (m_textRevision <= m_checkedRevision)
        return;
    // Recorded at the start, so another update() during the check does nothing unless the revision
    // has risen again.
    m_checkedRevision = m_textRevision;

    emit started();
    // The old marks disappear as soon as a check starts, before its result is known.
    setMisspelledFragments({});

    SpellCheckThreadPool *pool = SpellCheckThreadPool::instance();
    if (m_text.isEmpty() || pool == nullptr) {
        emit finished();
        return;
    }

    // Filled on the GUI thread with copies, because the document must not be read from the
    // spell-check thread.
    SpellCheckServiceRequest request;
    request.text = m_text;
    request.revision = m_textRevision;
    QueldaDocument *document = QueldaDocument::instance();
    if (document != nullptr && document->structure() != nullptr)
        request.characterNames = document->structure()->characterNames();
    request.characterNames.append(fixedGivenName());
    if (document != nullptr)
        request.ignoreList = document->spellCheckIgnoreList();
    request.ignoreList += acceptedWords();

    auto *watcher = new QFutureWatcher<SpellCheckServiceResult>(this);
    // Connected before setFuture, so that a check that ends quickly is not missed.
    connect(watcher, &QFutureWatcherBase::finished, this, &SpellCheckService::spellCheckComplete,
        Qt::QueuedConnection);
    watcher->setFuture(
        QtConcurrent::run(static_cast<QThreadPool *>(pool), &SpellCheckService::check, request));
}

void SpellCheckService::spellCheckComplete()
{
    // A call that does not come from a watcher's signal has no matching sender and is ignored.
    // QFutureWatcher<T> has no Q_OBJECT of its own, hence dynamic_cast and not qobject_cast.
    auto *watcher = dynamic_cast<QFutureWatcher<SpellCheckServiceResult> *>(sender());
    if (watcher == nullptr)
        return;
    // Handed over before the test below, so that the watcher of an outdated result is cleared away
    // too.
    GarbageCollector::instance()->add(watcher);

    const SpellCheckServiceResult result = watcher->result();
    // A check started at revision 4 is dropped once the text is at 5; finished is not emitted for
    // it.
    if (m_textRevision > result.revision)
        return;
    setMisspelledFragments(result.misspelledFragments);
    emit finished();
}

void SpellCheckService::setMisspelledFragments(const QList<TextFragment> &fragments)
{
    if (m_fragments == fragments)
        return;
    m_fragments = fragments;
    QJsonArray json;
    for (const TextFragment &fragment : fragments)
        json.append(fragment.toJson(m_text));
    m_misspelledFragments = json;
    markAsModified();
    emit misspelledFragmentsChanged();
}

QStringList SpellCheckService::suggestions(const QString &word)
{
    SpellCheckThreadPool *pool = word.isEmpty() ? nullptr : SpellCheckThreadPool::instance();
    if (pool == nullptr)
        return {};
    // The lambda runs on the spell-check thread and holds its own copy of the word. Without
    // current spellers there, a default Speller answers.
    return pool->runAndWait([word] {
        if (const Spellers *spellers = Spellers::current())
            return spellers->suggest(word);
        return Spelling::Speller().suggest(word);
    });
}

bool SpellCheckService::addToDictionary(const QString &word)
{
    SpellCheckThreadPool *pool = word.isEmpty() ? nullptr : SpellCheckThreadPool::instance();
    if (pool == nullptr)
        return false;
    // No check is scheduled here, so marks already shown for the word stay until the next one.
    return pool->runAndWait([word] { return Spelling::Speller().addToPersonal(word); });
}

bool SpellCheckService::canCheckLanguage(int language)
{
    const SpellCheckThreadPool *pool = SpellCheckThreadPool::instance();
    return pool != nullptr && pool->dictionaryLanguages().contains(language);
}

void SpellCheckService::scheduleUpdateForAll()
{
    // Iterates a copy, so a service created or destroyed meanwhile does not disturb the loop.
    // Unchanged texts are checked again too, as scheduleUpdate raises the revision.
    const QList<SpellCheckService *> services = liveServices().values();
    for (SpellCheckService *service : services)
        service->scheduleUpdate();
}

QStringList &SpellCheckService::acceptedWords()
{
    // Callers edit this list directly; update() copies it into each request, so a change reaches
    // only checks started afterwards.
    static QStringList words;
    return words;
}

SpellCheckServiceResult SpellCheckService::check(const SpellCheckServiceRequest &request)
{
    SpellCheckServiceResult result;
    // Carried back unchanged for the comparison in spellCheckComplete.
    result.revision = request.revision;
    result.text = request.text;
    if (request.text.isEmpty())
        return result;

    const Spelling::TextBreaks::Positions positions
        = Spelling::TextBreaks::wordBreaks(request.text);
    const Spellers *spellers = Spellers::current();
    // The empty result looks the same as that of a text without mistakes, so no words are marked
    // when there are no spellers.
    if (positions.isEmpty() || Spelling::Loader::openLoader() == nullptr || spellers == nullptr)
        return result;

    for (const Spelling::TextBreaks::Position &position : positions) {
        TextFragment fragment;
        // True means misspelled, with the fragment filled in.
        if (spellers->checkWord(position, request, fragment))
            result.misspelledFragments.append(fragment);
    }
    return result;
}

SpellCheckService *SpellCheckService::createForParagraph(SceneElement *element)
{
    auto *service = new SpellCheckService(element);
    // Set before the text, so that handing it over starts no check.
    service->setMethod(SpellCheckService::OnDemand);
    service->setAsynchronous(true);
    // A text that is not empty raises the revision to 1, so the first update() will check it; an
    // empty one leaves it at 0 and update() returns.
    service->setText(element->text());
    return service;
}

SpellCheckService *SceneElement::spellCheck()
{
    // Null when there is no such object or it is of another type.
    return qobject_cast<SpellCheckService *>(spellCheckObject());
}

#include "moc_spellcheckservice.cpp"
