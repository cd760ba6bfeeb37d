#pragma once

#include "reports/abstractscreenplaysubsetreport.h"
#include "reports/reportselectorfields.h"

#include <QStringList>
#include <QtQml/qqmlregistration.h>

// Prints the screenplay reduced to the scenes in which at least one of the
// chosen characters is present, optionally with those characters' dialogues
// highlighted. Names match a scene's character names exactly, letter case
// included. GUI thread only.
class CharacterScreenplayReport : public AbstractScreenplaySubsetReport
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

    Q_CLASSINFO("Title", "Character Screenplay")
    Q_CLASSINFO("Description",
        "Generate screenplay with only those scenes where one or more characters are present.")
    Q_CLASSINFO("Icon", ":/icons/reports/character_screenplay.png")

    Q_CLASSINFO("highlightDialogues_FieldGroup", "Characters")
    Q_CLASSINFO("highlightDialogues_FieldLabel", "Highlight dialogues in yellow background")
    Q_CLASSINFO("highlightDialogues_FieldEditor", "CheckBox")
    QUELDA_REPORT_CHARACTERS_FIELD

public:
    Q_INVOKABLE explicit CharacterScreenplayReport(QObject *parent = nullptr);
    ~CharacterScreenplayReport() override;

    Q_PROPERTY(bool highlightDialogues READ isHighlightDialogues WRITE setHighlightDialogues NOTIFY
            highlightDialoguesChanged)
    void setHighlightDialogues(bool value);
    bool isHighlightDialogues() const { return m_highlightDialogues; }

    // Empty takes every scene.
    Q_PROPERTY(QStringList characterNames READ characterNames WRITE setCharacterNames NOTIFY
            characterNamesChanged)
    void setCharacterNames(const QStringList &value);
    QStringList characterNames() const { return m_characterNames; }

signals:
    void highlightDialoguesChanged();
    void characterNamesChanged();

protected:
    QString screenplaySubsetTitle() const override;
    bool includeScreenplayElement(ScreenplayElement *element) const override;
    void configureScreenplayTextDocument(ScreenplayTextDocument &document) override;
    QString personalizedFileName(const QString &fileName) const override;

private:
    bool m_highlightDialogues = true;
    QStringList m_characterNames;
};
