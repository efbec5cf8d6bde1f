#pragma once

namespace window {

// The show command for the first show of the fixed-size window, from the one
// its starter asked for: maximised and unknown states become a normal show,
// SW_SHOWDEFAULT takes the starter's STARTUPINFO; minimised, hidden and
// not-activated states are kept.
int FixedWindowShowCommand(int requested);

}  // namespace window
