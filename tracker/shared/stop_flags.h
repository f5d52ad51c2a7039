// Process-wide flags that stop the child windows' long work. Plain values,
// written and read on the user-interface thread only; false at start.
#pragma once

namespace StopFlags {
extern bool passWindowClosing;  // set while the pass listing window closes
extern bool escapePressed;      // set by Escape in either child window
}  // namespace StopFlags
