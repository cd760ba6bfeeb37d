/*
 * Stores the two texts and reports real changes, so that callers can avoid needless change
 * signals.
 */
#include "interchange/pdfpagetextoptions.h"

bool PdfPageTextOptions::assignWatermark(const QString &value)
{
    if (m_watermark == value)
        return false;
    m_watermark = value;
    return true;
}

bool PdfPageTextOptions::assignComment(const QString &value)
{
    if (m_comment == value)
        return false;
    m_comment = value;
    return true;
}
