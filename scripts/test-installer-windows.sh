#!/usr/bin/env bash
# The Windows installer as a supplier runs it, under Wine, in a fresh prefix of its own:
#   1. installs it silently (/S) into C:\Program Files\Ofertix and checks the program's folder,
#      the Start menu entry, the desktop shortcut and the entry in the installed-programs list;
#   2. runs the installed ofertix-tool.exe: verificar and pdf on the installed example;
#   3. drives the installed ofertix.exe under Xvfb with real input (scripts/drive-ofertix-gui.sh):
#      a proposal in "C:\Users\João\Licitações" opened through the path field, a name, a CNPJ, a
#      brand and a value typed, saved (renamed after the CNPJ), the PDF exported from the preview;
#      screenshots in build-windows/screens/;
#   4. installs it again over itself (an update), then uninstalls silently and checks that
#      nothing it installed is left, and that a proposal saved in the program's folder is.
#   test-installer-windows.sh INSTALLER
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
installer=$(readlink -f "$1")
WINE=/usr/lib/wine/wine64

WORK=$(mktemp -d)
export WINEPREFIX="$WORK/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
cleanup() {
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "INSTALADOR: $*" >&2; exit 1; }
step() { echo "instalador: $*"; }

"$WINE" wineboot -i >/dev/null 2>&1
C="$WINEPREFIX/drive_c"
DIR="$C/Program Files/Ofertix"
PUBLIC_DESKTOP="$C/users/Public/Desktop"
START_MENU="$C/ProgramData/Microsoft/Windows/Start Menu/Programs"
KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Ofertix'

regvalue() { "$WINE" reg query "$KEY" /v "$1" 2>/dev/null | tr -d '\r' | awk -v n="$1" '$1 == n { $1 = ""; $2 = ""; sub(/^ +/, ""); print }'; }

install_silently() {
  "$WINE" "$installer" /S || fail "a instalação silenciosa terminou com erro"
  /usr/lib/wine/wineserver -w
}

# --- 1. Silent install ----------------------------------------------------------------------
install_silently
step "instalado em C:\\Program Files\\Ofertix"
for f in ofertix.exe ofertix-tool.exe qt.conf Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6PrintSupport.dll \
  libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll plugins/platforms/qwindows.dll \
  plugins/platforms/qoffscreen.dll plugins/styles/qwindowsvistastyle.dll translations/qtbase_pt_BR.qm \
  fonts/LiberationSans-Regular.ttf exemplo/proposta_00000000000000.TXT "Desinstalar Ofertix.exe"; do
  [ -f "$DIR/$f" ] || fail "falta $f na pasta do programa"
done
[ ! -e "$DIR/Qt6Test.dll" ] || fail "a biblioteca de testes do Qt não deve ser instalada"
[ -f "$START_MENU/Ofertix.lnk" ] || fail "falta o atalho no menu Iniciar"
[ -f "$PUBLIC_DESKTOP/Ofertix.lnk" ] || fail "falta o atalho na área de trabalho"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$ROOT/build-windows/CMakeCache.txt")
[ "$(regvalue DisplayName)" = Ofertix ] || fail "programas instalados: DisplayName '$(regvalue DisplayName)'"
[ "$(regvalue DisplayVersion)" = "$version" ] || fail "programas instalados: DisplayVersion '$(regvalue DisplayVersion)'"
[ "$(regvalue Publisher)" = "Ofertix Sistemas" ] || fail "programas instalados: Publisher"
[[ "$(regvalue UninstallString)" == *'Desinstalar Ofertix.exe'* ]] || fail "programas instalados: UninstallString"
[[ "$(regvalue DisplayIcon)" == *'ofertix.exe,0' ]] || fail "programas instalados: DisplayIcon"
[ -n "$(regvalue EstimatedSize)" ] || fail "programas instalados: EstimatedSize"
step "atalhos e registro em Programas instalados conferidos"

# --- 2. The installed tool ------------------------------------------------------------------
tool() { "$WINE" 'C:\Program Files\Ofertix\ofertix-tool.exe' "$@"; }
tool verificar 'C:\Program Files\Ofertix\exemplo\proposta_00000000000000.TXT' >"$WORK/verificar.txt" ||
  fail "ofertix-tool verificar do exemplo instalado"
mkdir -p "$C/saida"
tool pdf 'C:\Program Files\Ofertix\exemplo\proposta_00000000000000.TXT' 'C:\saida\exemplo.pdf' ||
  fail "ofertix-tool pdf do exemplo instalado"
pdftotext "$C/saida/exemplo.pdf" - | grep -q 'PROPOSTA DE PREÇOS' || fail "o PDF do exemplo não mostra a proposta"
pdffonts "$C/saida/exemplo.pdf" | grep -q 'LiberationSans' || fail "o PDF não usa a Liberation Sans instalada"
step "ofertix-tool instalado: verificar e pdf"

# --- 3. The installed program's window, driven with real input ------------------------------
# The folder's name has accents, so that every step (open, save, rename, export) crosses them.
# Wine's session so far had no display: a new one starts with the program's.
/usr/lib/wine/wineserver -k 2>/dev/null || true
/usr/lib/wine/wineserver -w 2>/dev/null || true
shots="$ROOT/build-windows/screens"
folder_unix="$C/users/João/Licitações"
session() {
  rm -rf "$folder_unix" "$shots"
  mkdir -p "$folder_unix" "$shots"
  cp "$ROOT/examples/proposta_00000000000000.TXT" "$folder_unix/"
  bash "$ROOT/scripts/drive-ofertix-gui.sh" --timeout 90 \
    --start "$WINE 'C:\\Program Files\\Ofertix\\ofertix.exe'" \
    --folder 'C:\users\João\Licitações' --unix-folder "$folder_unix" --shots "$shots" \
    --tool "$WINE 'C:\\Program Files\\Ofertix\\ofertix-tool.exe'"
}
# Input driven through an emulator on a virtual display can lose a key to timing: a session that
# fails is tried once more, from the start, and said so.
if ! session; then
  echo "instalador: a sessão na janela falhou; repetindo uma vez (telas da falha em $shots.1)" >&2
  rm -rf "$shots.1"
  cp -a "$shots" "$shots.1"
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  /usr/lib/wine/wineserver -w 2>/dev/null || true
  session || fail "a sessão na janela do programa instalado"
fi
step "janela do programa instalado: abrir, salvar, renomear e exportar o PDF (telas em $shots)"
/usr/lib/wine/wineserver -k 2>/dev/null || true

# --- 4. Update over itself, then uninstall ----------------------------------------------------
install_silently
[ -f "$DIR/ofertix.exe" ] || fail "a reinstalação perdeu o programa"
step "reinstalado sobre a versão instalada"
cp "$ROOT/examples/proposta_00000000000000.TXT" "$DIR/proposta_guardada.TXT"
"$WINE" "$DIR/Desinstalar Ofertix.exe" /S || fail "a desinstalação silenciosa terminou com erro"
/usr/lib/wine/wineserver -w
# The uninstaller copies itself to the temporary folder and runs from there: wait for it.
for _ in $(seq 1 60); do
  [ -f "$DIR/Desinstalar Ofertix.exe" ] || break
  sleep 1
done
left=$(cd "$DIR" && find . -mindepth 1 ! -name proposta_guardada.TXT | head -5)
[ -z "$left" ] || fail "a desinstalação deixou: $left"
[ -f "$DIR/proposta_guardada.TXT" ] || fail "a desinstalação apagou uma proposta"
[ ! -e "$START_MENU/Ofertix.lnk" ] || fail "a desinstalação deixou o atalho no menu Iniciar"
[ ! -e "$PUBLIC_DESKTOP/Ofertix.lnk" ] || fail "a desinstalação deixou o atalho na área de trabalho"
[ -z "$(regvalue DisplayName)" ] || fail "a desinstalação deixou o registro em Programas instalados"
step "desinstalado: nada ficou além da proposta guardada na pasta"
