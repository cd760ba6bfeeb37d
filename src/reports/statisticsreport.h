#pragma once

#include "document/abstractreportgenerator.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QTextDocument;
class Screenplay;
class ScreenplayElement;

// Sums a screenplay up in numbers and charts: key numbers, the balance of
// action and dialogue, scene-heading statistics, the episode, act and scene
// breakdowns and presence graphs along a timeline. The PDF is one page of
// custom size painted from a graphics scene; the ODT is a short text with two
// tables.
//
// Every length is measured in a private document into which a run paginates
// the screenplay, the same layout that prints it. The computations below are
// valid only while that document is filled (from paginate() to the end of the
// output function); outside it every length is 0. The pagination runs on a
// worker from a copy of the screenplay; everything else on the GUI thread.
class StatisticsReport : public AbstractReportGenerator
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

    Q_CLASSINFO("Title", "Statistics Report")
    Q_CLASSINFO("Description", "Generate a report with key statistics of the screenplay.")
    Q_CLASSINFO("Icon", ":/icons/reports/statistics_report.png")

    Q_CLASSINFO("includeCharacterPresenceGraphs_FieldGroup", "Basic")
    Q_CLASSINFO("includeCharacterPresenceGraphs_FieldLabel", "Include Character Presence Graphs.")
    Q_CLASSINFO("includeCharacterPresenceGraphs_FieldEditor", "CheckBox")

    Q_CLASSINFO("maxCharacterPresenceGraphs_FieldGroup", "Characters")
    Q_CLASSINFO("maxCharacterPresenceGraphs_FieldLabel", "Maximum Number Of Characters")
    Q_CLASSINFO("maxCharacterPresenceGraphs_FieldNote",
        "Value of ZERO, means you need all character's graphs plotted. If one or more characters "
        "are explicitly picked, then preference is given to them.")
    Q_CLASSINFO("maxCharacterPresenceGraphs_FieldEditor", "IntegerSpinBox")
    Q_CLASSINFO("maxCharacterPresenceGraphs_FieldMinValue", "0")
    Q_CLASSINFO("maxCharacterPresenceGraphs_FieldMaxValue", "500")
    Q_CLASSINFO("maxCharacterPresenceGraphs_FieldDefaultValue", "6")

    Q_CLASSINFO("characterNames_FieldGroup", "Characters")
    Q_CLASSINFO("characterNames_FieldLabel", "Characters to include in the presence graphs.")
    Q_CLASSINFO("characterNames_FieldNote",
        "Leave it empty to let Quelda automatically pick from most active characters.")
    Q_CLASSINFO("characterNames_FieldEditor", "MultipleCharacterNameSelector")
    Q_CLASSINFO("characterNames_IsPersistent", "false")

    Q_CLASSINFO("includeLocationPresenceGraphs_FieldGroup", "Basic")
    Q_CLASSINFO("includeLocationPresenceGraphs_FieldLabel", "Include Location Presence Graphs.")
    Q_CLASSINFO("includeLocationPresenceGraphs_FieldEditor", "CheckBox")

    Q_CLASSINFO("considerPreferredGroupCategoryOnly_FieldGroup", "Basic")
    Q_CLASSINFO(
        "considerPreferredGroupCategoryOnly_FieldLabel", "Consider Preferred Group Category Only.")
    Q_CLASSINFO("considerPreferredGroupCategoryOnly_FieldEditor", "CheckBox")

    Q_CLASSINFO("maxLocationPresenceGraphs_FieldGroup", "Locations")
    Q_CLASSINFO("maxLocationPresenceGraphs_FieldLabel", "Maximum Number Of Locations")
    Q_CLASSINFO("maxLocationPresenceGraphs_FieldNote",
        "Value of ZERO, means you need all location's graphs plotted. If one or more locations "
        "are explicitly picked, then preference is given to them.")
    Q_CLASSINFO("maxLocationPresenceGraphs_FieldEditor", "IntegerSpinBox")
    Q_CLASSINFO("maxLocationPresenceGraphs_FieldMinValue", "0")
    Q_CLASSINFO("maxLocationPresenceGraphs_FieldMaxValue", "500")
    Q_CLASSINFO("maxLocationPresenceGraphs_FieldDefaultValue", "6")

    Q_CLASSINFO("locations_FieldGroup", "Locations")
    Q_CLASSINFO("locations_FieldLabel", "Locations to include in the presence graphs.")
    Q_CLASSINFO("locations_FieldNote",
        "Leave it empty to let Quelda automatically pick from most busy locations.")
    Q_CLASSINFO("locations_FieldEditor", "MultipleLocationSelector")
    Q_CLASSINFO("locations_IsPersistent", "false")

public:
    Q_INVOKABLE explicit StatisticsReport(QObject *parent = nullptr);
    ~StatisticsReport() override;

    Q_PROPERTY(bool includeCharacterPresenceGraphs READ isIncludeCharacterPresenceGraphs WRITE
            setIncludeCharacterPresenceGraphs NOTIFY includeCharacterPresenceGraphsChanged)
    void setIncludeCharacterPresenceGraphs(bool value);
    bool isIncludeCharacterPresenceGraphs() const { return m_includeCharacterPresenceGraphs; }

    Q_PROPERTY(int maxCharacterPresenceGraphs READ maxCharacterPresenceGraphs WRITE
            setMaxCharacterPresenceGraphs NOTIFY maxCharacterPresenceGraphsChanged)
    void setMaxCharacterPresenceGraphs(int value);
    int maxCharacterPresenceGraphs() const { return m_maxCharacterPresenceGraphs; }

    Q_PROPERTY(QStringList characterNames READ characterNames WRITE setCharacterNames NOTIFY
            characterNamesChanged)
    void setCharacterNames(const QStringList &value);
    QStringList characterNames() const { return m_characterNames; }

    Q_PROPERTY(bool includeLocationPresenceGraphs READ isIncludeLocationPresenceGraphs WRITE
            setIncludeLocationPresenceGraphs NOTIFY includeLocationPresenceGraphsChanged)
    void setIncludeLocationPresenceGraphs(bool value);
    bool isIncludeLocationPresenceGraphs() const { return m_includeLocationPresenceGraphs; }

    Q_PROPERTY(
        bool considerPreferredGroupCategoryOnly READ isConsiderPreferredGroupCategoryOnly WRITE
            setConsiderPreferredGroupCategoryOnly NOTIFY considerPreferredGroupCategoryOnlyChanged)
    void setConsiderPreferredGroupCategoryOnly(bool value);
    bool isConsiderPreferredGroupCategoryOnly() const
    {
        return m_considerPreferredGroupCategoryOnly;
    }

    Q_PROPERTY(int maxLocationPresenceGraphs READ maxLocationPresenceGraphs WRITE
            setMaxLocationPresenceGraphs NOTIFY maxLocationPresenceGraphsChanged)
    void setMaxLocationPresenceGraphs(int value);
    int maxLocationPresenceGraphs() const { return m_maxLocationPresenceGraphs; }

    Q_PROPERTY(QStringList locations READ locations WRITE setLocations NOTIFY locationsChanged)
    void setLocations(const QStringList &value);
    QStringList locations() const { return m_locations; }

    bool singlePageReport() const override { return true; }
    bool requiresConfiguration() const override { return true; }

    // One slice of a breakdown of the screenplay. Lengths are pixels of the
    // paginated document; a transparent colour means none was chosen.
    struct Distribution
    {
        QString name;
        int count = 0;
        double ratio = 0;
        QString percent;
        QTime timeLength;
        double pixelLength = 0;
        double pageLength = 0;
        QColor color = Qt::transparent;
    };

    // Lays the screenplay out into the private document; meanwhile events other
    // than user input are processed (see AbstractReportGenerator). Left empty
    // when the program closes meanwhile.
    void paginate();
    // The private document; empty between runs.
    QTextDocument *paginatedDocument() const { return m_paginatedDocument.get(); }

    // The screenplay's scene entries that are not omitted, in screenplay
    // order; with headingsOnly, only those whose heading is enabled.
    QList<ScreenplayElement *> sceneElements(bool headingsOnly = false) const;

    double pixelLength() const;
    double pageCount() const;
    QTime timeLength() const;
    double pixelToPageLength(double pixels) const;
    QTime pixelToTimeLength(double pixels) const;

    // Fills ratio, percent, pageLength and timeLength from pixelLength; ratio
    // and percent are 0 and "0%" while nothing is paginated.
    void polish(Distribution &slice) const;
    // Makes the ratios sum to 1; a list summing to about 0 or less stays.
    static void normalizeRatios(QList<Distribution> &slices);

    QList<Distribution> actDistribution() const;
    QList<Distribution> episodeDistribution() const;
    QList<Distribution> dialogueDistribution() const;
    QList<Distribution> sceneDistribution() const;
    QList<Distribution> paragraphTypeDistribution(bool actionVsDialogue) const;

    // While the page is built, which only the GUI thread can do: the progress
    // moves through most of what is left in count steps, each letting the
    // window paint (see ProgressReport::tick()).
    void startPageSteps(int count) const;
    void pageStep() const;

    static QList<QColor> colorPalette(int kind);
    // Colour number index of a palette; past the palette's end it cycles,
    // or, without cycle, lightens and darkens each round.
    static QColor pickColor(int index, bool cycle, int kind);

    // The integer nearest to ratio x 100, halves away from zero, then "%".
    static QString percentText(double ratio);

    // The time brought to whole minutes: more than 30 seconds add a minute,
    // seconds and milliseconds are dropped. An invalid time stays invalid.
    static QTime roundToMinute(const QTime &time);
    // The compact text of the rounded time; empty for an invalid time.
    static QString roundedTimeText(const QTime &time);

signals:
    void includeCharacterPresenceGraphsChanged();
    void maxCharacterPresenceGraphsChanged();
    void characterNamesChanged();
    void includeLocationPresenceGraphsChanged();
    void considerPreferredGroupCategoryOnlyChanged();
    void maxLocationPresenceGraphsChanged();
    void locationsChanged();

protected:
    bool usePdfWriter() const override { return true; }
    bool doGenerate(QTextDocument *document) override;
    bool canDirectPrintToPdf() const override { return true; }
    bool directPrintToPdf(QPdfWriter *writer) override;
    using AbstractReportGenerator::directPrintToPdf;

private:
    void clearPaginatedDocument();
    // The document's screenplay; null without a document.
    Screenplay *documentScreenplay() const;

    bool m_includeCharacterPresenceGraphs = true;
    int m_maxCharacterPresenceGraphs = 6;
    QStringList m_characterNames;
    bool m_includeLocationPresenceGraphs = true;
    bool m_considerPreferredGroupCategoryOnly = true;
    int m_maxLocationPresenceGraphs = 6;
    QStringList m_locations;

    std::unique_ptr<QTextDocument> m_paginatedDocument;
};
