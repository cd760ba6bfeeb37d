/*
 * Tests the model that lists the actions of many groups as one flat run of rows, and the proxy
 * that filters those rows. Each test builds its groups from QML text through the shared engine,
 * reads the rows back by the objectName of their actions, then changes a group, a flag or a
 * shortcut and reads again. Groups are not handed to a model unless a test chooses them: a plain
 * ActionsModel finds the ones alive by itself. Each test therefore owns its QML root in a
 * unique_ptr, so its groups are gone before the next test counts rows. Rebuilds of the list are
 * delayed by a timer and have to be waited for, while filtering and restoring take effect at once.
 */
#include "app/actionmanager.h"
#include "app/actionproperties.h"
#include "app/actionsmodel.h"
#include "app/actionsmodelfilter.h"
#include "core/booleanresult.h"

#include "../qmltesting.h"

#include <QAbstractItemModelTester>
#include <QQmlEngineExtensionPlugin>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTimer>
#include <QtTest>

// Links the statically built QML module into the test; without it "import Quelda.App" in the QML
// texts would find no such module.
Q_IMPORT_QML_PLUGIN(Quelda_AppPlugin)

namespace {

// Reads each row through index() and data(), so the same helper serves the model and the filter in
// front of it.
QStringList rowNames(const QAbstractItemModel *model)
{
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row) {
        const auto *action
            = model->index(row, 0).data(ActionsModel::QmlActionRole).value<QObject *>();
        // A row without an action gives "<null>", which stays apart from the empty name of an
        // action that has no objectName.
        names.append(action != nullptr ? action->objectName() : QStringLiteral("<null>"));
    }
    return names;
}

// Three groups, listed by sortOrder, then name: "zeta" (0), "alpha" (1), "beta" (1).
const char groupsQml[] = R"(
import QtQuick
import QtQuick.Controls
import Quelda.App
Item {
    property ActionManager beta: ActionManager {
        objectName: "beta"; title: "Beta"; sortOrder: 1
        Action { objectName: "b1" }
    }
    property ActionManager zeta: ActionManager {
        objectName: "zeta"; title: "Zeta"
        Action { objectName: "z1" }
        Action { objectName: "z2" }
    }
    property ActionManager alpha: ActionManager {
        objectName: "alpha"; title: "Alpha"; sortOrder: 1
        Action { objectName: "a1"; text: "One" }
    }
}
)";

// One group whose actions each fail one criterion of the filter.
const char editGroupQml[] = R"(
import QtQuick
import QtQuick.Controls
import Quelda.App
Item {
    property ActionManager edit: ActionManager {
        objectName: "edit"; title: "Edit"
        Action {
            objectName: "cut"; text: "Cut"; shortcut: defaultShortcut
            readonly property string defaultShortcut: "Ctrl+X"
        }
        Action { objectName: "hidden"; text: "Hidden"; property bool visible: false }
        Action { objectName: "disabled"; text: "Disabled"; enabled: false }
        Action { text: "Anonymous" }
        Action { objectName: "untitled" }
        Action { objectName: "secret"; text: "Secret"; readonly property bool hideInCommandCenter: true }
        Action { objectName: "bound"; text: "Bound Secret"; property bool hideInCommandCenter: true }
        Action { objectName: "copy"; text: "Copy"; shortcut: "Ctrl+C" }
    }
    property ActionsModelFilter filter: ActionsModelFilter { }
}
)";

} // namespace

// QTest runs the private slots in the order they are declared, each on objects of its own; the
// engine is the one thing they share.
class tst_ActionsModel : public QObject
{
    Q_OBJECT

private slots:
    void rowsOfEveryGroup();
    void rebuildAfterChanges();
    void updatesInPlace();
    void chosenGroups();
    void filterFlags_data();
    void filterFlags();
    void customFilterMode();
    void restoringShortcuts();
    void sourceModels();
    void commandCenterInQml();

private:
    // Compiles the QML of every test. As a member it outlives the objects made from it, which the
    // tests hold in local unique_ptrs.
    QQmlEngine m_engine;
};

// The groups are declared beta, zeta, alpha, so the expected rows show that sorting, not creation
// order, decides. Zeta sets no sortOrder and comes first as 0; alpha and beta tie at 1 and their
// names settle it.
void tst_ActionsModel::rowsOfEveryGroup()
{
    std::unique_ptr<QObject> groups = QmlTesting::create(m_engine, groupsQml);
    QVERIFY(groups);
    ActionsModel model;
    // The tester listens to the model's signals for its whole life and fails the test when a
    // signal and the model's contents disagree.
    QAbstractItemModelTester tester(&model);
    QCOMPARE(rowNames(&model), QStringList({ "z1", "z2", "a1", "b1" }));
    QCOMPARE(model.count(), 4);

    // Zeta fills rows 0 and 1, so row 2 is alpha's only action and row 3 is beta's.
    QCOMPARE(model.groupNameAt(2), QStringLiteral("Alpha"));
    QCOMPARE(model.actionManagerAt(2), groups->property("alpha").value<ActionManager *>());
    QCOMPARE(model.actionAt(3)->objectName(), QStringLiteral("b1"));
    // With four rows, 4 is one past the end and -1 lies before the start; both must give an empty
    // answer instead of reading outside the list.
    QCOMPARE(model.groupNameAt(4), QString());
    QCOMPARE(model.actionAt(-1), nullptr);
    QCOMPARE(model.indexOfAction(model.actionAt(1)), 1);
    // An object that is in no group has no row, which is told by -1.
    QObject outside;
    QCOMPARE(model.indexOfAction(&outside), -1);

    const QHash<int, QByteArray> roles = model.roleNames();
    QCOMPARE(roles.value(ActionsModel::GroupNameRole), QByteArray("groupName"));
    QCOMPARE(roles.value(ActionsModel::ActionManagerRole), QByteArray("actionManager"));
    QCOMPARE(roles.value(ActionsModel::QmlActionRole), QByteArray("qmlAction"));
    QCOMPARE(roles.value(ActionsModel::ShortcutIsEditableRole), QByteArray("shortcutIsEditable"));
    // Role 4 is Qt's own StatusTipRole. The model has nothing to say for it and must answer with
    // an invalid QVariant.
    QVERIFY(!model.data(model.index(0, 0), 4).isValid());
}

// Follows the delayed rebuild: a change leaves the rows alone, a timer starts, and a single reset
// brings in all that changed meanwhile.
void tst_ActionsModel::rebuildAfterChanges()
{
    std::unique_ptr<QObject> groups = QmlTesting::create(m_engine, groupsQml);
    QVERIFY(groups);
    ActionsModel model;
    QAbstractItemModelTester tester(&model);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    // A group's order changes the rows only at the next rebuild.
    groups->property("zeta").value<ActionManager *>()->setSortOrder(2);
    // Zeta now sorts as 2, but the rows keep their former order until something asks for a
    // rebuild.
    QCOMPARE(rowNames(&model), QStringList({ "z1", "z2", "a1", "b1" }));

    // The group belongs to the QML root and keeps the default sortOrder, which puts it before
    // alpha and beta at 1 and zeta at 2.
    auto *later = new ActionManager(groups.get());
    later->setObjectName(QStringLiteral("later"));
    std::unique_ptr<QObject> action = QmlTesting::create(m_engine, R"(
import QtQuick.Controls
Action { objectName: "l1" }
)");
    QVERIFY(later->add(action.get()));
    // Adding the action has only scheduled the rebuild, so the model still reports the former four
    // rows.
    QCOMPARE(model.count(), 4);
    // The timer is a child object of the model, and findChild() is how the test reaches it without
    // an accessor.
    auto *timer = model.findChild<QTimer *>();
    QVERIFY(timer);
    QCOMPARE(timer->interval(), 500);
    QVERIFY(timer->isActive());

    // The long limit is for slow machines; the wait ends as soon as the fifth row appears,
    // normally soon after the 500 ms have passed.
    QTRY_COMPARE_WITH_TIMEOUT(model.count(), 5, 30000);
    QCOMPARE(rowNames(&model), QStringList({ "l1", "a1", "b1", "z1", "z2" }));
    // One rebuild: the old rows go, the new ones come.
    QCOMPARE(resets.count(), 2);

    // A group that is destroyed also leads to a rebuild, which takes its row away again: 5 back to
    // 4.
    delete later;
    QTRY_COMPARE_WITH_TIMEOUT(model.count(), 4, 30000);
}

// Changes that move no row must be told by dataChanged over exactly the rows concerned, with
// neither a reset nor a rebuild timer, so that a view keeps its selection and scroll position.
void tst_ActionsModel::updatesInPlace()
{
    std::unique_ptr<QObject> groups = QmlTesting::create(m_engine, groupsQml);
    QVERIFY(groups);
    ActionsModel model;
    QAbstractItemModelTester tester(&model);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    // A text belongs to one action, so the first and last changed row are both 1.
    model.actionAt(1)->setProperty("text", QStringLiteral("Second"));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).toModelIndex().row(), 1);
    QCOMPARE(changes.at(0).at(1).toModelIndex().row(), 1);

    // A title is shared by the whole group: zeta's rows 0 to 1 are announced in one signal, not
    // one signal for each row.
    groups->property("zeta").value<ActionManager *>()->setTitle(QStringLiteral("Last"));
    QCOMPARE(changes.count(), 2);
    QCOMPARE(changes.at(1).at(0).toModelIndex().row(), 0);
    QCOMPARE(changes.at(1).at(1).toModelIndex().row(), 1);
    QCOMPARE(model.groupNameAt(0), QStringLiteral("Last"));

    // The new objectName would still sort after "alpha", and beta's single row 3 is reported as
    // changed.
    groups->property("beta").value<ActionManager *>()->setObjectName(QStringLiteral("renamed"));
    QCOMPARE(changes.count(), 3);
    QCOMPARE(changes.at(2).at(0).toModelIndex().row(), 3);

    // One turn of the event loop lets queued calls run, so a rebuild asked for in that way would
    // have made its timer by the next line.
    QTest::qWait(0);
    QCOMPARE(model.findChild<QTimer *>(), nullptr);
    QCOMPARE(resets.count(), 0);
}

// A chosen list replaces both the search for groups and the sorting: alpha (1) stands before zeta
// (0) because it was given first.
void tst_ActionsModel::chosenGroups()
{
    std::unique_ptr<QObject> groups = QmlTesting::create(m_engine, groupsQml);
    QVERIFY(groups);
    auto *alpha = groups->property("alpha").value<ActionManager *>();
    auto *zeta = groups->property("zeta").value<ActionManager *>();
    ActionsModel model;
    QAbstractItemModelTester tester(&model);
    QSignalSpy chosen(&model, &ActionsModel::actionManagersChanged);

    model.setActionManagers({ alpha, zeta });
    // The same list again is no change, so the signal count stays at one.
    model.setActionManagers({ alpha, zeta });
    QCOMPARE(chosen.count(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(rowNames(&model), QStringList({ "a1", "z1", "z2" }), 30000);

    // A group that is not chosen is not listed, even when it comes later.
    auto *later = new ActionManager(groups.get());
    std::unique_ptr<QObject> action = QmlTesting::create(m_engine, R"(
import QtQuick.Controls
Action { objectName: "l1" }
)");
    later->add(action.get());
    // The first rebuild left its timer behind, so the pointer is not null here. An idle timer
    // shows that the group which was not chosen did not start another rebuild.
    QVERIFY(model.findChild<QTimer *>()->isActive() == false);
    QCOMPARE(model.indexOfAction(action.get()), -1);

    // A chosen group that goes away leaves the list.
    delete zeta;
    QTRY_COMPARE_WITH_TIMEOUT(rowNames(&model), QStringList({ "a1" }), 30000);
    QCOMPARE(model.actionManagers(), QList<ActionManager *>({ alpha }));
}

// Each row gives the flags, a fragment of the group title, a fragment of the action text and the
// names expected to pass, in row order. The flags travel as int, and QFETCH has to name that same
// type.
void tst_ActionsModel::filterFlags_data()
{
    using F = ActionsModelFilter;
    QTest::addColumn<int>("filters");
    QTest::addColumn<QString>("groupTitle");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("shown");

    // The empty name stands for the action with the text "Anonymous", which has no objectName.
    const QStringList all
        = { "cut", "hidden", "disabled", "", "untitled", "secret", "bound", "copy" };
    QTest::newRow("all") << int(F::AllActions) << ""
                         << "" << all;
    QTest::newRow("none") << int(F::NoActions) << ""
                          << "" << QStringList();
    QTest::newRow("with text") << int(F::ActionsWithText) << ""
                               << ""
                               << QStringList({ "cut", "hidden", "disabled", "", "secret", "bound",
                                      "copy" });
    // The shortcut of "cut" is bound to its own defaultShortcut, so it passes here and in the next
    // row; "copy" has a shortcut but no default to go with it.
    QTest::newRow("with shortcut") << int(F::ActionsWithShortcut) << ""
                                   << "" << QStringList({ "cut", "copy" });
    QTest::newRow("with default shortcut") << int(F::ActionsWithDefaultShortcut) << ""
                                           << "" << QStringList({ "cut" });
    QTest::newRow("with object name")
        << int(F::ActionsWithObjectName) << ""
        << ""
        << QStringList({ "cut", "hidden", "disabled", "untitled", "secret", "bound", "copy" });
    QTest::newRow("visible") << int(F::VisibleActions) << ""
                             << ""
                             << QStringList({ "cut", "disabled", "", "untitled", "secret", "bound",
                                    "copy" });
    QTest::newRow("enabled") << int(F::EnabledActions) << ""
                             << ""
                             << QStringList(
                                    { "cut", "hidden", "", "untitled", "secret", "bound", "copy" });
    // "secret" and "bound" both set hideInCommandCenter to true, but only the readonly property
    // hides its action; the writable one on "bound" is passed over.
    QTest::newRow("hidden from the command center")
        << int(F::HideCommandCenterActions) << ""
        << "" << QStringList({ "cut", "hidden", "disabled", "", "untitled", "bound", "copy" });
    // Of the eight, "disabled", "untitled" (it has no text) and "secret" drop out. "hidden" stays,
    // so the visible property plays no part in this preset.
    QTest::newRow("command center") << int(F::CommandCenterFilters) << ""
                                    << "" << QStringList({ "cut", "hidden", "", "bound", "copy" });
    // An action needs a text and an objectName here, which drops "" and "untitled". Disabled,
    // hidden and secret actions can still have their shortcuts edited.
    QTest::newRow("shortcuts editor")
        << int(F::ShortcutsEditorFilters) << ""
        << "" << QStringList({ "cut", "hidden", "disabled", "secret", "bound", "copy" });
    // Case is ignored and the fragment may stand anywhere: it is found in "Secret" and in "Bound
    // Secret".
    QTest::newRow("text fragment") << int(F::ActionsWithText) << ""
                                   << "SECRET" << QStringList({ "secret", "bound" });
    // Both fragments have to match: "di" is inside the title "Edit", and "cu" is inside "Cut"
    // alone.
    QTest::newRow("title fragment") << int(F::ActionsWithText) << "di"
                                    << "cu" << QStringList({ "cut" });
    QTest::newRow("other title") << int(F::ActionsWithText) << "file"
                                 << "" << QStringList();
    // Neither fragment occurs in the group, yet both shortcuts pass: title and text are compared
    // only when the ActionsWithText flag is set.
    QTest::newRow("fragments need text") << int(F::ActionsWithShortcut) << "file"
                                         << "paste" << QStringList({ "cut", "copy" });
}

// Builds the group afresh for each data row, so no flag or fragment carries over. The names are
// read right after the setters, so each setter has to filter again before it returns.
void tst_ActionsModel::filterFlags()
{
    QFETCH(int, filters);
    QFETCH(QString, groupTitle);
    QFETCH(QString, text);
    QFETCH(QStringList, shown);

    std::unique_ptr<QObject> root = QmlTesting::create(m_engine, editGroupQml);
    QVERIFY(root);
    auto *filter = root->property("filter").value<ActionsModelFilter *>();
    // A filter declared in QML without a source model has to come with an ActionsModel of its own.
    QVERIFY(qobject_cast<ActionsModel *>(filter->sourceModel()));
    QAbstractItemModelTester tester(filter);

    filter->setFilters(ActionsModelFilter::Filters(filters));
    filter->setActionManagerTitle(groupTitle);
    filter->setActionText(text);
    QCOMPARE(rowNames(filter), shown);
}

// In custom mode the flags are applied first, and each action that passes them is put to
// filterRequest, where the handler decides.
void tst_ActionsModel::customFilterMode()
{
    std::unique_ptr<QObject> root = QmlTesting::create(m_engine, editGroupQml);
    QVERIFY(root);
    auto *filter = root->property("filter").value<ActionsModelFilter *>();
    auto *edit = root->property("edit").value<ActionManager *>();

    QStringList asked;
    connect(filter, &ActionsModelFilter::filterRequest, this,
        [&](QObject *action, ActionManager *manager, BooleanResult *result) {
            // A failed QCOMPARE returns from this lambda only; the test is marked as failed but
            // runs on, with the action neither recorded nor accepted.
            QCOMPARE(manager, edit);
            // The result arrives as false, so a handler that does nothing leaves its action
            // refused.
            QCOMPARE(result->value(), false);
            asked.append(action->objectName());
            result->setValue(action->objectName().startsWith(QLatin1Char('c')));
        });

    // With the flags still as they were at the start, nobody is asked and all eight rows stay.
    filter->setCustomFilterMode(true);
    filter->filter();
    QVERIFY(asked.isEmpty());
    QCOMPARE(filter->rowCount(), 8);

    // Two of the eight actions have a shortcut, so the handler hears of those two and no others.
    // Both names begin with "c" and are accepted.
    filter->setFilters(ActionsModelFilter::ActionsWithShortcut);
    QCOMPARE(asked, QStringList({ "cut", "copy" }));
    QCOMPARE(rowNames(filter), QStringList({ "cut", "copy" }));

    // Switching the mode waits for the next filtering.
    asked.clear();
    // Seven actions have a name, but the handler still accepts only the two that begin with "c".
    filter->setFilters(ActionsModelFilter::ActionsWithObjectName);
    QCOMPARE(rowNames(filter), QStringList({ "cut", "copy" }));
    filter->setCustomFilterMode(false);
    QCOMPARE(rowNames(filter), QStringList({ "cut", "copy" }));
    filter->filter();
    // With the handler out of play the flag alone decides: eight actions less the one without a
    // name.
    QCOMPARE(filter->rowCount(), 7);
}

// Restoring through the filter reaches only the actions it shows at that moment; restoring through
// the model reaches them all.
void tst_ActionsModel::restoringShortcuts()
{
    std::unique_ptr<QObject> root = QmlTesting::create(m_engine, editGroupQml);
    QVERIFY(root);
    auto *filter = root->property("filter").value<ActionsModelFilter *>();
    auto *model = qobject_cast<ActionsModel *>(filter->sourceModel());
    QObject *cut = root->property("edit").value<ActionManager *>()->find(QStringLiteral("cut"));
    QSignalSpy restored(filter, &ActionsModelFilter::actionShortcutRestored);
    QSignalSpy changes(filter, &QAbstractItemModel::dataChanged);

    // Row 0 is "cut", which has a defaultShortcut to return to; row 7 is "copy", which has none
    // and so is not editable.
    QVERIFY(model->data(model->index(0, 0), ActionsModel::ShortcutIsEditableRole).toBool());
    QVERIFY(!model->data(model->index(7, 0), ActionsModel::ShortcutIsEditableRole).toBool());

    filter->setFilters(ActionsModelFilter::ShortcutsEditorFilters);
    // "cut" still has its default "Ctrl+X", so there is nothing to restore and the count is 0.
    QCOMPARE(filter->restoreAllActionShortcuts(), 0);

    QVERIFY(writeActionProperty(cut, ActionProperty::shortcut, QStringLiteral("Ctrl+Alt+X")));
    // The text fragment leaves only "copy" in view. The call for "cut" must then return false and
    // leave the user's shortcut alone.
    filter->setActionText(QStringLiteral("copy"));
    QVERIFY(!filter->restoreActionShortcut(cut));
    QCOMPARE(
        readActionProperty(cut, ActionProperty::shortcut).toString(), QStringLiteral("Ctrl+Alt+X"));

    filter->setActionText(QString());
    // Writing the shortcut and changing the filter may have sent signals already; clearing the spy
    // leaves just those of the restoring.
    changes.clear();
    QCOMPARE(filter->restoreAllActionShortcuts(), 1);
    QCOMPARE(
        readActionProperty(cut, ActionProperty::shortcut).toString(), QStringLiteral("Ctrl+X"));
    QCOMPARE(restored.count(), 1);
    QCOMPARE(restored.at(0).at(0).value<QObject *>(), cut);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).toModelIndex().row(), 0);

    // The model restores whatever the filter shows.
    QVERIFY(writeActionProperty(cut, ActionProperty::shortcut, QStringLiteral("Ctrl+Alt+X")));
    filter->setActionText(QStringLiteral("copy"));
    // The first call changes the shortcut and returns true; the second finds the default already
    // in place and returns false.
    QVERIFY(model->restoreActionShortcut(cut));
    QVERIFY(!model->restoreActionShortcut(cut));
    QCOMPARE(
        readActionProperty(cut, ActionProperty::shortcut).toString(), QStringLiteral("Ctrl+X"));
}

// The filter refuses a source that is not an ActionsModel, and null as well, and keeps the model
// it had.
void tst_ActionsModel::sourceModels()
{
    std::unique_ptr<QObject> root = QmlTesting::create(m_engine, editGroupQml);
    QVERIFY(root);
    auto *filter = root->property("filter").value<ActionsModelFilter *>();
    QAbstractItemModel *own = filter->sourceModel();
    QStringListModel other;
    filter->setSourceModel(&other);
    filter->setSourceModel(nullptr);
    QCOMPARE(filter->sourceModel(), own);

    QObject *copy = root->property("edit").value<ActionManager *>()->find(QStringLiteral("copy"));
    QCOMPARE(filter->findActionForShortcut(QStringLiteral("Ctrl+C")), copy);
    QCOMPARE(filter->actionManagerOf(copy), root->property("edit").value<ActionManager *>());

    ActionsModelFilter bare;
    // The QML engine makes this call for objects it creates; a filter made in C++ needs it from
    // its owner. Afterwards it finds the groups of the QML root, which is still alive.
    bare.componentComplete();
    bare.setFilters(ActionsModelFilter::ActionsWithText);
    QCOMPARE(rowNames(&bare),
        QStringList({ "cut", "hidden", "disabled", "", "secret", "bound", "copy" }));
}

void tst_ActionsModel::commandCenterInQml()
{
    // The command center asks for each row itself, looking at more than the text.
    std::unique_ptr<QObject> root = QmlTesting::create(m_engine, R"(
import QtQuick
import QtQuick.Controls
import Quelda.App
Item {
    property ActionManager format: ActionManager {
        objectName: "paragraphFormats"; title: "Format"
        Action { objectName: "bold"; text: "Bold"; property string keywords: "strong" }
        Action { objectName: "italic"; text: "Italic"; property string keywords: "slanted" }
        Action { objectName: "strong"; text: "Strong"; enabled: false }
    }
    property ActionsModel formatOnly: ActionsModel { actionManagers: [format] }
    property ActionsModelFilter filter: ActionsModelFilter {
        property string searchText: "STRONG"
        filters: ActionsModelFilter.CommandCenterFilters
        customFilterMode: true
        onFilterRequest: (qmlAction, actionManager, result) => {
            const search = searchText.toLowerCase()
            result.value = actionManager.title.toLowerCase().indexOf(search) >= 0
                || qmlAction.text.toLowerCase().indexOf(search) >= 0
                || qmlAction.keywords.indexOf(search) >= 0
        }
    }
}
)");
    QVERIFY(root);
    auto *filter = root->property("filter").value<ActionsModelFilter *>();
    QCOMPARE(
        filter->filters(), ActionsModelFilter::Filters(ActionsModelFilter::CommandCenterFilters));
    // "bold" passes by its keyword "strong", while "italic" matches nowhere. The action named
    // "strong" would match by text, but it is disabled and the flags drop it before the handler is
    // asked.
    QCOMPARE(rowNames(filter), QStringList({ "bold" }));

    filter->setProperty("searchText", QStringLiteral("form"));
    // The filter does not know that its handler reads searchText, so a new search needs this call.
    filter->filter();
    // "form" is found in the group title "Format", which lets every action through that the flags
    // allow; "strong" is still disabled.
    QCOMPARE(rowNames(filter), QStringList({ "bold", "italic" }));

    // A page that lists chosen groups names them in QML.
    auto *formatOnly = root->property("formatOnly").value<ActionsModel *>();
    // The chosen list can be read at once, while the rows follow with the delayed rebuild. No
    // flags apply to this model, so "strong" is listed too.
    QCOMPARE(formatOnly->actionManagers(),
        QList<ActionManager *>({ root->property("format").value<ActionManager *>() }));
    QTRY_COMPARE_WITH_TIMEOUT(
        rowNames(formatOnly), QStringList({ "bold", "italic", "strong" }), 30000);
}

// The test class is declared in this source file, so moc's output for it has to be included below.
QTEST_MAIN(tst_ActionsModel)
#include "tst_actionsmodel.moc"
