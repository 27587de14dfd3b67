// The program's command line without a board: rendering a project's notes to
// picture files and summarising a project, neither of which needs a display.
#pragma once

#include <span>

namespace inkora {

// True when an argument is one of options, alone or as "option=value".
bool HasCommandLineOption(int argc, char* argv[], std::span<const char* const> options);

// True when the arguments ask for a command-line task (--export-notes,
// --info, --help, --version) instead of the board.
bool IsCommandLineTask(int argc, char* argv[]);

// Exit code of an export that wrote every note, some with pictures (a
// background, an image object) that could not be drawn.
inline constexpr int kExitPicturesMissing = 3;

// Runs that task and returns the exit code: 0 done, 1 the project could not
// be read or the pictures written, 2 the arguments are wrong,
// kExitPicturesMissing some pictures in the notes could not be drawn.
int RunCommandLineTask(int argc, char* argv[]);

}  // namespace inkora
