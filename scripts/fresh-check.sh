#!/usr/bin/env bash
# Runs one of the README's two commands where a newcomer stands: in a fresh Debian 12
# minimal root (debootstrap --variant=minbase), on a clone of this repository's HEAD,
# through chroot with nothing but HOME, PATH and LANG set (and the machine's certificate
# authorities for npm, where it has its own).
#   scripts/fresh-check.sh test   scripts/test.sh, as the README says
#   scripts/fresh-check.sh run    scripts/run.sh on Qt's offscreen platform, until the window is up
# Needs root (debootstrap, mount, chroot). The untouched minimal root is kept as a tarball in
# $FRESH_CHECK_CACHE (default /var/cache/molanyinyuan-fresh-check), since it holds nothing of
# the project; every run unpacks it anew and removes it afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

fail() {
  echo "fresh-check: $*" >&2
  exit 1
}

mode=${1:-}
case "$mode" in
  test | run) ;;
  *) echo "usage: $0 test|run" >&2; exit 2 ;;
esac
[ "$(id -u)" -eq 0 ] || fail "needs root for debootstrap, mount and chroot; run it with sudo"

mirror=${FRESH_CHECK_MIRROR:-http://deb.debian.org/debian}
cache=${FRESH_CHECK_CACHE:-/var/cache/molanyinyuan-fresh-check}
tarball=$cache/bookworm-minbase.tar
if [ ! -f "$tarball" ]; then
  if ! command -v debootstrap >/dev/null; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap >/dev/null ||
      { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap >/dev/null; } ||
      fail "installing debootstrap failed: check the network and apt's sources, then run this again"
  fi
  mkdir -p "$cache"
  staging=$(mktemp -d "$cache/debootstrap.XXXXXX")
  echo "fresh-check: making a Debian 12 minimal root (once; kept in $tarball)..."
  debootstrap --variant=minbase bookworm "$staging" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
    { rm -rf --one-file-system "$staging"; fail "debootstrap failed, see $cache/debootstrap.log"; }
  tar -C "$staging" -cf "$tarball.part" . && mv "$tarball.part" "$tarball"
  rm -rf --one-file-system "$staging"
fi

root=$(mktemp -d /var/tmp/fresh-check.XXXXXX)
mounted=()
cleanup() {
  local status=$?
  # Unmount before removing anything: the root holds the machine's /dev and /sys.
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount -R "${mounted[i]}" 2>/dev/null || umount -lR "${mounted[i]}" || true
  done
  if ! grep -q " $root/" /proc/mounts; then
    rm -rf --one-file-system "$root"
  else
    echo "fresh-check: $root still has mounts; left in place" >&2
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

tar -C "$root" -xf "$tarball"
chmod 755 "$root" # a root folder open to every user, as on a real system (mktemp made it 0700)
git clone -q "$repo" "$root/root/molanyinyuan" || fail "cloning $repo failed"
# Name resolution and the certificate authorities the registries need, as the machine has
# them (a proxy that re-signs TLS has its own): handed to npm's Node.js beside its own.
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
machine_ca=${NODE_EXTRA_CA_CERTS:-/etc/ssl/certs/ca-certificates.crt}
extra_env=()
if [ -f "$machine_ca" ]; then
  mkdir -p "$root/usr/local/share/fresh-check"
  cp -L "$machine_ca" "$root/usr/local/share/fresh-check/machine-ca.crt"
  extra_env+=(NODE_EXTRA_CA_CERTS=/usr/local/share/fresh-check/machine-ca.crt)
fi
mount -t proc proc "$root/proc" && mounted+=("$root/proc")
mount --rbind /sys "$root/sys" && mount --make-rslave "$root/sys" && mounted+=("$root/sys")
mount --rbind /dev "$root/dev" && mount --make-rslave "$root/dev" && mounted+=("$root/dev")

in_root() {
  env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "${extra_env[@]}" \
    chroot "$root" /bin/bash -c "cd /root/molanyinyuan && $1"
}

start=$SECONDS
if [ "$mode" = test ]; then
  in_root scripts/test.sh || fail "scripts/test.sh failed in the fresh root after $((SECONDS - start)) s"
  echo "fresh-check: scripts/test.sh passed in the fresh root in $((SECONDS - start)) s"
  exit 0
fi

# The run command ends in the reader: it counts as up when the reader has been running for
# ten seconds with its window on the offscreen platform; then it is closed.
in_root "QT_QPA_PLATFORM=offscreen exec scripts/run.sh" >"$root/run.log" 2>&1 &
runner=$!
up=0
while kill -0 "$runner" 2>/dev/null; do
  if pid=$(pgrep -f "^/root/molanyinyuan/build/release/app/molan" | head -n 1) && [ -n "$pid" ]; then
    sleep 10
    if kill -0 "$pid" 2>/dev/null; then up=1; kill "$pid"; fi
    break
  fi
  sleep 1
done
wait "$runner" || true
tail -n 20 "$root/run.log"
[ "$up" = 1 ] || fail "scripts/run.sh did not bring the reader up in the fresh root (its output is above)"
echo "fresh-check: scripts/run.sh brought the reader up in the fresh root in $((SECONDS - start)) s"
