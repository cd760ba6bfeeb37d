#include "reports/reportcredit.h"

#include "core/applicationservices.h"

#include <QTextCursor>

QString ReportCredit::webAddress()
{
    return ApplicationServices::webAddressSetting(ApplicationServices::websiteUrlSettingKey()).toString();
}

void ReportCredit::insert(QTextCursor &cursor)
{
    QString html = QStringLiteral("This report was generated using <strong>Quelda</strong><br/>");
    const QString address = webAddress().toHtmlEscaped();
    if (!address.isEmpty())
        html += QStringLiteral("(<a href=\"%1\">%1</a>)").arg(address);
    cursor.insertHtml(html);
}
