#!/usr/bin/env bash
# The whole project cross-built for 64-bit Windows into build-windows/ (Release): the programs,
# every test program and, in build-windows/bin/, everything they load, laid out as the installer
# lays it out (cmake/WindowsRuntime.cmake). Installs what is missing and builds Qt for Windows
# first when its cache is missing (scripts/build-qt-windows.sh). Used by test-windows.sh and
# package-windows.sh.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"

bash scripts/install-deps.sh build-essential cmake ninja-build googletest mingw-w64 qt6-base-dev-tools \
  qt6-translations-l10n fonts-liberation2 fonts-dejavu-core
QT=$(bash scripts/build-qt-windows.sh)

# -O2: GCC 12's -O3 warns falsely (-Wrestrict) inside std::string. The crosscompiling emulator
# is what CTest starts each test program with (scripts/wine-run.sh).
cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCMAKE_FIND_ROOT_PATH="$QT" -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DOFX_BUILD_BENCH=OFF -DOFX_GTEST_SOURCE=/usr/src/googletest/googletest \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$ROOT/scripts/wine-run.sh" >/dev/null
cmake --build build-windows -j"$(nproc)"
