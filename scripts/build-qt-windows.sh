#!/usr/bin/env bash
# Qt for Windows, built from Debian's own source package of the Qt the Linux build uses
# (qt6-base, the version of the installed qt6-base-dev-tools) with Debian's MinGW-w64, against
# Debian's host tools (moc, rcc, uic). Installs Core, Gui, Widgets, PrintSupport, Test and their
# plugins into a cache folder outside the checkout and prints that folder on its last line.
#
# The cache folder is /var/cache/ofertix/qt-<version>-mingw-<hash of this script> (as root) or
# ~/.cache/ofertix/... (otherwise); OFX_QT_WINDOWS names another. When it holds a finished build
# the script only prints it, so CI on the same machine builds Qt once.
#
# The source comes through apt without touching the machine's apt configuration: a private
# source list, derived from the machine's own, with deb-src added, and private lists and cache
# folders. apt checks the signatures with the keyrings the machine's sources name.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
SCRIPT="$ROOT/scripts/build-qt-windows.sh"

log() { echo "$*" >&2; }

bash "$ROOT/scripts/install-deps.sh" build-essential cmake ninja-build dpkg-dev mingw-w64 \
  qt6-base-dev-tools xz-utils >&2

VERSION=$(dpkg-query -W -f='${source:Version}' qt6-base-dev-tools)
UPSTREAM=${VERSION%%+*}
HASH=$( { cat "$SCRIPT" "$ROOT/cmake/mingw-w64-x86_64.cmake"; } | sha256sum | cut -c1-12)
if [ "$(id -u)" -eq 0 ]; then BASE=/var/cache/ofertix; else BASE="${XDG_CACHE_HOME:-$HOME/.cache}/ofertix"; fi
PREFIX=${OFX_QT_WINDOWS:-$BASE/qt-$UPSTREAM-mingw-$HASH}

if [ -f "$PREFIX/.ofertix-complete" ]; then
  echo "$PREFIX"
  exit 0
fi

start=$SECONDS
WORK=$(mktemp -d "${TMPDIR:-/var/tmp}/ofertix-qt.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
log "Qt $VERSION para Windows: compilando em $WORK, instalando em $PREFIX"

# --- The source, through a private apt configuration ---------------------------------------
APT="$WORK/apt"
mkdir -p "$APT/sources.list.d" "$APT/lists/partial" "$APT/cache/archives/partial"
: >"$APT/sources.list"
if [ -f /etc/apt/sources.list ]; then
  # One-line form: every "deb" line gets its "deb-src" twin.
  sed -n -E 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' /etc/apt/sources.list >>"$APT/sources.list"
  grep -E '^[[:space:]]*deb[[:space:]]' /etc/apt/sources.list >>"$APT/sources.list" || true
fi
for f in /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] || continue
  sed -n -E 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' "$f" >>"$APT/sources.list.d/$(basename "$f")"
done
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  # deb822 form: "Types: deb" becomes "Types: deb deb-src".
  sed -E 's/^Types:[[:space:]]*deb[[:space:]]*$/Types: deb deb-src/' "$f" >"$APT/sources.list.d/$(basename "$f")"
done
APT_OPTS=(
  -o "Dir::Etc::SourceList=$APT/sources.list"
  -o "Dir::Etc::SourceParts=$APT/sources.list.d"
  -o "Dir::State::Lists=$APT/lists"
  -o "Dir::Cache=$APT/cache"
  -o "Dir::State::status=/var/lib/dpkg/status"
  -o "APT::Sandbox::User=root"
  -o "Debug::NoLocking=1"
)
apt-get "${APT_OPTS[@]}" -qq update >&2
(cd "$WORK" && apt-get "${APT_OPTS[@]}" -qq source "qt6-base=$VERSION" >&2)
SRC=$(find "$WORK" -maxdepth 1 -type d -name "qt6-base-*" | head -1)
[ -n "$SRC" ] || { log "O código-fonte do qt6-base não foi obtido."; exit 1; }
fetched=$SECONDS

# --- Configure and build -------------------------------------------------------------------
# Only what the program uses: no network, SQL, D-Bus, XML, concurrency, OpenGL or Vulkan.
# The +dfsg tarball drops src/3rdparty/wintab, which the Windows plugin's tablet support needs.
cmake -S "$SRC" -B "$WORK/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DQT_QMAKE_TARGET_MKSPEC=win32-g++ \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_xml=OFF \
  -DFEATURE_concurrent=OFF -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF \
  -DFEATURE_tabletevent=OFF -DFEATURE_sql_sqlite=OFF -DFEATURE_sql_odbc=OFF \
  -DFEATURE_sql_psql=OFF -DFEATURE_sql_mysql=OFF >&2
cmake --build "$WORK/build" -j"$(nproc)" >&2
rm -rf "$PREFIX"
mkdir -p "$PREFIX"
cmake --install "$WORK/build" >/dev/null
printf '%s\n' "qt6-base $VERSION" "script $HASH" >"$PREFIX/.ofertix-complete"
log "Qt para Windows pronto em $PREFIX: fonte $((fetched - start)) s, compilação $((SECONDS - fetched)) s."
echo "$PREFIX"
