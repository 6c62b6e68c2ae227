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
