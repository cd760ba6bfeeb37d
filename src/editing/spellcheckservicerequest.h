#pragma once

#include "editing/textfragment.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// What a spell check needs, copied by value to the spell-check thread.
struct SpellCheckServiceRequest
{
    QString text;
    // The service's text revision when the request was made.
    int revision = 0;
    // Accepted ignoring case, also with a trailing "'s".
    QStringList characterNames;
    // Accepted exactly as written.
    QStringList ignoreList;
};

// The misspelled words found for a request, copied back to the GUI thread.
struct SpellCheckServiceResult
{
    int revision = -1;
    QString text;
    QList<TextFragment> misspelledFragments;
};

Q_DECLARE_METATYPE(SpellCheckServiceRequest)
Q_DECLARE_METATYPE(SpellCheckServiceResult)
