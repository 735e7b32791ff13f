# A private MariaDB server in a folder of its own, on a free loopback port.
# shellcheck shell=bash
# db_start DIR: installs (when new) and starts the server; sets DB_PORT, DB_SOCKET, DB_PIDFILE and
# writes the port to DIR/port. db_stop: stops it by its pid (db_stop_strays: those found by their
# data folder). db_restart DIR: stops the server of DIR and starts it again on the same port with
# the same data. db_load_fixtures: loads tests/fixtures.
# db_clone FROM TO...: starts a server in each TO on a copy of the (stopped) server FROM's data, all
# at once, each on a port of its own.

# InnoDB settings for a small, disposable server: little memory and small files (several run at
# once and their data folders are copied), and commits that do not wait for the disk (a clean
# shutdown still writes everything, so a restart keeps all data).
DB_INNODB_OPTS=(--innodb-buffer-pool-size=32M --innodb-log-file-size=16M
    --innodb-flush-log-at-trx-commit=2 --innodb-doublewrite=0
    --innodb-buffer-pool-dump-at-shutdown=0 --innodb-buffer-pool-load-at-startup=0)
# Caches the data does not use, kept small: every start fills the caches it is given (the MyISAM
# key cache is 128 MiB by default) and writes the temporary tablespace out in full, and the tests
# start servers again hundreds of times (a killed server is started again).
DB_CACHE_OPTS=(--key-buffer-size=64K --aria-pagecache-buffer-size=8M --query-cache-size=0
    --innodb-temp-data-file-path=ibtmp1:1M:autoextend)

# Short waits without starting a process for each (the tests start and stop servers hundreds of
# times, each with a wait of many short steps): a read that times out on a pipe nobody writes to.
db_pause() {
    [ -n "${DB_PAUSE_FD:-}" ] || exec {DB_PAUSE_FD}<> <(:)
    read -r -t "$1" -u "$DB_PAUSE_FD" || true
}

# eatmydata turns the server's syncs to disk into no-ops: the triggers and tables tests create
# and drop cost a sync each, which on a busy disk takes longer than all the rest of a test. Its
# library is preloaded directly (the eatmydata command is a script that starts several processes).
db_nosync() {
    local lib
    DB_NOSYNC=()
    for lib in /usr/lib/*/libeatmydata.so /usr/lib/libeatmydata.so; do
        if [ -f "$lib" ]; then
            DB_NOSYNC=(env "LD_PRELOAD=$lib${LD_PRELOAD:+:$LD_PRELOAD}")
            return
        fi
    done
    command -v eatmydata >/dev/null && DB_NOSYNC=(eatmydata)
    return 0
}

free_port() { free_ports 1; }

# free_ports N: N different free loopback ports (all held at once while they are chosen).
free_ports() {
    python3 -c 'import socket, sys
s = [socket.socket() for _ in range(int(sys.argv[1]))]
for x in s: x.bind(("127.0.0.1", 0))
print(" ".join(str(x.getsockname()[1]) for x in s))' "$1"
}

db_start() {
    DB_DIR=$1
    DB_SOCKET=$DB_DIR/mysqld.sock
    DB_PIDFILE=$DB_DIR/mysqld.pid
    DB_PORT=${DB_PORT:-$(free_port)}
    # Temporary tables live in the server's own folder: files of the shared /tmp may be cleared
    # by others while the server uses them.
    [ -d "$DB_DIR/tmp" ] || mkdir -p "$DB_DIR/tmp"
    [ -n "${DB_NOSYNC+set}" ] || db_nosync
    [ -n "${DB_OS_USER:-}" ] || DB_OS_USER=$(id -un)
    if [ ! -d "$DB_DIR/data/mysql" ]; then
        "${DB_NOSYNC[@]}" mariadb-install-db --no-defaults --user="$DB_OS_USER" --datadir="$DB_DIR/data" \
            --auth-root-authentication-method=normal --skip-test-db "${DB_INNODB_OPTS[@]}" >"$DB_DIR/install.log" 2>&1 ||
            { cat "$DB_DIR/install.log"; return 1; }
    fi
    # No server of this folder runs now (db_stop waits until it is gone): a socket file left by a
    # killed one goes, so that the socket's appearing tells that the new server is ready.
    rm -f "$DB_SOCKET"
    # Options a test gives a restart (ORDAVO_TEST_DB_OPTIONS, words) come last and so win over
    # these: another address to listen on, host name look-ups, a host's connect error limit.
    local extra=()
    read -r -a extra <<<"${ORDAVO_TEST_DB_OPTIONS:-}"
    # A session of its own: the server outlives the program that started it (a test that
    # restarts it) and is not hit by signals meant for that program's group.
    setsid "${DB_NOSYNC[@]}" mariadbd --no-defaults --user="$DB_OS_USER" --datadir="$DB_DIR/data" --port="$DB_PORT" --bind-address=127.0.0.1 \
        --socket="$DB_SOCKET" --pid-file="$DB_PIDFILE" --tmpdir="$DB_DIR/tmp" --skip-name-resolve \
        --sql-mode=NO_ENGINE_SUBSTITUTION --character-set-server=euckr --collation-server=euckr_korean_ci \
        "${DB_INNODB_OPTS[@]}" "${DB_CACHE_OPTS[@]}" --innodb-lock-wait-timeout=2 --max-connections=200 \
        --log-error="$DB_DIR/error.log" "${extra[@]}" </dev/null >/dev/null 2>&1 &
    DB_SERVER_PID=$!
    echo "$DB_PORT" >"$DB_DIR/port"
    local i
    for i in $(seq 1 1000); do
        # The server just started must be the one answering: a server of the same folder still
        # on its way out could answer on the socket while the new one gives up on its files.
        if ! db_running "$DB_SERVER_PID"; then break; fi
        # The socket appears when the server is about to take connections: only then is a client
        # started to ask it.
        if [ -S "$DB_SOCKET" ] && mariadb --no-defaults --socket="$DB_SOCKET" -uroot -e "SELECT 1" >/dev/null 2>&1 &&
            db_running "$DB_SERVER_PID"; then return 0; fi
        db_pause 0.02
    done
    echo "MariaDB did not start:" >&2
    tail -20 "$DB_DIR/error.log" >&2
    return 1
}

# True while the process runs. A server whose starter has ended is reaped by init, which may leave
# it a zombie for a while after it has shut down: that counts as stopped.
db_running() {
    local stat state
    { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 1
    # The state follows the command name, which is in parentheses and may hold any character.
    state=${stat##*) }
    state=${state%% *}
    [ -n "$state" ] && [ "$state" != Z ] && [ "$state" != X ]
}

db_stop() {
    local pid=""
    [ -n "${DB_PIDFILE:-}" ] && [ -f "$DB_PIDFILE" ] && pid=$(cat "$DB_PIDFILE")
    [ -z "$pid" ] && pid=${DB_SERVER_PID:-}
    [ -z "$pid" ] && return 0
    # A pid file left by a server that was killed may name a process that has since taken the
    # number: only a MariaDB server is stopped.
    [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = mariadbd ] || return 0
    # A server a fault test froze (SIGSTOP) is continued, so that it can take the stop.
    kill -CONT "$pid" 2>/dev/null || true
    kill "$pid" 2>/dev/null || true
    local i
    for i in $(seq 1 400); do db_running "$pid" || return 0; db_pause 0.025; done
    # Not down after ten seconds: killed, and waited for, so that a server started next on the
    # same port and files does not meet this one.
    echo "MariaDB $pid did not stop in time: killed" >&2
    kill -9 "$pid" 2>/dev/null || true
    for i in $(seq 1 400); do db_running "$pid" || return 0; db_pause 0.025; done
}

# db_stop_strays DIR PROC...: stops every MariaDB server among the processes PROC (their /proc
# folders) whose data folder lies under DIR, such as a server a test was starting as the run was
# stopped (its pid file not yet written). A process that ends while it is looked at is passed over
# without a word. No process is started for a look (a busy machine runs many).
db_stop_strays() {
    local dir=$1 proc comm cmdline
    shift
    for proc in "$@"; do
        comm=""
        { read -r comm <"$proc/comm"; } 2>/dev/null || continue
        [ "$comm" = mariadbd ] || continue
        { cmdline=$(tr '\0' ' ' <"$proc/cmdline"); } 2>/dev/null || continue
        case $cmdline in *"--datadir=$dir"*) DB_PIDFILE='' DB_SERVER_PID=${proc##*/} db_stop ;; esac
    done
}

db_restart() {
    DB_DIR=$1
    DB_SOCKET=$DB_DIR/mysqld.sock
    DB_PIDFILE=$DB_DIR/mysqld.pid
    DB_PORT=$(cat "$DB_DIR/port")
    printf '%(%T)T restart\n' -1 >>"$DB_DIR/restarts.log"
    db_stop
    db_start "$DB_DIR"
}

db_clone() {
    local from=$1 to
    shift
    local ports
    read -r -a ports <<<"$(free_ports $#)"
    local pids=() i=0 status=0
    for to in "$@"; do
        mkdir -p "$to"
        rm -rf "$to/data"
        cp -a --reflink=auto "$from/data" "$to/data"
        (DB_PORT=${ports[$i]} && db_start "$to") &
        pids+=($!)
        i=$((i + 1))
    done
    for i in "${pids[@]}"; do wait "$i" || status=1; done
    return $status
}

db_sql() { mariadb --no-defaults --socket="$DB_SOCKET" -uroot --default-character-set=utf8mb4 "$@"; }

# Subscriber databases of the test and demo set, one per edition the client tells apart: the
# usual tallyn_<member id>, a plain name, tolmprovx_ (order-line numbers given by the database:
# tests/fixtures/edition-tolmprovx/ is loaded after the common tables) and tolmvx_.
DB_SUBSCRIBER_DBS=(tallyn_hanbit tallyn_daon mirae tolmprovx_provx tolmvx_vxone)

# db_sql_files DB FILE...: runs the files in one session on DB (one client instead of one a file).
db_sql_files() {
    local db=$1 f
    shift
    [ $# -gt 0 ] || return 0
    for f in "$@"; do cat "$f"; echo; done | db_sql "$db"
}

db_load_fixtures() {
    local fx=$ORDAVO_ROOT/tests/fixtures f db
    db_sql <"$fx/00-databases.sql"
    shopt -s nullglob
    db_sql_files app_admin "$fx"/admin/*.sql
    db_sql_files app_monitor "$fx"/monitor/*.sql
    for db in "${DB_SUBSCRIBER_DBS[@]}"; do
        case $db in
            tolmprovx_*) db_sql_files "$db" "$fx"/subscriber/*.sql "$fx"/edition-tolmprovx/*.sql ;;
            *) db_sql_files "$db" "$fx"/subscriber/*.sql ;;
        esac
    done
    # The seed files choose their databases themselves, each in a session of its own.
    for f in "$fx"/seed/*.sql; do db_sql <"$f"; done
    shopt -u nullglob
    return 0
}
