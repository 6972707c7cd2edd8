#!/usr/bin/env bash
# The whole program on Windows, tested on Debian under Wine. Installs what is missing, builds Qt
# for Windows when its cache is missing (scripts/build-qt-windows.sh), cross-builds the project
# (scripts/build-windows.sh) and, in fresh Wine prefixes of its own:
#   1. runs every test program of the Windows build through CTest (widget tests offscreen);
#   2. runs ofertix-tool.exe against the Linux build of the same tool on every proposal file of
#      the project (examples/, fuzz/corpus/, fixture files under tests/) and a few command lines:
#      the same standard output and error (a CR LF at a line end counts as LF), exit code and
#      bytes written; and "pdf" on the example and a generated proposal: the same page count,
#      page size, text (pdftotext) and embedded fonts;
#   3. builds the installer (scripts/package-windows.sh) and checks it in a fresh prefix
#      (scripts/test-installer-windows.sh): silent install, the installed tool, the installed
#      program's window driven with real input under Xvfb, uninstall.
# What is left out, and why: docs/WINDOWS.md.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

bash scripts/install-deps.sh build-essential cmake ninja-build googletest mingw-w64 wine64 nsis \
  qt6-base-dev qt6-base-dev-tools poppler-utils xvfb xauth xdotool xclip imagemagick locales
export LC_ALL=C.UTF-8
start=$SECONDS
bash scripts/build-windows.sh
built_windows=$SECONDS

# The Linux build of the tool: the reference.
bash scripts/install-deps.sh >/dev/null
cmake -S . -B build-windows/linux -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-windows/linux -j"$(nproc)" --target ofertix-tool genproposta
built=$SECONDS

# A Wine prefix of our own, removed at the end with its server; no display, no Mono or Gecko.
WORK=$(mktemp -d)
export WINEPREFIX="$WORK/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
WINE=/usr/lib/wine/wine64
cleanup() {
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
# Wine takes the ANSI code page from the locale. The tests and comparisons run under a Cyrillic
# one (code page 1251, which has no "ç" or "ã"), so that any step of the program through the ANSI
# code page breaks the accented names they use; the installer's test runs as a Brazilian's
# Windows does (pt_BR, code page 1252, Wine's dialogs in Portuguese). The locales are compiled
# into the work folder: the machine's are not touched.
mkdir -p "$WORK/locale"
localedef -i ru_RU -f UTF-8 "$WORK/locale/ru_RU.UTF-8"
localedef -i pt_BR -f UTF-8 "$WORK/locale/pt_BR.UTF-8"
export LOCPATH="$WORK/locale" LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8
"$WINE" wineboot -i >/dev/null 2>&1

QT_QPA_PLATFORM=offscreen ctest --test-dir build-windows --output-on-failure -j"$(nproc)"
tested=$SECONDS

LINUX_TOOL="$ROOT/build-windows/linux/tools/ofertix-tool"
WINDOWS_TOOL="$ROOT/build-windows/bin/ofertix-tool.exe"
failures=0
runs=0

# Runs one command line with both tools, each writing (when it writes) into its own folder under
# the same path, and compares everything. $1: a label; the rest: the arguments, where @OUT@ stands
# for the output folder. A PDF written is compared by what it shows (pdf_same), not by its bytes.
compare() {
  local label=$1
  shift
  local side
  for side in linux windows; do
    rm -rf "$WORK/out"
    mkdir -p "$WORK/out"
    local args=()
    local a
    for a in "$@"; do args+=("${a//@OUT@/$WORK/out}"); done
    local rc=0
    if [ $side = linux ]; then
      "$LINUX_TOOL" "${args[@]}" >"$WORK/$side.stdout" 2>"$WORK/$side.stderr" || rc=$?
    else
      "$WINE" "$WINDOWS_TOOL" "${args[@]}" >"$WORK/$side.stdout" 2>"$WORK/$side.stderr" || rc=$?
      sed -i 's/\r$//' "$WORK/$side.stdout" "$WORK/$side.stderr"
    fi
    echo "$rc" >"$WORK/$side.rc"
    rm -rf "$WORK/$side.files"
    mv "$WORK/out" "$WORK/$side.files"
  done
  runs=$((runs + 1))
  local what
  for what in stdout stderr rc; do
    if ! cmp -s "$WORK/linux.$what" "$WORK/windows.$what"; then
      echo "DIFERENTE ($what): $label" >&2
      diff <(od -c "$WORK/linux.$what") <(od -c "$WORK/windows.$what") | head -20 >&2 || true
      failures=$((failures + 1))
    fi
  done
  local f
  while IFS= read -r f; do
    pdf_same "$label" "$WORK/linux.files/$f" "$WORK/windows.files/$f" || failures=$((failures + 1))
    rm -f "$WORK/linux.files/$f" "$WORK/windows.files/$f"
  done < <(cd "$WORK/linux.files" && find . -type f -name '*.pdf')
  if ! diff -r "$WORK/linux.files" "$WORK/windows.files" >/dev/null; then
    echo "DIFERENTE (arquivos gravados): $label" >&2
    diff -r "$WORK/linux.files" "$WORK/windows.files" | head -5 >&2 || true
    failures=$((failures + 1))
  fi
}

# Two PDFs show the same report: page count, page size (A4 landscape), text and every font
# embedded.
pdf_same() {
  local label=$1 linux=$2 windows=$3
  [ -f "$windows" ] || { echo "DIFERENTE (PDF não gravado): $label" >&2; return 1; }
  local key
  for key in Pages "Page size"; do
    local l w
    l=$(pdfinfo "$linux" | grep "^$key:")
    w=$(pdfinfo "$windows" | grep "^$key:")
    if [ "$l" != "$w" ]; then
      echo "DIFERENTE (PDF, $key: Linux '$l', Windows '$w'): $label" >&2
      return 1
    fi
  done
  if ! pdfinfo "$windows" | grep -qE '^Page size: +842 x 595 pts \(A4\)'; then
    echo "DIFERENTE (PDF não é A4 paisagem): $label" >&2
    return 1
  fi
  if ! diff <(pdftotext -layout "$linux" -) <(pdftotext -layout "$windows" -) >"$WORK/pdf.diff"; then
    echo "DIFERENTE (texto do PDF): $label" >&2
    head -10 "$WORK/pdf.diff" >&2
    return 1
  fi
  if pdffonts "$windows" | tail -n +3 | awk '{ if ($(NF-4) != "yes") bad = 1 } END { exit !bad }'; then
    echo "DIFERENTE (fonte não incorporada no PDF do Windows): $label" >&2
    pdffonts "$windows" >&2
    return 1
  fi
  echo "PDF igual ($(pdfinfo "$windows" | grep '^Pages:' | tr -s ' ')): $label"
}

mapfile -t files < <(
  { find examples fuzz/corpus -type f
    find tests -type f \( -iname '*.txt' ! -name CMakeLists.txt \); } | LC_ALL=C sort)
for f in "${files[@]}"; do
  compare "verificar $f" verificar "$ROOT/$f"
  compare "verificar --json $f" verificar --json "$ROOT/$f"
  compare "regravar $f" regravar "$ROOT/$f" "@OUT@/saída.TXT"
done
# Accents in the folder and file names (the arguments cross as UTF-16), a file that is not there,
# bad usage, the document check, the spreadsheet commands and the report.
mkdir -p "$WORK/pasta ção"
cp examples/proposta_00000000000000.TXT "$WORK/pasta ção/proposta_ação.TXT"
compare "nome acentuado" regravar "$WORK/pasta ção/proposta_ação.TXT" "@OUT@/saída ç.TXT"
compare "arquivo ausente" verificar "$WORK/nao_existe.TXT"
compare "regravar em pasta ausente" regravar "$ROOT/examples/proposta_00000000000000.TXT" "@OUT@/nao/saida.TXT"
compare "sem argumentos" verificar
compare "comando desconhecido" desconhecido
for doc in 11.222.333/0001-81 11222333000180 12.abc.345/01de-35 "--tipo CPF 529.982.247-25" "--tipo CPF 111"; do
  # shellcheck disable=SC2086
  compare "documento $doc" documento $doc
done
compare "exportar" exportar "$WORK/pasta ção/proposta_ação.TXT" "@OUT@/itens ç.csv"
compare "pdf do exemplo" pdf "$WORK/pasta ção/proposta_ação.TXT" "@OUT@/proposta ç.pdf"
compare "pdf timbrado, por descrição" pdf "$ROOT/examples/proposta_00000000000000.TXT" "@OUT@/p.pdf" \
  --timbrado --ordem DS_ITEM --validade 31/12/2026 --prazo 15/01/2027 --obs "Frete incluído"
compare "pdf sem saída" pdf "$ROOT/examples/proposta_00000000000000.TXT"
build-windows/linux/bench/genproposta 1500 "$WORK/gerada.TXT" --lotes 12
compare "pdf de proposta gerada" pdf "$WORK/gerada.TXT" "@OUT@/gerada.pdf"

# The round trip under Wine: regravar's output loads and rewrites to itself.
example="$WORK/round/proposta_00000000000000.TXT"
mkdir -p "$WORK/round"
cp examples/proposta_00000000000000.TXT "$example"
"$WINE" "$WINDOWS_TOOL" regravar "$example" "$WORK/round/1.TXT"
"$WINE" "$WINDOWS_TOOL" verificar "$WORK/round/1.TXT" >/dev/null
"$WINE" "$WINDOWS_TOOL" regravar "$WORK/round/1.TXT" "$WORK/round/2.TXT"
if ! cmp "$WORK/round/1.TXT" "$WORK/round/2.TXT"; then
  echo "A volta verificar/regravar do exemplo não dá o mesmo arquivo." >&2
  failures=$((failures + 1))
fi
compared=$SECONDS
/usr/lib/wine/wineserver -k 2>/dev/null || true

# The installer, as a supplier runs it.
installer=$(LC_ALL=C.UTF-8 bash scripts/package-windows.sh | tail -n 1)
LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8 bash scripts/test-installer-windows.sh "$installer" || failures=$((failures + 1))

echo "Windows: ${#files[@]} arquivos de proposta, $runs comparações com a compilação Linux, $failures falha(s);" \
  "compilação Windows $((built_windows - start)) s, referência Linux $((built - built_windows)) s," \
  "testes sob o Wine $((tested - built)) s, comparações $((compared - tested)) s, instalador $((SECONDS - compared)) s."
[ "$failures" -eq 0 ]
