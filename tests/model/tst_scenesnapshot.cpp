/*
 * Checks the byte snapshot that a Scene writes with toByteArray() and takes back through
 * resetFromByteArray() or the static Scene::fromByteArray(). The tests pin down the byte layout,
 * then what a reset keeps, rebuilds, signals and records for undo, and last that refused bytes
 * leave the scene as it was. Helpers in the unnamed namespace build expected bytes and find fields
 * inside a snapshot. Scenes from sceneInDocument() live in the shared QueldaDocument instance,
 * which cleanup() resets between tests.
 */
#include <QtTest>

#include "modeltesting.h"

#include "model/screenplay/scenedualdialogue.h"
#include "model/screenplay/sceneheading.h"

#include <QDataStream>
#include <QTextCharFormat>

using namespace ModelTesting;

namespace {

// Hand-written big-endian encodings, so that the layout is checked against
// more than the writer's own use of QDataStream.
void appendBE(QByteArray &bytes, quint64 value, int size)
{
    // Runs from the highest byte down: the value 3 with size 4 gives 00 00 00 03. Bits that do not
    // fit into size bytes are dropped.
    for (int i = size - 1; i >= 0; --i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
}

// Follows QDataStream's form of a QString: a 32-bit length in bytes, then the UTF-16 units. "Syn"
// becomes the length 6 and three units, 10 bytes in total. QDataStream marks a null string with
// the length FFFFFFFF, which this helper does not produce, so pass it non-null text.
void appendString(QByteArray &bytes, const QString &text)
{
    appendBE(bytes, quint64(text.size()) * 2, 4);
    for (const QChar ch : text)
        appendBE(bytes, ch.unicode(), 2);
}

// Qt's own encodings of the types the snapshot borrows from Qt.
template <typename T> QByteArray qtBytes(const T &value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << value;
    return bytes;
}

// Where the paragraph count starts: after the seven leading fields.
qsizetype countOffset(Scene *scene)
{
    // Rebuilt from the scene's current fields, so the result fits a snapshot only while id,
    // synopsis, colour, cursor and heading are the same as when it was taken.
    QByteArray head;
    QDataStream stream(&head, QIODevice::WriteOnly);
    // Widths count as much as order: the cast keeps the cursor at 4 bytes whatever type
    // cursorPosition() returns.
    stream << scene->id() << scene->synopsis() << scene->color() << qint32(scene->cursorPosition())
           << scene->heading()->locationType() << scene->heading()->location()
           << scene->heading()->moment();
    return head.size();
}

// Returns the pointers in scene order, so that a test can tell a kept paragraph from a rebuilt one
// with the same content.
QList<SceneElement *> paragraphs(const Scene *scene)
{
    QList<SceneElement *> list;
    for (int i = 0; i < scene->elementCount(); ++i)
        list.append(scene->elementAt(i));
    return list;
}

// Three paragraphs with ids: an action line, a cue and a line of dialogue.
Scene *threeParagraphScene()
{
    Scene *scene = sceneInDocument();
    scene->setSynopsis(QStringLiteral("Night"));
    scene->appendElement(QStringLiteral("Rain."));
    scene->appendElement(QStringLiteral("JOHN"), SceneElement::Character);
    scene->appendElement(QStringLiteral("Wet."), SceneElement::Dialogue);
    return scene;
}

} // namespace

// Qt Test runs the private slots in order of declaration, with cleanup() after each test and data
// row. A function ending in _data supplies the rows for the test of the same name.
class tst_SceneSnapshot : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void layout();
    void repeatedSnapshotsAreEqual();
    void sceneWithoutIdAdoptsSnapshotId();
    void resetKeepsSurvivingParagraphs();
    void resetAppendsMissingParagraph();
    void resetSignalsAndCursor();
    void resetRestoresOrder();
    void resetRebuildsDualDialogues();
    void resetRecordsNoTextOrProperty();
    void otherScenesSnapshotIsRefused();
    void fromByteArrayFindsSceneInDocument();
    void truncatedSnapshotChangesNothing();
    void damagedSnapshotChangesNothing_data();
    void damagedSnapshotChangesNothing();
};

void tst_SceneSnapshot::cleanup()
{
    // Scenes put into the document would otherwise still be there in the next test. Events are
    // processed after the reset, so that work it queued is done first.
    QueldaDocument::instance()->reset();
    processEvents();
}

void tst_SceneSnapshot::layout()
{
    Scene scene;
    scene.setId(QStringLiteral("{s}"));
    scene.setSynopsis(QStringLiteral("Syn"));
    scene.setColor(QColor(Qt::red));
    scene.setCursorPosition(3);
    scene.heading()->parseFrom(QStringLiteral("INT. HALL - DAY"));

    // No type is set on this paragraph, yet its expected record says Action: that is the default.
    auto *action = new SceneElement(&scene);
    action->setId(QStringLiteral("{a}"));
    action->setText(QStringLiteral("Go."));
    action->setAlignment(Qt::AlignRight);
    QTextLayout::FormatRange bold;
    bold.start = 0;
    bold.length = 2;
    bold.format.setFontWeight(700);
    action->setTextFormats({ bold });
    scene.addElement(action);

    // Dialogue keeps its stored alignment but writes 0.
    auto *dialogue = new SceneElement(&scene);
    dialogue->setId(QStringLiteral("{d}"));
    // Set while the paragraph is still an action; the change to Dialogue comes after it. The end
    // of the test turns it back into an action to read the stored value.
    dialogue->setAlignment(Qt::AlignRight);
    dialogue->setType(SceneElement::Dialogue);
    dialogue->setText(QStringLiteral("Hi"));
    scene.addElement(dialogue);

    QByteArray expected;
    appendString(expected, QStringLiteral("{s}"));
    appendString(expected, QStringLiteral("Syn"));
    expected += qtBytes(QColor(Qt::red));
    appendBE(expected, 3, 4);
    appendString(expected, QStringLiteral("INT"));
    appendString(expected, QStringLiteral("HALL"));
    appendString(expected, QStringLiteral("DAY"));
    // The paragraph count takes 8 bytes, unlike the types, alignments and range counts below,
    // which take 4.
    appendBE(expected, 2, 8);

    // A record is id, type, alignment, text, number of ranges, the ranges as start, length and
    // format, and one flag byte. Here the single range starts at 0 with length 2, the "Go" of
    // "Go.".
    appendString(expected, QStringLiteral("{a}"));
    appendBE(expected, SceneElement::Action, 4);
    appendBE(expected, Qt::AlignRight, 4);
    appendString(expected, QStringLiteral("Go."));
    appendBE(expected, 1, 4);
    appendBE(expected, 0, 4);
    appendBE(expected, 2, 4);
    expected += qtBytes(bold.format);
    expected.append(char(0));

    appendString(expected, QStringLiteral("{d}"));
    appendBE(expected, SceneElement::Dialogue, 4);
    appendBE(expected, 0, 4);
    appendString(expected, QStringLiteral("Hi"));
    appendBE(expected, 0, 4);
    expected.append(char(0));

    QCOMPARE(scene.toByteArray().toHex(' '), expected.toHex(' '));
    // Writing 0 for the alignment must not alter the paragraph itself: its type is intact, and as
    // an action it reports AlignRight again.
    QCOMPARE(dialogue->type(), SceneElement::Dialogue);
    dialogue->setType(SceneElement::Action);
    QCOMPARE(dialogue->alignment(), Qt::Alignment(Qt::AlignRight));
}

void tst_SceneSnapshot::repeatedSnapshotsAreEqual()
{
    Scene scene;
    scene.appendElement(QStringLiteral("One"));
    scene.appendElement(QStringLiteral("Two"));
    QSignalSpy sceneIdSpy(&scene, &Scene::idChanged);

    // Writing gives the paragraphs ids, which they keep.
    const QByteArray first = scene.toByteArray();
    // Ids made anew for each snapshot would make these two differ.
    QCOMPARE(scene.toByteArray(), first);
    const QString id = scene.elementAt(0)->id();
    QVERIFY(!id.isEmpty());
    // The id was read after both snapshots. Finding its bytes in the first one proves that the
    // writing stored it, not the call to id() above.
    QVERIFY(first.contains(qtBytes(id)));
    // The scene itself must not gain an id as a side effect of being written.
    QCOMPARE(sceneIdSpy.count(), 0);
}

void tst_SceneSnapshot::sceneWithoutIdAdoptsSnapshotId()
{
    // A scene whose id was never read writes an empty id.
    Scene fresh;
    // The stream holds its own shared copy of the array, so reading from a temporary is valid. The
    // id is the first field, so one read reaches it.
    QDataStream stream(fresh.toByteArray());
    QString id;
    stream >> id;
    QVERIFY(id.isEmpty());

    Scene source;
    source.appendElement(QStringLiteral("Hello"));
    // Has to come before source.id() is called, since that call creates the id.
    const QByteArray snapshot = source.toByteArray();
    QVERIFY(!source.id().isEmpty()); // read only now: not in the snapshot
    const QByteArray withId = source.toByteArray();

    Scene adopter;
    QVERIFY(adopter.resetFromByteArray(snapshot));
    QCOMPARE(adopter.elementCount(), 1);

    Scene other;
    // These bytes do carry an id. The scene without one takes it over and announces it once, and
    // its own snapshot then matches the source's byte for byte.
    QSignalSpy idSpy(&other, &Scene::idChanged);
    QVERIFY(other.resetFromByteArray(withId));
    QCOMPARE(idSpy.count(), 1);
    QCOMPARE(other.id(), source.id());
    QCOMPARE(other.elementAt(0)->id(), source.elementAt(0)->id());
    QCOMPARE(other.toByteArray(), withId);
}

void tst_SceneSnapshot::resetKeepsSurvivingParagraphs()
{
    Scene *scene = threeParagraphScene();
    const QByteArray all = scene->toByteArray();
    scene->removeElement(scene->elementAt(1));
    const QByteArray withoutMiddle = scene->toByteArray();
    QVERIFY(scene->resetFromByteArray(all));
    // Read after the reset, because the restored middle paragraph need not be the object that was
    // removed.
    const QList<SceneElement *> before = paragraphs(scene);
    QCOMPARE(before.size(), 3);

    QVERIFY(scene->resetFromByteArray(withoutMiddle));
    // Compares pointers: the first and last paragraphs must still be the same objects, not equal
    // copies.
    QCOMPARE(paragraphs(scene), (QList<SceneElement *> { before.at(0), before.at(2) }));
    QCOMPARE(scene->toByteArray(), withoutMiddle);
}

void tst_SceneSnapshot::resetAppendsMissingParagraph()
{
    Scene *scene = threeParagraphScene();
    const QList<SceneElement *> before = paragraphs(scene);
    SceneElement *extra = scene->appendElement(QStringLiteral("CUT TO:"), SceneElement::Transition);
    // Copied as a string while the paragraph is in the scene; the pointer is not used after the
    // removal.
    const QString extraId = extra->id();
    const QByteArray withExtra = scene->toByteArray();
    scene->removeElement(extra);

    QVERIFY(scene->resetFromByteArray(withExtra));
    QCOMPARE(scene->elementCount(), 4);
    QCOMPARE(paragraphs(scene).mid(0, 3), before);
    SceneElement *made = scene->elementAt(3);
    QCOMPARE(made->id(), extraId);
    QCOMPARE(made->type(), SceneElement::Transition);
    QCOMPARE(made->text(), QStringLiteral("CUT TO:"));
    QCOMPARE(made->scene(), scene);
    QCOMPARE(scene->toByteArray(), withExtra);
}

void tst_SceneSnapshot::resetSignalsAndCursor()
{
    Scene *scene = threeParagraphScene();
    scene->setCursorPosition(9);
    const QByteArray snapshot = scene->toByteArray();
    scene->setCursorPosition(2);
    scene->setSynopsis(QStringLiteral("Day"));
    scene->setColor(QColor(Qt::blue));

    // Samples the flag at each resetStateChanged, so the list shows its course: true at the start
    // of the reset, false at the end.
    QList<bool> resetStates;
    connect(
        scene, &Scene::resetStateChanged, this, [&] { resetStates.append(scene->isBeingReset()); });
    QSignalSpy aboutSpy(scene, &Scene::sceneAboutToReset);
    QSignalSpy resetSpy(scene, &Scene::sceneReset);
    QSignalSpy synopsisSpy(scene, &Scene::synopsisChanged);
    QVERIFY(scene->resetFromByteArray(snapshot));

    QCOMPARE(aboutSpy.count(), 1);
    QCOMPARE(resetSpy.count(), 1);
    // The cursor stored in the snapshot, although the scene's own is 2 by now.
    QCOMPARE(resetSpy.at(0).at(0).toInt(), 9);
    QCOMPARE(resetSpy.at(0).at(1).value<SceneElement *>(), nullptr);
    QCOMPARE(resetStates, (QList<bool> { true, false }));
    QCOMPARE(synopsisSpy.count(), 1);
    QCOMPARE(scene->synopsis(), QStringLiteral("Night"));
    QCOMPARE(scene->color(), QColor(Qt::white));
    // Reported, not applied.
    QCOMPARE(scene->cursorPosition(), 2);
    QVERIFY(scene->isUndoRedoEnabled());
}

void tst_SceneSnapshot::resetRestoresOrder()
{
    Scene *scene = threeParagraphScene();
    const QList<SceneElement *> before = paragraphs(scene);
    const QByteArray snapshot = scene->toByteArray();

    // The same three objects, rotated. The reset must move them back rather than build new ones,
    // so both pointers and bytes are compared.
    scene->setElements({ before.at(2), before.at(0), before.at(1) });
    QVERIFY(scene->resetFromByteArray(snapshot));
    QCOMPARE(paragraphs(scene), before);
    QCOMPARE(scene->toByteArray(), snapshot);
}

void tst_SceneSnapshot::resetRebuildsDualDialogues()
{
    Scene *scene = sceneInDocument();
    SceneElement *john = scene->appendElement(QStringLiteral("JOHN"), SceneElement::Character);
    scene->appendElement(QStringLiteral("Now?"), SceneElement::Dialogue);
    SceneElement *mary = scene->appendElement(QStringLiteral("MARY"), SceneElement::Character);
    scene->appendElement(QStringLiteral("Now!"), SceneElement::Dialogue);
    const QByteArray single = scene->toByteArray();
    QVERIFY(scene->createDualDialogue(john) != nullptr);
    const QByteArray dual = scene->toByteArray();

    // The flag byte of the left cue (after an empty range list) is 1.
    const QByteArray johnTail = qtBytes(QStringLiteral("JOHN")) + QByteArray(4, 0);
    // "JOHN" takes 12 bytes, 4 for the length and 8 for the text, and the range count adds 4
    // zeros. So johnTail is 16 bytes long, and the byte right behind it is the flag.
    QCOMPARE(dual.at(dual.indexOf(johnTail) + johnTail.size()), char(1));
    QCOMPARE(single.at(single.indexOf(johnTail) + johnTail.size()), char(0));

    QVERIFY(scene->resetFromByteArray(single));
    QVERIFY(!scene->hasDualDialogues());
    QVERIFY(scene->resetFromByteArray(dual));
    QCOMPARE(scene->dualDialogues().size(), 1);
    // The cues kept their objects through both resets, so the rebuilt pair points at the original
    // john and mary.
    QCOMPARE(scene->dualDialogues().first()->leftCharacter(), john);
    QCOMPARE(scene->dualDialogues().first()->rightCharacter(), mary);
    QCOMPARE(scene->toByteArray(), dual);

    // A pair already in place is kept.
    SceneDualDialogue *pair = scene->dualDialogues().first();
    QVERIFY(scene->resetFromByteArray(dual));
    QCOMPARE(scene->dualDialogues(), QList<SceneDualDialogue *> { pair });
}

void tst_SceneSnapshot::resetRecordsNoTextOrProperty()
{
    ActiveUndoStack stack;
    Scene *scene = threeParagraphScene();
    const QByteArray snapshot = scene->toByteArray();
    scene->elementAt(0)->setText(QStringLiteral("Sun."));
    scene->removeElement(scene->elementAt(2));
    scene->setSynopsis(QStringLiteral("Day"));
    scene->setColor(QColor(Qt::blue));
    // Marks where the commands of the reset begin; those of the edits above are not under test.
    const int commands = stack->count();

    // Outside an undo command only the push-rule commands of paragraphs may
    // be recorded: no text, property or capture commands.
    QVERIFY(scene->resetFromByteArray(snapshot));
    // Without this check the loop below would also pass if nothing had been recorded.
    QVERIFY(stack->count() > commands);
    for (int i = commands; i < stack->count(); ++i) {
        const int id = stack->command(i)->id();
        QVERIFY2(id >= 109 && id <= 116, qPrintable(QString::number(id)));
    }
    QCOMPARE(scene->toByteArray(), snapshot);
    QVERIFY(scene->isUndoRedoEnabled());
}

void tst_SceneSnapshot::otherScenesSnapshotIsRefused()
{
    Scene *scene = threeParagraphScene();
    Scene *other = sceneInDocument();
    other->appendElement(QStringLiteral("Else"));
    const QByteArray before = scene->toByteArray();

    QSignalSpy aboutSpy(scene, &Scene::sceneAboutToReset);
    QVERIFY(!scene->resetFromByteArray(other->toByteArray()));
    // The refusal has to come before the reset is announced, so listeners see nothing of it.
    QCOMPARE(aboutSpy.count(), 0);
    QCOMPARE(scene->toByteArray(), before);
}

void tst_SceneSnapshot::fromByteArrayFindsSceneInDocument()
{
    Scene *scene = threeParagraphScene();
    const QByteArray snapshot = scene->toByteArray();
    scene->elementAt(0)->setText(QStringLiteral("Sun."));
    // The scene is found by the id in the bytes and reset in place, so the same pointer comes
    // back.
    QCOMPARE(Scene::fromByteArray(snapshot), scene);
    QCOMPARE(scene->elementAt(0)->text(), QStringLiteral("Rain."));

    Scene loose;
    loose.appendElement(QStringLiteral("Not in the document"));
    // Called for its side effect: the scene gets an id, so the null below means that the document
    // lacks this scene, not that the id is empty.
    loose.id();
    QCOMPARE(Scene::fromByteArray(loose.toByteArray()), nullptr);
    QCOMPARE(Scene::fromByteArray(QByteArray()), nullptr);
    // The explicit length keeps both zero bytes. They are fewer than the 4 bytes of length that
    // precede the id.
    QCOMPARE(Scene::fromByteArray(QByteArray("\x00\x00", 2)), nullptr);
}

void tst_SceneSnapshot::truncatedSnapshotChangesNothing()
{
    Scene *scene = threeParagraphScene();
    // With a format range in the data, the loop below also cuts inside a range and its character
    // format.
    QTextLayout::FormatRange italic;
    italic.start = 0;
    italic.length = 4;
    italic.format.setFontItalic(true);
    scene->elementAt(0)->setTextFormats({ italic });
    const QByteArray snapshot = scene->toByteArray();
    // Makes the scene differ from the snapshot, so that anything applied from a cut one would show
    // in the final comparison.
    scene->elementAt(2)->setText(QStringLiteral("Dry."));
    const QByteArray current = scene->toByteArray();

    QSignalSpy aboutSpy(scene, &Scene::sceneAboutToReset);
    // Tries each proper prefix, from no bytes at all to one byte short.
    for (qsizetype size = 0; size < snapshot.size(); ++size) {
        QVERIFY2(
            !scene->resetFromByteArray(snapshot.left(size)), qPrintable(QString::number(size)));
        QVERIFY(Scene::fromByteArray(snapshot.left(size)) == nullptr);
    }
    QCOMPARE(aboutSpy.count(), 0);
    QCOMPARE(scene->toByteArray(), current);

    // The uncut bytes are accepted, which ties the refusals above to the cuts.
    QVERIFY(scene->resetFromByteArray(snapshot));
    QCOMPARE(scene->toByteArray(), snapshot);
}

void tst_SceneSnapshot::damagedSnapshotChangesNothing_data()
{
    // The value is a key that the test compares with its branches. A key without a branch leaves
    // the snapshot whole, and the test then fails because the reset succeeds.
    QTest::addColumn<QString>("damage");

    QTest::newRow("count of zero with paragraphs behind it") << "zero count";
    QTest::newRow("count beyond the data") << "huge count";
    QTest::newRow("negative count") << "negative count";
    QTest::newRow("bytes left over") << "trailing bytes";
    QTest::newRow("unknown paragraph type") << "bad type";
    QTest::newRow("range count beyond the data") << "huge ranges";
}

void tst_SceneSnapshot::damagedSnapshotChangesNothing()
{
    QFETCH(QString, damage);

    ActiveUndoStack stack;
    Scene *scene = threeParagraphScene();
    QByteArray snapshot = scene->toByteArray();
    // Touches neither the leading fields nor the first paragraph, so the offsets computed below
    // from the live scene still fit the snapshot.
    scene->elementAt(1)->setText(QStringLiteral("MARY"));
    const QByteArray current = scene->toByteArray();
    const int commands = stack->count();

    const qsizetype count = countOffset(scene);
    const qsizetype firstRecord = count + 8;
    const qsizetype firstType = firstRecord + qtBytes(scene->elementAt(0)->id()).size();
    // Skips type and alignment, 4 bytes each, and the text: "Rain." takes 4 + 10 = 14 bytes, so
    // the range count lies 22 bytes after the type.
    const qsizetype firstRanges = firstType + 8 + qtBytes(QStringLiteral("Rain.")).size();
    // Swaps in as many bytes as it takes out, so the total length stays right and just the one
    // value is wrong.
    const auto overwrite = [&](qsizetype at, quint64 value, int size) {
        QByteArray bytes;
        appendBE(bytes, value, size);
        snapshot.replace(at, size, bytes);
    };
    if (damage == QLatin1String("zero count"))
        overwrite(count, 0, 8);
    else if (damage == QLatin1String("huge count"))
        overwrite(count, 1000000, 8);
    else if (damage == QLatin1String("negative count"))
        overwrite(count, quint64(-1), 8);
    else if (damage == QLatin1String("trailing bytes"))
        snapshot.append(char(0));
    else if (damage == QLatin1String("bad type"))
        overwrite(firstType, 42, 4);
    else if (damage == QLatin1String("huge ranges"))
        overwrite(firstRanges, 5000, 4);

    QSignalSpy aboutSpy(scene, &Scene::sceneAboutToReset);
    QVERIFY(!scene->resetFromByteArray(snapshot));
    QCOMPARE(Scene::fromByteArray(snapshot), nullptr);
    // A refused snapshot leaves no trace: no signal, the same paragraphs and bytes, and no new
    // undo command.
    QCOMPARE(aboutSpy.count(), 0);
    QCOMPARE(scene->elementCount(), 3);
    QCOMPARE(scene->toByteArray(), current);
    QCOMPARE(stack->count(), commands);
}

QTEST_GUILESS_MAIN(tst_SceneSnapshot)
#include "tst_scenesnapshot.moc"
