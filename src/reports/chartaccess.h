#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

class QGraphicsItem;
class QGraphicsWidget;

// One slice of a pie chart: its share, the label drawn inside it and their colours.
struct ChartSlice
{
    QString label;
    qreal value = 0;
    QColor color;
    QColor labelColor;
};

// One set of a stacked bar chart: a value per category, labelled inside the bars.
struct ChartBarSet
{
    QString name;
    QColor color;
    QColor labelColor;
    QFont labelFont;
    QList<qreal> values;
};

// A stacked bar chart with categories along the bottom and whole-number counts up the left.
struct ChartBars
{
    QStringList categories;
    QFont categoryFont;
    QFont valueFont;
    QList<ChartBarSet> sets;
    // The longest bar, in scenes.
    int largest = 0;
    // The chart's order of building differs between the statistics page's charts, and with it
    // the axes' ranges: the sets go into the series before the axes are added.
    bool axesAfterSeries = false;
};

// What the reports ask of Qt's charts. The charts live in a module of their own
// (libqueldacharts.so) that is loaded when a chart is first made: a process that shows no
// statistics, such as the program at start or an export, never maps the charts' libraries.
// Every chart is a QChart, without legend or margins, made a child of parent.
struct ChartFunctions
{
    // A 200 x 200 pie with its labels inside the slices, on a background when asked.
    QGraphicsWidget *(*pie)(QGraphicsItem *parent, const QList<ChartSlice> &slices,
        const QFont &labelFont, bool background);
    // A stacked bar chart without background, its labels in the middle of the bars, sized
    // later by the caller.
    QGraphicsWidget *(*stackedBars)(QGraphicsItem *parent, const ChartBars &bars);
};

namespace ChartAccess {

// The module's functions, loaded on the first call; null when the module cannot be loaded,
// which is said once on standard error.
const ChartFunctions *functions();

} // namespace ChartAccess
