#pragma once

#include <QString>

class QTextCursor;

namespace ReportCredit {

// The maker's web site named in report credit lines: the "Services/websiteUrl" setting,
// empty (the default) when none is set or the setting is no web address.
QString webAddress();

// Inserts "This report was generated using Quelda" at the cursor, as HTML, followed by
// the web address as a link when there is one.
void insert(QTextCursor &cursor);

} // namespace ReportCredit
