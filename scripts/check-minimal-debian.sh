#!/usr/bin/env bash
# Replays the README's set-up on a minimal Debian 12, as a new user would meet
# it: a debootstrap minbase system in ROOTDIR, the README's apt-get line, then
# `make run` and `make test` as root, then `make test` again as a second,
# non-root user in a fresh clone of their own. Fails unless every step passes
# and the page validation tests ran (passed, not skipped) in both test runs.
#
#   scripts/check-minimal-debian.sh [options] ROOTDIR [REPO [COMMIT]]
#
#   ROOTDIR   folder for the new system; must be absent or empty, and should
#             lie outside the repository
#   REPO      the git repository to check (default: the one holding this script)
#   COMMIT    commit or branch of REPO to check (default: HEAD)
#   --mirror URL   Debian mirror for debootstrap and the new system
#                  (default: http://deb.debian.org/debian)
#   --jobs N       build parallelism inside (default: 6)
#   --remove       delete ROOTDIR at the end (it is kept by default, for a
#                  look at what the runs left)
#   --no-host-cas  do not copy the host's local CA certificates
#                  (/usr/local/share/ca-certificates) into the new system
#
# Run as root on a Debian machine; installs debootstrap on the host when it is
# missing. The logs of each step are left in ROOTDIR/var/log/minimal-check/.
set -euo pipefail

mirror=http://deb.debian.org/debian
jobs=6
remove=0
host_cas=1
user=builder

usage() { sed -n '8,21p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }

args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --mirror) mirror=${2:?}; shift 2 ;;
    --jobs) jobs=${2:?}; shift 2 ;;
    --remove) remove=1; shift ;;
    --no-host-cas) host_cas=0; shift ;;
    -h|--help) usage ;;
    -*) echo "unknown option $1" >&2; usage ;;
    *) args+=("$1"); shift ;;
  esac
done
[ ${#args[@]} -ge 1 ] && [ ${#args[@]} -le 3 ] || usage
rootdir=${args[0]}
repo=${args[1]:-$(cd "$(dirname "$0")/.." && pwd)}
commit=${args[2]:-HEAD}

[ "$(id -u)" -eq 0 ] || { echo "run as root: debootstrap, chroot and mount need it" >&2; exit 2; }
sha=$(git -C "$repo" rev-parse --verify "$commit^{commit}")
if [ -e "$rootdir" ] && [ -n "$(ls -A "$rootdir")" ]; then
  echo "$rootdir is not empty; give a new folder (or remove that one once nothing is mounted under it)" >&2
  exit 2
fi
mkdir -p "$rootdir"
rootdir=$(cd "$rootdir" && pwd)
case "$rootdir/" in
  "$(cd "$repo" && pwd)"/*) echo "ROOTDIR must lie outside the repository" >&2; exit 2 ;;
esac

log() { printf '\n=== %s\n' "$*"; }

mounted=()
unmount_all() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount -l "${mounted[i]}" 2>/dev/null || true
  done
  mounted=()
}
finish() {
  local status=$?
  unmount_all
  if [ "$remove" = 1 ] && ! grep -q " $rootdir/" /proc/mounts; then
    rm -rf --one-file-system "$rootdir"
  fi
  exit $status
}
trap finish EXIT
trap 'exit 130' INT TERM
bind() {  # bind SOURCE TARGET-INSIDE [ro]
  mkdir -p "$rootdir$2"
  mount --bind "$1" "$rootdir$2"
  mounted+=("$rootdir$2")
  [ "${3:-}" = ro ] && mount -o remount,bind,ro "$rootdir$2"
  return 0
}

if ! command -v debootstrap >/dev/null; then
  log "host: installing debootstrap"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap >/dev/null
fi

log "debootstrap --variant=minbase bookworm $rootdir $mirror"
debootstrap --variant=minbase bookworm "$rootdir" "$mirror"

mount -t proc proc "$rootdir/proc"; mounted+=("$rootdir/proc")
mount -t sysfs sysfs "$rootdir/sys"; mounted+=("$rootdir/sys")
bind /dev /dev
bind /dev/pts /dev/pts
mount -t tmpfs -o mode=1777 shm "$rootdir/dev/shm"; mounted+=("$rootdir/dev/shm")
cp -L /etc/resolv.conf "$rootdir/etc/resolv.conf"
# A host whose HTTPS traffic passes a TLS-inspecting proxy trusts the proxy's
# CA as a local certificate; the new system gets the same ones, which
# ca-certificates adds to its store when it is installed, or npm there could
# not reach the registry.
if [ "$host_cas" = 1 ] && compgen -G "/usr/local/share/ca-certificates/*.crt" >/dev/null; then
  mkdir -p "$rootdir/usr/local/share/ca-certificates"
  cp /usr/local/share/ca-certificates/*.crt "$rootdir/usr/local/share/ca-certificates/"
fi

# The commit under test goes into a bare repository inside, so both users
# clone it the way they would clone the project anywhere else.
git init -q --bare "$rootdir/srv/vkbcore.git"
git -C "$repo" push -q "$rootdir/srv/vkbcore.git" "$sha:refs/heads/check"
git -C "$rootdir/srv/vkbcore.git" symbolic-ref HEAD refs/heads/check
chmod -R a+rX "$rootdir/srv/vkbcore.git"

logs=/var/log/minimal-check
mkdir -p "$rootdir$logs"
failures=()

# inside NAME USER SCRIPT: runs SCRIPT with bash in the new system as USER,
# with the environment a fresh login there would have, logging to NAME.log.
inside() {
  local name=$1 who=$2 script=$3 home=/root
  [ "$who" = root ] || home=/home/$who
  log "$name (as $who)"
  if chroot --userspec="$who:$who" "$rootdir" \
      env -i HOME="$home" USER="$who" LOGNAME="$who" SHELL=/bin/bash TERM=dumb \
      PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
      bash -euo pipefail -c "cd ~ && $script" 2>&1 | tee "$rootdir$logs/$name.log"; then
    return 0
  fi
  echo "*** $name failed (log: $rootdir$logs/$name.log)"
  failures+=("$name")
  return 1
}

# ctest prints one line per case; the page validation cases must be there
# and passed, not skipped.
validation_ran() {
  local name=$1 lines
  lines=$(grep -E 'Test +#[0-9]+: RenderedPages\.' "$rootdir$logs/$name.log" || true)
  printf '%s\n' "$lines"
  if [ -z "$lines" ] || grep -qv 'Passed' <<<"$lines"; then
    echo "*** $name: the page validation tests did not all run and pass"
    failures+=("$name: page validation")
  fi
}

inside readme-setup root "apt-get update && apt-get install -y git make" || true
inside root-clone root "git clone -q /srv/vkbcore.git vkbcore && git -C vkbcore log -1 --oneline" || true
inside root-make-run root "cd vkbcore && make run JOBS=$jobs" || true
inside root-make-test root "cd vkbcore && make test JOBS=$jobs" || true
validation_ran root-make-test

chroot "$rootdir" useradd --create-home --shell /bin/bash "$user"
# git refuses to read a repository another user owns: the bare repository
# changes hands, as if the second user had cloned from a server.
chown -R "$(chroot "$rootdir" id -u "$user"):$(chroot "$rootdir" id -g "$user")" "$rootdir/srv/vkbcore.git"
inside user-clone "$user" "git clone -q /srv/vkbcore.git vkbcore && git -C vkbcore log -1 --oneline" || true
inside user-make-test "$user" "cd vkbcore && make test JOBS=$jobs" || true
validation_ran user-make-test

log "summary for $sha"
if [ ${#failures[@]} -eq 0 ]; then
  echo "minimal Debian 12: set-up, make run and make test passed as root and as $user"
  exit 0
fi
printf 'failed: %s\n' "${failures[@]}"
exit 1
