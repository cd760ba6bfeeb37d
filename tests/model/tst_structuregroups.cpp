/*
 * Checks the beat groups of a Structure: how their text is parsed and normalised, how the user's
 * template copy on disk feeds them, and which boxes are put round cards for acts, groups and
 * episodes. Text goes in through setGroupsData and is judged by the model, the categories and the
 * text read back. The box tests build a screenplay, then compare the JSON of
 * evaluateEpisodeAndGroupBoxes with the rows of the structure's cards. The template copy outlives
 * a test, so tests that rewrite it keep its bytes and put them back when they end.
 */
#include <QtTest>

#include "../structuretesting.h"

#include <QFile>
#include <QSaveFile>

#include <memory>

using namespace ModelTesting;
using namespace ScreenplayTesting;
using namespace StructureTesting;

namespace {

// The bytes are read without text mode, so the line endings stay as shipped. A file that cannot be
// opened gives an empty string.
QString shippedTemplates()
{
    QFile file(QStringLiteral(":/misc/storybeats.lst"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The user's copy of the templates, as the structures read it.
QByteArray readUserCopy()
{
    QFile file(Structure::defaultGroupsDataFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaced whole, so that a structure never reads a half-written copy.
void writeUserCopy(const QByteArray &bytes)
{
    QSaveFile copy(Structure::defaultGroupsDataFile());
    // A failing check in a helper returns from the helper alone. The test is marked as failed, but
    // its caller goes on with the copy unchanged.
    QVERIFY(copy.open(QIODevice::WriteOnly));
    copy.write(bytes);
    QVERIFY(copy.commit());
}

// A box without a name adds an empty string, so the list has one entry for each box and can stand
// in for a check of their number.
QStringList boxNames(const QJsonArray &boxes)
{
    QStringList names;
    for (const QJsonValue &box : boxes)
        names.append(box[QStringLiteral("name")].toString());
    return names;
}

} // namespace

class tst_StructureGroups : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void groupLines_data();
    void groupLines();
    void categories();
    void sameTextChangesNothing();
    void structuresReadTheirOwnTexts();
    void shippedTemplates();
    void userCopyIsFollowedUntilReplaced();
    void everyStructureFollowsTheUserCopy();
    void presentableGroupNames_data();
    void presentableGroupNames();
    void actBoxes_data();
    void actBoxes();
    void categoryBoxes();
    void episodeBoxes();
};

// Runs before each test and each data row, so groups set on the document's structure do not carry
// over.
void tst_StructureGroups::init()
{
    emptyDocument();
}

void tst_StructureGroups::groupLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("act");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("desc");
    QTest::addColumn<QString>("normalised");

    // The dash makes a sub-beat, type 1, only at the very start of the line. The act goes to upper
    // case, and the first colon parts the label from the description.
    QTest::newRow("sub-beat with act") << "- <act 2>Twist: the turn" << 1 << "ACT 2"
                                       << "Twist"
                                       << "the turn"
                                       << "- <ACT 2>Twist: the turn";
    // Behind the act tag the dash is plain text: the type stays 0 and the dash remains in the
    // label.
    QTest::newRow("marker after the act tag") << "<ACT 1>- Plot Point 1" << 0 << "ACT 1"
                                              << "- Plot Point 1"
                                              << ""
                                              << "<ACT 1>- Plot Point 1";
    // A tag with nothing in it is not taken as an act, so its brackets stay in the label.
    QTest::newRow("empty act tag") << "<>Open" << 0 << ""
                                   << "<>Open"
                                   << ""
                                   << "<>Open";
    // Only the first colon divides the line, so the second stays in the description. Runs of
    // spaces shrink to one, and the normalised line has no space before the colon and one after
    // it.
    QTest::newRow("white space simplified") << "  Long   road :  far   away: still " << 0 << ""
                                            << "Long road"
                                            << "far away: still"
                                            << "Long road: far away: still";
    // Spaces inside the tag and after it are dropped, and a line without a colon gets no trailing
    // one when written back.
    QTest::newRow("no description") << "<act 3 >  End game" << 0 << "ACT 3"
                                    << "End game"
                                    << ""
                                    << "<ACT 3>End game";
}

void tst_StructureGroups::groupLines()
{
    QFETCH(QString, line);
    QFETCH(int, type);
    QFETCH(QString, act);
    QFETCH(QString, label);
    QFETCH(QString, desc);
    QFETCH(QString, normalised);

    structure()->setGroupsData(QStringLiteral("[Beats]\n") + line);
    QCOMPARE(structure()->groupsModel().size(), 1);
    const QJsonObject group = structure()->groupsModel().first().toObject();
    QCOMPARE(group.value(QStringLiteral("type")).toInt(), type);
    QCOMPARE(group.value(QStringLiteral("act")).toString(), act);
    QCOMPARE(group.value(QStringLiteral("label")).toString(), label);
    // The name is the key that scenes store. It joins category and label in upper case, as in
    // "BEATS/TWIST", and leaves out act and description, while the category field keeps the
    // spelling of the header.
    QCOMPARE(group.value(QStringLiteral("desc")).toString(), desc);
    QCOMPARE(
        group.value(QStringLiteral("name")).toString(), QStringLiteral("BEATS/") + label.toUpper());
    QCOMPARE(group.value(QStringLiteral("category")).toString(), QStringLiteral("Beats"));
    // In the normalised text a blank line closes the category, even when it is the last one.
    QCOMPARE(structure()->groupsData(), QStringLiteral("[Beats]\n") + normalised + "\n\n");

    // The normalised text reads back to the same group.
    Structure again;
    // Writing and reading have to agree, or saved text would slowly turn into different groups.
    again.setGroupsData(structure()->groupsData());
    QCOMPARE(again.groupsModel(), structure()->groupsModel());
}

void tst_StructureGroups::categories()
{
    // The text mixes the cases that affect grouping: a beat before any header, a category opened
    // twice in different case, and an act tag repeated in different case.
    structure()->setGroupsData(QStringLiteral("Loose beat\n"
                                              "[My Beats]: Notes: more\n"
                                              "<Act A>One\n"
                                              "[Zed]\n"
                                              "Two\n"
                                              "[my beats]: Ignored.\n"
                                              "<Act B>Three\n"
                                              "<act a>Four\n"));
    // The second "my beats" header opens no new category, because categories are matched without
    // regard to case.
    QCOMPARE(
        structure()->groupCategories(), QStringList({ "DEFAULT CATEGORY", "MY BEATS", "ZED" }));
    QStringList names;
    for (const QJsonValue &group : structure()->groupsModel())
        names.append(group[QStringLiteral("name")].toString());
    // Beats are ordered by category, not by line: Three and Four come after Zed's Two in the text
    // but join One in the category that was opened first.
    QCOMPARE(names,
        QStringList({ "DEFAULT CATEGORY/LOOSE BEAT", "MY BEATS/ONE", "MY BEATS/THREE",
            "MY BEATS/FOUR", "ZED/TWO" }));
    // The first header decides the spelling of a category that appears twice.
    QCOMPARE(structure()->groupsModel().at(1)[QStringLiteral("category")].toString(),
        QStringLiteral("My Beats"));
    // Acts are listed once, in the order they first appear, so "<act a>" on Four adds nothing to
    // the "ACT A" from One.
    QCOMPARE(structure()->categoryActNames().value(QStringLiteral("MY BEATS")).toStringList(),
        QStringList({ "ACT A", "ACT B" }));
    QVERIFY(structure()->categoryActNames().value(QStringLiteral("ZED")).toStringList().isEmpty());
    // Beats without a header are written back under a header of their own. The notes after a
    // header's first colon are kept whole, with the second colon in them.
    QVERIFY(structure()->groupsData().startsWith(
        QStringLiteral("[Default Category]\nLoose beat\n\n[My Beats]: Notes: more\n")));

    // A header without its bracket opens an unnamed category.
    structure()->setGroupsData(QStringLiteral("[Broken: beats\nSolo"));
    QCOMPARE(structure()->groupCategories(), QStringList { QString() });
    // An empty category adds no slash, so the name is the label alone.
    QCOMPARE(structure()->groupsModel().first()[QStringLiteral("name")].toString(),
        QStringLiteral("SOLO"));
}

void tst_StructureGroups::sameTextChangesNothing()
{
    structure()->setGroupsData(QStringLiteral("[A]\r\n<X>One: first\r\n"));
    const QString normalised = structure()->groupsData();
    // The carriage returns are gone from the normalised text, which lets the next steps compare
    // like with like.
    QCOMPARE(normalised, QStringLiteral("[A]\n<X>One: first\n\n"));
    QSignalSpy data(structure(), &Structure::groupsDataChanged);
    QSignalSpy model(structure(), &Structure::groupsModelChanged);
    QSignalSpy changed(structure(), &Structure::structureChanged);
    // The spies start after the first text is in place, so they count just what these two calls
    // cause. The second text differs from the present one in blank lines and spacing, and so must
    // count as the same.
    structure()->setGroupsData(normalised);
    structure()->setGroupsData(QStringLiteral("[A]\n\n  <X>One:   first  \n"));
    QCOMPARE(data.count(), 0);
    QCOMPARE(model.count(), 0);

    structure()->setGroupsData(QStringLiteral("[A]\n<X>Two\n"));
    QCOMPARE(data.count(), 1);
    QCOMPARE(model.count(), 1);
    QVERIFY(changed.count() > 0);

    // Scenes keep only the groups that still exist.
    Scene *scene = sceneInDocument();
    scene->setGroups({ QStringLiteral("A/TWO"), QStringLiteral("A/GONE") });
    // The text gains a beat here because text that normalises to the present one changes nothing,
    // and the scene's groups would then not be looked at again.
    structure()->setGroupsData(QStringLiteral("[A]\n<X>Two\n<X>Three\n"));
    QCOMPARE(scene->groups(), QStringList { QStringLiteral("A/TWO") });
}

void tst_StructureGroups::structuresReadTheirOwnTexts()
{
    const QString first = QStringLiteral("[First]\n<Act 1>Opening\n");
    const QString second = QStringLiteral("[Second]\nMiddle\nEnd\n");
    Structure other;
    structure()->setGroupsData(first);
    other.setGroupsData(second);
    // Kept as a value before the texts are exchanged, so that the other structure's reading of the
    // same text can be compared with it later.
    const QJsonArray firstModel = structure()->groupsModel();
    QCOMPARE(structure()->groupCategories(), QStringList { QStringLiteral("FIRST") });
    QCOMPARE(other.groupCategories(), QStringList { QStringLiteral("SECOND") });
    QCOMPARE(other.groupsModel().size(), 2);

    // Back and forth between the two texts, in both structures.
    structure()->setGroupsData(second);
    other.setGroupsData(first);
    QCOMPARE(other.groupsModel(), firstModel);
    QCOMPARE(other.categoryActNames().value(QStringLiteral("FIRST")).toStringList(),
        QStringList { QStringLiteral("ACT 1") });
    QCOMPARE(structure()->groupCategories(), QStringList { QStringLiteral("SECOND") });
    QCOMPARE(structure()->groupsData(), QStringLiteral("[Second]\nMiddle\nEnd\n\n"));
}

void tst_StructureGroups::shippedTemplates()
{
    // The leading colons reach the helper, since inside the class the plain name means this test
    // function.
    const QString raw = ::shippedTemplates();
    // Without Windows line endings in the source, the later check that none remain would prove
    // nothing.
    QVERIFY(raw.contains(QStringLiteral("\r\n")));

    // A new structure starts from the user's copy, made from the shipped templates.
    QVERIFY(QFile::exists(Structure::defaultGroupsDataFile()));
    QVERIFY(Structure::defaultGroupsDataFile().endsWith(QStringLiteral("/storybeats.lst")));
    Structure fresh;
    fresh.setGroupsData(raw);
    // This holds while the user's copy still has the shipped beats, so a test that changed the
    // copy and left it so would break this one.
    QCOMPARE(structure()->groupsData(), fresh.groupsData());
    QVERIFY(fresh.groupsData() != raw);
    QVERIFY(!fresh.groupsData().contains(u'\r'));

    QCOMPARE(fresh.groupCategories(),
        QStringList({ "CLASSIC STORY BEATS", "HERO'S JOURNEY (MONOMYTH)", "TWENTY TURNS" }));
    QMap<QString, int> beats;
    QMap<QString, int> subBeats;
    for (const QJsonValue &group : fresh.groupsModel()) {
        const QString category = group[QStringLiteral("category")].toString();
        ++beats[category];
        // The map gains an entry only when a sub-beat is met, so an empty map at the end means
        // that the templates have none.
        if (group[QStringLiteral("type")].toInt() == 1)
            ++subBeats[category];
    }
    QCOMPARE(beats.value(QStringLiteral("Classic Story Beats")), 10);
    QCOMPARE(beats.value(QStringLiteral("Hero's Journey (Monomyth)")), 12);
    QCOMPARE(beats.value(QStringLiteral("Twenty Turns")), 20);
    QVERIFY(subBeats.isEmpty());
    const QStringList acts = { "ACT 1", "ACT 2A", "ACT 2B", "ACT 3" };
    // The three categories use the same four acts, in the same order.
    for (const QString &category : fresh.groupCategories())
        QCOMPARE(fresh.categoryActNames().value(category).toStringList(), acts);

    const QJsonObject setup = fresh.groupsModel().first().toObject();
    QCOMPARE(setup.value(QStringLiteral("name")).toString(),
        QStringLiteral("CLASSIC STORY BEATS/SETUP"));
    QCOMPARE(
        setup.value(QStringLiteral("category")).toString(), QStringLiteral("Classic Story Beats"));
    QVERIFY(Structure::isBuiltInGroup(QStringLiteral("CLASSIC STORY BEATS/SETUP")));
    // The dash belongs to the label here because it follows the act tag, as in the data row for a
    // marker after the tag.
    QVERIFY(Structure::isBuiltInGroup(QStringLiteral("CLASSIC STORY BEATS/- PLOT POINT 1")));
    // Names are matched exactly, so a caller has to pass the upper-case form found in the model.
    QVERIFY(!Structure::isBuiltInGroup(QStringLiteral("classic story beats/setup")));

    // The normalised text parses back to the same groups.
    Structure again;
    again.setGroupsData(fresh.groupsData());
    QCOMPARE(again.groupsModel(), fresh.groupsModel());
    QCOMPARE(again.groupsData(), fresh.groupsData());
}

void tst_StructureGroups::userCopyIsFollowedUntilReplaced()
{
    const QByteArray original = readUserCopy();
    QVERIFY(!original.isEmpty());
    // The guard runs however the test ends, also when a failing check returns early. It holds the
    // bytes by reference, so they have to be declared before it.
    const auto restore = qScopeGuard([&] { writeUserCopy(original); });

    writeUserCopy(original + "\r\n[House Beats]\r\n<ACT 1>Door Opens\r\n");
    // The structure is made after the copy is written, so it has the added category from the
    // start, with no change to wait for.
    Structure structure;
    QVERIFY(structure.groupCategories().contains(QStringLiteral("HOUSE BEATS")));
    // A beat the user adds to the copy is read like the others but does not become a built-in one.
    QVERIFY(!Structure::isBuiltInGroup(QStringLiteral("HOUSE BEATS/DOOR OPENS")));

    // A change of the copy is followed, once.
    writeUserCopy("[Only]\nOne\n");
    QTRY_COMPARE_WITH_TIMEOUT(
        structure.groupCategories(), QStringList { QStringLiteral("ONLY") }, 30000);
    // The structure has followed one replacement and must not follow another. Nothing can be
    // polled for when no change is expected, so the test lets the event loop run for 200 ms and
    // then looks.
    writeUserCopy("[Later]\nTwo\n");
    QTest::qWait(200);
    QCOMPARE(structure.groupCategories(), QStringList { QStringLiteral("ONLY") });
}

void tst_StructureGroups::everyStructureFollowsTheUserCopy()
{
    const QByteArray original = readUserCopy();
    QVERIFY(!original.isEmpty());
    const auto restore = qScopeGuard([&] { writeUserCopy(original); });

    // Structures alive together each hear of one change of the copy.
    auto first = std::make_unique<Structure>();
    Structure second;
    writeUserCopy("[Both]\nOne\n");
    // The two are waited for separately because nothing fixes which of them hears of the change
    // first.
    QTRY_COMPARE_WITH_TIMEOUT(
        first->groupCategories(), QStringList { QStringLiteral("BOTH") }, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(
        second.groupCategories(), QStringList { QStringLiteral("BOTH") }, 30000);

    // A structure made after the copy was replaced whole follows the new copy, and one
    // that ended before hears nothing.
    first.reset();
    // Made after the first replacement, this structure reads the new copy at once and still has
    // its own change to follow.
    Structure third;
    QCOMPARE(third.groupCategories(), QStringList { QStringLiteral("BOTH") });
    writeUserCopy("[Third]\nTwo\n");
    QTRY_COMPARE_WITH_TIMEOUT(
        third.groupCategories(), QStringList { QStringLiteral("THIRD") }, 30000);
    // Checked after the third structure has followed the new copy, so the change has already been
    // noticed in this process. The second one used up its single change on the earlier text.
    QCOMPARE(second.groupCategories(), QStringList { QStringLiteral("BOTH") });
}

void tst_StructureGroups::presentableGroupNames_data()
{
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QString>("html");

    // Within a category the beats keep the order given, since Setup comes before Midpoint. Words
    // are turned from upper case to capitalised ones.
    QTest::newRow("one category") << QStringList { "CLASSIC STORY BEATS/SETUP",
        "CLASSIC STORY BEATS/MIDPOINT" }
                                  << "<b>Classic Story Beats:</b> Setup, Midpoint";
    // Categories are sorted by name, whatever order the groups come in.
    QTest::newRow("categories in order") << QStringList { "ZED/LAST ONE", "ARC/FIRST" }
                                         << "<b>Arc:</b> First<br/><b>Zed:</b> Last One";
    QTest::newRow("everything after the first slash")
        << QStringList { "ARC/A/B" } << "<b>Arc:</b> A/B";
    QTest::newRow("none") << QStringList {} << "";
    // Sorting works on the names before they are escaped: "<" comes before "G", so the category
    // "<I>" leads. Escaping it as "&lt;" keeps a name from being read as markup next to the real
    // bold tags.
    QTest::newRow("markup in names is text")
        << QStringList { "GAMES/FUN <GAMES> & TRICKS", "<I>/X" }
        << "<b>&lt;I&gt;:</b> X<br/><b>Games:</b> Fun &lt;Games&gt; &amp; Tricks";
}

void tst_StructureGroups::presentableGroupNames()
{
    QFETCH(QStringList, groups);
    QFETCH(QString, html);
    QCOMPARE(Structure::presentableGroupNames(groups), html);
}

void tst_StructureGroups::actBoxes_data()
{
    QTest::addColumn<QStringList>("tokens");
    QTest::addColumn<int>("unused");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<QList<int>>>("indexes");

    // One scene is left out of the screenplay. It has row 3, after the three that are in it, and
    // gets a box of its own.
    QTest::newRow("no breaks") << QStringList { "S", "S", "S" } << 1
                               << QStringList { "Act 1", "Unused Scenes" }
                               << QList<QList<int>> { { 0, 1, 2 }, { 3 } };
    QTest::newRow("titled act break") << QStringList { "A:Setup", "S", "S" } << 0
                                      << QStringList { "Setup" } << QList<QList<int>> { { 0, 1 } };
    // The list follows the screenplay and not the set of cards: scene 0 is shown again after scene
    // 1, so the first act holds 0, 1, 0 and counts three scenes.
    QTest::newRow("scene shown twice")
        << QStringList { "S", "S", "=0", "A", "S" } << 0 << QStringList { "Act 1", "Act 2" }
        << QList<QList<int>> { { 0, 1, 0 }, { 2 } };
    // A leading scene without a heading belongs to no act by number, but its box is the
    // implied first act all the same.
    QTest::newRow("leading scene without a heading")
        << QStringList { "S-", "S", "S" } << 0 << QStringList { "Act 1" }
        << QList<QList<int>> { { 0, 1, 2 } };
    QTest::newRow("leading scene without a heading, then episodes")
        << QStringList { "S-", "S", "E", "S" } << 0 << QStringList { "Ep 1: Act 1", "Ep 2: Act 1" }
        << QList<QList<int>> { { 0, 1 }, { 2 } };
    // The scene before the first episode break already belongs to episode 1, so that break opens
    // episode 2. Act numbers start again with each episode.
    QTest::newRow("episodes") << QStringList { "S", "E", "S", "A", "S" } << 0
                              << QStringList { "Ep 1: Act 1", "Ep 2: Act 1", "Ep 2: Act 2" }
                              << QList<QList<int>> { { 0 }, { 1 }, { 2 } };
}

void tst_StructureGroups::actBoxes()
{
    QFETCH(QStringList, tokens);
    QFETCH(int, unused);
    QFETCH(QStringList, names);
    QFETCH(QList<QList<int>>, indexes);

    // "A:title" an act break with a title; "=n" the n-th scene shown again.
    Screenplay *screenplay = documentScreenplay();
    QList<Scene *> scenes;
    QHash<ScreenplayElement *, QString> titles;
    for (const QString &token : tokens) {
        if (token.startsWith(u'=')) {
            // Showing a scene again adds a screenplay element but no card, so the rows of later
            // cards do not shift.
            screenplay->addScene(scenes.at(token.mid(1).toInt()));
        } else if (token.startsWith(QStringLiteral("A:"))) {
            titles.insert(appendBreak(screenplay, Screenplay::Act), token.mid(2));
        } else {
            build(screenplay, { token });
            // The list holds only scenes made by a plain "S", and it is this list that "=n" counts
            // in. A scene without a heading is not in it.
            if (token == QLatin1String("S"))
                scenes.append(screenplay->elementAt(screenplay->elementCount() - 1)->scene());
        }
    }
    for (int i = 0; i < unused; ++i)
        sceneInDocument();
    screenplay->updateBreakTitles();
    // The given titles are set after updateBreakTitles, so they are the ones in force when the
    // boxes are worked out.
    for (auto it = titles.cbegin(); it != titles.cend(); ++it)
        it.key()->setBreakTitle(it.value());
    screenplay->evaluateSceneNumbers();
    for (int i = 0; i < structure()->elementCount(); ++i) {
        StructureElement *card = structure()->elementAt(i);
        // Cards 80 wide stand 100 apart, so no two overlap and a box round the wrong cards has a
        // different rectangle. Rows 0 to 2 unite to x 0, y 50, width 280 and height 60.
        card->setPosition(QPointF(100 * i, 50));
        card->setWidth(80);
        card->setHeight(60);
    }

    const QJsonObject boxes = structure()->evaluateEpisodeAndGroupBoxes(screenplay, QString());
    const QJsonArray groupBoxes = boxes.value(QStringLiteral("groupBoxes")).toArray();
    // Comparing the names first also fixes the number of boxes, so the loop below can index the
    // expected rows without a check.
    QCOMPARE(boxNames(groupBoxes), names);
    for (int i = 0; i < groupBoxes.size(); ++i) {
        const QJsonObject box = groupBoxes.at(i).toObject();
        QJsonArray expected;
        // A null rectangle adds nothing to a union, so the first card sets the starting geometry.
        // A row that appears twice changes the count but not the rectangle.
        QRectF geometry;
        for (int row : indexes.at(i)) {
            expected.append(row);
            geometry |= structure()->elementAt(row)->geometry();
        }
        QCOMPARE(box.value(QStringLiteral("sceneIndexes")).toArray(), expected);
        QCOMPARE(box.value(QStringLiteral("sceneCount")).toInt(), expected.size());
        const QJsonObject rect = box.value(QStringLiteral("geometry")).toObject();
        QCOMPARE(QRectF(rect[QStringLiteral("x")].toDouble(), rect[QStringLiteral("y")].toDouble(),
                     rect[QStringLiteral("width")].toDouble(),
                     rect[QStringLiteral("height")].toDouble()),
            geometry);
    }
    // Episode boxes appear only when the screenplay has episodes, so the rows without an "E" must
    // give none.
    QCOMPARE(boxes.value(QStringLiteral("episodeBoxes")).toArray().isEmpty(),
        screenplay->episodeCount() == 0);
    // A null screenplay is accepted and gives no group boxes, not even one for unused scenes.
    QVERIFY(structure()
                ->evaluateEpisodeAndGroupBoxes(nullptr, QString())
                .value(QStringLiteral("groupBoxes"))
                .toArray()
                .isEmpty());
}

void tst_StructureGroups::categoryBoxes()
{
    structure()->setGroupsData(QStringLiteral("[Arc]\nOpening\nTurn\n"));
    const QList<StructureElement *> cards = buildCards({ "S", "S", "S", "S", "S" });
    // The first scene writes its category in lower case and must still share a box with the
    // second, so groups are matched without regard to case.
    cards.at(0)->scene()->setGroups({ QStringLiteral("arc/OPENING") });
    cards.at(1)->scene()->setGroups({ QStringLiteral("ARC/OPENING"), QStringLiteral("ARC/TURN") });
    cards.at(3)->scene()->setGroups({ QStringLiteral("ARC/OPENING") });
    cards.at(4)->scene()->setGroups({ QStringLiteral("OTHER/OPENING") });
    // This scene is outside the screenplay and takes row 5, after the five built above.
    sceneInDocument();

    const QJsonArray boxes
        = structure()
              ->evaluateEpisodeAndGroupBoxes(documentScreenplay(), QStringLiteral("Arc"))
              .value(QStringLiteral("groupBoxes"))
              .toArray();
    // A group gets one box for each unbroken run of scenes. Opening is on scenes 0, 1 and 3, and
    // scene 2 breaks the run, which gives two boxes. Scene 1 is in two groups and so appears in
    // both. Scenes 2 and 4 match nothing in this category and get no box, but they are not unused
    // either, since the screenplay shows them.
    QCOMPARE(boxNames(boxes), QStringList({ "Opening", "Opening", "Turn", "Unused Scenes" }));
    QCOMPARE(boxes.at(0)[QStringLiteral("sceneIndexes")].toArray(), QJsonArray({ 0, 1 }));
    QCOMPARE(boxes.at(1)[QStringLiteral("sceneIndexes")].toArray(), QJsonArray { 3 });
    QCOMPARE(boxes.at(2)[QStringLiteral("sceneIndexes")].toArray(), QJsonArray { 1 });
    QCOMPARE(boxes.at(3)[QStringLiteral("sceneIndexes")].toArray(), QJsonArray { 5 });
}

void tst_StructureGroups::episodeBoxes()
{
    // The script opens with an episode break, which starts episode 1 here, while a break after a
    // scene would start episode 2.
    const QList<StructureElement *> cards = buildCards({ "E", "S", "S", "E", "S" });
    for (int i = 0; i < cards.size(); ++i) {
        // The cards lie far apart, so a card counted in the wrong episode would change the box by
        // a thousand.
        cards.at(i)->setPosition(QPointF(1000 * i, 0));
        cards.at(i)->setWidth(100);
        cards.at(i)->setHeight(100);
    }
    const QJsonArray boxes = structure()
                                 ->evaluateEpisodeAndGroupBoxes(documentScreenplay(), QString())
                                 .value(QStringLiteral("episodeBoxes"))
                                 .toArray();
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes.at(0)[QStringLiteral("name")].toString(), QStringLiteral("EPISODE 1"));
    QCOMPARE(boxes.at(1)[QStringLiteral("name")].toString(), QStringLiteral("EPISODE 2"));
    QCOMPARE(boxes.at(0)[QStringLiteral("sceneCount")].toInt(), 2);
    // The first episode spans the cards at x 0 and x 1000, each 100 wide, so its box is 1000 + 100
    // = 1100 wide, with the gap between them included.
    QCOMPARE(boxes.at(0)[QStringLiteral("geometry")].toObject(),
        QJsonObject({ { "x", 0 }, { "y", 0 }, { "width", 1100 }, { "height", 100 } }));
    QCOMPARE(boxes.at(1)[QStringLiteral("sceneCount")].toInt(), 1);
}

// No window or item is needed here, so an application without a GUI is enough. The moc file has to
// be included because the test class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_StructureGroups)
#include "tst_structuregroups.moc"
