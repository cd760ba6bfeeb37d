/*
 * Checks how Utils::Object derives a description of editable options from a QObject's meta-object
 * and keeps the option values in one JSON file below the home folder. The probe classes at the top
 * declare properties and class information in chosen combinations, and the tests compare
 * configuration() with what those declarations say, from C++ and from QML. The tests for save()
 * and load() then write, damage or block the file and look at both the return value and what is
 * left on disk. init() points HOME to a new temporary folder before each test and cleanup()
 * restores it, so no test sees the file of another one or of the user.
 */
#include "app/application.h"
#include "core/utilsobject.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// A statically linked QML plugin has to be referenced somewhere, or the linker may drop it; the
// import of Quelda.App in fromQml() would then fail.
Q_IMPORT_QML_PLUGIN(Quelda_AppPlugin)

using Utils::Object;
using Utils::ObjectConfig;
using Utils::ObjectConfigField;

// Options every derived "exporter" offers.
class ProbeExporterBase : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("includeTitle_FieldLabel", "Include title page")
    Q_CLASSINFO("includeTitle_FieldEditor", "CheckBox")
    Q_PROPERTY(bool includeTitle READ includeTitle WRITE setIncludeTitle NOTIFY optionChanged)

public:
    using QObject::QObject;
    bool includeTitle() const { return m_includeTitle; }
    void setIncludeTitle(bool value)
    {
        m_includeTitle = value;
        emit optionChanged();
    }

signals:
    // One signal serves as NOTIFY for the options here and in the derived report class.
    void optionChanged();

private:
    // True by default, so that the false stored in saveAndLoad() can be told from an untouched
    // object.
    bool m_includeTitle = true;
};

// The main probe. Its class information is keyed by property name ("type_FieldLabel"), by group
// name ("Characters_Description") or by enumeration and key ("Type_CharacterVsScene"). moc does
// not check these keys against the class, so renaming a property means renaming its keys too. Some
// entries are there for edge cases: mode names an enumeration that does not exist, comment writes
// "False" with a capital, and pageCount, hidden and transient each lack one thing that makes a
// property an option.
class ProbeMatrixReport : public ProbeExporterBase
{
    Q_OBJECT
    Q_CLASSINFO("Title", "Character Matrix")
    Q_CLASSINFO("Description", "Which character appears in which scene.")
    Q_CLASSINFO("Characters_Description", "Who is counted")
    Q_CLASSINFO("type_FieldGroup", "Characters")
    Q_CLASSINFO("type_FieldLabel", "Select type of matrix to generate")
    Q_CLASSINFO("type_FieldEditor", "EnumSelector")
    Q_CLASSINFO("type_FieldEnum", "Type")
    Q_CLASSINFO("Type_CharacterVsScene", "Character vs Scene")
    Q_CLASSINFO("Type_SceneVsCharacter", "Scene Vs Character")
    Q_CLASSINFO("maxLettersPerLine_FieldNote", "Longer names are cut.")
    Q_CLASSINFO("maxLettersPerLine_FieldEditor", "IntegerSpinBox")
    Q_CLASSINFO("maxLettersPerLine_FieldMinValue", "30")
    Q_CLASSINFO("maxLettersPerLine_FieldMaxValue", "150")
    Q_CLASSINFO("maxLettersPerLine_FieldDefaultValue", "60")
    Q_CLASSINFO("maxLettersPerLine_FieldEnabledBy", "type")
    Q_CLASSINFO("maxLettersPerLine_FieldDisabledNote", "Only names are cut.")
    Q_CLASSINFO("mode_FieldEnum", "NoSuchEnum")
    Q_CLASSINFO("watermark_IsPersistent", "false")
    Q_CLASSINFO("comment_IsPersistent", "False")
    Q_PROPERTY(Type type READ type WRITE setType NOTIFY optionChanged)
    Q_PROPERTY(int maxLettersPerLine READ maxLettersPerLine WRITE setMaxLettersPerLine NOTIFY
            optionChanged)
    Q_PROPERTY(int mode READ mode WRITE setMode NOTIFY optionChanged)
    Q_PROPERTY(QString watermark READ watermark WRITE setWatermark NOTIFY optionChanged)
    Q_PROPERTY(QString comment READ comment WRITE setComment NOTIFY optionChanged)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY optionChanged)
    Q_PROPERTY(int hidden READ mode WRITE setMode NOTIFY optionChanged DESIGNABLE false)
    Q_PROPERTY(int transient READ mode WRITE setMode NOTIFY optionChanged STORED false)

public:
    // Both has no caption in the class information, and SameAsFirst shares the value 0 with
    // CharacterVsScene, so the four keys stand for three values.
    enum Type { CharacterVsScene, SceneVsCharacter, Both, SameAsFirst = 0 };
    // Registers the keys with the meta-object, which makes them available by name at run time.
    Q_ENUM(Type)

    using ProbeExporterBase::ProbeExporterBase;

    Type type() const { return m_type; }
    void setType(Type value)
    {
        m_type = value;
        emit optionChanged();
    }
    int maxLettersPerLine() const { return m_maxLettersPerLine; }
    void setMaxLettersPerLine(int value)
    {
        m_maxLettersPerLine = value;
        emit optionChanged();
    }
    int mode() const { return m_mode; }
    void setMode(int value)
    {
        m_mode = value;
        emit optionChanged();
    }
    QString watermark() const { return m_watermark; }
    void setWatermark(const QString &value)
    {
        m_watermark = value;
        emit optionChanged();
    }
    QString comment() const { return m_comment; }
    void setComment(const QString &value)
    {
        m_comment = value;
        emit optionChanged();
    }
    // Has no setter, which is what keeps it out of the options.
    int pageCount() const { return 3; }

private:
    Type m_type = CharacterVsScene;
    int m_maxLettersPerLine = 60;
    int m_mode = 0;
    QString m_watermark;
    QString m_comment;
};

// Groups, in property order: none, Options, none, Layout, Options.
class ProbeGroupsA : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("o2_FieldGroup", "Options")
    Q_CLASSINFO("o4_FieldGroup", "Layout")
    Q_CLASSINFO("o5_FieldGroup", "Options")
    Q_CLASSINFO("Options_Description", "General options")
    Q_PROPERTY(int o1 MEMBER m_o1 NOTIFY optionChanged)
    Q_PROPERTY(int o2 MEMBER m_o2 NOTIFY optionChanged)
    Q_PROPERTY(int o3 MEMBER m_o3 NOTIFY optionChanged)
    Q_PROPERTY(int o4 MEMBER m_o4 NOTIFY optionChanged)
    Q_PROPERTY(int o5 MEMBER m_o5 NOTIFY optionChanged)

public:
    using QObject::QObject;

signals:
    void optionChanged();

private:
    // The properties use MEMBER, so moc reads and writes these fields directly and the class needs
    // no accessors.
    int m_o1 = 0, m_o2 = 0, m_o3 = 0, m_o4 = 0, m_o5 = 0;
};

// Groups, in property order: Basic, none, Layout.
class ProbeGroupsB : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("o1_FieldGroup", "Basic")
    Q_CLASSINFO("o3_FieldGroup", "Layout")
    Q_PROPERTY(int o1 MEMBER m_o1 NOTIFY optionChanged)
    Q_PROPERTY(int o2 MEMBER m_o2 NOTIFY optionChanged)
    Q_PROPERTY(int o3 MEMBER m_o3 NOTIFY optionChanged)

public:
    using QObject::QObject;

signals:
    void optionChanged();

private:
    int m_o1 = 0, m_o2 = 0, m_o3 = 0;
};

// Its one property has no WRITE, so no option remains, only a title and a description.
class ProbeNoOptions : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("Title", "Nothing to set")
    Q_CLASSINFO("Description", "A report without options.")
    Q_PROPERTY(int count READ count CONSTANT)

public:
    int count() const { return 1; }
};

class tst_ObjectConfig : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init() before and cleanup() after each test function, and likewise for each row
    // of a data table.
    void init();
    void cleanup();

    void fieldsFromClassInformation();
    void choicesFromEnumeration();
    void baseClassOptionsFirst();
    void groups_data();
    void groups();
    void noOptions();
    void nullObject();
    void fromQml();

    void saveAndLoad();
    void nonPersistentNeverRestored();
    void classesShareOneFile();
    void loadWithoutSavedClass();
    void unreadableFileIsKept();
    void corruptFileIsKeptAside();
    void failedWriteReportsFailure();

private:
    QString readConfig() const;

    QByteArray m_oldHome;
    // Held by pointer so that each test can have a folder of its own; resetting it deletes the
    // folder with its contents.
    std::unique_ptr<QTemporaryDir> m_home;
};

void tst_ObjectConfig::init()
{
    m_oldHome = qgetenv("HOME");
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    // Object::configFilePath() has to follow this value anew in each test: a path remembered from
    // an earlier one would lie in a deleted folder. encodeName() gives the bytes in the encoding
    // the system uses for file names.
    qputenv("HOME", QFile::encodeName(m_home->path()));
}

void tst_ObjectConfig::cleanup()
{
    qputenv("HOME", m_oldHome);
    m_home.reset();
}

QString tst_ObjectConfig::readConfig() const
{
    QFile file(Object::configFilePath());
    // A file that cannot be opened reads as an empty text, so the JSON checks that follow fail in
    // the normal way.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void tst_ObjectConfig::fieldsFromClassInformation()
{
    ProbeMatrixReport report;
    const ObjectConfig config = Object::configuration(&report);
    QVERIFY(config.isValid());
    QCOMPARE(config.title, QStringLiteral("Character Matrix"));
    QCOMPARE(config.description, QStringLiteral("Which character appears in which scene."));

    // Read-only, non-designable and non-stored properties are no options; the base class's
    // option is left out without a base meta-object.
    QStringList names;
    for (const ObjectConfigField &field : config.fields)
        names << field.name;
    // The order is that of the declarations, which the tests below rely on when they pick fields
    // by number.
    QCOMPARE(names,
        (QStringList { QStringLiteral("type"), QStringLiteral("maxLettersPerLine"),
            QStringLiteral("mode"), QStringLiteral("watermark"), QStringLiteral("comment") }));

    const ObjectConfigField type = config.fields.at(0);
    QCOMPARE(type.label, QStringLiteral("Select type of matrix to generate"));
    QCOMPARE(type.editor, QStringLiteral("EnumSelector"));
    QCOMPARE(type.group, QStringLiteral("Characters"));
    QCOMPARE(type.note, QString());
    QCOMPARE(type.enabledBy, QString());

    // Limits stay text, and missing ones are empty strings rather than invalid values.
    const ObjectConfigField letters = config.fields.at(1);
    QCOMPARE(letters.note, QStringLiteral("Longer names are cut."));
    QCOMPARE(letters.min, QVariant(QStringLiteral("30")));
    QCOMPARE(letters.max, QVariant(QStringLiteral("150")));
    QCOMPARE(letters.ideal, QVariant(QStringLiteral("60")));
    QCOMPARE(letters.enabledBy, QStringLiteral("type"));
    QCOMPARE(letters.disabledNote, QStringLiteral("Only names are cut."));
    QCOMPARE(letters.label, QString());
    // A QVariant holding an empty string does not equal an invalid one, so this comparison tells
    // the two apart.
    QCOMPARE(type.min, QVariant(QString()));
    // It names no enumeration, so there is nothing to choose from.
    QVERIFY(letters.choices.isEmpty());
}

void tst_ObjectConfig::choicesFromEnumeration()
{
    ProbeMatrixReport report;
    const ObjectConfig config = Object::configuration(&report);
    const QList<Utils::ObjectConfigFieldChoice> choices = config.fields.at(0).choices;
    // One choice per key and not per value: the values are 0, 1, 2 and 0 again.
    QCOMPARE(choices.size(), 4);
    // The caption comes from the entry "Type_CharacterVsScene", made up of the enumeration and the
    // key.
    QCOMPARE(choices.at(0).key, QStringLiteral("Character vs Scene"));
    QCOMPARE(choices.at(0).value, 0);
    QCOMPARE(choices.at(1).key, QStringLiteral("Scene Vs Character"));
    QCOMPARE(choices.at(1).value, 1);
    // Without a caption the key's own name is shown; keys sharing a value each give a choice.
    QCOMPARE(choices.at(2).key, QStringLiteral("Both"));
    QCOMPARE(choices.at(2).value, 2);
    QCOMPARE(choices.at(3).key, QStringLiteral("SameAsFirst"));
    QCOMPARE(choices.at(3).value, 0);

    // An enumeration the class does not declare gives no choices.
    QCOMPARE(config.fields.at(2).name, QStringLiteral("mode"));
    // The unknown name costs the field only its choices; the field itself is still listed.
    QVERIFY(config.fields.at(2).choices.isEmpty());
}

void tst_ObjectConfig::baseClassOptionsFirst()
{
    ProbeMatrixReport report;
    // The second argument says from which base class on the inherited options are included; one
    // comes from the base and five from the report.
    const ObjectConfig config
        = Object::configuration(&report, &ProbeExporterBase::staticMetaObject);
    QCOMPARE(config.fields.size(), 6);
    QCOMPARE(config.fields.at(0).name, QStringLiteral("includeTitle"));
    QCOMPARE(config.fields.at(0).label, QStringLiteral("Include title page"));
    QCOMPARE(config.fields.at(1).name, QStringLiteral("type"));

    // The base option has no group and opens an unnamed group, which takes every later
    // ungrouped option too.
    QCOMPARE(config.groups.size(), 2);
    QCOMPARE(config.groups.at(0).name, QString());
    // These are includeTitle, maxLettersPerLine, mode, watermark and comment; only type names a
    // group of its own.
    QCOMPARE(config.groups.at(0).fields.size(), 5);
    QCOMPARE(config.groups.at(1).name, QStringLiteral("Characters"));
    QCOMPARE(config.groups.at(1).description, QStringLiteral("Who is counted"));

    // A meta-object the object does not inherit counts as none.
    const ObjectConfig unrelated = Object::configuration(&report, &QTimer::staticMetaObject);
    // The same five fields as in a call without a base class.
    QCOMPARE(unrelated.fields.size(), 5);
}

void tst_ObjectConfig::groups_data()
{
    QTest::addColumn<QObject *>("object");
    QTest::addColumn<QStringList>("groupNames");
    QTest::addColumn<QStringList>("groupFields");
    QTest::addColumn<QStringList>("descriptions");

    // The probes belong to the test object, as the table holds only pointers to them. Here o1
    // opens the unnamed group, o2 opens Options, o3 goes back to the unnamed one, o4 opens Layout
    // and o5 returns to Options. A group thus stands where its first option stands, and a later
    // option can still join it.
    QTest::newRow("none, Options, none, Layout, Options")
        << static_cast<QObject *>(new ProbeGroupsA(this))
        << QStringList { QString(), QStringLiteral("Options"), QStringLiteral("Layout") }
        << QStringList { QStringLiteral("o1 o3"), QStringLiteral("o2 o5"), QStringLiteral("o4") }
        << QStringList { QString(), QStringLiteral("General options"), QString() };
    // When the first option has a group, no unnamed one is made: o2 joins Basic. In both rows an
    // option without a group lands in the first group.
    QTest::newRow("Basic, none, Layout")
        << static_cast<QObject *>(new ProbeGroupsB(this))
        << QStringList { QStringLiteral("Basic"), QStringLiteral("Layout") }
        << QStringList { QStringLiteral("o1 o2"), QStringLiteral("o3") }
        << QStringList { QString(), QString() };
}

void tst_ObjectConfig::groups()
{
    QFETCH(QObject *, object);
    QFETCH(QStringList, groupNames);
    QFETCH(QStringList, groupFields);
    QFETCH(QStringList, descriptions);

    const ObjectConfig config = Object::configuration(object);
    QStringList names;
    QStringList fields;
    QStringList texts;
    for (const Utils::ObjectConfigFieldGroup &group : config.groups) {
        names << group.name;
        texts << group.description;
        QStringList members;
        for (const ObjectConfigField &field : group.fields)
            members << field.name;
        // Joining the names to a text such as "o1 o3" lets one comparison of lists check both the
        // members and their order.
        fields << members.join(QLatin1Char(' '));
    }
    QCOMPARE(names, groupNames);
    QCOMPARE(fields, groupFields);
    QCOMPARE(texts, descriptions);
}

void tst_ObjectConfig::noOptions()
{
    ProbeNoOptions object;
    const ObjectConfig config = Object::configuration(&object);
    // Validity depends on there being options, not on the texts, which are filled in all the same.
    QVERIFY(!config.isValid());
    QVERIFY(config.fields.isEmpty());
    QVERIFY(config.groups.isEmpty());
    QCOMPARE(config.title, QStringLiteral("Nothing to set"));
    QCOMPARE(config.description, QStringLiteral("A report without options."));
}

void tst_ObjectConfig::nullObject()
{
    // Null gives a default-constructed description, and saving or loading it reports failure.
    QCOMPARE(Object::configuration(nullptr), ObjectConfig());
    QVERIFY(!Object::save(nullptr));
    QVERIFY(!Object::load(nullptr));
}

void tst_ObjectConfig::fromQml()
{
    QQmlEngine engine;
    // The module compiled into the program is looked up below this resource path.
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    // The script joins the values into one text, so that a single comparison shows which
    // properties and lists QML can reach. It reads valid as a property, where C++ calls isValid().
    component.setData(R"(
        import QtQml
        import Quelda.App
        QtObject {
            property QtObject target
            function summary() {
                const c = Object.configuration(target)
                const type = c.fields[0]
                return [c.valid, c.title, c.fields.length, type.label, type.choices.length,
                        type.choices[1].key, type.choices[1].value, c.groups.length,
                        c.groups[0].name, c.groups[0].fields.length,
                        c.fields[1].min].join("|")
            }
            function save() { return Object.save(target) }
        }
    )",
        QUrl());
    // create() returns null when the text does not compile, and errorString() then tells why.
    std::unique_ptr<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));

    ProbeMatrixReport report;
    root->setProperty("target", QVariant::fromValue<QObject *>(&report));
    QVariant summary;
    // A QML function without type annotations returns a QVariant to C++, so the return argument
    // must have just that type.
    QVERIFY(QMetaObject::invokeMethod(root.get(), "summary", Q_RETURN_ARG(QVariant, summary)));
    // In order: valid, title, 5 fields, label of the first, its 4 choices, caption and value of
    // the second choice, 1 group, its name and 5 fields, and the lower limit of the second field.
    // There is one group because the base option is left out here: type opens Characters, and the
    // ungrouped options join it.
    QCOMPARE(summary.toString(),
        QStringLiteral("true|Character Matrix|5|Select type of matrix to generate|4|"
                       "Scene Vs Character|1|1|Characters|5|30"));

    QVariant saved;
    QVERIFY(QMetaObject::invokeMethod(root.get(), "save", Q_RETURN_ARG(QVariant, saved)));
    QCOMPARE(saved, QVariant(true));
}

void tst_ObjectConfig::saveAndLoad()
{
    ProbeMatrixReport report;
    // All three values differ from the defaults, so a load that did nothing would be noticed.
    report.setType(ProbeMatrixReport::SceneVsCharacter);
    report.setMaxLettersPerLine(90);
    report.setIncludeTitle(false);
    QVERIFY(Object::save(&report));
    QCOMPARE(Object::configFilePath(),
        QDir(m_home->path()).absoluteFilePath(QStringLiteral(".quelda/objectconfig.json")));

    const QJsonObject root = QJsonDocument::fromJson(readConfig().toUtf8()).object();
    // The class name is the key of the entry, so objects of one class share their saved values.
    QCOMPARE(root.keys(), QStringList { QStringLiteral("ProbeMatrixReport") });
    const QJsonObject entry = root.value(QStringLiteral("ProbeMatrixReport")).toObject();
    // Stored by key and not by number, so the meaning of a saved file does not hang on the order
    // of the enumeration.
    QCOMPARE(entry.value(QStringLiteral("type")).toString(), QStringLiteral("SceneVsCharacter"));
    QCOMPARE(entry.value(QStringLiteral("maxLettersPerLine")).toInt(), 90);
    // Written indented, for people who look into it.
    QVERIFY(readConfig().contains(QLatin1String("\n    \"ProbeMatrixReport\"")));

    ProbeMatrixReport fresh;
    QVERIFY(Object::load(&fresh));
    QCOMPARE(fresh.type(), ProbeMatrixReport::SceneVsCharacter);
    QCOMPARE(fresh.maxLettersPerLine(), 90);
    // This option is inherited: saving and loading include the base class, although
    // configuration() leaves it out unless asked.
    QCOMPARE(fresh.includeTitle(), false);
}

void tst_ObjectConfig::nonPersistentNeverRestored()
{
    ProbeMatrixReport report;
    report.setWatermark(QStringLiteral("DRAFT"));
    // Its class information says "False", which does not count as "false".
    report.setComment(QStringLiteral("kept"));
    QVERIFY(Object::save(&report));
    const QJsonObject entry = QJsonDocument::fromJson(readConfig().toUtf8())
                                  .object()
                                  .value(QStringLiteral("ProbeMatrixReport"))
                                  .toObject();
    QVERIFY(!entry.contains(QStringLiteral("watermark")));
    // Only the exact text "false" keeps a property out.
    QCOMPARE(entry.value(QStringLiteral("comment")).toString(), QStringLiteral("kept"));

    // A value that an older build saved is not restored either.
    QJsonObject root;
    // The entry just written, with the watermark added by hand, takes the place of the whole file.
    QJsonObject old = entry;
    old.insert(QStringLiteral("watermark"), QStringLiteral("OLD"));
    root.insert(QStringLiteral("ProbeMatrixReport"), old);
    QFile file(Object::configFilePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(root).toJson());
    // Closing writes out the buffered data; load() opens the file separately and might otherwise
    // find it incomplete.
    file.close();

    ProbeMatrixReport fresh;
    QVERIFY(Object::load(&fresh));
    // The rest of the entry is loaded and the call succeeds, but the watermark keeps its default.
    QCOMPARE(fresh.watermark(), QString());
    QCOMPARE(fresh.comment(), QStringLiteral("kept"));
}

void tst_ObjectConfig::classesShareOneFile()
{
    ProbeMatrixReport report;
    ProbeGroupsB other;
    // Set by name because a MEMBER property has no setter to call.
    other.setProperty("o2", 5);
    QVERIFY(Object::save(&report));
    // The second save has to add its entry to the file and leave the first one in place.
    QVERIFY(Object::save(&other));

    report.setMaxLettersPerLine(40);
    QVERIFY(Object::save(&report));
    report.setMaxLettersPerLine(120);
    // Saving again replaces the entry of the class, so 120 and not 40 is found below.
    QVERIFY(Object::save(&report));

    const QJsonObject root = QJsonDocument::fromJson(readConfig().toUtf8()).object();
    // QJsonObject keeps its keys sorted, so the order says nothing about which class was saved
    // first.
    QCOMPARE(root.keys(),
        (QStringList { QStringLiteral("ProbeGroupsB"), QStringLiteral("ProbeMatrixReport") }));

    ProbeMatrixReport fresh;
    QVERIFY(Object::load(&fresh));
    QCOMPARE(fresh.maxLettersPerLine(), 120);
    ProbeGroupsB freshOther;
    QVERIFY(Object::load(&freshOther));
    QCOMPARE(freshOther.property("o2").toInt(), 5);
}

void tst_ObjectConfig::loadWithoutSavedClass()
{
    ProbeMatrixReport report;
    report.setMaxLettersPerLine(77);
    // There is no file yet.
    QVERIFY(!Object::load(&report));

    ProbeGroupsA other;
    QVERIFY(Object::save(&other));
    // Now there is a file, but it holds only the entry of the other class.
    QVERIFY(!Object::load(&report));
    // A failed load must leave the object as it was; 77 is neither the default nor a value from
    // the file.
    QCOMPARE(report.maxLettersPerLine(), 77);

    QFile file(Object::configFilePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Well-formed JSON, but with an array at the top, where no class can be looked up.
    file.write("[1, 2]");
    file.close();
    QVERIFY(!Object::load(&report));
    QCOMPARE(report.maxLettersPerLine(), 77);
}

void tst_ObjectConfig::unreadableFileIsKept()
{
    // A folder in the file's place cannot be read; saving must not replace it.
    const QString path = Object::configFilePath();
    // Creates .quelda and, inside it, a folder with the name of the file.
    QVERIFY(QDir().mkpath(path));
    // Shows afterwards that the folder is still the same one, not removed and made again.
    QFile marker(path + QStringLiteral("/marker"));
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.close();

    ProbeMatrixReport report;
    // Has to come before the call that warns. It also demands the warning: the test fails if no
    // such message arrives.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Cannot read ")));
    QVERIFY(!Object::save(&report));
    QVERIFY(QFileInfo(path).isDir());
    QVERIFY(QFileInfo::exists(marker.fileName()));
    QVERIFY(!Object::load(&report));
}

void tst_ObjectConfig::corruptFileIsKeptAside()
{
    const QString path = Object::configFilePath();
    // Breaks off in the middle of an object, like a file that was only partly written.
    const QByteArray corrupt = "{ \"PdfExporter\": { \"watermark\": ";
    {
        QFile file(path);
        // Nothing here creates the .quelda folder, so opening the file relies on it being there
        // after configFilePath(). The block ends the life of the QFile, which closes it before
        // save() reads the file.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(corrupt);
    }

    ProbeMatrixReport report;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("holds no JSON")));
    // Saving still succeeds: the bad content is moved aside, and a new file takes its place.
    QVERIFY(Object::save(&report));

    QFile backup(path + QStringLiteral(".bak"));
    QVERIFY(backup.open(QIODevice::ReadOnly));
    // The copy must match byte for byte, since someone may want to recover settings from it.
    QCOMPARE(backup.readAll(), corrupt);
    const QJsonObject root = QJsonDocument::fromJson(readConfig().toUtf8()).object();
    // Nothing is taken over from the bad file, so only the class just saved is listed.
    QCOMPARE(root.keys(), QStringList { QStringLiteral("ProbeMatrixReport") });

    // A second bad file does not overwrite the first copy.
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // QJsonDocument accepts only an object or an array at the top, so a bare string counts as
        // bad as well.
        file.write("\"just text\"");
    }
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("holds no JSON")));
    QVERIFY(Object::save(&report));
    // With .bak taken, the next free name is .bak1.
    QVERIFY(QFileInfo::exists(path + QStringLiteral(".bak1")));

    // An empty file holds nothing to keep.
    {
        QFile file(path);
        // Opening for writing alone cuts the file to zero bytes.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(Object::save(&report));
    // A copy would have received this name, the next one in the series.
    QVERIFY(!QFileInfo::exists(path + QStringLiteral(".bak2")));
}

void tst_ObjectConfig::failedWriteReportsFailure()
{
    // A file where the data folder should be: nothing can be written below it.
    QFile blocker(m_home->filePath(QStringLiteral(".quelda")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    ProbeMatrixReport report;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Cannot write ")));
    // The failure must reach the caller as false, not just as a warning in the log.
    QVERIFY(!Object::save(&report));
    QVERIFY(!Object::load(&report));
    // The blocking file may not be removed to make room for the folder.
    QVERIFY(QFileInfo(blocker.fileName()).isFile());
}

// Written out because the tests run under the program's own Application class, while the QtTest
// macros would create a plain Qt one. It has to exist before the tests, as the QML engine needs an
// application object.
int main(int argc, char **argv)
{
    Application app(argc, argv);
    tst_ObjectConfig test;
    // Returns the number of failed tests, so the exit code is 0 only if all passed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_objectconfig.moc"
