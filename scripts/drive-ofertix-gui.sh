#!/usr/bin/env bash
# Drives the desktop program as a supplier does, with real X input (xdotool) on a display of its
# own (Xvfb), and checks what the session leaves in the folder:
#   file selection: the path typed, Ctrl+I;
#   entry window: name, CNPJ, a brand and a unit value for the first item, Ctrl+S (renames the
#   file after the CNPJ), Ctrl+I, "Exportar PDF..." in the preview, the PDF named in the file
#   dialog, both windows closed with Ctrl+F4;
#   then the PDF's text and, with --tool, what ofertix-tool reads from the saved file.
# A PNG of the screen is taken after every step; on a failure, one of that moment too.
#
#   scripts/drive-ofertix-gui.sh --start "build/app/ofertix" --folder /tmp/p --shots /tmp/shots \
#       [--unix-folder /tmp/p] [--tool "build/tools/ofertix-tool"] [--timeout SECONDS]
# Under Wine (a prefix made with wineboot -i, the example copied into drive_c/propostas):
#   scripts/drive-ofertix-gui.sh --start "/usr/lib/wine/wine64 build-windows/bin/ofertix.exe" \
#       --folder 'C:\propostas' --unix-folder "$WINEPREFIX/drive_c/propostas" --shots /tmp/shots \
#       --tool "/usr/lib/wine/wine64 build-windows/bin/ofertix-tool.exe" --timeout 90
#
# --start   command that starts the program with no arguments (run by bash, in its own session)
# --folder  the folder that holds proposta_00000000000000.TXT, as the program sees it: a Linux
#           path, or a Windows one (C:\propostas) for the program under Wine
# --unix-folder  the same folder as a Linux path, for the checks (default: --folder)
# --shots   where the PNGs go (created; the program's output goes to ofertix.log there)
# --tool    command that runs ofertix-tool; it gets the saved file's path as the program sees it
# --timeout the longest wait for any one window or file (default 30 s; Wine's first start is slow)
# The display: $DISPLAY when set, else an Xvfb of its own (1366x768, no TCP) on a free number.
# Paths with characters beyond ASCII are pasted (Ctrl+V) rather than typed, and need xclip.
set -uo pipefail

START_CMD=""
FOLDER=""
UNIX_FOLDER=""
SHOTS=""
TOOL_CMD=""
WAIT=30

NAME_SUPPLIER="Comercial Exemplo Ltda"
CNPJ="11222333000181"
BRAND="Marca Teste"
PRICE="12,5"
ORIGINAL="proposta_00000000000000.TXT"
SAVED="proposta_${CNPJ}.TXT"
PDF_NAME="proposta.pdf"

# Window titles as the program sets them (forms/, platform/reportengine/reportpreview.cpp,
# platform/widgets/messagedialog.cpp and the Portuguese rewrite in forms/uPadraoGeral.cpp). xdotool
# matches bytes: ".*" stands for the accented letters.
TITLE_MAIN='^Bravin - Ofertix$'
TITLE_PREVIEW='^Visualiza.*o do relat.*rio$'
TITLE_PDF_DIALOG='^Exportar para PDF$'
TITLE_DIALOGS='^(Confirmar|Confirm|Aten.*o|Warning|Erro|Error|Informa.*o|Information|Ofertix)$'

XVFB_PID=""
APP_PID=""
CLIP_PID=""  # xclip serving the text to paste
SHOT_NO=0
SEL_WIN=""
ENTRY_WIN=""

usage() {
    awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"
    exit 2
}

while [[ $# -gt 0 ]]; do
    case "$1" in
    --start) START_CMD=$2; shift 2 ;;
    --folder) FOLDER=$2; shift 2 ;;
    --unix-folder) UNIX_FOLDER=$2; shift 2 ;;
    --shots) SHOTS=$2; shift 2 ;;
    --tool) TOOL_CMD=$2; shift 2 ;;
    --timeout) WAIT=$2; shift 2 ;;
    -h | --help) usage ;;
    *) echo "Opção desconhecida: $1" >&2; usage ;;
    esac
done
[[ -n $START_CMD && -n $FOLDER && -n $SHOTS ]] || usage
[[ -n $UNIX_FOLDER ]] || UNIX_FOLDER=$FOLDER
for tool in xdotool Xvfb import pdftotext timeout; do
    command -v "$tool" >/dev/null || { echo "Falta o programa $tool (bash scripts/install-deps.sh ...)." >&2; exit 2; }
done
[[ -f $UNIX_FOLDER/$ORIGINAL ]] || { echo "Não há $ORIGINAL em $UNIX_FOLDER." >&2; exit 2; }
mkdir -p "$SHOTS" || exit 2
SHOTS=$(cd "$SHOTS" && pwd)

# The program's view of a file in the folder: a Windows folder takes a backslash.
if [[ $FOLDER == *\\* || $FOLDER =~ ^[A-Za-z]: ]]; then
    SEP=$'\\'
else
    SEP='/'
fi
in_folder() { printf '%s%s%s' "${FOLDER%[/\\]}" "$SEP" "$1"; }

# --- the basics ------------------------------------------------------------------------------

say() { printf '%s\n' "$*"; }

shot() {
    SHOT_NO=$((SHOT_NO + 1))
    local file
    file=$(printf '%s/%02d-%s.png' "$SHOTS" "$SHOT_NO" "$1")
    timeout 20 import -window root "$file" 2>/dev/null || say "  (não foi possível gravar $file)"
}

fail() {
    shot falha
    printf 'FALHA: %s\n' "$*" >&2
    printf 'Telas em %s; saída do programa em %s/ofertix.log\n' "$SHOTS" "$SHOTS" >&2
    exit 1
}

cleanup() {
    [[ -z $CLIP_PID ]] || kill "$CLIP_PID" 2>/dev/null
    # The program's session: under Wine also the helper processes it started (explorer.exe,
    # services.exe...), which may outlive the program itself.
    if [[ -n $APP_PID ]] && kill -0 -- "-$APP_PID" 2>/dev/null; then
        kill -TERM -- "-$APP_PID" 2>/dev/null
        for _ in 1 2 3 4 5 6 7 8 9 10; do kill -0 -- "-$APP_PID" 2>/dev/null || break; sleep 0.3; done
        kill -KILL -- "-$APP_PID" 2>/dev/null
    fi
    if [[ -n $XVFB_PID ]]; then
        kill -TERM "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
    fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

xdo() { timeout 15 xdotool "$@"; }

app_alive() { kill -0 "$APP_PID" 2>/dev/null; }

# Visible windows whose title matches the regular expression, one id a line.
windows_named() { xdo search --onlyvisible --name "$1" 2>/dev/null; }

# Waits for a visible window with a matching title (other than the ids given after it); prints
# its id.
wait_window() {
    local regex=$1 what=$2
    shift 2
    local deadline=$((SECONDS + WAIT)) id skip
    while ((SECONDS < deadline)); do
        app_alive || fail "o programa terminou enquanto se esperava a janela $what"
        for id in $(windows_named "$regex"); do
            skip=0
            for other in "$@"; do [[ $id == "$other" ]] && skip=1; done
            ((skip)) || { echo "$id"; return 0; }
        done
        sleep 0.2
    done
    fail "a janela $what não apareceu em ${WAIT}s"
}

wait_gone() {
    local id=$1 what=$2 deadline=$((SECONDS + WAIT))
    while ((SECONDS < deadline)); do
        xdo getwindowname "$id" >/dev/null 2>&1 || return 0
        # A window hidden (not destroyed) counts as gone.
        xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' || return 0
        sleep 0.2
    done
    fail "a janela $what não fechou em ${WAIT}s"
}

wait_file() {
    local path=$1 deadline=$((SECONDS + WAIT))
    while ((SECONDS < deadline)); do
        [[ -s $path ]] && return 0
        sleep 0.2
    done
    fail "o arquivo $path não apareceu em ${WAIT}s"
}

# The keyboard goes to the window given (the X input focus), so the keys typed next reach it.
focus() {
    xdo windowfocus --sync "$1" 2>/dev/null || xdo windowfocus "$1" 2>/dev/null
    sleep 0.3
}

keys() { xdo key --clearmodifiers --delay 80 "$@"; sleep 0.3; }

# Selects the text of the field with the focus, so that what is typed next replaces it. Not
# Ctrl+A: the edit box of Wine's file dialog takes it as no selection.
select_all() { keys Home shift+End; }

# Text goes in as typed keys when it is plain ASCII. Other characters (a folder named "João")
# come out garbled through xdotool's remapped keys under Wine: such text is put on the
# clipboard and pasted with Ctrl+V instead, still a real key press in the field.
type_text() {
    if ! LC_ALL=C grep -q '[^ -~]' <<<"$1"; then
        xdo type --clearmodifiers --delay 40 -- "$1"
        sleep 0.3
        return
    fi
    command -v xclip >/dev/null || fail "\"$1\" tem caracteres fora do ASCII: é colado pela área de transferência, que precisa do xclip (bash scripts/install-deps.sh xclip)"
    [[ -z $CLIP_PID ]] || kill "$CLIP_PID" 2>/dev/null
    printf '%s' "$1" >"$SHOTS/.colar.txt"
    xclip -quiet -selection clipboard -i "$SHOTS/.colar.txt" >/dev/null 2>&1 &
    CLIP_PID=$!
    local deadline=$((SECONDS + 5))
    until [[ $(timeout 5 xclip -o -selection clipboard 2>/dev/null) == "$1" ]]; do
        ((SECONDS < deadline)) || fail "a área de transferência não recebeu o texto a colar"
        sleep 0.1
    done
    keys ctrl+v
}

# Answers the program's message dialogs until none comes for `quiet` seconds, or until the one
# named by `last` (a title) was answered. Each answered with Enter (its default button: "Sim" or
# "Ok"); a dialog whose title matches `refused` fails the step. Prints the titles answered.
answer_dialogs() {
    local quiet=$1 last=$2 refused=$3 step=$4
    local idle_until=$((SECONDS + quiet)) deadline=$((SECONDS + WAIT * 2)) id name
    while ((SECONDS < idle_until && SECONDS < deadline)); do
        app_alive || fail "o programa terminou em: $step"
        id=$(windows_named "$TITLE_DIALOGS" | head -n 1)
        if [[ -z $id ]]; then
            sleep 0.2
            continue
        fi
        sleep 0.4  # the Portuguese captions are set as the dialog becomes active
        name=$(xdo getwindowname "$id" 2>/dev/null)
        shot "$step-mensagem"
        if [[ -n $refused && $name =~ $refused ]]; then
            fail "$step: o programa mostrou a mensagem \"$name\" (veja a tela)"
        fi
        say "  mensagem \"$name\": Enter"
        focus "$id"
        keys Return
        wait_gone "$id" "da mensagem \"$name\""
        [[ -n $last && $name =~ $last ]] && return 0
        idle_until=$((SECONDS + quiet))
    done
    [[ -z $last ]] || fail "$step: a mensagem esperada ($last) não apareceu"
}

# --- the steps -------------------------------------------------------------------------------

start_display() {
    if [[ -n ${DISPLAY:-} ]]; then
        say "Usando a tela $DISPLAY."
        return
    fi
    # Xvfb picks a display number that no other server holds (its lock file or its socket, the
    # abstract one included, which a chroot shares with the machine) and writes it to fd 3.
    : >"$SHOTS/display"
    Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$SHOTS/display" >"$SHOTS/xvfb.log" 2>&1 &
    XVFB_PID=$!
    local deadline=$((SECONDS + 15))
    until [[ -s $SHOTS/display ]]; do
        kill -0 "$XVFB_PID" 2>/dev/null || { echo "FALHA: o Xvfb não iniciou (veja $SHOTS/xvfb.log)" >&2; exit 1; }
        ((SECONDS < deadline)) || { echo "FALHA: o Xvfb não respondeu em 15s" >&2; exit 1; }
        sleep 0.2
    done
    export DISPLAY=":$(tr -dc '0-9' <"$SHOTS/display")"
    until xdotool getdisplaygeometry >/dev/null 2>&1; do
        kill -0 "$XVFB_PID" 2>/dev/null || { echo "FALHA: o Xvfb não iniciou (veja $SHOTS/xvfb.log)" >&2; exit 1; }
        ((SECONDS < deadline)) || { echo "FALHA: o Xvfb não respondeu em 15s" >&2; exit 1; }
        sleep 0.2
    done
    say "Tela virtual $DISPLAY iniciada (Xvfb)."
}

start_program() {
    say "Iniciando o programa: $START_CMD"
    setsid bash -c "$START_CMD" >"$SHOTS/ofertix.log" 2>&1 &
    APP_PID=$!
    SEL_WIN=$(wait_window "$TITLE_MAIN" "de seleção do arquivo") || exit 1
    focus "$SEL_WIN"
    shot janela-selecao
    say "Janela de seleção do arquivo aberta."
}

import_file() {
    local path
    path=$(in_folder "$ORIGINAL")
    # The window starts with the focus on the button beside the path field: the field comes
    # before it in the tab order.
    focus "$SEL_WIN"
    keys shift+Tab
    select_all
    type_text "$path"
    shot caminho-digitado
    say "Caminho informado: $path"
    keys ctrl+i
    ENTRY_WIN=$(wait_window "$TITLE_MAIN" "de lançamento da proposta" "$SEL_WIN") || exit 1
    focus "$ENTRY_WIN"
    # Loading shows a message only when the file does not load.
    answer_dialogs 2 "" '.' carregamento
    shot janela-lancamento
    say "Janela de lançamento aberta com o arquivo carregado."
}

type_participant() {
    focus "$ENTRY_WIN"
    # The focus is on the supplier's name after loading; then the document type (CNPJ kept)
    # and the document.
    select_all
    type_text "$NAME_SUPPLIER"
    keys Tab
    keys Tab
    type_text "$CNPJ"
    keys Tab  # leaving the document checks it
    answer_dialogs 2 "" '.' participante
    shot participante
    say "Fornecedor informado: $NAME_SUPPLIER, CNPJ $CNPJ."
}

type_first_item() {
    # From the address: number, CEP, neighbourhood, city, state, validity, deadline, the grid.
    keys Tab Tab Tab Tab Tab Tab Tab Tab
    shot grade-com-foco
    # The grid walks "Lançamento" -> "Marca" -> "Valor unitário" -> next row with Enter.
    keys Return
    type_text "$BRAND"
    keys Return
    type_text "$PRICE"
    keys Return
    answer_dialogs 1 "" '.' item
    shot item-preenchido
    say "Primeiro item: marca \"$BRAND\", valor unitário $PRICE."
}

save_proposal() {
    focus "$ENTRY_WIN"
    keys ctrl+s
    # The questions about the empty dates ("Deseja continuar?": Sim), then the system box
    # "Arquivo exportado com sucesso." (Ok).
    answer_dialogs 3 '^Ofertix$' '^(Aten.*o|Warning|Erro|Error)$' salvar
    wait_file "$UNIX_FOLDER/$SAVED"
    [[ ! -e $UNIX_FOLDER/$ORIGINAL ]] || fail "o arquivo $ORIGINAL continua na pasta depois de salvar"
    shot salvo
    say "Proposta salva: $SAVED (o nome antigo sumiu)."
}

click_export_button() {
    # "Exportar PDF..." is the second button of the preview's tool bar, right of "Imprimir"; tool
    # bar buttons take no keyboard focus, so it is clicked. Its place depends on the font: the
    # bar is tried from left to right until the export's file dialog opens; a click that opens
    # the print dialog instead is taken back with Escape.
    local geometry X Y x y id other
    geometry=$(xdo getwindowgeometry --shell "$1") || fail "a visualização sumiu"
    X=$(sed -n 's/^X=//p' <<<"$geometry")
    Y=$(sed -n 's/^Y=//p' <<<"$geometry")
    for y in 12 16 22 28 34 40; do
        for x in $(seq 70 12 220); do
            xdo mousemove --sync $((X + x)) $((Y + y)) click 1
            sleep 0.6
            id=$(windows_named "$TITLE_PDF_DIALOG" | head -n 1)
            if [[ -n $id ]]; then
                echo "$id"
                return 0
            fi
            for other in $(windows_named '^(Imprimir|Print|Exporta.*o r.*pida)$'); do
                focus "$other"
                keys Escape
                wait_gone "$other" "aberta por engano"
                focus "$1"
            done
        done
    done
    fail "o botão \"Exportar PDF...\" da visualização não foi encontrado"
}

print_and_export_pdf() {
    local pdf preview dialog
    pdf=$(in_folder "$PDF_NAME")
    rm -f "$UNIX_FOLDER/$PDF_NAME"
    focus "$ENTRY_WIN"
    keys ctrl+i
    # A date typed that is no date would be refused first; none was typed.
    answer_dialogs 1 "" '^(Aten.*o|Warning|Erro|Error|Ofertix)$' imprimir
    preview=$(wait_window "$TITLE_PREVIEW" "de visualização do relatório") || exit 1
    focus "$preview"
    sleep 1  # the first page is painted
    shot visualizacao
    say "Visualização do relatório aberta."
    dialog=$(click_export_button "$preview") || exit 1
    focus "$dialog"
    shot dialogo-pdf
    select_all
    type_text "$pdf"
    shot nome-pdf
    keys Return
    wait_gone "$dialog" "de escolha do PDF"
    wait_file "$UNIX_FOLDER/$PDF_NAME"
    # Written once the progress window is gone; the size then holds still.
    local size=-1 now deadline=$((SECONDS + WAIT))
    while ((SECONDS < deadline)); do
        now=$(stat -c %s "$UNIX_FOLDER/$PDF_NAME" 2>/dev/null || echo 0)
        if [[ $now == "$size" ]] && [[ -z $(windows_named '^Exportar PDF$') ]]; then break; fi
        size=$now
        sleep 0.5
    done
    answer_dialogs 1 "" '.' exportar
    shot pdf-exportado
    say "PDF exportado: $pdf"
    focus "$preview"
    keys Escape
    wait_gone "$preview" "de visualização"
    say "Visualização fechada."
}

close_windows() {
    focus "$ENTRY_WIN"
    keys ctrl+F4
    # A proposal changed and not saved asks first ("Deseja sair sem salvar?", "Não" by default).
    local id deadline=$((SECONDS + 2))
    while ((SECONDS < deadline)); do
        id=$(windows_named '^(Confirmar|Confirm)$' | head -n 1)
        if [[ -n $id ]]; then
            shot pergunta-sair
            say "  pergunta ao fechar: Sim"
            focus "$id"
            keys alt+s
            break
        fi
        xwininfo -id "$ENTRY_WIN" 2>/dev/null | grep -q 'IsViewable' || break
        sleep 0.2
    done
    wait_gone "$ENTRY_WIN" "de lançamento"
    shot lancamento-fechado
    say "Janela de lançamento fechada."
    # Without a window manager the window that a closed modal window leaves behind may not get
    # the keyboard back at once (seen under Wine on a busy machine): a click on its status bar
    # gives it the focus, and Ctrl+F4 is pressed again while the program still runs.
    local deadline2=$((SECONDS + WAIT)) pressed
    while app_alive && ((SECONDS < deadline2)); do
        xdo mousemove --window "$SEL_WIN" 200 188 click 1 2>/dev/null
        focus "$SEL_WIN"
        keys ctrl+F4
        pressed=$((SECONDS + 4))
        while app_alive && ((SECONDS < pressed)); do sleep 0.2; done
    done
    app_alive && fail "o programa não terminou depois de Ctrl+F4 na janela de seleção"
    shot programa-encerrado
    say "Programa encerrado."
}

check_results() {
    local text
    text=$(timeout 60 pdftotext -layout "$UNIX_FOLDER/$PDF_NAME" - 2>&1) || fail "pdftotext não leu o PDF: $text"
    printf '%s\n' "$text" >"$SHOTS/proposta.txt"
    local want
    for want in "PROPOSTA DE PREÇOS" "$NAME_SUPPLIER" "$BRAND" "11.222.333/0001-81" "12,5000"; do
        grep -qF -- "$want" <<<"$text" || fail "o PDF não contém \"$want\" (texto em $SHOTS/proposta.txt)"
    done
    say "PDF conferido: título, fornecedor, CNPJ, marca e valor presentes."

    # The saved file itself (CP1252; the texts checked are ASCII).
    for want in "$NAME_SUPPLIER" "$BRAND" "$CNPJ"; do
        grep -qaF -- "$want" "$UNIX_FOLDER/$SAVED" || fail "o arquivo salvo não contém \"$want\""
    done

    if [[ -n $TOOL_CMD ]]; then
        local json
        json=$(timeout 60 bash -c "$TOOL_CMD verificar --json \"\$1\"" _ "$(in_folder "$SAVED")" 2>&1) \
            || fail "ofertix-tool verificar recusou o arquivo salvo: $json"
        printf '%s\n' "$json" >"$SHOTS/verificar.json"
        grep -qF -- "$NAME_SUPPLIER" <<<"$json" || fail "ofertix-tool não mostra o nome do fornecedor ($SHOTS/verificar.json)"
        grep -qF -- "$BRAND" <<<"$json" || fail "ofertix-tool não mostra a marca ($SHOTS/verificar.json)"
        if command -v jq >/dev/null; then
            # The first item (code 1) carries the brand and the value; no other item a brand.
            local verdict
            verdict=$(jq -r --arg n "$NAME_SUPPLIER" --arg d "$CNPJ" --arg b "$BRAND" '
                def t: tostring | sub("^ +"; "") | sub(" +$"; "");
                [ (.variaveis.vNmFornecedor | t) == $n,
                  (.variaveis.vCpfCnpj | t) == $d,
                  ([.itens[] | select(.CD_ITEM == 1 and (.DS_MARCA | t) == $b and .VL_UNITARIO == 12.5)] | length) == 1,
                  ([.itens[] | select((.DS_MARCA // "" | t) != "")] | length) == 1 ] | all' <<<"$json" 2>&1)
            [[ $verdict == true ]] || fail "ofertix-tool: nome, CNPJ, ou marca e valor do item 1 não conferem ($SHOTS/verificar.json) $verdict"
        fi
        say "ofertix-tool verificar: nome, CNPJ, marca e valor conferem no arquivo salvo."
    fi
}

main() {
    start_display
    start_program
    import_file
    type_participant
    type_first_item
    save_proposal
    print_and_export_pdf
    close_windows
    check_results
    say "OK: sessão completa; telas em $SHOTS"
}

main
