#pragma once

#include "document/abstractreportgenerator.h"

#include <QJsonValue>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The notes of the notebook as a document: of one section (a note, a notes
// collection, a scene, a character, the screenplay or the structure), or of
// the whole notebook as story, scene and character notes. With a section the
// file is named after the document and the section. GUI thread only.
class NotebookReport : public AbstractReportGenerator
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

    Q_CLASSINFO("Title", "Notebook Report")
    Q_CLASSINFO("Description", "Generates a report of notes in the Notebook.")
    Q_CLASSINFO("Icon", ":/icons/reports/notebook_report.png")
    Q_CLASSINFO("actsOnNewPage_FieldGroup", "Basic")
    Q_CLASSINFO("actsOnNewPage_FieldLabel", "Start each Act on a new page.")
    Q_CLASSINFO("actsOnNewPage_FieldEditor", "CheckBox")
    Q_CLASSINFO("episodesOnNewPage_FieldGroup", "Basic")
    Q_CLASSINFO("episodesOnNewPage_FieldLabel", "Start each Episode on a new page.")
    Q_CLASSINFO("episodesOnNewPage_FieldEditor", "CheckBox")

public:
    enum SectionKind { NoSection, NoteSection, NotesSection, SceneSection, CharacterSection,
        StructureSection, ScreenplaySection };

    Q_INVOKABLE explicit NotebookReport(QObject *parent = nullptr);
    ~NotebookReport() override;

    Q_PROPERTY(bool actsOnNewPage READ isActsOnNewPage WRITE setActsOnNewPage NOTIFY
            actsOnNewPageChanged)
    void setActsOnNewPage(bool value);
    bool isActsOnNewPage() const { return m_actsOnNewPage; }

    Q_PROPERTY(bool episodesOnNewPage READ isEpisodesOnNewPage WRITE setEpisodesOnNewPage NOTIFY
            episodesOnNewPageChanged)
    void setEpisodesOnNewPage(bool value);
    bool isEpisodesOnNewPage() const { return m_episodesOnNewPage; }

    // A Note, Notes, Scene, Character, Structure or Screenplay; anything else
    // leaves the report without a section.
    Q_PROPERTY(QObject *section READ section WRITE setSection NOTIFY sectionChanged STORED false)
    void setSection(QObject *value);
    QObject *section() const { return m_section; }
    SectionKind sectionKind() const { return m_sectionKind; }

    // "intent": "characters" writes a structure section as the characters.
    Q_PROPERTY(QJsonValue options READ options WRITE setOptions NOTIFY optionsChanged STORED false)
    void setOptions(const QJsonValue &value);
    QJsonValue options() const { return m_options; }

    QString documentName() const { return m_documentName; }
    QString sectionTitle() const { return m_sectionTitle; }

    // With a section, the first name set and every change of the section
    // propose "<document> - <section> Notes" (the section part shortened at
    // a word end) with the format's extension, in fileName's folder; a name
    // chosen after that keeps its words and gets the format's extension.
    // Without a section fileName unchanged.
    QString polishFileName(const QString &fileName) const override;

signals:
    void actsOnNewPageChanged();
    void episodesOnNewPageChanged();
    void sectionChanged();
    void optionsChanged();

protected:
    void polishConfiguration(Utils::ObjectConfig &config) const override;
    bool doGenerate(QTextDocument *document) override;

private:
    void evaluateNames();
    // Renames the file after the section, in the folder it has now.
    void proposeFileName();

    bool m_actsOnNewPage = false;
    bool m_episodesOnNewPage = false;
    QPointer<QObject> m_section;
    SectionKind m_sectionKind = NoSection;
    QJsonValue m_options = QJsonValue(QJsonValue::Undefined);
    QString m_documentName;
    QString m_sectionTitle;
    bool m_proposing = false;
};
