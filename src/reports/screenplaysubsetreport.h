#pragma once

#include "reports/abstractscreenplaysubsetreport.h"
#include "reports/reportselectorfields.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

// Prints the screenplay reduced to scenes the user picks one by one, on top
// of the episode, group and keyword filters, optionally after a summary page
// that lists the scenes included. GUI thread only.
class ScreenplaySubsetReport : public AbstractScreenplaySubsetReport
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

    Q_CLASSINFO("Title", "Screenplay Subset")
    Q_CLASSINFO("Description", "Generate screenplay with only a subset of scenes selected by you.")
    Q_CLASSINFO("Icon", ":/icons/reports/screenplay_subset_report.png")

    QUELDA_REPORT_SCENES_FIELD
    Q_CLASSINFO("generateSummary_FieldGroup", "Options")
    Q_CLASSINFO("generateSummary_FieldLabel", "Generate summary")
    Q_CLASSINFO("generateSummary_FieldEditor", "CheckBox")

public:
    Q_INVOKABLE explicit ScreenplaySubsetReport(QObject *parent = nullptr);
    ~ScreenplaySubsetReport() override;

    // Positions (elementIndex) of the chosen entries in the document's
    // screenplay, not printed scene numbers; stored in ascending order.
    // Empty takes every scene.
    Q_PROPERTY(QList<int> sceneNumbers READ sceneNumbers WRITE setSceneNumbers NOTIFY
            sceneNumbersChanged)
    void setSceneNumbers(const QList<int> &value);
    QList<int> sceneNumbers() const { return m_sceneNumbers; }

    // A summary page listing the scenes included opens the content.
    Q_PROPERTY(bool generateSummary READ isGenerateSummary WRITE setGenerateSummary NOTIFY
            generateSummaryChanged)
    void setGenerateSummary(bool value);
    bool isGenerateSummary() const { return m_generateSummary; }

    void inject(QTextCursor *cursor, InjectLocation location) override;

signals:
    void sceneNumbersChanged();
    void generateSummaryChanged();

protected:
    QString screenplaySubsetTitle() const override;
    bool includeScreenplayElement(ScreenplayElement *element) const override;
    QString personalizedFileName(const QString &fileName) const override;

private:
    QList<int> m_sceneNumbers;
    bool m_generateSummary = true;
};
