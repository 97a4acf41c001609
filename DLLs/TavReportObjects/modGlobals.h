#pragma once

#include "ReportStream.h"

#include <memory>

namespace TavReportObjects {

/** The library's file-system object: report files are opened through it. */
struct FileSystemObject
{
};

/** Library-wide state, one pair per thread, shared by every TavReport of that thread. */
struct Globals
{
    std::shared_ptr<FileSystemObject> fileSystem;
    std::shared_ptr<skelder::ReportStream> reportStream;
};

Globals& modGlobals();

} // namespace TavReportObjects
