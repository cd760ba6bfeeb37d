/*
 * Checks which signals scenes, headings, paragraphs, cards, screenplay entries, the structure and
 * the screenplay raise for a change, and in what order. Data rows carry the change as a function
 * and the expected signal names as one text. A test builds a fixture in an empty document,
 * attaches a recorder or listeners, applies the change and compares what was heard. Several tests
 * repeat the change with signals blocked or after the object was taken out, when it must no longer
 * be heard. Results that the model works out later are polled for instead.
 */
#include <QtTest>

#include "modeltesting.h"

#include "model/screenplay/sceneelement.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplayelement.h"

#include <functional>
#include <memory>

using namespace ModelTesting;

namespace {

// Records the names of every signal of one object in the order they arrive.
class SignalRecorder : public QObject
{
    Q_OBJECT

public:
    // Connects to each signal found in the object's meta-object, so signals need not be named in
    // advance. It hears only what is raised after it was created, which is why tests set up their
    // fixture first.
    explicit SignalRecorder(QObject *object)
        : m_object(object)
    {
        const QMetaObject *mo = object->metaObject();
        // A connection made with QMetaMethod needs the slot as a method object too, looked up by
        // its exact signature.
        const QMetaMethod record = metaObject()->method(metaObject()->indexOfSlot("record()"));
        // Starts at 0 and so includes inherited signals. A signal with a default argument is
        // listed by moc once with and once without it, so one emission of it is recorded twice.
        for (int i = 0; i < mo->methodCount(); ++i) {
            const QMetaMethod method = mo->method(i);
            if (method.methodType() == QMetaMethod::Signal)
                connect(object, method, this, record);
        }
    }

    // The recorded names that are among names, in order.
    QStringList among(const QStringList &names) const
    {
        // Keeps repeats as well as order, so a signal raised twice must also be expected twice.
        QStringList result;
        for (const QString &name : m_names) {
            if (names.contains(name))
                result.append(name);
        }
        return result;
    }

public slots:
    void record()
    {
        // senderSignalIndex() is valid only while the slot is being called by a signal. The index
        // refers to the sender's meta-object, so the name is looked up there and not in the
        // recorder's.
        const QMetaMethod method = m_object->metaObject()->method(senderSignalIndex());
        m_names.append(QString::fromLatin1(method.name()));
    }

private:
    // Not owned. The recorder reads its meta-object on each signal, so the object must be alive
    // whenever one arrives.
    QObject *m_object;
    QStringList m_names;
};

// A card with a scene, in the document's structure, and a screenplay entry
// of its own for that scene.
struct Fixture
{
    // The card gets its scene before it joins the structure. The entry is left without a scene, so
    // that a test can bind it itself or watch the binding happen.
    Fixture()
    {
        card = new StructureElement(QueldaDocument::instance()->structure());
        scene = new Scene(card);
        card->setScene(scene);
        QueldaDocument::instance()->structure()->addElement(card);
        // Enabled beforehand, so that disabling it in a test is a real change.
        scene->heading()->setEnabled(true);
        paragraph = scene->appendElement(QStringLiteral("He waits."), SceneElement::Action);
        entry = std::make_unique<ScreenplayElement>();
    }

    StructureElement *card = nullptr;
    Scene *scene = nullptr;
    SceneElement *paragraph = nullptr;
    // Only the entry is owned here and goes with the fixture; the card, the scene and the
    // paragraph belong to the document and stay until it is emptied.
    std::unique_ptr<ScreenplayElement> entry;
};

// Which object of the fixture a case watches.
enum Observed { CardObserved, EntryObserved, ParagraphObserved, SceneObserved, HeadingObserved };

// Takes an int because the data table carries the enum value as one.
QObject *observedObject(const Fixture &fixture, int observed)
{
    switch (observed) {
    case CardObserved:
        return fixture.card;
    case EntryObserved:
        return fixture.entry.get();
    case SceneObserved:
        return fixture.scene;
    case HeadingObserved:
        return fixture.scene->heading();
    // Covers ParagraphObserved, and would also return the paragraph for a value added to the enum
    // without a case of its own.
    default:
        return fixture.paragraph;
    }
}

using Change = std::function<void(Fixture &)>;

// Two scenes of the document, each shown by an entry of the document's
// screenplay, and an act break after them.
struct ScreenplayFixture
{
    // Works on the document's own screenplay, unlike Fixture, whose entry is in no screenplay. Two
    // scenes are needed so that a change to the first can be seen to affect the second.
    ScreenplayFixture()
    {
        screenplay = QueldaDocument::instance()->screenplay();
        for (int i = 0; i < 2; ++i) {
            Scene *scene = sceneInDocument();
            scene->setUndoRedoEnabled(false);
            scene->heading()->setEnabled(true);
            scene->appendElement(QStringLiteral("He waits."), SceneElement::Action);
            auto *entry = new ScreenplayElement(screenplay);
            entry->setScene(scene);
            screenplay->addElement(entry);
            scenes.append(scene);
            entries.append(entry);
        }
        screenplay->addBreakElement(Screenplay::Act);
        // The break was added last, so it is the last element.
        act = screenplay->elementAt(screenplay->elementCount() - 1);
        // Lets work queued by the setup finish, so that signals from it are not recorded as
        // results of the change under test.
        processEvents();
    }

    // Changes are made to the first scene and entry; the second ones are there to observe.
    Scene *scene() const { return scenes.first(); }
    ScreenplayElement *entry() const { return entries.first(); }

    Screenplay *screenplay = nullptr;
    QList<Scene *> scenes;
    QList<ScreenplayElement *> entries;
    ScreenplayElement *act = nullptr;
};

using ScreenplayChange = std::function<void(ScreenplayFixture &)>;

// What the screenplay tells of the changes of its entries and their scenes.
const QStringList &screenplayEntrySignals()
{
    // The fixed set that recordings of the screenplay are filtered by. Signals outside it pass
    // unnoticed, even where a test expects silence, so a new entry signal has to be added here to
    // be checked.
    static const QStringList names = { QStringLiteral("dataChanged"),
        QStringLiteral("screenplayChanged"), QStringLiteral("sceneReset"),
        QStringLiteral("elementSceneContentChanged"), QStringLiteral("elementSceneHeadingChanged"),
        QStringLiteral("elementSceneElementChanged"), QStringLiteral("elementSceneGroupsChanged"),
        QStringLiteral("elementTagsChanged"), QStringLiteral("breakTitleChanged"),
        QStringLiteral("selectionChanged"), QStringLiteral("elementOmitted"),
        QStringLiteral("elementIncluded"), QStringLiteral("elementRemoved") };
    return names;
}

} // namespace

// Lets QVariant hold the two function types, as the data tables need. The macro specialises a Qt
// template and so must stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(ScreenplayChange)

class tst_ModelChangeSignals : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void derivedSignalsComeFirst_data();
    void derivedSignalsComeFirst();
    void changesMarkModified();

    void entriesHearTheirScene_data();
    void entriesHearTheirScene();
    void cardsAndStructureHearTheirScene_data();
    void cardsAndStructureHearTheirScene();
    void cardFollowsItsScene();
    void structureFollowsParagraphNames();
    void structureHearsItsCards();
    void screenplayHearsItsEntries_data();
    void screenplayHearsItsEntries();
    void screenplayFollowsEntriesLater_data();
    void screenplayFollowsEntriesLater();
};

void tst_ModelChangeSignals::init()
{
    // Gives each data row a new, empty document, so no cards, scenes or connections carry over
    // from the row before.
    emptyDocument();
}

// Each change raises the signals derived from it once, before its own, as
// listeners connected to the aggregate signals expect.
void tst_ModelChangeSignals::derivedSignalsComeFirst_data()
{
    // A row holds the change, the object to watch and the signal names in order, separated by
    // spaces.
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("observed");
    QTest::addColumn<QString>("expected");

    // One call raises five signals, from the general elementChanged down to xChanged itself, which
    // comes last.
    QTest::newRow("card x") << Change([](Fixture &f) { f.card->setX(120); }) << int(CardObserved)
                            << "elementChanged positionChanged xfChanged geometryChanged xChanged";
    QTest::newRow("card y") << Change([](Fixture &f) { f.card->setY(80); }) << int(CardObserved)
                            << "elementChanged positionChanged yfChanged geometryChanged yChanged";
    QTest::newRow("card width") << Change([](Fixture &f) { f.card->setWidth(300); })
                                << int(CardObserved) << "elementChanged geometryChanged widthChanged";
    QTest::newRow("card height") << Change([](Fixture &f) { f.card->setHeight(200); })
                                 << int(CardObserved)
                                 << "elementChanged geometryChanged heightChanged";
    QTest::newRow("card title")
        << Change([](Fixture &f) { f.card->setTitle(QStringLiteral("The chase")); })
        << int(CardObserved) << "elementChanged titleChanged";
    // The change is made to the heading, but it is the card that must report it.
    QTest::newRow("card heading enabled")
        << Change([](Fixture &f) { f.scene->heading()->setEnabled(false); }) << int(CardObserved)
        << "titleChanged sceneHeadingChanged";

    QTest::newRow("entry scene") << Change([](Fixture &f) { f.entry->setScene(f.scene); })
                                 << int(EntryObserved)
                                 << "elementChanged wordCountChanged sceneChanged";
    // Adjacent string literals are joined into one, so the space at the end of the first keeps two
    // signal names apart.
    QTest::newRow("entry user number")
        << Change([](Fixture &f) { f.entry->setUserSceneNumber(QStringLiteral("4a")); })
        << int(EntryObserved)
        << "elementChanged resolvedSceneNumberChanged evaluateSceneNumberRequest "
           "userSceneNumberChanged";
    QTest::newRow("entry forced number")
        << Change([](Fixture &f) { f.entry->setProperty("#sceneNumber", 9); })
        << int(EntryObserved) << "resolvedSceneNumberChanged sceneNumberChanged";
    QTest::newRow("entry omitted") << Change([](Fixture &f) { f.entry->setOmitted(true); })
                                   << int(EntryObserved) << "elementChanged omittedChanged";
    QTest::newRow("entry expanded") << Change([](Fixture &f) { f.entry->setExpanded(false); })
                                    << int(EntryObserved) << "elementChanged expandedChanged";
    // The entry must be a break before its title is set. The recorder is already listening when
    // the type changes, so the single elementChanged expected here also shows that
    // setElementType() raises none.
    QTest::newRow("break title") << Change([](Fixture &f) {
        f.entry->setElementType(ScreenplayElement::BreakElementType);
        f.entry->setBreakTitle(QStringLiteral("ACT TWO"));
    }) << int(EntryObserved) << "elementChanged breakTitleChanged";
    QTest::newRow("break subtitle") << Change([](Fixture &f) {
        f.entry->setElementType(ScreenplayElement::BreakElementType);
        f.entry->setBreakSubtitle(QStringLiteral("The return"));
    }) << int(EntryObserved) << "elementChanged breakSubtitleChanged";
    // Giving a break a scene changes its title too. The sequence combines the rows for a break
    // title and for an entry's scene, so elementChanged comes twice, ahead of the rest.
    QTest::newRow("break scene") << Change([](Fixture &f) {
        f.entry->setElementType(ScreenplayElement::BreakElementType);
        f.entry->setScene(f.scene);
    }) << int(EntryObserved)
                                 << "elementChanged elementChanged breakTitleChanged "
                                    "wordCountChanged sceneChanged";

    QTest::newRow("paragraph text")
        << Change([](Fixture &f) { f.paragraph->setText(QStringLiteral("He runs.")); })
        << int(ParagraphObserved) << "elementChanged textChanged";
    QTest::newRow("paragraph type")
        << Change([](Fixture &f) { f.paragraph->setType(SceneElement::Shot); })
        << int(ParagraphObserved) << "elementChanged typeChanged";

    // A change of a scene's part is a change of the scene, raised once and first.
    QTest::newRow("scene synopsis")
        << Change([](Fixture &f) { f.scene->setSynopsis(QStringLiteral("He waits.")); })
        << int(SceneObserved) << "sceneChanged synopsisChanged";
    QTest::newRow("scene colour")
        << Change([](Fixture &f) { f.scene->setColor(QColor(Qt::red)); }) << int(SceneObserved)
        << "sceneChanged colorChanged";
    QTest::newRow("scene comments")
        << Change([](Fixture &f) { f.scene->setComments(QStringLiteral("Too long.")); })
        << int(SceneObserved) << "sceneChanged commentsChanged";
    QTest::newRow("scene paragraph added") << Change([](Fixture &f) {
        f.scene->appendElement(QStringLiteral("He sits."), SceneElement::Action);
    }) << int(SceneObserved) << "sceneChanged elementCountChanged";
    // The announcement comes before the removal, and the changed count is reported after it.
    QTest::newRow("scene paragraph removed")
        << Change([](Fixture &f) { f.scene->removeElement(f.paragraph); })
        << int(SceneObserved) << "aboutToRemoveSceneElement sceneChanged elementCountChanged";
    // Deleting a paragraph directly must give the same signals as removing it through the scene.
    QTest::newRow("scene paragraph deleted") << Change([](Fixture &f) { delete f.paragraph; })
                                             << int(SceneObserved)
                                             << "aboutToRemoveSceneElement sceneChanged "
                                                "elementCountChanged";
    QTest::newRow("scene paragraph text")
        << Change([](Fixture &f) { f.paragraph->setText(QStringLiteral("He runs.")); })
        << int(SceneObserved) << "sceneChanged";
    QTest::newRow("scene heading location")
        << Change([](Fixture &f) { f.scene->heading()->setLocation(QStringLiteral("Roof")); })
        << int(SceneObserved) << "sceneChanged";
    // Disabling the heading raises sceneChanged twice where a new location raises it once, so a
    // listener must not take one signal for one edit.
    QTest::newRow("scene heading enabled")
        << Change([](Fixture &f) { f.scene->heading()->setEnabled(false); })
        << int(SceneObserved) << "sceneChanged sceneChanged";
    QTest::newRow("heading moment")
        << Change([](Fixture &f) { f.scene->heading()->setMoment(QStringLiteral("NIGHT")); })
        << int(HeadingObserved) << "textChanged momentChanged";
    QTest::newRow("heading enabled")
        << Change([](Fixture &f) { f.scene->heading()->setEnabled(false); })
        << int(HeadingObserved) << "textChanged enabledChanged";
}

void tst_ModelChangeSignals::derivedSignalsComeFirst()
{
    QFETCH(Change, change);
    QFETCH(int, observed);
    QFETCH(QString, expected);

    Fixture fixture;
    // Attached after the fixture is complete, so setup signals are not part of the recording.
    const SignalRecorder recorder(observedObject(fixture, observed));
    change(fixture);

    const QStringList sequence = expected.split(QLatin1Char(' '));
    // Only signals named in the row are compared. Others may be raised without failing the test,
    // so a signal must be written into the row to be checked. Duplicates are dropped from the
    // filter only; the sequence keeps them.
    QStringList names = sequence;
    names.removeDuplicates();
    QCOMPARE(recorder.among(names), sequence);
}

// Every change the element reports moves its modification counter, which
// the paginator and the saved-state checks read.
void tst_ModelChangeSignals::changesMarkModified()
{
    Fixture fixture;
    ScreenplayElement *entry = fixture.entry.get();

    // The checks ask for a larger counter and not for a step of one, since a single edit may move
    // it several times.
    int counter = entry->modificationCounter();
    entry->setScene(fixture.scene);
    QCOMPARE_GT(entry->modificationCounter(), counter);
    counter = entry->modificationCounter();
    entry->setUserSceneNumber(QStringLiteral("7"));
    QCOMPARE_GT(entry->modificationCounter(), counter);

    SceneElement *paragraph = fixture.paragraph;
    counter = paragraph->modificationCounter();
    paragraph->setText(QStringLiteral("He stops."));
    QCOMPARE_GT(paragraph->modificationCounter(), counter);
    counter = paragraph->modificationCounter();
    paragraph->setType(SceneElement::Transition);
    QCOMPARE_GT(paragraph->modificationCounter(), counter);
    counter = paragraph->modificationCounter();
    // The paragraph has no text formats yet, so setting an empty list changes nothing and must
    // leave the counter alone.
    paragraph->setTextFormats({});
    QCOMPARE(paragraph->modificationCounter(), counter);

    // The scene counts the changes of its paragraphs and of its heading.
    Scene *scene = fixture.scene;
    // The paragraph is edited here, but it is the scene's counter that has to move.
    counter = scene->modificationCounter();
    paragraph->setText(QStringLiteral("He turns."));
    QCOMPARE_GT(scene->modificationCounter(), counter);
    counter = scene->modificationCounter();
    scene->heading()->setMoment(QStringLiteral("DUSK"));
    QCOMPARE_GT(scene->modificationCounter(), counter);
    counter = scene->modificationCounter();
    scene->setSynopsis(QStringLiteral("The turn."));
    QCOMPARE_GT(scene->modificationCounter(), counter);
}

// Every entry bound to a scene passes on what the scene and its heading report,
// while their signals are not blocked and for as long as it stays bound.
void tst_ModelChangeSignals::entriesHearTheirScene_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("expected");

    // Taking a Change parameter turns each lambda into the exact type of the column, which <<
    // requires.
    const auto row = [](const char *name, const Change &change, const char *expected) {
        QTest::newRow(name) << change << QString::fromLatin1(expected);
    };
    row("paragraph added", [](Fixture &f) {
        f.scene->appendElement(QStringLiteral("He sits."), SceneElement::Action);
    }, "sceneContentChanged");
    // A cue raises sceneElementChanged after sceneContentChanged; the Action paragraph in the row
    // above raises only the latter.
    row("cue added", [](Fixture &f) {
        f.scene->appendElement(QStringLiteral("BOB"), SceneElement::Character);
    }, "sceneContentChanged sceneElementChanged");
    // Each cue raises two signals and each line of dialogue one, which makes six for the four
    // paragraphs; the seventh is the toggle. The fixture's Action paragraph is at index 0, so
    // elementAt(1) is BOB's cue.
    row("dual dialogue", [](Fixture &f) {
        appendParagraphs(f.scene, { "C:BOB", "D:Hi.", "C:ANN", "D:Hello." });
        f.scene->toggleDualDialogue(f.scene->elementAt(1));
    }, "sceneContentChanged sceneElementChanged sceneContentChanged sceneContentChanged "
       "sceneElementChanged sceneContentChanged sceneContentChanged");
    row("heading location", [](Fixture &f) {
        f.scene->heading()->setLocation(QStringLiteral("ROOF"));
    }, "sceneHeadingChanged");
    // Disabling the heading also asks for scene numbers to be worked out again, between two
    // heading signals; a new location does not.
    row("heading enabled", [](Fixture &f) { f.scene->heading()->setEnabled(false); },
        "sceneHeadingChanged evaluateSceneNumberRequest sceneHeadingChanged");
    row("scene type", [](Fixture &f) { f.scene->setType(Scene::Song); }, "sceneTypeChanged");
    row("scene tag", [](Fixture &f) { f.scene->addTag(QStringLiteral("night")); },
        "sceneTagsChanged");
    row("scene group", [](Fixture &f) { f.scene->addToGroup(QStringLiteral("Plot/A")); },
        "sceneGroupsChanged");
}

void tst_ModelChangeSignals::entriesHearTheirScene()
{
    QFETCH(Change, change);
    QFETCH(QString, expected);

    // The same seven names are used for each row, so one of them that is raised without being
    // expected fails the test.
    const QStringList names = { QStringLiteral("sceneContentChanged"),
        QStringLiteral("sceneElementChanged"), QStringLiteral("sceneHeadingChanged"),
        QStringLiteral("evaluateSceneNumberRequest"), QStringLiteral("sceneTypeChanged"),
        QStringLiteral("sceneTagsChanged"), QStringLiteral("sceneGroupsChanged") };
    const auto heard = [&names](const SignalRecorder &recorder) {
        return recorder.among(names).join(QLatin1Char(' '));
    };

    {
        Fixture bound;
        // The entry is bound before the recorder is attached, so the signals of the binding itself
        // are not counted.
        bound.entry->setScene(bound.scene);
        // A second entry on the same scene shows that both hear each signal, not only the one
        // bound first or last.
        ScreenplayElement second;
        second.setScene(bound.scene);
        const SignalRecorder first(bound.entry.get());
        const SignalRecorder other(&second);
        change(bound);
        QCOMPARE(heard(first), expected);
        QCOMPARE(heard(other), expected);
    }

    // The next part starts from an empty document, without the scene that was just changed.
    emptyDocument();
    {
        Fixture blocked;
        blocked.entry->setScene(blocked.scene);
        // The heading is a sender of its own, so blocking the scene alone would still let heading
        // changes through.
        blocked.scene->blockSignals(true);
        blocked.scene->heading()->blockSignals(true);
        const SignalRecorder recorder(blocked.entry.get());
        change(blocked);
        QCOMPARE(heard(recorder), QString());
    }

    // An entry that goes leaves the scene's other entries bound.
    emptyDocument();
    Fixture left;
    left.entry->setScene(left.scene);
    ScreenplayElement stays;
    stays.setScene(left.scene);
    // Destroys the entry bound first. When it lets go of the scene it must cut only its own
    // connections, or the remaining entry would fall silent.
    left.entry.reset();
    const SignalRecorder recorder(&stays);
    change(left);
    QCOMPARE(heard(recorder), expected);
}

// A change of a scene reaches the cards bound to it, and a change of a card
// the structure that lists it, in the order of the signals' first receivers:
// the structure, then the card, then the scene; nothing while the card's
// signals are blocked, and the structure nothing once the card left it.
void tst_ModelChangeSignals::cardsAndStructureHearTheirScene_data()
{
    // Each word names an object that reported the change, in the order the listeners below were
    // called.
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("expected");

    QTest::newRow("scene synopsis")
        << Change([](Fixture &f) { f.scene->setSynopsis(QStringLiteral("The turn.")); })
        << "structure card scene";
    QTest::newRow("paragraph added") << Change([](Fixture &f) {
        f.scene->appendElement(QStringLiteral("He sits."), SceneElement::Action);
    }) << "structure card scene";
    // A heading change reaches the card twice. The first round comes through the scene; the second
    // has no scene signal in it, so it comes from the heading by another way.
    QTest::newRow("heading moment") << Change([](Fixture &f) {
        f.scene->heading()->setMoment(QStringLiteral("DUSK"));
    }) << "structure card scene structure card";
    QTest::newRow("heading location") << Change([](Fixture &f) {
        f.scene->heading()->setLocation(QStringLiteral("ROOF"));
    }) << "structure card scene structure card";
    // Moving a card changes nothing in its scene, so the scene stays silent.
    QTest::newRow("card moved") << Change([](Fixture &f) { f.card->setX(120); })
                                << "structure card";
}

void tst_ModelChangeSignals::cardsAndStructureHearTheirScene()
{
    QFETCH(Change, change);
    QFETCH(QString, expected);

    // The document's structure is made again for each empty document.
    const auto listen = [](Fixture &f, QStringList &heard) {
        // Direct receivers are called in the order they were connected, and these listeners come
        // after the model's own. On sceneChanged the card reacts first and emits elementChanged;
        // the structure hears that and emits structureChanged. So the listeners log structure,
        // then card, then scene, as the nested calls return.
        QObject::connect(QueldaDocument::instance()->structure(), &Structure::structureChanged,
            f.card,
            [&heard] { heard.append(QStringLiteral("structure")); });
        QObject::connect(f.card, &StructureElement::elementChanged, f.card,
            [&heard] { heard.append(QStringLiteral("card")); });
        QObject::connect(f.scene, &Scene::sceneChanged, f.card,
            [&heard] { heard.append(QStringLiteral("scene")); });
    };

    {
        Fixture listed;
        QStringList heard;
        listen(listed, heard);
        change(listed);
        QCOMPARE(heard.join(QLatin1Char(' ')), expected);
    }

    emptyDocument();
    {
        Fixture blocked;
        QStringList heard;
        listen(blocked, heard);
        // Only the card is blocked. The scene may still report, but the structure hears of scenes
        // through its cards and must be silent too.
        blocked.card->blockSignals(true);
        change(blocked);
        QVERIFY(!heard.contains(QStringLiteral("card")));
        QVERIFY(!heard.contains(QStringLiteral("structure")));
    }

    emptyDocument();
    {
        Fixture taken;
        // Taken out of the structure, the card is still bound to its scene: it must go on
        // reporting while the structure no longer does.
        QueldaDocument::instance()->structure()->removeElement(taken.card);
        QStringList heard;
        listen(taken, heard);
        change(taken);
        QVERIFY(!heard.contains(QStringLiteral("structure")));
        QCOMPARE(heard.contains(QStringLiteral("card")), expected.contains(QLatin1String("card")));
        // Carries out a deletion that the removal may have deferred while heard, which the
        // listeners write to, still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A card hears of each part of its scene's heading, unless the heading's
// signals are blocked, and goes when its scene goes.
void tst_ModelChangeSignals::cardFollowsItsScene()
{
    // The location type gives two signals, the location three, since sceneLocationChanged joins
    // them, and the moment two. The change to CELLAR is made with the heading blocked and adds
    // none, so seven names are expected.
    const QStringList names = { QStringLiteral("titleChanged"),
        QStringLiteral("sceneHeadingChanged"), QStringLiteral("sceneLocationChanged") };
    {
        Fixture f;
        const SignalRecorder recorder(f.card);
        f.scene->heading()->setLocationType(QStringLiteral("INT"));
        f.scene->heading()->setLocation(QStringLiteral("ROOF"));
        f.scene->heading()->setMoment(QStringLiteral("DUSK"));
        f.scene->heading()->blockSignals(true);
        f.scene->heading()->setLocation(QStringLiteral("CELLAR"));
        QCOMPARE(recorder.among(names).join(QLatin1Char(' ')),
            QStringLiteral("titleChanged sceneHeadingChanged titleChanged sceneHeadingChanged "
                           "sceneLocationChanged titleChanged sceneHeadingChanged"));
    }

    emptyDocument();
    Fixture f;
    // A QPointer turns null when its object is destroyed, which is how the end of the card is
    // seen.
    const QPointer<StructureElement> card(f.card);
    delete f.scene;
    QCOMPARE(card->scene(), nullptr);
    // The card lets go of the scene at once but is itself deleted later, so the deferred deletes
    // have to be sent before checking that it is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(card.isNull());

    // A scene ended with its signals blocked does not end its card, which keeps no pointer
    // to it and can still go.
    emptyDocument();
    Fixture g;
    const QPointer<StructureElement> kept(g.card);
    g.scene->blockSignals(true);
    delete g.scene;
    QCOMPARE(kept->scene(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!kept.isNull());
    delete kept.data();
}

// The structure's list of names follows the cues of its scenes as they are
// typed and retyped.
void tst_ModelChangeSignals::structureFollowsParagraphNames()
{
    Structure *structure = QueldaDocument::instance()->structure();
    Fixture f;
    SceneElement *cue = f.scene->appendElement(QStringLiteral("BOB"), SceneElement::Character);
    // The list of names is brought up to date later, from the event loop, so the test polls for it
    // instead of reading it once.
    QTRY_VERIFY(structure->characterNames().contains(QStringLiteral("BOB")));

    cue->setText(QStringLiteral("ANN"));
    QTRY_VERIFY(structure->characterNames().contains(QStringLiteral("ANN")));
    // Needs no polling: the update that brought in ANN also dropped BOB.
    QVERIFY(!structure->characterNames().contains(QStringLiteral("BOB")));

    // Only Character paragraphs count as cues, so a change of type alone removes the name, though
    // the text stays.
    cue->setType(SceneElement::Transition);
    QTRY_VERIFY(!structure->characterNames().contains(QStringLiteral("ANN")));
}

// The structure follows what its listed cards tell of their scene's place,
// their stack, a scene given late and their end, and nothing of a card that
// left it or whose signals are blocked.
void tst_ModelChangeSignals::structureHearsItsCards()
{
    Structure *structure = QueldaDocument::instance()->structure();
    Fixture f;
    f.scene->heading()->setLocation(QStringLiteral("HARBOUR"));
    QTRY_VERIFY(structure->allLocations().contains(QStringLiteral("HARBOUR")));

    // Only a card whose scene is in the screenplay can be stacked.
    Screenplay *screenplay = QueldaDocument::instance()->screenplay();
    auto *entry = new ScreenplayElement(screenplay);
    entry->setScene(f.scene);
    screenplay->addElement(entry);
    QSignalSpy stacking(structure, &Structure::elementStackingChanged);
    f.card->setStackId(QStringLiteral("s1"));
    QCOMPARE(stacking.count(), 1);
    f.card->blockSignals(true);
    // The id does change from s1 to s2, so the unchanged count comes from the blocking and not
    // from an equal value.
    f.card->setStackId(QStringLiteral("s2"));
    f.card->blockSignals(false);
    QCOMPARE(stacking.count(), 1);

    // A card listed before it has its scene.
    auto *late = new StructureElement(structure);
    // The card is listed without a scene, so the structure has to notice the scene when it is set
    // later and then follow its cues.
    structure->addElement(late);
    auto *scene = new Scene(late);
    scene->appendElement(QStringLiteral("BOB"), SceneElement::Character);
    late->setScene(scene);
    QTRY_VERIFY(structure->characterNames().contains(QStringLiteral("BOB")));

    const int count = structure->elementCount();
    // Deleted without being removed first; the structure must drop it from its list by itself.
    delete late;
    QCOMPARE(structure->elementCount(), count - 1);

    structure->removeElement(f.card);
    // Clears signals that the removal itself may have caused. No events are processed before the
    // last setStackId(), so a card whose deletion is only queued is still there to be changed.
    stacking.clear();
    f.card->setStackId(QStringLiteral("s3"));
    QCOMPARE(stacking.count(), 0);
}

// The screenplay raises its signals for a change of an entry or of the
// entry's scene while the entry is listed, and for none once it left the
// list or while its signals are blocked.
void tst_ModelChangeSignals::screenplayHearsItsEntries_data()
{
    QTest::addColumn<ScreenplayChange>("change");
    QTest::addColumn<QString>("expected");

    const auto row = [](const char *name, const ScreenplayChange &change, const char *expected) {
        QTest::newRow(name) << change << QString::fromLatin1(expected);
    };
    row("heading location", [](ScreenplayFixture &f) {
        f.scene()->heading()->setLocation(QStringLiteral("ROOF"));
    }, "elementSceneHeadingChanged");
    // The heading raises two signals when it is disabled, and the screenplay passes on both.
    row("heading enabled", [](ScreenplayFixture &f) {
        f.scene()->heading()->setEnabled(false);
    }, "elementSceneHeadingChanged elementSceneHeadingChanged");
    row("paragraph added", [](ScreenplayFixture &f) {
        f.scene()->appendElement(QStringLiteral("He sits."), SceneElement::Action);
    }, "elementSceneContentChanged");
    row("cue added", [](ScreenplayFixture &f) {
        f.scene()->appendElement(QStringLiteral("BOB"), SceneElement::Character);
    }, "elementSceneContentChanged elementSceneElementChanged");
    // Appending the empty paragraph gives the first content signal. Removing it gives the other
    // three, with sceneReset between two content signals.
    row("scene reset", [](ScreenplayFixture &f) {
        f.scene()->appendElement(QString(), SceneElement::Action);
        f.scene()->removeLastElementIfEmpty();
    }, "elementSceneContentChanged elementSceneContentChanged sceneReset "
       "elementSceneContentChanged");
    // The sequence has the same seven steps as for a single entry: the screenplay passes on each
    // scene signal once and merges none.
    row("dual dialogue", [](ScreenplayFixture &f) {
        appendParagraphs(f.scene(), { "C:BOB", "D:Hi.", "C:ANN", "D:Hello." });
        f.scene()->toggleDualDialogue(f.scene()->elementAt(1));
    }, "elementSceneContentChanged elementSceneElementChanged elementSceneContentChanged "
       "elementSceneContentChanged elementSceneElementChanged elementSceneContentChanged "
       "elementSceneContentChanged");
    row("scene group", [](ScreenplayFixture &f) {
        f.scene()->addToGroup(QStringLiteral("Plot/A"));
    }, "elementSceneGroupsChanged");
    row("scene tag", [](ScreenplayFixture &f) {
        f.scene()->addTag(QStringLiteral("night"));
    }, "elementTagsChanged");
    // dataChanged is heard twice: with and without its default argument.
    row("entry expanded", [](ScreenplayFixture &f) { f.entry()->setExpanded(false); },
        "dataChanged dataChanged screenplayChanged");
    row("entry selected", [](ScreenplayFixture &f) { f.entry()->setSelected(true); },
        "selectionChanged");
    // Each of the two calls gives the general signals first and then its own, elementOmitted or
    // elementIncluded.
    row("entry omitted and included", [](ScreenplayFixture &f) {
        f.entry()->setOmitted(true);
        f.entry()->setOmitted(false);
    }, "dataChanged dataChanged screenplayChanged elementOmitted dataChanged dataChanged "
       "screenplayChanged elementIncluded");
    row("break title", [](ScreenplayFixture &f) {
        f.act->setBreakTitle(QStringLiteral("THE RETURN"));
    }, "dataChanged dataChanged screenplayChanged breakTitleChanged");
    // The fixture's list keeps the pointer to the deleted entry, so entry() must not be used after
    // this change.
    row("entry deleted", [](ScreenplayFixture &f) { delete f.entry(); },
        "elementRemoved screenplayChanged");
}

void tst_ModelChangeSignals::screenplayHearsItsEntries()
{
    QFETCH(ScreenplayChange, change);
    QFETCH(QString, expected);

    {
        ScreenplayFixture listed;
        const SignalRecorder recorder(listed.screenplay);
        change(listed);
        QCOMPARE(recorder.among(screenplayEntrySignals()).join(QLatin1Char(' ')), expected);
    }

    emptyDocument();
    // The row that deletes the entry is left out here; silence under blocking is expected only for
    // changes to an entry that stays alive.
    if (QByteArray(QTest::currentDataTag()) != "entry deleted") {
        ScreenplayFixture blocked;
        // Some rows change the entry and others the act break, so both are blocked. The scene and
        // the screenplay are not: the silence must come from the entries.
        blocked.entry()->blockSignals(true);
        blocked.act->blockSignals(true);
        const SignalRecorder recorder(blocked.screenplay);
        change(blocked);
        QCOMPARE(recorder.among(screenplayEntrySignals()), QStringList());
    }

    emptyDocument();
    ScreenplayFixture removed;
    // Both elements are taken out before recording starts, so the elementRemoved signals of the
    // removal are not counted. The change then still works on them through the fixture's pointers.
    removed.screenplay->removeElement(removed.entry());
    removed.screenplay->removeElement(removed.act);
    const SignalRecorder recorder(removed.screenplay);
    change(removed);
    QCOMPARE(recorder.among(screenplayEntrySignals()), QStringList());
}

// What the screenplay works out again after an entry's change.
void tst_ModelChangeSignals::screenplayFollowsEntriesLater_data()
{
    // Each row has one function that makes the change and one that waits for its effect, since the
    // screenplay works these results out after the change returns.
    QTest::addColumn<ScreenplayChange>("change");
    QTest::addColumn<ScreenplayChange>("check");

    QTest::newRow("heading disabled renumbers")
        << ScreenplayChange([](ScreenplayFixture &f) {
               // Fixes the number before the change, so the later 1 is known to be a result. Once
               // the first scene's heading is disabled that scene no longer counts, and the second
               // moves from 2 to 1.
               QCOMPARE(f.entries.at(1)->sceneNumber(), 2);
               f.scene()->heading()->setEnabled(false);
           })
        << ScreenplayChange(
               [](ScreenplayFixture &f) { QTRY_COMPARE(f.entries.at(1)->sceneNumber(), 1); });
    QTest::newRow("scene type")
        << ScreenplayChange([](ScreenplayFixture &f) {
               QVERIFY(!f.screenplay->hasNonStandardScenes());
               f.scene()->setType(Scene::Song);
           })
        << ScreenplayChange(
               [](ScreenplayFixture &f) { QTRY_VERIFY(f.screenplay->hasNonStandardScenes()); });
    // Waits for every hint first, so that no evaluation is pending any more.
    QTest::newRow("height hint")
        << ScreenplayChange([](ScreenplayFixture &f) {
               // as_const() keeps the loop from detaching the implicitly shared list, which would
               // copy it.
               for (ScreenplayElement *entry : std::as_const(f.entries))
                   entry->setHeightHint(120);
               QTRY_VERIFY(f.screenplay->heightHintsAvailable());
               // One entry without a hint is enough to make the hints unavailable again, though
               // the other entry still has its own.
               f.entry()->setHeightHint(0);
           })
        << ScreenplayChange(
               [](ScreenplayFixture &f) { QTRY_VERIFY(!f.screenplay->heightHintsAvailable()); });
    QTest::newRow("break type retitles")
        << ScreenplayChange([](ScreenplayFixture &f) {
               QCOMPARE(f.act->breakTitle(), QStringLiteral("ACT 2"));
               // The title is generated from the type, so a new type must bring a new title. The
               // check looks only at the first word and leaves the number open.
               f.act->setBreakType(Screenplay::Episode);
           })
        << ScreenplayChange([](ScreenplayFixture &f) {
               QTRY_VERIFY(f.act->breakTitle().startsWith(QLatin1String("EPISODE")));
           });
}

void tst_ModelChangeSignals::screenplayFollowsEntriesLater()
{
    QFETCH(ScreenplayChange, change);
    QFETCH(ScreenplayChange, check);

    ScreenplayFixture fixture;
    change(fixture);
    // A failed QCOMPARE inside the change returns only from that lambda. Without this check the
    // test would go on and wait for an effect that cannot come.
    if (QTest::currentTestFailed())
        return;
    check(fixture);
}

// Both SignalRecorder and the test class use Q_OBJECT in this .cpp file, so the moc output
// included below is needed for the recorder's slot as well as for the tests.
QTEST_MAIN(tst_ModelChangeSignals)
#include "tst_modelchangesignals.moc"
