#!/usr/bin/env bash
# Makes the Debian package of the build with cpack and checks it with dpkg-deb: the
# programs are inside, and the dependencies dpkg-shlibdeps found name the Qt libraries.
# Usage: check_deb.sh BUILD_DIR
set -euo pipefail
build="$1"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
fail() { echo "check_deb: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >/dev/null || fail "cpack failed"
debs=("$out"/velmora_*.deb)
[ -f "${debs[0]}" ] || fail "no velmora_*.deb made"
deb="${debs[0]}"

contents="$(dpkg-deb -c "$deb")"
for file in ./usr/bin/velmora ./usr/bin/velmora-cli ./usr/share/applications/org.velmora.Velmora.desktop \
            ./usr/share/metainfo/org.velmora.Velmora.metainfo.xml ./usr/share/man/man1/velmora-cli.1.gz \
            ./usr/share/doc/velmora/copyright; do
  grep -q " $file$" <<<"$contents" || fail "$file is not in the package"
done
grep -q "/velmora/libvelmora_sound.so$" <<<"$contents" || fail "the alarm sound module is not in the package"
grep -q "/velmora/libvelmora_publish.so$" <<<"$contents" || fail "the publishing module is not in the package"
depends="$(dpkg-deb -f "$deb" Depends)"
for library in libqt6widgets6 libqt6multimedia6 libqt6network6 libical3 libqt6keychain1 libc6; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = velmora ] || fail "the package is not called velmora"
