// A library by the recorder's name without its entry points, as a stale or
// foreign file in its place would be.
extern "C" __attribute__((visibility("default"))) int StartRecording(const char*) { return 1; }
