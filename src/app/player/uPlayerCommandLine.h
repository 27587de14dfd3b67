// The player's command line without a window: the board of a recorded
// lecture at one media time as a picture, the lecture as an ordinary video,
// the help and the version. None of them needs a display.
#pragma once

namespace inkora {

// True when the arguments ask for a command-line task instead of the window.
bool IsPlayerCommandLineTask(int argc, char* argv[]);

// Runs that task and returns the exit code: 0 done, 1 the lecture could not
// be read or the output not written, 2 the arguments are wrong.
int RunPlayerCommandLineTask(int argc, char* argv[]);

}  // namespace inkora
