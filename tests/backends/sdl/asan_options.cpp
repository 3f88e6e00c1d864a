// The window system's own libraries (X11 drivers, D-Bus) keep allocations for the life of the
// process, and the leak checker would charge them to this suite. Our own code's leaks are checked by
// every other suite and by valgrind over the headless game. The suppressions are built in, not
// options: a machine that sets ASAN_OPTIONS=detect_leaks=1 replaces the default options, but the
// leak checker still reads these.
extern "C" __attribute__((used, visibility("default"))) const char* __asan_default_options() {
  return "detect_leaks=0";
}

extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n"
         "leak:libX11.so\n"
         "leak:libX11-xcb.so\n"
         "leak:libxcb.so\n"
         "leak:libXext.so\n"
         "leak:libXi.so\n"
         "leak:libXcursor.so\n"
         "leak:libXrandr.so\n"
         "leak:libXrender.so\n"
         "leak:libXss.so\n"
         "leak:libGLX\n"
         "leak:libGL.so\n"
         "leak:libEGL\n"
         "leak:_dri.so\n"
         "leak:libfontconfig.so\n";
}
