#pragma once

#include "formatting/scenepagebreak.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTime>
#include <QtQml/qqmlregistration.h>

class ScreenplayElement;
Q_MOC_INCLUDE("model/screenplay/screenplayelement.h")

// The pagination result of one screenplay entry: where its blocks lie in the
// paginator's laid-out document, how long it is and where it begins, in
// pixels, pages, eighths of a page and screen time (times are durations from
// midnight), and the pages that begin inside it. The worker fills everything
// but screenplayElement, which only the GUI thread sets.
class ScreenplayPaginatorRecord
{
    Q_GADGET
    QML_VALUE_TYPE(queldaScreenplayPaginatorRecord)

    Q_PROPERTY(bool valid READ isValid)
    Q_PROPERTY(int serialNumber MEMBER serialNumber)
    Q_PROPERTY(int firstCursorPosition MEMBER firstCursorPosition)
    Q_PROPERTY(int firstParagraphCursorPosition MEMBER firstParagraphCursorPosition)
    Q_PROPERTY(int lastCursorPosition MEMBER lastCursorPosition)
    Q_PROPERTY(qreal pixelLength MEMBER pixelLength)
    Q_PROPERTY(qreal pageLength MEMBER pageLength)
    Q_PROPERTY(QString pageLength1_8 MEMBER pageLength1_8)
    Q_PROPERTY(QTime timeLength MEMBER timeLength)
    Q_PROPERTY(qreal pixelOffset MEMBER pixelOffset)
    Q_PROPERTY(qreal pageOffset MEMBER pageOffset)
    Q_PROPERTY(QTime timeOffset MEMBER timeOffset)
    Q_PROPERTY(QList<ScenePageBreak> pageBreaks MEMBER pageBreaks)
    Q_PROPERTY(ScreenplayElement *screenplayElement READ element WRITE setElement)

public:
    ScreenplayPaginatorRecord();
    ScreenplayPaginatorRecord(const ScreenplayPaginatorRecord &other);
    ScreenplayPaginatorRecord &operator=(const ScreenplayPaginatorRecord &other);
    ~ScreenplayPaginatorRecord();

    bool isValid() const { return serialNumber > 0; }

    ScreenplayElement *element() const;
    void setElement(ScreenplayElement *element);

    int serialNumber = -1;
    int firstCursorPosition = -1;
    int firstParagraphCursorPosition = -1;
    int lastCursorPosition = -1;
    qreal pixelLength = 0;
    qreal pageLength = 0;
    QString pageLength1_8;
    QTime timeLength;
    qreal pixelOffset = 0;
    qreal pageOffset = 0;
    QTime timeOffset;
    QList<ScenePageBreak> pageBreaks;
    QPointer<ScreenplayElement> screenplayElement; // reads null once the entry is gone

    bool operator==(const ScreenplayPaginatorRecord &other) const;
    bool operator!=(const ScreenplayPaginatorRecord &other) const { return !(*this == other); }
};

Q_DECLARE_METATYPE(ScreenplayPaginatorRecord)
