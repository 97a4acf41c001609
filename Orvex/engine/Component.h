#pragma once

#include <QString>

namespace orvex {

/** The name the engine's errors give as their source, and the program's name. */
inline const QString kComponent = QStringLiteral("Orvex");

} // namespace orvex
