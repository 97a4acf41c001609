#pragma once

#include <QString>

namespace orvex {

/** One link found in an HTM file. */
struct clsHREF
{
    /** The href value between its quotes, unchanged: the link's target. */
    QString LinkText;
    /** The link's visible text, carriage returns and line feeds removed. */
    QString LinkName;
    /** The full path of the HTM file that holds the link. */
    QString SourceFile;
};

} // namespace orvex
