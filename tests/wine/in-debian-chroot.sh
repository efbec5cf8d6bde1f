#!/usr/bin/env bash
# Runs a command under a second Wine: Debian 13's, in a chroot made from Debian's
# packages with mmdebstrap once and kept in the user's cache folder. The source
# tree and the folders named before `--` appear at the same paths inside; HOME
# is the chroot's own, so its Wine prefix templates stay in the chroot.
# Usage: in-debian-chroot.sh [FOLDER...] -- COMMAND [ARG...]
# Exits 77 (a skip) where this machine cannot make or enter the chroot.
set -euo pipefail
skip() {
  echo "skipped: $*"
  exit 77
}

folders=("$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)")
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  folders+=("$(cd "$1" && pwd)")
  shift
done
[ $# -gt 1 ] || { echo "usage: $0 [FOLDER...] -- COMMAND [ARG...]" >&2; exit 2; }
shift

suite=trixie
packages=wine,wine64,wine32:i386,xvfb,locales,fonts-wqy-zenhei
cache=${XDG_CACHE_HOME:-$HOME/.cache}/vantorix
chroot=$cache/debian13-chroot
# The chroot is remade when what goes into it changes.
recipe="$suite $packages"

[ "$(id -u)" -eq 0 ] || skip "making and entering the Debian 13 chroot needs root (chroot, mount)"
# Each run gets mount and process namespaces of its own: its bind mounts end
# with it on every exit, two runs side by side never see each other's, and
# whatever it started inside (wineserver, Xvfb, a hung program) is killed
# with it, so nothing keeps the chroot busy after a time-out.
namespaces=(unshare --mount --propagation private --pid --fork --kill-child)
"${namespaces[@]}" true 2>/dev/null ||
  skip "this machine cannot mount (no mount and process namespace of its own: an unprivileged container?)"

mkdir -p "$cache"
(
  flock 9
  if [ "$(cat "$chroot/.vantorix-recipe" 2>/dev/null)" != "$recipe" ]; then
    command -v mmdebstrap >/dev/null || skip "mmdebstrap is not installed, so the Debian 13 chroot cannot be made"
    rm -rf "$chroot" "$chroot.new"
    started=$(date +%s)
    log=$cache/debian13-chroot.log
    # shellcheck disable=SC2016  # mmdebstrap gives the hook the chroot as $1
    if ! mmdebstrap --quiet --variant=apt --architectures=amd64,i386 --include="$packages" \
         --customize-hook='chroot "$1" localedef -i zh_CN -f UTF-8 zh_CN.UTF-8' \
         "$suite" "$chroot.new" >"$log" 2>&1; then
      cat "$log"
      rm -rf "$chroot.new"
      echo "FAIL: mmdebstrap could not make the Debian 13 chroot"
      exit 1
    fi
    echo "$recipe" >"$chroot.new/.vantorix-recipe"
    mv "$chroot.new" "$chroot"
    echo "Debian 13 chroot made in $(($(date +%s) - started)) s: $chroot"
  fi
) 9>"$cache/debian13-chroot.lock"

# The run's /tmp (copied prefixes, displays, logs) is a folder of its own out
# here, removed after it: nothing of a killed run stays in the chroot. Since
# the mounts live only in the run's namespace, removing it never reaches
# through a mount into the tree or /dev.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/vantorix-wine10.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
trap 'exit 143' TERM INT HUP

# Inside the namespaces: bind, enter, and unmount again on every exit (the
# namespace would drop them anyway once its last process ends).
set +e
"${namespaces[@]}" bash -s "$chroot" "$scratch" "$PWD" "${#folders[@]}" "${folders[@]}" "$@" <<'INSIDE'
set -euo pipefail
chroot=$1 scratch=$2 workdir=$3 count=$4
shift 4
folders=("${@:1:$count}")
shift "$count"
mounted=()
unmount() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
}
trap unmount EXIT
bind() {
  mkdir -p "$chroot$2"
  mount --bind "$1" "$chroot$2" || { echo "skipped: this machine cannot mount ($1)"; exit 77; }
  mounted+=("$chroot$2")
  [ -z "${3:-}" ] || mount -o remount,bind,ro "$chroot$2"
}
# The process namespace's own /proc, so that what Wine reads there matches its
# processes' ids.
mkdir -p "$chroot/proc"
mount -t proc proc "$chroot/proc" || { echo "skipped: this machine cannot mount (proc)"; exit 77; }
mounted+=("$chroot/proc")
bind /sys /sys
bind /dev /dev
bind /dev/pts /dev/pts
bind /dev/shm /dev/shm
bind "$scratch" /tmp
# Wine 10's wineserver keeps its socket in the user's runtime folder; without
# one its fallback aborts ("free(): invalid pointer"). A fresh one per run.
mkdir -p "$chroot/run/user/0"
mount -t tmpfs -o mode=0700 runtime "$chroot/run/user/0" || { echo "skipped: this machine cannot mount (tmpfs)"; exit 77; }
mounted+=("$chroot/run/user/0")
# The tree and the bundle are only read.
for folder in "${folders[@]}"; do bind "$folder" "$folder" ro; done
chroot "$chroot" /usr/bin/env -i HOME=/root PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 \
  TMPDIR=/tmp XDG_RUNTIME_DIR=/run/user/0 \
  bash -c 'cd "$0" 2>/dev/null || cd /; echo "under $(wine --version) in Debian $(cat /etc/debian_version)" && exec "$@"' \
  "$workdir" "$@" </dev/null  # not this script, which bash reads from stdin
INSIDE
exit $?
