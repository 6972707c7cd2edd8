#!/usr/bin/env bash
# Runs a Windows program under wine64 for CTest (the cross build's emulator), in the Wine prefix
# WINEPREFIX names (scripts/test-windows.sh makes one of its own), with Wine's own messages off.
# The program finds Qt, the run-time and its plugins beside itself (build-windows/bin).
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
exec /usr/lib/wine/wine64 "$@"
