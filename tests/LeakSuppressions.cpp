// Leaks of system libraries that the sanitizer build of the tests must not count as the engine's: SDL's video
// start-up opens a D-Bus connection whose buffer libdbus keeps to the end of the process. The hook is read
// by LeakSanitizer only; in the plain build it is an unused function.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
