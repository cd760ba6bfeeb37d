/*
 * Holds the switches and the data types behind a table of scenes. Seven boolean properties choose
 * the optional columns; columns() returns the shown ones, and that list is then passed to rows(),
 * which also needs a document already split into pages to measure in. Both are const and return by
 * value, so a list fetched before a switch changes keeps its old columns and has to be fetched
 * again. The field keys in Q_CLASSINFO are a property name plus a suffix, so renaming a property
 * means renaming its three keys as well.
 */
#pragma once

#include "reports/abstractspreadsheetreport.h"

#include <QStringList>
#include <QtQml/qqmlregistration.h>

class ScreenplayElement;
class QTextDocument;

// A scene breakdown: one row per scene with the heading's parts, scene,
// episode and act numbers and optional synopsis, tags, start page, length in
// eighths, screen time and characters. A PDF table on A3 landscape pages or a
// spreadsheet. GUI thread only.
class SceneMetadataReport : public AbstractSpreadsheetReport
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

    Q_CLASSINFO("Title", "Scene Metadata")
    Q_CLASSINFO("Description",
        "Generate a metadata report of scenes with location, time, page numbers, and characters.")
    Q_CLASSINFO("Icon", ":/icons/reports/scene_metadata_report.png")

    Q_CLASSINFO("showSynopsisColumn_FieldGroup", "Columns")
    Q_CLASSINFO("showSynopsisColumn_FieldLabel", "Include 'Synopsis' column in the report")
    Q_CLASSINFO("showSynopsisColumn_FieldEditor", "CheckBox")
    Q_CLASSINFO("showGroupsColumn_FieldGroup", "Columns")
    Q_CLASSINFO("showGroupsColumn_FieldLabel", "Include 'Formal Tags' column in the report")
    Q_CLASSINFO("showGroupsColumn_FieldEditor", "CheckBox")
    Q_CLASSINFO("showKeywordsColumn_FieldGroup", "Columns")
    Q_CLASSINFO("showKeywordsColumn_FieldLabel", "Include 'Keywords' column in the report")
    Q_CLASSINFO("showKeywordsColumn_FieldEditor", "CheckBox")
    Q_CLASSINFO("showStartPageColumn_FieldGroup", "Columns")
    Q_CLASSINFO("showStartPageColumn_FieldLabel", "Include 'Start Page' column in the report")
    Q_CLASSINFO("showStartPageColumn_FieldEditor", "CheckBox")
    Q_CLASSINFO("showPageCountColumn_FieldGroup", "Columns")
    Q_CLASSINFO("showPageCountColumn_FieldLabel",
        "Include 'Page Length' column in the report to show 1/8th lengths")
    Q_CLASSINFO("showPageCountColumn_FieldEditor", "CheckBox")
    Q_CLASSINFO("showSceneTimeColumn_FieldGroup", "Columns")
    Q_CLASSINFO("showSceneTimeColumn_FieldLabel", "Include 'Scene Time' column in the report")
    Q_CLASSINFO("showSceneTimeColumn_FieldEditor", "CheckBox")
    Q_CLASSINFO("showCharactersColumn_FieldGroup", "Columns")
    Q_CLASSINFO("showCharactersColumn_FieldLabel", "Include 'Characters' column in the report")
    Q_CLASSINFO("showCharactersColumn_FieldEditor", "CheckBox")

public:
    // Q_INVOKABLE lets the report be constructed through its meta-object, which still works
    // although QML_UNCREATABLE bars creating it as a QML element.
    Q_INVOKABLE explicit SceneMetadataReport(QObject *parent = nullptr);
    ~SceneMetadataReport() override;

    Q_PROPERTY(bool showSynopsisColumn READ isShowSynopsisColumn WRITE setShowSynopsisColumn
            NOTIFY showSynopsisColumnChanged)
    void setShowSynopsisColumn(bool value);
    bool isShowSynopsisColumn() const { return m_showSynopsisColumn; }

    // The user sees this column as 'Formal Tags', while the code calls it groups throughout.
    Q_PROPERTY(bool showGroupsColumn READ isShowGroupsColumn WRITE setShowGroupsColumn NOTIFY
            showGroupsColumnChanged)
    void setShowGroupsColumn(bool value);
    bool isShowGroupsColumn() const { return m_showGroupsColumn; }

    Q_PROPERTY(bool showKeywordsColumn READ isShowKeywordsColumn WRITE setShowKeywordsColumn
            NOTIFY showKeywordsColumnChanged)
    void setShowKeywordsColumn(bool value);
    bool isShowKeywordsColumn() const { return m_showKeywordsColumn; }

    Q_PROPERTY(bool showStartPageColumn READ isShowStartPageColumn WRITE setShowStartPageColumn
            NOTIFY showStartPageColumnChanged)
    void setShowStartPageColumn(bool value);
    bool isShowStartPageColumn() const { return m_showStartPageColumn; }

    // The label for this one reads 'Page Length': it is the length in eighths of a page, not a
    // number of whole pages.
    Q_PROPERTY(bool showPageCountColumn READ isShowPageCountColumn WRITE setShowPageCountColumn
            NOTIFY showPageCountColumnChanged)
    void setShowPageCountColumn(bool value);
    bool isShowPageCountColumn() const { return m_showPageCountColumn; }

    Q_PROPERTY(bool showSceneTimeColumn READ isShowSceneTimeColumn WRITE setShowSceneTimeColumn
            NOTIFY showSceneTimeColumnChanged)
    void setShowSceneTimeColumn(bool value);
    bool isShowSceneTimeColumn() const { return m_showSceneTimeColumn; }

    Q_PROPERTY(bool showCharactersColumn READ isShowCharactersColumn WRITE
            setShowCharactersColumn NOTIFY showCharactersColumnChanged)
    void setShowCharactersColumn(bool value);
    bool isShowCharactersColumn() const { return m_showCharactersColumn; }

    // A constant answer: it stays true even when the switches all have their default values.
    bool requiresConfiguration() const override { return true; }

signals:
    void showSynopsisColumnChanged();
    void showGroupsColumnChanged();
    void showKeywordsColumnChanged();
    void showStartPageColumnChanged();
    void showPageCountColumnChanged();
    void showSceneTimeColumnChanged();
    void showCharactersColumnChanged();

protected:
    bool doGenerate(QTextDocument *document) override;
    // Printer and PDF writer are separate Qt classes with a hook for each. A change to the page
    // set-up belongs in both, or the same table would be laid out differently on the two.
    void configurePrinter(QPrinter *printer, QTextDocument *document) override;
    void configurePdfWriter(QPdfWriter *writer, QTextDocument *document) override;
    // Gets the output device but no text document, unlike the three hooks above. An implementation
    // that calls rows() must therefore obtain the paginated document itself.
    bool directExportToOdf(QIODevice *file) override;

public:
    // One column of the table: key, title and PDF width (0: variable).
    struct Column
    {
        QString key;
        QString title;
        // Zero is the default, so a column built without a width is a variable one.
        int width = 0;
    };
    // One entry of the walk: a break, or a scene with its cell values by
    // column key.
    struct Row
    {
        // False by default, so a Row counts as a scene until it is marked as a break.
        bool isBreak = false;
        // The list carries no keys of its own, so a value is matched to its column by position:
        // values.at(2) belongs to columns.at(2) of the list given to rows(). Reordering one
        // without the other would put values under the wrong titles.
        QStringList values;
        QString synopsis;
    };

    // The shown columns, in order.
    QList<Column> columns() const;
    // Rows of breaks and non-omitted scenes, with values for columns, measured
    // in the paginated document.
    QList<Row> rows(const QList<Column> &columns, QTextDocument *paginated) const;

private:
    // The switches start out true, so a new report offers the full set of columns and the user
    // takes away what is not wanted.
    bool m_showSynopsisColumn = true;
    bool m_showGroupsColumn = true;
    bool m_showKeywordsColumn = true;
    bool m_showStartPageColumn = true;
    bool m_showPageCountColumn = true;
    bool m_showSceneTimeColumn = true;
    bool m_showCharactersColumn = true;
};
