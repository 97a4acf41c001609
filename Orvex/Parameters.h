#pragma once

// Orvex's batch parameters: the one table its command-line processing, its usage text and its
// hints read, for the process command line and an ini file alike.

#include "DLLs/Tessary/checks/ParameterTable.h"
#include "Orvex/modMain.h"

#include <QStringList>

#include <optional>

namespace orvex {

/**
 * What one pass over a command line or an ini file sets: the program's state, and the CHM files
 * it lists (each pass its own).
 */
struct BatchRequest
{
    Program& program;
    std::optional<QStringList> chmFiles = {};
};

/** The parameters, in the order the usage text lists them. */
const skelder::ParameterTable<BatchRequest>& BatchParameters();

} // namespace orvex
