#pragma once

#include <QString>

// Whether a link target may become a live link in exported output: only
// http, https and mailto, which cannot run anything in the reader's viewer.
bool isSafeLinkTarget(const QString &href);
