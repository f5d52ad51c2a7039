/*
 * Defines the two process-wide stop flags, both false at start.
 */
#include "stop_flags.h"

namespace StopFlags {
bool passWindowClosing = false;
bool escapePressed = false;
}  // namespace StopFlags
