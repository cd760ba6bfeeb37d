/*
 * Declares a report whose options are Qt properties, each backed by one member and a change
 * signal. The options are set first; doGenerate then reads them and hands the notebook part to
 * writeNotes, which calls writeCharacterNotes for each name that has a character. The class info
 * keys start with the property they describe, so a renamed property needs its keys renamed as
 * well.
 */
#pragma once

#include "document/abstractreportgenerator.h"
#include "reports/reportselectorfields.h"

#include <QStringList>
#include <QTextCharFormat>
#include <QtQml/qqmlregistration.h>

// Forward declarations are enough, as both types appear here only behind pointers and references.
class Character;
class QTextCursor;

// For chosen characters: a summary of their speeches and scenes, their
// notebook data (photo, profile, summary, notes) and a scene-by-scene detail
// with their dialogues and a line for scenes where they are present but
// silent. Names match exactly, letter case included. GUI thread only.
class CharacterReport : public AbstractReportGenerator
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

    Q_CLASSINFO("Title", "Character Report")
    Q_CLASSINFO("Description",
        "Generate a report with dialogues and notes for one or more selected characters.")
    Q_CLASSINFO("Icon", ":/icons/reports/character_report.png")

    QUELDA_REPORT_CHARACTERS_FIELD
    Q_CLASSINFO("includeSceneHeadings_FieldGroup", "Characters")
    Q_CLASSINFO("includeSceneHeadings_FieldLabel", "Include scene headings")
    Q_CLASSINFO("includeSceneHeadings_FieldEditor", "CheckBox")
    Q_CLASSINFO("includeDialogues_FieldGroup", "Characters")
    Q_CLASSINFO("includeDialogues_FieldLabel", "Include dialogues")
    Q_CLASSINFO("includeDialogues_FieldEditor", "CheckBox")
    Q_CLASSINFO("includeNotes_FieldGroup", "Characters")
    Q_CLASSINFO("includeNotes_FieldLabel", "Include character notes")
    Q_CLASSINFO("includeNotes_FieldEditor", "CheckBox")

public:
    // Being invokable, the constructor can be called through the meta-object, without naming the
    // class in code.
    Q_INVOKABLE explicit CharacterReport(QObject *parent = nullptr);
    ~CharacterReport() override;

    Q_PROPERTY(QStringList characterNames READ characterNames WRITE setCharacterNames NOTIFY
            characterNamesChanged)
    void setCharacterNames(const QStringList &value);
    QStringList characterNames() const { return m_characterNames; }

    Q_PROPERTY(bool includeSceneHeadings READ isIncludeSceneHeadings WRITE
            setIncludeSceneHeadings NOTIFY includeSceneHeadingsChanged)
    void setIncludeSceneHeadings(bool value);
    bool isIncludeSceneHeadings() const { return m_includeSceneHeadings; }

    Q_PROPERTY(bool includeDialogues READ isIncludeDialogues WRITE setIncludeDialogues NOTIFY
            includeDialoguesChanged)
    void setIncludeDialogues(bool value);
    bool isIncludeDialogues() const { return m_includeDialogues; }

    Q_PROPERTY(bool includeNotes READ isIncludeNotes WRITE setIncludeNotes NOTIFY
            includeNotesChanged)
    void setIncludeNotes(bool value);
    bool isIncludeNotes() const { return m_includeNotes; }

    // The list of names starts out empty, and doGenerate fails on an empty list, so a selection
    // has to be made first.
    bool requiresConfiguration() const override { return true; }

signals:
    void characterNamesChanged();
    void includeSceneHeadingsChanged();
    void includeDialoguesChanged();
    void includeNotesChanged();

protected:
    // Adds a summary of the chosen names to the file name, or returns it unchanged when none are
    // chosen.
    QString personalizedFileName(const QString &fileName) const override;
    bool doGenerate(QTextDocument *document) override;

private:
    void writeNotes(QTextCursor &cursor, const QTextCharFormat &base) const;
    // The character must not be null; writeNotes deals with unknown names itself. position is
    // 1-based within the selection.
    void writeCharacterNotes(QTextCursor &cursor, const QTextCharFormat &base,
        const Character *character, const QString &name, int position) const;

    // The order chosen here is the order in the title, the notes and the mute lines.
    QStringList m_characterNames;
    // The defaults give headings, dialogues and the summary, without notebook data.
    bool m_includeSceneHeadings = true;
    bool m_includeDialogues = true;
    bool m_includeNotes = false;
};
