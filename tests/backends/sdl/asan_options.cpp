// The window system's own libraries (X11 drivers, D-Bus) keep allocations for the life of the
// process, and the leak checker would charge them to this suite. Our own code's leaks are checked by
// every other suite and by valgrind over the headless game.
extern "C" __attribute__((used, visibility("default"))) const char* __asan_default_options() {
  return "detect_leaks=0";
}
