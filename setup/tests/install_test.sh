#!/usr/bin/env bash
# install_test.sh BUILD_DIR HAS_SVTUNER(yes|no)
# Installs the build into a temporary prefix, validates the desktop and
# AppStream files, runs the installed programs, uninstalls from the install
# manifest and checks nothing is left, then builds the .deb and lists it.
set -euo pipefail
build=$1
has_svtuner=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

expected=(
  bin/dxlauncher bin/svtuner-analyze
  lib/svtuner/libsetupaid.so lib/svtuner/setupaid-call
  share/svtuner/svtunkor.rcc share/svtuner/help/prerequisites.html
  share/applications/example.sonvale.svtuner.desktop
  share/metainfo/example.sonvale.svtuner.metainfo.xml
  share/man/man1/svtuner.1 share/man/man1/svtuner-analyze.1 share/man/man1/dxlauncher.1
  share/doc/svtuner/copyright
)
for size in 16 22 24 32 48 64 128 256 512; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/svtuner.png")
done
[[ $has_svtuner == yes ]] && expected+=(bin/svtuner share/svtuner/help/svtuner.html)
for f in "${expected[@]}"; do
  [[ -f $prefix/$f ]] || fail "not installed: $f"
done
[[ $(file -b "$prefix/share/icons/hicolor/48x48/apps/svtuner.png") == "PNG image data, 48 x 48,"* ]] \
  || fail "48x48 icon is not a 48 x 48 PNG"

desktop-file-validate "$prefix/share/applications/example.sonvale.svtuner.desktop"
grep -qx "Exec=$prefix/bin/dxlauncher $prefix/bin/svtuner" "$prefix/share/applications/example.sonvale.svtuner.desktop" \
  || fail "the menu entry does not start through dxlauncher"
appstreamcli validate --no-net "$prefix/share/metainfo/example.sonvale.svtuner.metainfo.xml" >/dev/null

# The installer action exports one function only, and records the code.
exports=$(nm -D --defined-only "$prefix/lib/svtuner/libsetupaid.so" | awk '{print $3}')
[[ $exports == ISDLL4SVTUNER200 ]] || fail "libsetupaid.so exports: $exports"
mkdir "$work/etc"
code=$(SVT_SYSTEM_CONFIG_DIR=$work/etc "$prefix/lib/svtuner/setupaid-call")
[[ $code == 2048 ]] || fail "installer action returned '$code'"
grep -qx 'DXVER=2048' "$work/etc/Sonvale.conf" || fail "DXVER not recorded"

# The installed programs run.
if [[ $has_svtuner == yes ]]; then
  QT_QPA_PLATFORM=offscreen "$prefix/bin/svtuner" --version | grep -q '2\.2' || fail "svtuner --version"
fi
out=$("$prefix/bin/svtuner-analyze" --live --input tone:440 --blocks 4)
pitched=$(awk -F'\t' '$4 == "A4" && $3 > 439 && $3 < 441' <<<"$out" | wc -l)
[[ $pitched -ge 3 ]] || fail "svtuner-analyze on a 440 Hz tone: $out"
# dxlauncher replaces itself with an installed program (which then asks for its file).
set +e
"$prefix/bin/dxlauncher" "$prefix/bin/svtuner-analyze" 2>"$work/err"
status=$?
set -e
[[ $status == 2 ]] && grep -q '^svtuner-analyze: no sound file given' "$work/err" || fail "dxlauncher did not start svtuner-analyze"

# With the soundfont hidden (in a mount namespace of its own, where the
# machine allows one), the installed launcher explains instead of starting,
# naming the installed help page.
if unshare -m --propagation private true 2>/dev/null; then
  sf=$(readlink -f /usr/share/sounds/sf2/default-GM.sf2)
  : >"$work/empty.sf2"
  set +e
  unshare -m --propagation private sh -c 'mount --bind "$1" "$2" && exec env -u DISPLAY -u WAYLAND_DISPLAY "$3" svtuner' \
    sh "$work/empty.sf2" "$sf" "$prefix/bin/dxlauncher" >"$work/out" 2>"$work/err"
  status=$?
  set -e
  [[ $status == 0 && ! -s $work/out ]] || fail "dxlauncher without a soundfont: status $status"
  grep -q '^System Requirement: ' "$work/err" && grep -q 'sudo apt install timgm6mb-soundfont' "$work/err" \
    && grep -q "file://$prefix/share/svtuner/help/prerequisites.html" "$work/err" \
    || fail "dxlauncher without a soundfont said: $(cat "$work/err")"
else
  echo "note: no mount namespace here; the launcher's message is checked by the unit tests only"
fi

# Uninstall from the manifest: nothing may be left but empty folders.
xargs -d '\n' rm -f <"$build/install_manifest.txt"
find "$prefix" -depth -type d -empty -delete
[[ ! -e $prefix ]] || fail "left after uninstall: $(find "$prefix" -not -type d)"

# The Debian package: its files, dependencies and install step.
(cd "$build" && cpack -G DEB -B "$work/pkg" >/dev/null)
deb=$(ls "$work"/pkg/svtuner_*.deb)
listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in "${expected[@]}"; do
  grep -qx "./usr/$f" <<<"$listing" || fail "not in the package: /usr/$f"
done
depends=$(dpkg-deb -f "$deb" Depends)
for dep in librtaudio6 libfluidsynth3 libqt6gui6 timgm6mb-soundfont; do
  grep -q "$dep" <<<"$depends" || fail "package does not depend on $dep: $depends"
done
dpkg-deb -e "$deb" "$work/control"
grep -q '/usr/lib/svtuner/setupaid-call' "$work/control/postinst" || fail "postinst does not call the installer action"
# The packaged installer action, unpacked, records the code as installed.
dpkg-deb -x "$deb" "$work/root"
rm -f "$work/etc/Sonvale.conf"
[[ $(SVT_SYSTEM_CONFIG_DIR=$work/etc "$work/root/usr/lib/svtuner/setupaid-call") == 2048 ]] \
  || fail "the packaged installer action"
grep -qx 'DXVER=2048' "$work/etc/Sonvale.conf" || fail "DXVER not recorded by the package's action"
echo "install tree and package: OK"
