/*
 * Checks a list model that turns an enumeration, found through Qt's meta-object system, into rows
 * of key, value and icon. The enumeration's class can be given as a meta-object, as a live object
 * or by name, and the tests cover each way along with changes from one to another. Two small
 * classes declared here supply the enumerations and the icon entries. Rows can leave out values,
 * while lookups between key and value still see the whole enumeration. The class names have to be
 * registered before any lookup by name, which initTestCase() does.
 */
#include "core/enumerationmodel.h"

#include <QAbstractItemModelTester>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QtTest>

// A class with enumerations and icon class information, as model classes declare them.
class Clapper : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("Take.Good:icon", "qrc:/icons/good.png")
    Q_CLASSINFO("Take.Spoiled:icon", "qrc:/icons/spoiled.png")

public:
    using QObject::QObject;
    // Fine repeats the value of Good to test duplicates, and All lies outside the run so that its
    // row number, 3, differs from its value, 99.
    enum Take { Good = 0, Spoiled = 1, Rehearsal = 2, Fine = 0, All = 99 };
    // Q_ENUM puts the enumeration into the meta-object; without it the model could not find it by
    // name.
    Q_ENUM(Take)
    enum Lens { Wide, Normal, Tele };
    Q_ENUM(Lens)
};

// Inherits the enumerations and the class information.
class DigitalClapper : public Clapper
{
    Q_OBJECT
    Q_CLASSINFO("Take.Rehearsal:icon", "qrc:/icons/rehearsal.png")

public:
    using Clapper::Clapper;
};

class tst_EnumerationModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void rowsAndRoles();
    void duplicateValuesListFirstKey();
    void ignoredValuesHaveNoRow();
    void ignoreListReloadsOnlyClassModel();
    void objectAndClassName();
    void destroyingObjectEmptiesModel();
    void unknownNamesGiveEmptyModel();
    void outOfRangeRows();
    void qmlModelLoadsOnComplete();
};

namespace {

// Collects the keys in row order, so a comparison checks order, omissions and duplicates at once.
QStringList keysOf(const EnumerationModel &model)
{
    QStringList keys;
    for (int row = 0; row < model.rowCount(); ++row)
        keys << model.data(model.index(row), EnumerationModel::KeyRole).toString();
    return keys;
}

} // namespace

void tst_EnumerationModel::initTestCase()
{
    // className is looked up through the meta-type of the pointer.
    qRegisterMetaType<Clapper *>();
    // Qt Test calls initTestCase() once before the other tests, so both names are known by the
    // time className is used.
    qRegisterMetaType<DigitalClapper *>();
}

void tst_EnumerationModel::rowsAndRoles()
{
    EnumerationModel model(&Clapper::staticMetaObject, QStringLiteral("Take"));
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    // Five keys make four rows, since Good and Fine share the value 0.
    QCOMPARE(model.count(), 4);
    QCOMPARE(keysOf(model),
             QStringList({ "Good", "Spoiled", "Rehearsal", "All" }));
    const QModelIndex spoiled = model.index(1);
    QCOMPARE(model.data(spoiled, EnumerationModel::ValueRole).toInt(), 1);
    QCOMPARE(model.data(spoiled, EnumerationModel::IconRole).toString(),
             QStringLiteral("qrc:/icons/spoiled.png"));
    // Clapper declares no icon for Rehearsal, which gives an empty string and not an error.
    QCOMPARE(model.data(model.index(2), EnumerationModel::IconRole).toString(), QString());
    // The model answers its own three roles; the display role gives an invalid value.
    QCOMPARE(model.data(spoiled, Qt::DisplayRole), QVariant());

    const QHash<int, QByteArray> roles = model.roleNames();
    QCOMPARE(roles.size(), 3);
    QCOMPARE(roles.value(Qt::UserRole), QByteArray("enumKey"));
    QCOMPARE(roles.value(Qt::UserRole + 1), QByteArray("enumValue"));
    QCOMPARE(roles.value(Qt::UserRole + 2), QByteArray("enumIcon"));

    QCOMPARE(model.valueToIcon(0), QStringLiteral("qrc:/icons/good.png"));
    QCOMPARE(model.indexOfValue(99), 3);
    // A missing value or key gives -1. For keyToValue() that is an ordinary int, so an enumerator
    // with the value -1 would look the same.
    QCOMPARE(model.indexOfValue(7), -1);
    QCOMPARE(model.keyToValue(QStringLiteral("Rehearsal")), 2);
    QCOMPARE(model.keyToValue(QStringLiteral("Blurred")), -1);
}

void tst_EnumerationModel::duplicateValuesListFirstKey()
{
    EnumerationModel model(&Clapper::staticMetaObject, QStringLiteral("Take"));
    QVERIFY(!keysOf(model).contains(QStringLiteral("Fine")));
    // QMetaEnum returns the first key declared for a value, here Good, and the model has to agree
    // with it.
    QCOMPARE(model.valueToKey(0), QString::fromLatin1(QMetaEnum::fromType<Clapper::Take>().valueToKey(0)));
    // The second name has no row but can still be looked up.
    QCOMPARE(model.keyToValue(QStringLiteral("Fine")), 0);
}

void tst_EnumerationModel::ignoredValuesHaveNoRow()
{
    EnumerationModel model(&Clapper::staticMetaObject, QStringLiteral("Take"));
    // The ignore list takes away rows, and with them indexOfValue(). Translation between key and
    // value goes on working for All.
    model.setIgnoreList({ Clapper::All });
    QCOMPARE(keysOf(model), QStringList({ "Good", "Spoiled", "Rehearsal" }));
    QCOMPARE(model.indexOfValue(Clapper::All), -1);
    QCOMPARE(model.valueToKey(Clapper::All), QStringLiteral("All"));
    QCOMPARE(model.keyToValue(QStringLiteral("All")), 99);
}

void tst_EnumerationModel::ignoreListReloadsOnlyClassModel()
{
    EnumerationModel classModel(&Clapper::staticMetaObject, QStringLiteral("Lens"));
    QAbstractItemModelTester classTester(&classModel,
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy countSpy(&classModel, &EnumerationModel::countChanged);
    // A model built from a meta-object reloads as soon as the list changes: Wide and Tele remain,
    // with one count signal. Setting an equal list again does nothing.
    classModel.setIgnoreList({ Clapper::Normal });
    QCOMPARE(classModel.count(), 2);
    QCOMPARE(countSpy.count(), 1);
    classModel.setIgnoreList({ Clapper::Normal });
    QCOMPARE(countSpy.count(), 1);

    // The form QML uses (here completed at once) keeps its rows until the next reload.
    EnumerationModel plainModel;
    QAbstractItemModelTester plainTester(&plainModel,
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
    plainModel.setClassName(QStringLiteral("Clapper"));
    plainModel.setEnumeration(QStringLiteral("Lens"));
    QCOMPARE(plainModel.count(), 3);
    plainModel.setIgnoreList({ Clapper::Normal });
    QCOMPARE(plainModel.count(), 3);
    // Going to another enumeration and back forces the reload in which the ignore list takes
    // effect.
    plainModel.setEnumeration(QStringLiteral("Take"));
    plainModel.setEnumeration(QStringLiteral("Lens"));
    QCOMPARE(keysOf(plainModel), QStringList({ "Wide", "Tele" }));
}

void tst_EnumerationModel::objectAndClassName()
{
    DigitalClapper clapper;
    EnumerationModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy classNameSpy(&model, &EnumerationModel::classNameChanged);

    // An object supplies the class name at once, but there are no rows until an enumeration is
    // named too.
    model.setObject(&clapper);
    QCOMPARE(model.className(), QStringLiteral("DigitalClapper"));
    QCOMPARE(classNameSpy.count(), 1);
    QCOMPARE(model.count(), 0);

    model.setEnumeration(QStringLiteral("Take"));
    QCOMPARE(model.count(), 4);
    // Class information is found through the class chain.
    QCOMPARE(model.valueToIcon(Clapper::Rehearsal), QStringLiteral("qrc:/icons/rehearsal.png"));
    QCOMPARE(model.valueToIcon(Clapper::Good), QStringLiteral("qrc:/icons/good.png"));

    // Naming a class replaces the object, so object() becomes null. Rehearsal loses its icon
    // because that entry belongs to DigitalClapper, and the lookup now starts at the base class.
    model.setClassName(QStringLiteral("Clapper"));
    QCOMPARE(model.className(), QStringLiteral("Clapper"));
    QCOMPARE(model.object(), nullptr);
    QCOMPARE(model.valueToIcon(Clapper::Rehearsal), QString());
    QCOMPARE(classNameSpy.count(), 2);
}

void tst_EnumerationModel::destroyingObjectEmptiesModel()
{
    EnumerationModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    auto *clapper = new Clapper;
    model.setObject(clapper);
    model.setEnumeration(QStringLiteral("Lens"));
    QCOMPARE(model.count(), 3);

    // The spy is created after the set-up, so the one signal it counts comes from the deletion.
    QSignalSpy enumerationSpy(&model, &EnumerationModel::enumerationChanged);
    delete clapper;
    // The model does not keep the object alive. When the object dies, the enumeration name is
    // forgotten along with the rows and the class name.
    QCOMPARE(model.count(), 0);
    QCOMPARE(model.object(), nullptr);
    QCOMPARE(model.enumeration(), QString());
    QCOMPARE(model.className(), QString());
    QCOMPARE(enumerationSpy.count(), 1);

    Clapper another;
    // Because the name was forgotten, a new object alone brings back no rows; the enumeration has
    // to be set again.
    model.setObject(&another);
    QCOMPARE(model.count(), 0);
    model.setEnumeration(QStringLiteral("Lens"));
    QCOMPARE(model.count(), 3);
}

void tst_EnumerationModel::unknownNamesGiveEmptyModel()
{
    EnumerationModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setClassName(QStringLiteral("NoSuchClass"));
    model.setEnumeration(QStringLiteral("Take"));
    QCOMPARE(model.count(), 0);
    // An unknown class name is not kept: className() reads back empty.
    QCOMPARE(model.className(), QString());
    QCOMPARE(model.valueToKey(0), QString());
    QCOMPARE(model.keyToValue(QStringLiteral("Good")), -1);

    // The enumeration name set earlier was kept although the class was unknown, so naming a known
    // class is enough to fill the model.
    model.setClassName(QStringLiteral("Clapper"));
    QCOMPARE(model.count(), 4);
    model.setEnumeration(QStringLiteral("NoSuchEnum"));
    QCOMPARE(model.count(), 0);
}

void tst_EnumerationModel::outOfRangeRows()
{
    EnumerationModel model(&Clapper::staticMetaObject, QStringLiteral("Lens"));
    // The list is flat, so a row has no children.
    QCOMPARE(model.rowCount(model.index(0)), 0);
    // index() returns an invalid index for a row outside the list, and data() answers that with an
    // invalid value. The next line tries the first row past the end.
    QCOMPARE(model.data(model.index(-1), EnumerationModel::KeyRole), QVariant());
    QCOMPARE(model.data(model.index(model.count()), EnumerationModel::KeyRole), QVariant());
}

void tst_EnumerationModel::qmlModelLoadsOnComplete()
{
    // Registers the type under a module name of the test's own, so this program needs no QML
    // plugin.
    qmlRegisterType<EnumerationModel>("EnumTest", 1, 0, "EnumerationModel");
    QQmlEngine engine;
    QQmlComponent component(&engine);
    // The ignore list is written last, yet it has to apply to the first load. That works because
    // the model waits until QML has set all the properties. The values 99 and 1 remove All and
    // Spoiled.
    component.setData("import EnumTest\n"
                      "EnumerationModel { enumeration: \"Take\"; className: \"Clapper\";"
                      " ignoreList: [99, 1] }",
                      QUrl());
    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    auto *model = qobject_cast<EnumerationModel *>(object.get());
    QVERIFY(model);
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(keysOf(*model), QStringList({ "Good", "Rehearsal" }));
}

// Nothing here needs a GUI, so a core application is enough and the test runs without a display.
QTEST_GUILESS_MAIN(tst_EnumerationModel)
#include "tst_enumerationmodel.moc"
