#pragma once

// What both checks call a topic, an HTML file and the top of a page, and how many workers read
// topics ahead of either check.

#include "common/help/HtmlAnchors.h"

#include <QString>

namespace orvex {

/** Whether a file is a topic: the piece of its name after the first dot is "htm", any case. */
bool IsTopicFile(const QString& fileName);

/** Whether a file name's last extension is htm or html, in any letter case. */
bool IsHtmlFileName(const QString& name);

using skelder::NamesPageTop;

/** How many workers read topics ahead of a check: one per usable core, from one to four. */
unsigned ReaderWorkers();

} // namespace orvex
