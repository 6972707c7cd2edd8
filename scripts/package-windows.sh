#!/usr/bin/env bash
# Builds the Windows installer dist/ofertix-<version>-setup-x64.exe with Debian's NSIS from the
# Windows cross build (scripts/build-windows.sh): the program's folder as `cmake --install` lays
# it out (the programs, the Qt DLLs and plugins they load, the MinGW run-time, qt.conf, the fonts,
# Qt's Portuguese translations, the example), packed by resources/ofertix.nsi. Prints the
# installer's path on its last line.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
bash scripts/install-deps.sh nsis >&2
bash scripts/build-windows.sh >&2

VERSION=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)
STAGE="$ROOT/build-windows/stage"
rm -rf "$STAGE"
cmake --install build-windows --prefix "$STAGE" --strip >/dev/null

# The File lines, folder by folder, and the lines that take exactly those files away again:
# files first, then the folders deepest first (RMDir leaves a folder that still holds anything).
NSH="$ROOT/build-windows/nsis"
mkdir -p "$NSH"
winpath() { printf '%s' "${1#./}" | tr '/' '\\'; }
{
  while IFS= read -r dir; do
    if [ "$dir" = . ]; then echo 'SetOutPath "$INSTDIR"'; else echo "SetOutPath \"\$INSTDIR\\$(winpath "$dir")\""; fi
    find "$STAGE/$dir" -maxdepth 1 -type f | LC_ALL=C sort | while IFS= read -r f; do echo "File \"$f\""; done
  done < <(cd "$STAGE" && find . -type d | LC_ALL=C sort)
} >"$NSH/files.nsh"
{
  (cd "$STAGE" && find . -type f | LC_ALL=C sort) | while IFS= read -r f; do echo "Delete \"\$INSTDIR\\$(winpath "$f")\""; done
  (cd "$STAGE" && find . -mindepth 1 -type d | awk -F/ '{ print NF "\t" $0 }' | sort -rn | cut -f2) |
    while IFS= read -r d; do echo "RMDir \"\$INSTDIR\\$(winpath "$d")\""; done
} >"$NSH/unfiles.nsh"

mkdir -p dist
OUT="$ROOT/dist/ofertix-$VERSION-setup-x64.exe"
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$VERSION" -DOUTFILE="$OUT" -DICON="$ROOT/resources/ofertix.ico" \
  -DFILES="$NSH/files.nsh" -DUNFILES="$NSH/unfiles.nsh" -DSIZE_KB="$(du -sk "$STAGE" | cut -f1)" \
  resources/ofertix.nsi >&2
echo "$OUT"
