#pragma once

namespace skelder {

/**
 * Whether a window can be shown: an X11 or Wayland display whose socket is there, or a Qt
 * platform set that draws on a screen.
 */
bool DisplayAvailable();

} // namespace skelder
