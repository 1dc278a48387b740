#!/usr/bin/env bash
# Runs the README's test command in a fresh root of another Debian release, as
# a packager's chroot builder does:
#   scripts/test-on-debian.sh trixie|sid|bookworm
# The release's root is made once with debootstrap (--variant=minbase) from
# the Debian archive this machine's apt uses, and kept in
# ${BLOTTERWISP_ROOTS:-/var/cache/blotterwisp/roots}; the packages it
# downloads are kept in ROOT.packages beside it. What install-deps.sh then
# installs into the bare root is kept as a layer over it (ROOT.deps-HASH),
# made anew whenever that script changes, so that each version of it is still
# tried on a bare root. Each run lays a throw-away layer over those
# (overlayfs) and copies the work tree's files in, as they are now. The
# packages are installed with the network; the test command then runs in
# mount and network namespaces of its own, with only a loopback device, a
# private /tmp (no X display it starts meets the host's) and a clean
# environment, its sanitizer build running the library's and the widget tests
# only (the host's run has the X battery under the sanitizers). Exits with the
# test command's status.
set -euo pipefail
cd "$(dirname "$0")/.."

suite=${1:-}
case "$suite" in
  trixie | sid | bookworm) ;;
  *) echo "usage: $0 trixie|sid|bookworm" >&2; exit 2 ;;
esac
if [ "$(id -u)" -ne 0 ]; then
  exec sudo "$0" "$@"
fi

missing=()
for tool in debootstrap unshare; do command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap util-linux
fi

# The first Debian archive named in apt's sources (not its security archive),
# so that no host name lives here.
archive() {
  {
    cat /etc/apt/sources.list.d/*.sources 2>/dev/null | sed -n 's/^URIs://p' || true
    cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null | sed -nE 's/^deb +(\[[^]]*\] +)?//p' || true
  } | tr ' \t' '\n\n' | grep -E '^[a-z+]+://.*/debian/?$' | sed -n 1p
}
mirror=$(archive || true)
if [ -z "$mirror" ]; then
  echo "apt's sources name no Debian archive to make a root from" >&2
  exit 1
fi

roots=${BLOTTERWISP_ROOTS:-/var/cache/blotterwisp/roots}
root=$roots/$suite
if [ ! -e "$root/.complete" ]; then
  echo "=== making a $suite root in $root from $mirror ==="
  rm -rf "$root.partial"
  mkdir -p "$roots"
  # iproute2 brings the loopback device up in the test's own network.
  debootstrap --variant=minbase --include=iproute2 "$suite" "$root.partial" "$mirror"
  # The archive may be a frozen copy, whose Release files are past the date
  # they are valid until (a week, for unstable); their signatures are still
  # checked.
  echo 'Acquire::Check-Valid-Until "false";' >"$root.partial/etc/apt/apt.conf.d/99frozen-archive"
  touch "$root.partial/.complete"
  rm -rf "$root"
  mv "$root.partial" "$root"
fi

# What install-deps.sh installs into the root is kept too, as a layer over
# it, for as long as that script stays the same; a changed script makes a
# new layer, and the old ones go.
layer=$root.deps-$(sha256sum scripts/install-deps.sh | cut -c1-16)
for old in "$root".deps-*; do [ "$old" = "$layer" ] || [ ! -e "$old" ] || rm -rf "$old"; done

run=$(mktemp -d "${TMPDIR:-/var/tmp}/blotterwisp-$suite.XXXXXX")
trap 'umount -R "$run/root" 2>/dev/null || true; rm -rf "$run"' EXIT

# Everything below happens in a mount namespace of this script's own, so
# nothing mounted there outlives it or shows on the host.
export suite root run layer
status=0
unshare --mount --propagation private --fork bash -euo pipefail -c '
  r=$run/root
  # root_on LOWER: the root of LOWER (overlayfs layers, ":" between) under a
  # new throw-away layer at $r, with what a chroot needs mounted in it.
  root_on() {
    rm -rf "$run/upper" "$run/work"
    mkdir -p "$run/upper" "$run/work" "$r"
    mount -t overlay overlay -o "lowerdir=$1,upperdir=$run/upper,workdir=$run/work" "$r"
    mount -t proc proc "$r/proc"
    mount -t sysfs -o ro sysfs "$r/sys"
    mount --rbind /dev "$r/dev"
    mount -t tmpfs -o mode=1777 tmpfs "$r/dev/shm"
    mount -t tmpfs -o mode=1777 tmpfs "$r/tmp"
    mount -t tmpfs -o mode=755 tmpfs "$r/run"
    cp -L /etc/resolv.conf "$r/etc/resolv.conf"
    # Downloaded packages are kept beside the root for the next run.
    mkdir -p "$root.packages/partial"
    mount --bind "$root.packages" "$r/var/cache/apt/archives"
    # The work tree: tracked files and new ones not ignored, as they are now.
    mkdir -p "$r/build/blotterwisp"
    git ls-files -z --cached --others --exclude-standard |
      while IFS= read -r -d "" file; do if [ -e "$file" ]; then printf "%s\0" "$file"; fi; done |
      tar --null -T - -cf - | tar -xf - -C "$r/build/blotterwisp"
  }
  # Both steps run in the root with a clean environment.
  clean=(/usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root
         LANG=C.UTF-8 CI="${CI:-}")
  install_deps() {
    chroot "$r" "${clean[@]}" sh -c "cd /build/blotterwisp && scripts/install-deps.sh test"
  }

  if [ ! -e "$layer/.complete" ]; then
    echo "=== $suite: installing what the tests need, kept in $layer ==="
    root_on "$root"
    install_deps
    umount -R "$r"
    rm -rf "$run/upper/build" "$run/upper/tmp" "$run/upper/run" "$run/upper/dev" "$run/upper/etc/resolv.conf"
    touch "$run/upper/.complete"
    rm -rf "$layer"
    mv "$run/upper" "$layer"
  fi
  root_on "$layer:$root"
  echo "=== $suite: installing what the tests need ==="
  install_deps
  echo "=== $suite: scripts/test.sh --sanitize-unit-only ==="
  exec unshare --net --fork chroot "$r" "${clean[@]}" \
    sh -c "ip link set lo up && cd /build/blotterwisp && scripts/test.sh --sanitize-unit-only"
' || status=$?
echo "=== $suite: the test command exited with $status ==="
exit "$status"
