#pragma once

#include <QList>
#include <QObject>
#include <QString>

class AbstractTransliterationEngine;
class TransliterationOption;

// One keyboard layout installed in the operating system.
struct KeyboardLayout
{
    QString id; // the platform's identifier of the layout
    int language = -1; // its QLocale::Language
    QString name; // its language's name as the system gives it
    bool isDefault = false; // the system's default input language

    bool operator==(const KeyboardLayout &other) const
    {
        return id == other.id && language == other.language && name == other.name
            && isDefault == other.isDefault;
    }
};

// The operating system's keyboard layouts as the languages subsystem sees them:
// the installed layouts, the active one, the default one and switching between
// them. One process-wide instance (the platform's, or one that tests set)
// serves the platform engine, the fallback engine and the input-language
// observer. The list is read at creation and again whenever the application
// becomes active; a changed list emits textInputSourcesChanged once. GUI thread.
class KeyboardLayoutBackend : public QObject
{
    Q_OBJECT

public:
    // The process-wide backend: the one set with setInstance(), else the
    // platform's, created on first use as a child of the application object.
    // Null once it has been destroyed.
    static KeyboardLayoutBackend *instance();
    // Makes backend the process-wide one, in place of the platform's. The
    // caller keeps ownership.
    static void setInstance(KeyboardLayoutBackend *backend);

    ~KeyboardLayoutBackend() override;

    // The platform's name, for example "Windows"; the platform engine's name.
    virtual QString name() const = 0;

    // The held layouts, in the system's order.
    QList<KeyboardLayout> layouts() const { return m_layouts; }

    // Reads the layouts again. The held list changes (and
    // textInputSourcesChanged is emitted) only when layouts were added or
    // removed, or their order changed; a system without layouts keeps the
    // held list. Returns whether it changed.
    bool refreshLayouts();

    // The language of the active layout; -1 when no held layout is active.
    int activeLanguageCode() const;
    // The language of the first default layout; -1 when none is marked default.
    int defaultLanguage() const;
    // The distinct languages of the held layouts.
    QList<int> layoutLanguages() const;

    // Switches to the layout whose id is the option's id; true when it is the
    // active layout afterwards, false when no held layout has that id.
    bool activateLayout(const TransliterationOption &option);

    // Switches to the default layout and returns its language; without one,
    // activates the platform engine's first option for English and returns
    // English; -1 when neither works.
    int activateDefault(AbstractTransliterationEngine *platformEngine);

signals:
    void activeLanguageChanged();
    void textInputSourcesChanged();

protected:
    explicit KeyboardLayoutBackend(QObject *parent = nullptr);

    // The layouts installed now; an empty list when the system reports none.
    virtual QList<KeyboardLayout> readLayouts() = 0;
    // The id of the active layout; empty when unknown.
    virtual QString activeLayoutId() const = 0;
    // Makes the layout active for the whole process; true when it then is.
    virtual bool switchToLayout(const KeyboardLayout &layout) = 0;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<KeyboardLayout> m_layouts;
};
