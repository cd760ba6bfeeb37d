#pragma once

#include "formatting/screenplaypaginatorrecord.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class ScreenplayElement;
class ScreenplayPaginator;
Q_MOC_INCLUDE("formatting/screenplaypaginator.h")
Q_MOC_INCLUDE("model/screenplay/screenplayelement.h")

// The lengths of all entries of a paginator's screenplay as a list of them shows them, kept
// once for the whole list rather than by a watcher in every row. The mode names the text:
// "TIME" the screen time, "PAGE" the pages with two decimals, "PAGE_1_8" eighths of a page;
// any other mode, a null paginator and an entry without a record give "". GUI thread only.
//
// The look-ups are functions: bindings pass the matching revision along, so that they are
// evaluated again when it grows.
class ScreenplayPaginatorLengths : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit ScreenplayPaginatorLengths(QObject *parent = nullptr);
    ~ScreenplayPaginatorLengths() override;

    Q_PROPERTY(
        ScreenplayPaginator *paginator READ paginator WRITE setPaginator NOTIFY paginatorChanged)
    void setPaginator(ScreenplayPaginator *value);
    ScreenplayPaginator *paginator() const;

    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY modeChanged)
    void setMode(const QString &value);
    QString mode() const { return m_mode; }

    // Grows when the text of some entry may have changed.
    Q_PROPERTY(int textRevision READ textRevision NOTIFY textsChanged)
    int textRevision() const { return m_textRevision; }

    // Grows when the record of some entry may have changed.
    Q_PROPERTY(int recordRevision READ recordRevision NOTIFY recordsChanged)
    int recordRevision() const { return m_recordRevision; }

    // The entry's length in the mode's text; revision is for bindings only.
    Q_INVOKABLE QString lengthText(ScreenplayElement *element, int revision = 0) const;
    // The entry's record; a default one without paginator or record.
    Q_INVOKABLE ScreenplayPaginatorRecord recordOf(
        ScreenplayElement *element, int revision = 0) const;

    // The text of a record in a mode, as lengthText() gives it.
    static QString lengthText(const ScreenplayPaginatorRecord &record, const QString &mode);

signals:
    void paginatorChanged();
    void modeChanged();
    void textsChanged();
    void recordsChanged();

private:
    // The row of the entry's record; -1 when it has none of its own.
    int rowOf(ScreenplayElement *element) const;
    void reload();

    QPointer<ScreenplayPaginator> m_paginator;
    QString m_mode;
    int m_textRevision = 0;
    int m_recordRevision = 0;
    QList<ScreenplayPaginatorRecord> m_records;
    QHash<int, int> m_rows; // by serial number
    QStringList m_texts; // by row
};
