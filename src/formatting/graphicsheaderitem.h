#pragma once

#include <QFont>
#include <QGraphicsRectItem>
#include <QString>

// A title block placed above a drawing: title, subtitle after a rule, the program's logo at
// the right, and a grey line under them. Built completely by its constructor; its rectangle
// encloses its children and 20 more below.
class GraphicsHeaderItem : public QGraphicsRectItem
{
public:
    GraphicsHeaderItem(const QString &title, const QString &subtitle, qreal width,
        QGraphicsItem *parent = nullptr);
    ~GraphicsHeaderItem() override;

    // The application font at 24 points, bold.
    static QFont titleFont();
    // The width title takes on one line in the title font, divided by 0.35; at least 712.
    // At this width the title block holds the title on one line.
    static qreal idealSceneWidth(const QString &title);
};
