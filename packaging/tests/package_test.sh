#!/usr/bin/env bash
# Unpacks the built .deb into a throw-away folder, checks that it holds
# exactly the program, its desktop files and its documentation, then runs the
# unpacked program through the end-to-end test.
#   package_test.sh DEB_DIR APP_ID END_TO_END_TEST
set -euo pipefail
dir=$1 id=$2 end_to_end=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

debs=("$dir"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb, got: ${debs[*]}"
deb=${debs[0]}

dpkg-deb -x "$deb" "$work/root"
expected="./usr/bin/blotterwisp
./usr/share/applications/$id.desktop
./usr/share/doc/blotterwisp/changelog.gz
./usr/share/doc/blotterwisp/copyright
./usr/share/icons/hicolor/48x48/apps/$id.png
./usr/share/icons/hicolor/scalable/apps/$id.svg
./usr/share/man/man1/blotterwisp.1.gz
./usr/share/metainfo/$id.metainfo.xml"
actual=$(cd "$work/root" && find . -type f -o -type l | sort)
[ "$actual" = "$expected" ] || fail "the package holds:
$actual"
echo "ok: the package holds exactly the eight files"

depends=$(dpkg-deb -f "$deb" Depends)
# Qt's packages by their library's name and version, whatever suffix the
# release adds for an ABI change (Debian 13's t64 for the 64-bit time_t).
names=$(echo "$depends" | tr ',|' '\n\n' | sed -E 's/^ *([^ (]+).*/\1/')
for library in fonts-wine libc6 libqt6widgets6 libqt6gui6 libqt6core6; do
  pattern="^$library\$"
  [[ $library == libqt6* ]] && pattern="^$library[a-z0-9]*\$"
  grep -Eq "$pattern" <<<"$names" || fail "Depends lacks $library: $depends"
done
echo "ok: Depends computed: $depends"
[ "$(dpkg-deb -f "$deb" Recommends)" = qt6-translations-l10n ] || fail "Recommends is not qt6-translations-l10n"

doc=$work/root/usr/share/doc/blotterwisp
version=$(dpkg-deb -f "$deb" Version)
[ "$(zcat "$doc/changelog.gz" | dpkg-parsechangelog -l- -SVersion)" = "$version" ] \
  || fail "the changelog's latest entry is not $version"
grep -q "^License: Expat" "$doc/copyright" || fail "the copyright file names no Expat (MIT) licence"
MANWIDTH=80 man -l "$work/root/usr/share/man/man1/blotterwisp.1.gz" | grep -q "write a picture file" \
  || fail "the manual page does not render"
echo "ok: changelog for $version, copyright, manual page"

file "$work/root/usr/share/icons/hicolor/48x48/apps/$id.png" | grep -q "PNG image data, 48 x 48" \
  || fail "the PNG icon is not 48x48"

"$end_to_end" "$work/root/usr/bin/blotterwisp"
