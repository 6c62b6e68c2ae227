# Sourced by scripts/test.sh and scripts/sanitize.sh: the environment every test process runs in.
# glibc's malloc on transparent huge pages: the test processes fault in far fewer pages (a fifth
# less CPU for the end-to-end tests here); a glibc without the setting ignores it, and the
# sanitizers' own allocator does too.
export GLIBC_TUNABLES="${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.malloc.hugetlb=1"
# The tests' folders in memory when there is room there (a whole run keeps a few megabytes there
# at once): the game writes its files atomically with an fsync each, which on a disk made a field test
# wait about a fifth of its time. Nothing a test checks depends on the disk.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ] &&
  [ "$(df -Pk /dev/shm 2>/dev/null | awk 'NR == 2 { print $4 }')" -ge 2097152 ] 2>/dev/null; then
  export TMPDIR=/dev/shm
fi
# Sourced in the build folder: libraries the tests' programs close stay loaded (what the sanitizer
# run already preloads). Each end-to-end test launches the game anew, and each launch loaded the GL
# driver and its compiler library again and relocated them, which was about a twentieth of the
# end-to-end tests' CPU time. A player's run launches once and is not touched by it.
if [ -z "${LD_PRELOAD:-}" ] && [ -f "$PWD/libdt_keep_modules_loaded.so" ]; then
  export LD_PRELOAD="$PWD/libdt_keep_modules_loaded.so"
fi
