// What stops the child windows' long work. The tracking window owns one and
// hands it to the pass listing and visibility windows it opens; the user-
// interface thread alone reads and writes it.
#pragma once

struct StopRequests {
  // Set while the pass listing window closes (cleared when it opens): the
  // request under way and the listing still being drawn are dropped.
  bool passWindowClosing = false;
  // Set by Escape in a child window: a running visibility search ends. It
  // stays set until the tracking window is active again.
  bool escapePressed = false;
};
