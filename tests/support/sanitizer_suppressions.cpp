// Built into every test program of a sanitizer build: leaks inside system libraries that
// LeakSanitizer reports and this project cannot mend.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
