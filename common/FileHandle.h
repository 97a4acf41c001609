#pragma once

#include <QString>

namespace skelder {

/** A file as the programs hold it: its name without folder and its full path. */
struct FileHandle
{
    QString Name;
    QString Path;
};

} // namespace skelder
