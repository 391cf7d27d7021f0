#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop needs of it: both
# programs, a desktop entry and AppStream metainfo that pass their validators, icons of the
# hicolor theme in several sizes and a scalable one, and a manual page per program.
# Usage: check_install.sh BUILD_DIR
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
fail() { echo "check_install: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
id=org.velmora.Velmora

for program in velmora velmora-cli; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program missing"
done
"$prefix/bin/velmora-cli" --help >/dev/null || fail "the installed velmora-cli does not run"
# Help and version are answered on a terminal without a display.
help="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/velmora" --help 2>&1)" ||
  fail "velmora --help fails without a display: $help"
grep -q -- "--data-dir" <<<"$help" || fail "velmora --help does not list --data-dir"
version="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/velmora" --version 2>&1)" ||
  fail "velmora --version fails without a display: $version"
grep -q "2.0.1" <<<"$version" || fail "velmora --version does not say the version: $version"

# The alarm's player is a module the program loads at the first alarm: installed, and no
# library of the program itself.
module="$(find "$prefix" -name libvelmora_sound.so -path "*/velmora/*" | head -n 1)"
[ -n "$module" ] || fail "the alarm sound module libvelmora_sound.so is not installed"
# ldd's whole output first: grep -q stops early, and pipefail would count ldd's broken pipe.
module_libs="$(ldd "$module")"
program_libs="$(ldd "$prefix/bin/velmora")"
grep -q "libQt6Multimedia" <<<"$module_libs" || fail "$module does not use Qt Multimedia"
if grep -q "libQt6Multimedia" <<<"$program_libs"; then fail "velmora links Qt Multimedia at start"; fi
# Publishing (CalDAV, the secret store, the iCalendar writing) is a module too, loaded at
# the first publish or export: the start loads none of its libraries.
publish="$(find "$prefix" -name libvelmora_publish.so -path "*/velmora/*" | head -n 1)"
[ -n "$publish" ] || fail "the publishing module libvelmora_publish.so is not installed"
[ "$(dirname "$publish")" = "$(dirname "$module")" ] || fail "$publish is not beside $module"
publish_libs="$(ldd "$publish")"
for library in libQt6Network libical libqt6keychain; do
  grep -q "$library" <<<"$publish_libs" || fail "$publish does not use $library"
  if grep -q "$library" <<<"$program_libs"; then fail "velmora links $library at start"; fi
done

desktop="$prefix/share/applications/$id.desktop"
[ -f "$desktop" ] || fail "desktop entry missing"
desktop-file-validate "$desktop" || fail "desktop-file-validate refused $desktop"
grep -qx "Exec=velmora" "$desktop" || fail "the desktop entry does not start velmora"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry's icon is not $id"

metainfo="$prefix/share/metainfo/$id.metainfo.xml"
[ -f "$metainfo" ] || fail "metainfo missing"
appstreamcli validate --no-net "$metainfo" >/dev/null || {
  appstreamcli validate --no-net "$metainfo" >&2
  fail "appstreamcli refused $metainfo"
}
for element in "<summary>" "<description>" "<content_rating " "<launchable type=\"desktop-id\">$id.desktop"; do
  grep -q "$element" "$metainfo" || fail "metainfo has no $element"
done

# PNG icons whose pixels match their folder's size; the width and height are big-endian
# numbers at bytes 16 and 20 of the file.
sizes=0
for png in "$prefix"/share/icons/hicolor/*x*/apps/$id.png; do
  [ -f "$png" ] || continue
  folder="$(basename "$(dirname "$(dirname "$png")")")"
  width=$(od -An -tu1 -j16 -N4 "$png" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
  height=$(od -An -tu1 -j20 -N4 "$png" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
  [ "${width}x${height}" = "$folder" ] || fail "$png is ${width}x${height}"
  sizes=$((sizes + 1))
done
[ "$sizes" -ge 3 ] || fail "only $sizes hicolor icon sizes"
[ -f "$prefix/share/icons/hicolor/16x16/apps/$id.png" ] || fail "no 16x16 icon"
[ -f "$prefix/share/icons/hicolor/256x256/apps/$id.png" ] || fail "no 256x256 icon"
grep -q "<svg" "$prefix/share/icons/hicolor/scalable/apps/$id.svg" || fail "no scalable icon"

for page in velmora velmora-cli; do
  man="$prefix/share/man/man1/$page.1.gz"
  [ -f "$man" ] || fail "manual page $page.1.gz missing"
  warnings="$(zcat "$man" | groff -man -ww -z 2>&1)"
  [ -z "$warnings" ] || fail "groff warns about $page.1: $warnings"
  grep -q "^\.SH NAME" <<<"$(zcat "$man")" || fail "$page.1 has no NAME section"
done
