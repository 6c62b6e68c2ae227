# Sourced by the sanitizer scripts: the environment the programs of build-asan/ run in. A finding
# ends the program with an error; a library closed during the run stays loaded, so the leak
# checker can name every frame of what it allocated (see tests/support/sanitizer).
export LD_PRELOAD="$PWD/build-asan/libdt_keep_modules_loaded.so"
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
# The GL driver renders on the calling thread: no rasterizer worker threads are alive when the
# leak checker stops the world at exit (its tracer crashed beside them on a loaded two-core machine).
export LP_NUM_THREADS=0
