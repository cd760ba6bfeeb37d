#pragma once

#include <QString>

class QTextCursor;

namespace ReportCredit {

// The product's web address shown in report credit lines. A build setting:
// define QUELDA_WEB_ADDRESS to change it.
QString webAddress();

// Inserts "This report was generated using Quelda" with the web address as a
// link, at the cursor, as HTML.
void insert(QTextCursor &cursor);

} // namespace ReportCredit
