// Inkora Player: a recorded lecture replayed in step with its sound or video.
#include "app/player/uPlayerCommandLine.h"

#include <cstdio>

int main(int argc, char* argv[]) {
  // A frame, an exported video, the help and the version need no display.
  if (inkora::IsPlayerCommandLineTask(argc, argv)) return inkora::RunPlayerCommandLineTask(argc, argv);
  std::fprintf(stderr, "inkora-player: the window is not built yet; try --help\n");
  return 2;
}
