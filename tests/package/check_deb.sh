#!/usr/bin/env bash
# Builds the Debian package from a finished build folder and checks what it
# holds and what it depends on.  Usage: check_deb.sh BUILD_DIR
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/quillmark_*.deb)
list=$(dpkg-deb -c "$deb" | awk '{print $6}')
fail=0
want() {
  grep -qx "$1" <<<"$list" || { echo "missing in the package: $1"; fail=1; }
}
want ./usr/bin/quillmark
want ./usr/bin/quillmark-cli
want ./usr/share/quillmark/settings.json
want ./usr/share/quillmark/icon.ico
want ./usr/share/quillmark/gui/themes/quillmark_dark.json
want ./usr/share/quillmark/Source/Logo/Koadk.png
want ./usr/share/quillmark/Source/Font/MiSans-Regular.ttf
want ./usr/share/quillmark/Source/Font/MiSans-Regular.LICENSE.txt
want ./usr/share/applications/io.github.quillmark.quillmark.desktop
want ./usr/share/metainfo/io.github.quillmark.quillmark.metainfo.xml
for size in 16 24 32 48 64 128 256; do
  want "./usr/share/icons/hicolor/${size}x${size}/apps/io.github.quillmark.quillmark.png"
done
# Scratch files belong to each user's working folder, never to the package.
if grep -q "Thumbnail" <<<"$list"; then echo "the package carries Source/Thumbnail"; fail=1; fi

depends=$(dpkg-deb -f "$deb" Depends)
for pkg in libqt6widgets6 libqt6svg6 qt6-translations-l10n libheif1 libexiv2-27 libjpeg62-turbo; do
  grep -q "\b$pkg\b" <<<"$depends" || { echo "Depends lacks $pkg: $depends"; fail=1; }
done

src=$(cd "$(dirname "$0")/../../packaging" && pwd)
appstreamcli validate --pedantic --no-net "$src"/*.metainfo.xml >"$out/appstream.log" 2>&1 || { cat "$out/appstream.log"; fail=1; }
desktop-file-validate "$src"/*.desktop || fail=1
# The desktop offers us its JPEG, HEIF and AVIF files, several at once.
entry=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/applications/io.github.quillmark.quillmark.desktop)
types=$(sed -n 's/^MimeType=//p' <<<"$entry" | tr ';' '\n')
for type in image/jpeg image/heic image/heif image/avif; do
  grep -qx "$type" <<<"$types" || { echo "the desktop entry does not offer $type"; fail=1; }
done
grep -qE '^Exec=quillmark( .*)? %F$' <<<"$entry" || { echo "the desktop entry does not pass the files: $(grep ^Exec= <<<"$entry")"; fail=1; }
exit $fail
