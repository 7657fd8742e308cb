# The environment the test run's programs start with, sourced at the
# checkout's root by scripts/test (and by the check of its machinery,
# tests/ci/check-phases, which starts a sanitized program with it).

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy VPL3D_TEST=1
# The leak checker does not follow the threads' dynamic TLS: with this C
# library it reads a block of a module the GL driver loaded and let go as
# if it were still there, and its own tracer crashes at the exit of a
# program that drew. Reading fewer roots can only report more, never hide
# a leak.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0
# The sanitizers' options part at spaces, colons and commas, which the
# checkout's path may hold: the path is quoted.
export LSAN_OPTIONS="suppressions=\"$PWD/tests/sanitizers/lsan.supp\""
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
