#!/bin/sh
# Builds the Debian package from a build tree and checks what it holds and declares, so
# that packaging cannot break unnoticed. Usage: check-package.sh BUILD_DIR APP_ID
set -eu
build=$1
id=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack -G DEB -B "$work" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log" >&2
    echo "check-package: cpack failed" >&2
    exit 1
}
deb=$(ls "$work"/*.deb)
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's#^\./#/#' >"$work/contents"
for path in \
    /usr/bin/molan-yinyuan \
    /usr/bin/sici-build \
    /usr/bin/sici-pinyin \
    /usr/libexec/molanyinyuan/molan \
    "/usr/share/applications/$id.desktop" \
    "/usr/share/metainfo/$id.metainfo.xml" \
    "/usr/share/icons/hicolor/scalable/apps/$id.svg" \
    "/usr/share/icons/hicolor/16x16/apps/$id.png" \
    "/usr/share/icons/hicolor/256x256/apps/$id.png" \
    "/usr/share/$id/catalogue/sici.idb" \
    "/usr/share/$id/catalogue/sici.dbf" \
    "/usr/share/$id/catalogue/readme.txt" \
    /usr/share/doc/molanyinyuan/LICENSE.cipu \
    /usr/share/doc/molanyinyuan/LICENSE.unihan \
    /usr/share/doc/molanyinyuan/copyright; do
    grep -qx "$path" "$work/contents" || { echo "check-package: $path is not in the package" >&2; exit 1; }
done

depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libqt6network6 libqt6printsupport6 libsqlcipher libopencc1 libopencc-data qt6-translations-l10n fonts-lxgw-wenkai; do
    case "$depends" in
        *"$library"*) ;;
        *) echo "check-package: Depends lacks $library: $depends" >&2; exit 1 ;;
    esac
done

# Unpacked, the launcher finds the program and the catalogue where the package put them.
dpkg-deb -x "$deb" "$work/root"
# sici-pinyin needs nothing beside it: its reading tables are inside it.
[ "$(echo 将进酒 | "$work/root/usr/bin/sici-pinyin")" = "qiāng jìn jiǔ" ] ||
    { echo "check-package: the packaged sici-pinyin does not read 将进酒 as qiāng jìn jiǔ" >&2; exit 1; }
# The notices of the tables built in go with the package.
for notice in "Copyright: 2026 hulbji" "Copyright: 2022-present zh-lx" "Copyright: 2022 Unicode, Inc."; do
    grep -q "$notice" "$work/root/usr/share/doc/molanyinyuan/copyright" ||
        { echo "check-package: the copyright file lacks \"$notice\"" >&2; exit 1; }
done
[ -x "$work/root/usr/bin/molan-yinyuan" ] || { echo "check-package: the launcher is not executable" >&2; exit 1; }
grep -qx "Exec=/usr/bin/molan-yinyuan" "$work/root/usr/share/applications/$id.desktop" ||
    { echo "check-package: the menu entry does not start /usr/bin/molan-yinyuan" >&2; exit 1; }
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$work/root/usr/share/applications/$id.desktop"
fi
echo "check-package: $(basename "$deb") holds $(wc -l <"$work/contents") entries; Depends: $depends"
