# Sourced by the sanitizer scripts: the environment the programs of build-asan/ (or of the folder
# DT_SANITIZER_BUILD names: build-fuzz/ when fuzzing) run in. A finding ends the program with an
# error; a library closed during the run stays loaded, so the leak checker can name every frame of
# what it allocated (see tests/support/sanitizer).
export LD_PRELOAD="$PWD/${DT_SANITIZER_BUILD:-build-asan}/libdt_keep_modules_loaded.so"
# intercept_tls_get_addr=0: this runtime (clang 14) takes a dynamic TLS block that happens to start 16
# bytes into a page for one with an old glibc header and reads the two words before it as the
# block's bounds; the leak checker's tracer then scans a made-up range and dies at exit ("Tracer
# caught signal 11"), now and then, after a test has passed. Static TLS, where all of our own
# thread-locals live, is still scanned.
# malloc_context_size=5: each allocation and release records its caller's stack for a later report,
# 30 frames by default; five (the allocating function and four callers) name the place, and the
# end-to-end tests ran in about a fifth less time. A finding's own stack is still printed whole.
# allocator_release_to_os_interval_ms=-1: the allocator keeps the memory it has freed instead of
# handing it back every five seconds; each page handed back is faulted in again at its next use, and
# the end-to-end tests, which allocate and free a great deal per frame, spent a quarter of their
# time in the kernel. Nothing it checks changes.
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:check_initialization_order=1:intercept_tls_get_addr=0:malloc_context_size=5:allocator_release_to_os_interval_ms=-1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
# The GL driver renders on the calling thread: fewer threads for the leak checker to stop at exit.
export LP_NUM_THREADS=0
