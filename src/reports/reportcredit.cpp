#include "reports/reportcredit.h"

#include <QTextCursor>

#ifndef QUELDA_WEB_ADDRESS
#define QUELDA_WEB_ADDRESS "https://www.quelda.app"
#endif

QString ReportCredit::webAddress()
{
    return QStringLiteral(QUELDA_WEB_ADDRESS);
}

void ReportCredit::insert(QTextCursor &cursor)
{
    const QString address = webAddress().toHtmlEscaped();
    cursor.insertHtml(QStringLiteral("This report was generated using <strong>Quelda</strong><br/>(")
        + QStringLiteral("<a href=\"") + address + QStringLiteral("\">") + address
        + QStringLiteral("</a>)"));
}
