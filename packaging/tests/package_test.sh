#!/usr/bin/env bash
# Builds the .deb from a built tree, unpacks it into a throw-away folder,
# checks that it holds exactly the program and its desktop files, then runs
# the unpacked program through the end-to-end test.
#   package_test.sh BUILD_DIR APP_ID END_TO_END_TEST
set -euo pipefail
build=$1 id=$2 end_to_end=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack failed"; }
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb, got: ${debs[*]}"
deb=${debs[0]}

dpkg-deb -x "$deb" "$work/root"
expected="./usr/bin/blotterwisp
./usr/share/applications/$id.desktop
./usr/share/icons/hicolor/48x48/apps/$id.png
./usr/share/icons/hicolor/scalable/apps/$id.svg
./usr/share/metainfo/$id.metainfo.xml"
actual=$(cd "$work/root" && find . -type f -o -type l | sort)
[ "$actual" = "$expected" ] || fail "the package holds:
$actual"
echo "ok: the package holds exactly the five files"

depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libqt6widgets6 libqt6gui6 libqt6core6; do
  [[ "$depends" == *"$library "* ]] || fail "Depends lacks $library: $depends"
done
echo "ok: Depends computed: $depends"

file "$work/root/usr/share/icons/hicolor/48x48/apps/$id.png" | grep -q "PNG image data, 48 x 48" \
  || fail "the PNG icon is not 48x48"

"$end_to_end" "$work/root/usr/bin/blotterwisp"
