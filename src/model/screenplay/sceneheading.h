#pragma once

#include "model/screenplay/modifiable.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class Scene;
Q_MOC_INCLUDE("model/screenplay/scene.h")

// The heading line of one scene ("INT. GARAGE - NIGHT"): location type,
// location and moment, and whether the scene shows a heading at all. Each
// scene creates exactly one as its child. Every change is recorded on the
// undo hub. GUI thread only.
class SceneHeading : public QObject, public Modifiable
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    explicit SceneHeading(QObject *parent = nullptr);
    ~SceneHeading() override;

    // The owning scene, fixed at construction.
    Q_PROPERTY(Scene *scene READ scene CONSTANT STORED false)
    Scene *scene() const { return m_scene; }

    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)
    void setEnabled(bool value);
    bool isEnabled() const { return m_enabled; }

    // The text setters upper-case and trim their value.
    Q_PROPERTY(
        QString locationType READ locationType WRITE setLocationType NOTIFY locationTypeChanged)
    void setLocationType(const QString &value);
    QString locationType() const { return m_locationType; }

    Q_PROPERTY(QString location READ location WRITE setLocation NOTIFY locationChanged)
    void setLocation(const QString &value);
    QString location() const { return m_location; }

    Q_PROPERTY(QString moment READ moment WRITE setMoment NOTIFY momentChanged)
    void setMoment(const QString &value);
    QString moment() const { return m_moment; }

    // The editing form ("INT. HOUSE") and the display form ("INT. HOUSE - ").
    Q_PROPERTY(QString editText READ editText NOTIFY textChanged STORED false)
    QString editText() const { return toString(1); }
    Q_PROPERTY(QString text READ text NOTIFY textChanged STORED false)
    QString text() const { return toString(1); }
    Q_PROPERTY(QString displayText READ displayText NOTIFY textChanged STORED false)
    QString displayText() const { return toString(0); }

    // Words of the display form, recomputed 100 ms after the last change.
    Q_PROPERTY(int wordCount READ wordCount NOTIFY wordCountChanged)
    int wordCount() const { return m_wordCount; }

    // Form 0 is the display form, any other value the editing form.
    QString toString(int form) const;

    // Parses a typed heading line into the three parts; ignored while the
    // heading is disabled or when text equals the editing form.
    Q_INVOKABLE void parseFrom(const QString &text);

    // Splits a heading line at its separators (full stops and hyphens). Not
    // strict: always assigns what it finds and answers whether the result is
    // a standard heading. Strict: assigns only a line with at least two
    // separators and answers whether its location type is standard. A leading
    // combined location type ("INT./EXT.", "I/E.") reads as "I/E".
    static bool parse(const QString &line, QString &locationType, QString &location,
        QString &moment, bool strict = false);

signals:
    void enabledChanged();
    void locationTypeChanged();
    void locationChanged();
    void momentChanged();
    void textChanged();
    void wordCountChanged();

private:
    friend class Scene;
    friend class SceneHeadingUndoCommand;
    friend class CardTitleUndoCommand;

    template <typename Store> void record(Store store);
    // Emits textChanged and then changed, with what they imply for the
    // scene done first, where its receivers always ran.
    void announce(void (SceneHeading::*changed)());
    // Recounts a stale word count, announcing a new number; the scene calls
    // it before it sums its words.
    void refreshWordCount();
    // Stores a location without undo and announces it (character renames).
    void setLocationDirectly(const QString &value);
    // Stores the three texts exactly as given, without undo, announcing each
    // that changes (undo and snapshot restores: the mixed-case default
    // location survives).
    void restoreTexts(const QString &locationType, const QString &location, const QString &moment);

    bool m_enabled = true;
    Scene *m_scene = nullptr;
    QString m_moment = QStringLiteral("DAY");
    QString m_location = QStringLiteral("Somewhere");
    QString m_locationType = QStringLiteral("EXT");
    int m_wordCount = 0;
    bool m_wordCountStale = false;
};
