#pragma once

#include "reports/abstractspreadsheetreport.h"
#include "reports/reportselectorfields.h"

#include <QFont>
#include <QList>
#include <QSizeF>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class ScreenplayElement;

// Which characters are present in which scenes, as a grid of scenes against
// characters: a PDF on one page sized to the grid with present cells in
// black, or a spreadsheet with a marker text in them and the heading's parts.
// Episodes and structure tags narrow the scenes; characterNames narrows the
// characters. The PDF's grid is built from what doGenerate() takes of the
// model, on the worker thread of the run (see AbstractReportGenerator).
class SceneCharacterMatrixReport : public AbstractSpreadsheetReport
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

    Q_CLASSINFO("Title", "Scene Character Matrix")
    Q_CLASSINFO("Description", "Generate a table of scene names and characters.")
    Q_CLASSINFO("Icon", ":/icons/reports/scene_character_matrix_report.png")
    Q_CLASSINFO("Type_SceneVsCharacter", "Scene Vs Character")
    Q_CLASSINFO("Type_CharacterVsScene", "Character vs Scene")

    Q_CLASSINFO("type_FieldGroup", "Characters")
    Q_CLASSINFO("type_FieldLabel", "Select type of matrix to generate")
    Q_CLASSINFO("type_FieldEditor", "EnumSelector")
    Q_CLASSINFO("type_FieldEnum", "Type")
    Q_CLASSINFO("marker_FieldGroup", "Characters")
    Q_CLASSINFO("marker_FieldLabel", "Marker (Excel Only)")
    Q_CLASSINFO("marker_FieldEditor", "TextBox")
    Q_CLASSINFO("marker_FieldNote", "Marker text to use while generating Excel file.")
    QUELDA_REPORT_CHARACTERS_FIELD
    Q_CLASSINFO("characterNames_FieldNote",
        "If no characters are selected, then the report is generted for all characters in the "
        "screenplay.")
    QUELDA_REPORT_EPISODES_FIELD
    QUELDA_REPORT_TAGS_FIELD

public:
    Q_INVOKABLE explicit SceneCharacterMatrixReport(QObject *parent = nullptr);
    ~SceneCharacterMatrixReport() override;

    enum Type { SceneVsCharacter, CharacterVsScene };
    Q_ENUM(Type)

    Q_PROPERTY(Type type READ type WRITE setType NOTIFY typeChanged)
    void setType(Type value);
    Type type() const { return m_type; }

    // Written into present cells of the spreadsheet; "-" when empty.
    Q_PROPERTY(QString marker READ marker WRITE setMarker NOTIFY markerChanged)
    void setMarker(const QString &value);
    QString marker() const { return m_marker; }

    // Empty covers every character of the structure.
    Q_PROPERTY(QStringList characterNames READ characterNames WRITE setCharacterNames NOTIFY
            characterNamesChanged)
    void setCharacterNames(const QStringList &value);
    QStringList characterNames() const { return m_characterNames; }

    // Counted from 1; ignored in a screenplay without episodes.
    Q_PROPERTY(QList<int> episodeNumbers READ episodeNumbers WRITE setEpisodeNumbers NOTIFY
            episodeNumbersChanged)
    void setEpisodeNumbers(const QList<int> &value);
    QList<int> episodeNumbers() const { return m_episodeNumbers; }

    // Structure group names; a scene qualifies with any of them.
    Q_PROPERTY(QStringList tags READ tags WRITE setTags NOTIFY tagsChanged)
    void setTags(const QStringList &value);
    QStringList tags() const { return m_tags; }

    bool singlePageReport() const override { return true; }
    bool requiresConfiguration() const override { return true; }

signals:
    void typeChanged();
    void markerChanged();
    void characterNamesChanged();
    void episodeNumbersChanged();
    void tagsChanged();

protected:
    QString personalizedFileName(const QString &fileName) const override;
    bool doGenerate(QTextDocument *document) override;
    bool buildDocument(QTextDocument *document) override;
    void configurePrinter(QPrinter *printer, QTextDocument *document) override;
    void configurePdfWriter(QPdfWriter *writer, QTextDocument *document) override;
    bool directExportToOdf(QIODevice *file) override;

private:
    void takeDocumentCharacterNames();
    QList<ScreenplayElement *> selectedScenes() const;
    QStringList resolveCharacterNames();
    bool isPresent(ScreenplayElement *element, const QString &name) const;
    void fitPageToDocument(QPagedPaintDevice *device, QTextDocument *document) const;
    static void fitPageToSize(QPagedPaintDevice *device, const QSizeF &size);
    static void paginate(QTextDocument *document, const QPagedPaintDevice *device);

    Type m_type = SceneVsCharacter;
    QString m_marker = QString(QChar(0x2705));
    QStringList m_characterNames;
    QList<int> m_episodeNumbers;
    QStringList m_tags;
    bool m_captureInvisibleCharacters = false;

    // What a PDF run takes of the model for the grid: the labels of the
    // scenes and the names in order, and per scene the indexes of the names
    // present in it.
    struct Grid
    {
        QFont font;
        QString title;
        bool scenesAreRows = true;
        QStringList sceneLabels;
        QStringList names;
        QList<QList<int>> presence;
    };
    Grid m_grid;
    // The grid's size laid out without pages, estimated from its labels.
    QSizeF m_naturalSize;
};
