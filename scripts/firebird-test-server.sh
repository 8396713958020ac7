#!/usr/bin/env bash
# Starts (once) a Firebird 3 SuperServer on localhost for the server-mode tests and prints
# the lines the test command evaluates:
#     eval "$(scripts/firebird-test-server.sh)"
# KUMBA_TEST_FB_MODE=SuperClassic starts it in that mode instead (a page cache per
# connection; bench/run measures the entities in parallel on both); a server this script
# started in the other mode is stopped and started again in the one asked.
# Runs as root on a Debian machine with firebird3.0-server installed, with or without
# systemd. The tests log in as their own user, KUMBA_TEST, whose password is made here
# the first time and kept in a file only root can read; it is printed only in the export
# lines on standard output. Everything else goes to standard error.
set -euo pipefail

readonly PORT=3050
readonly FB_USER=firebird
readonly FBGUARD=/usr/sbin/fbguard
readonly ISQL=/usr/bin/isql-fb
readonly SECURITY_DB=/var/lib/firebird/3.0/system/security3.fdb
readonly DEBIAN_PASSWORD_FILE=/etc/firebird/3.0/SYSDBA.password
readonly RUN_DIR=/run/firebird3.0
readonly PID_FILE=$RUN_DIR/firebird.pid
readonly STATE_DIR=/var/lib/kumba-test
readonly CREDENTIALS=$STATE_DIR/firebird-test-user
readonly TEST_DIR=/tmp/kumba-fb-test
readonly TEST_USER=KUMBA_TEST
readonly MODE=${KUMBA_TEST_FB_MODE:-Super}
readonly MODE_FILE=$RUN_DIR/kumba-server-mode
readonly INSTALLED_ROOT=/usr/lib/x86_64-linux-gnu/firebird/3.0

log() { echo "firebird-test-server: $*" >&2; }
die() {
    log "$*"
    exit 1
}

port_answers() { (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null; }

[ "$(id -u)" -eq 0 ] || die "execute como root (o servidor e o usuário de teste são configurados aqui)."
if [ ! -x "$FBGUARD" ] || [ ! -x /usr/sbin/firebird ]; then
    die "Firebird 3 não está instalado (pacote firebird3.0-server)."
fi
[ -x "$ISQL" ] || die "isql-fb não encontrado (pacote firebird3.0-utils)."
case "$MODE" in
Super | SuperClassic) ;;
*) die "KUMBA_TEST_FB_MODE deve ser Super ou SuperClassic, não '$MODE'." ;;
esac
id "$FB_USER" >/dev/null 2>&1 || die "o usuário de sistema '$FB_USER' não existe: reinstale firebird3.0-server."

# Lock files and databases that root touched through the embedded engine must stay usable
# by the server, which runs as the firebird user (as the Debian package does).
fix_permissions() {
    mkdir -p "$RUN_DIR"
    chown "$FB_USER:$FB_USER" "$RUN_DIR"
    chmod 0770 "$RUN_DIR"
    chown -R "$FB_USER:$FB_USER" /var/lib/firebird/3.0
    [ ! -d /tmp/firebird ] || chown -R "$FB_USER:$FB_USER" /tmp/firebird
    [ ! -d /var/log/firebird ] || chown "$FB_USER:$FB_USER" /var/log/firebird
}

user=""
password=""

# The test user goes into the security database through the embedded engine, which needs
# the file to itself: only while no server runs.
create_test_user() {
    local new
    new=$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 20)
    [ ${#new} -ge 12 ] || die "não foi possível gerar a senha do usuário de teste."
    log "criando o usuário $TEST_USER na base de segurança"
    # Firebird 3 lets a user other than SYSDBA create databases only when granted to.
    if ! printf "CREATE OR ALTER USER %s PASSWORD '%s' USING PLUGIN Srp;\nGRANT CREATE DATABASE TO USER %s;\nCOMMIT;\n" \
        "$TEST_USER" "$new" "$TEST_USER" |
        "$ISQL" -q -b -user SYSDBA "$SECURITY_DB" >/dev/null 2>"$STATE_DIR/isql.err"; then
        grep -vF -- "$new" "$STATE_DIR/isql.err" >&2 || true  # never the password
        rm -f "$STATE_DIR/isql.err"
        die "não foi possível criar o usuário de teste na base de segurança $SECURITY_DB."
    fi
    rm -f "$STATE_DIR/isql.err"
    (
        umask 077
        printf '%s\n%s\n' "$TEST_USER" "$new" >"$CREDENTIALS.tmp"
    )
    mv "$CREDENTIALS.tmp" "$CREDENTIALS"
    fix_permissions
}

read_credentials() {
    user=""
    password=""
    [ -r "$CREDENTIALS" ] || return 1
    { read -r user && read -r password; } <"$CREDENTIALS" || true
    [ -n "$user" ] && [ -n "$password" ]
}

# A server that someone else started: log in as SYSDBA with the password the Debian
# package keeps.
debian_credentials() {
    [ -r "$DEBIAN_PASSWORD_FILE" ] || return 1
    user=$(sed -n 's/^ISC_USER=//p' "$DEBIAN_PASSWORD_FILE" | tail -n 1)
    password=$(sed -n 's/^ISC_PASSWORD=//p' "$DEBIAN_PASSWORD_FILE" | tail -n 1)
    user=${user:-SYSDBA}
    [ -n "$password" ]
}

# The server reads its settings from the folder FIREBIRD names: for another mode, a folder
# that mirrors the installation with a firebird.conf that sets the mode and then includes
# the installed one (the first value of a setting wins).
mode_root() {
    local root=/var/lib/firebird/3.0/kumba-$MODE entry
    rm -rf "$root"
    mkdir -p "$root"
    for entry in "$INSTALLED_ROOT"/*; do
        case "${entry##*/}" in
        firebird.conf) ;;
        intl) cp -rL "$entry" "$root/intl" ;; # the engine does not load it through a link
        *) ln -s "$entry" "$root/${entry##*/}" ;;
        esac
    done
    printf 'ServerMode = %s\ninclude %s/firebird.conf\n' "$MODE" "$INSTALLED_ROOT" >"$root/firebird.conf"
    echo "$root"
}

start_server() {
    if [ "$MODE" = Super ]; then
        unset FIREBIRD
    else
        FIREBIRD=$(mode_root)
        export FIREBIRD
    fi
    fix_permissions
    rm -f "$PID_FILE"
    log "iniciando o Firebird (fbguard, modo $MODE) como $FB_USER"
    if command -v start-stop-daemon >/dev/null; then
        start-stop-daemon --start --quiet --chuid "$FB_USER" --pidfile "$PID_FILE" \
            --exec "$FBGUARD" -- -daemon -forever -pidfile "$PID_FILE" >&2
    else
        runuser -u "$FB_USER" -- "$FBGUARD" -daemon -forever -pidfile "$PID_FILE" >&2
    fi
    local waited=0
    until port_answers; do
        if [ "$waited" -ge 60 ]; then
            for f in /var/log/firebird/firebird3.0.log /var/log/firebird/firebird.log; do
                [ ! -r "$f" ] || tail -n 20 "$f" >&2
            done
            die "o servidor não respondeu na porta $PORT em 30 s."
        fi
        sleep 0.5
        waited=$((waited + 1))
    done
    echo "$MODE" >"$MODE_FILE"
    log "servidor respondendo na porta $PORT"
}

# Stops the server this script started (its guardian first, or it starts it again).
stop_server() {
    local server guard waited=0
    server=$(cat "$PID_FILE" 2>/dev/null || true)
    [ -n "$server" ] || return 1
    guard=$(ps -o ppid= -p "$server" 2>/dev/null | tr -d ' ' || true)
    log "parando o servidor (processo $server)"
    if [ -n "$guard" ] && [ "$(ps -o comm= -p "$guard" 2>/dev/null)" = fbguard ]; then
        kill "$guard"
    else
        kill "$server"
    fi
    while port_answers; do
        [ "$waited" -lt 60 ] || die "o servidor não parou."
        sleep 0.5
        waited=$((waited + 1))
    done
    rm -f "$MODE_FILE"
}

# End to end: log in, create a database in the test folder and drop it.
verify() {
    local check_db="$TEST_DIR/verifica-$$.fdb"
    if printf "CREATE DATABASE 'localhost/%s:%s';\nDROP DATABASE;\n" "$PORT" "$check_db" |
        ISC_USER="$user" ISC_PASSWORD="$password" "$ISQL" -q -b >/dev/null 2>"$STATE_DIR/check.err"; then
        rm -f "$STATE_DIR/check.err"
        return 0
    fi
    rm -f "$check_db"
    return 1
}

if [ "${1:-}" = stop ]; then
    stop_server || log "nenhum servidor iniciado por este script"
    exit 0
fi

mkdir -p "$STATE_DIR"
chmod 0700 "$STATE_DIR"

# A folder the server (firebird user) and the tests (root) both write in.
mkdir -p "$TEST_DIR"
chmod 1777 "$TEST_DIR"

own_user=yes
# A server this script started in another mode than the one asked is started again.
if port_answers && [ -r "$PID_FILE" ] && [ "$(cat "$MODE_FILE" 2>/dev/null || echo Super)" != "$MODE" ]; then
    stop_server || true
fi
if port_answers; then
    [ "$MODE" = Super ] || [ -r "$MODE_FILE" ] ||
        die "um servidor que este script não iniciou responde na porta $PORT: pare-o para usar o modo $MODE."
    log "um servidor já responde na porta $PORT"
    if ! read_credentials; then
        debian_credentials ||
            die "servidor em execução sem credenciais conhecidas: pare-o e execute este script de novo."
        own_user=no
        log "usando o SYSDBA de $DEBIAN_PASSWORD_FILE"
    fi
else
    read_credentials || create_test_user
    read_credentials || die "credenciais do usuário de teste ilegíveis em $CREDENTIALS."
    start_server
fi

if ! verify; then
    # A test user from an older run that the server does not know (or may not create
    # databases): make it again, with the server stopped.
    if [ "$own_user" = yes ] && stop_server; then
        create_test_user
        read_credentials
        start_server
    fi
    if ! verify; then
        cat "$STATE_DIR/check.err" >&2
        die "o servidor não aceitou o usuário $user ou não cria bases em $TEST_DIR."
    fi
fi
log "servidor pronto: bases de teste em $TEST_DIR, usuário $user"

printf 'export KUMBA_TEST_FB_SERVER=%q\n' "localhost/$PORT"
printf 'export KUMBA_TEST_FB_DIR=%q\n' "$TEST_DIR"
printf 'export ISC_USER=%q\n' "$user"
printf 'export ISC_PASSWORD=%q\n' "$password"
