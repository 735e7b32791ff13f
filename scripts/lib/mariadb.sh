# A private MariaDB server in a folder of its own, on a free loopback port.
# shellcheck shell=bash
# db_start DIR: installs (when new) and starts the server; sets DB_PORT, DB_SOCKET, DB_PIDFILE and
# writes the port to DIR/port. db_stop: stops it by its pid. db_restart DIR: stops the server of DIR
# and starts it again on the same port with the same data. db_load_fixtures: loads tests/fixtures.

free_port() {
    python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'
}

db_start() {
    DB_DIR=$1
    mkdir -p "$DB_DIR"
    DB_SOCKET=$DB_DIR/mysqld.sock
    DB_PIDFILE=$DB_DIR/mysqld.pid
    DB_PORT=${DB_PORT:-$(free_port)}
    if [ ! -d "$DB_DIR/data/mysql" ]; then
        mariadb-install-db --no-defaults --user="$(id -un)" --datadir="$DB_DIR/data" \
            --auth-root-authentication-method=normal --skip-test-db >"$DB_DIR/install.log" 2>&1 ||
            { cat "$DB_DIR/install.log"; return 1; }
    fi
    # A session of its own: the server outlives the program that started it (a test that
    # restarts it) and is not hit by signals meant for that program's group.
    setsid mariadbd --no-defaults --user="$(id -un)" --datadir="$DB_DIR/data" --port="$DB_PORT" --bind-address=127.0.0.1 \
        --socket="$DB_SOCKET" --pid-file="$DB_PIDFILE" --skip-name-resolve \
        --sql-mode=NO_ENGINE_SUBSTITUTION --character-set-server=euckr --collation-server=euckr_korean_ci \
        --innodb-buffer-pool-size=64M --innodb-lock-wait-timeout=2 --max-connections=200 \
        --log-error="$DB_DIR/error.log" </dev/null >/dev/null 2>&1 &
    DB_SERVER_PID=$!
    echo "$DB_PORT" >"$DB_DIR/port"
    local i
    for i in $(seq 1 100); do
        if mariadb --no-defaults --socket="$DB_SOCKET" -uroot -e "SELECT 1" >/dev/null 2>&1; then return 0; fi
        if ! kill -0 "$DB_SERVER_PID" 2>/dev/null; then break; fi
        sleep 0.2
    done
    echo "MariaDB did not start:" >&2
    tail -20 "$DB_DIR/error.log" >&2
    return 1
}

db_stop() {
    local pid=""
    [ -n "${DB_PIDFILE:-}" ] && [ -f "$DB_PIDFILE" ] && pid=$(cat "$DB_PIDFILE")
    [ -z "$pid" ] && pid=${DB_SERVER_PID:-}
    [ -z "$pid" ] && return 0
    kill "$pid" 2>/dev/null || true
    local i
    for i in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.2; done
    kill -9 "$pid" 2>/dev/null || true
}

db_restart() {
    DB_DIR=$1
    DB_SOCKET=$DB_DIR/mysqld.sock
    DB_PIDFILE=$DB_DIR/mysqld.pid
    DB_PORT=$(cat "$DB_DIR/port")
    db_stop
    db_start "$DB_DIR"
}

db_sql() { mariadb --no-defaults --socket="$DB_SOCKET" -uroot --default-character-set=utf8mb4 "$@"; }

# Subscriber databases of the test and demo set, one per edition the client tells apart: the
# usual tallyn_<member id>, a plain name, tolmprovx_ (order-line numbers given by the database:
# tests/fixtures/edition-tolmprovx/ is loaded after the common tables) and tolmvx_.
DB_SUBSCRIBER_DBS=(tallyn_hanbit tallyn_daon mirae tolmprovx_provx tolmvx_vxone)

db_load_fixtures() {
    local fx=$ORDAVO_ROOT/tests/fixtures f db
    db_sql <"$fx/00-databases.sql"
    for f in "$fx"/admin/*.sql; do [ -e "$f" ] && db_sql app_admin <"$f"; done
    for f in "$fx"/monitor/*.sql; do [ -e "$f" ] && db_sql app_monitor <"$f"; done
    for db in "${DB_SUBSCRIBER_DBS[@]}"; do
        for f in "$fx"/subscriber/*.sql; do [ -e "$f" ] && db_sql "$db" <"$f"; done
        case $db in
            tolmprovx_*) for f in "$fx"/edition-tolmprovx/*.sql; do [ -e "$f" ] && db_sql "$db" <"$f"; done ;;
        esac
    done
    for f in "$fx"/seed/*.sql; do [ -e "$f" ] && db_sql <"$f"; done
    return 0
}
