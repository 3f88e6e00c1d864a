// The door into the desktop backend when the program loads it as a plugin (only when a window is
// wanted, so a headless run never maps SDL and the window system under it). A program that links
// the backend directly calls runDesktop and never uses this.
#include "backends/sdl/Desktop.h"

extern "C" __attribute__((visibility("default"))) int tamble_run_desktop(const backends::RunOptions& opts) {
  return backends::runDesktop(opts);
}
