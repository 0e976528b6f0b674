#!/usr/bin/env bash
# Starts or stops a private MariaDB server on 127.0.0.1 for the test run.
#   test-server.sh start DIR PORT [OPTION...]   prints host:port:user:password when ready;
#                                  the options go to mariadbd last (a later one wins)
#   test-server.sh stop DIR
set -euo pipefail
cmd=$1
dir=$2
case "$cmd" in
start)
    port=$3
    shift 3
    rm -rf "$dir" && mkdir -p "$dir"
    mariadb-install-db --no-defaults --datadir="$dir/data" --auth-root-authentication-method=normal \
        --skip-test-db --user="$(id -un)" >"$dir/install.log" 2>&1
    mariadbd --no-defaults --datadir="$dir/data" --socket="$dir/mysqld.sock" --pid-file="$dir/mysqld.pid" \
        --port="$port" --bind-address=127.0.0.1 --user="$(id -un)" --skip-log-bin --lower-case-table-names=1 \
        --character-set-server=cp1250 --collation-server=cp1250_polish_ci --innodb-flush-log-at-trx-commit=2 \
        --log-error="$dir/mysqld.err" "$@" &
    for _ in $(seq 1 60); do
        if mariadb --no-defaults --socket="$dir/mysqld.sock" -uroot -e "SELECT 1" >/dev/null 2>&1; then
            mariadb --no-defaults --socket="$dir/mysqld.sock" -uroot -e \
                "CREATE USER 'brenviks_test'@'127.0.0.1' IDENTIFIED BY 'test-pass'; GRANT ALL ON *.* TO 'brenviks_test'@'127.0.0.1' WITH GRANT OPTION;"
            echo "127.0.0.1:$port:brenviks_test:test-pass"
            exit 0
        fi
        sleep 0.5
    done
    echo "the test server did not start:" >&2
    tail -20 "$dir/mysqld.err" >&2 || true
    exit 1
    ;;
stop)
    if [ -f "$dir/mysqld.pid" ]; then
        mariadb-admin --no-defaults --socket="$dir/mysqld.sock" -uroot shutdown >/dev/null 2>&1 || kill "$(cat "$dir/mysqld.pid")" || true
    fi
    ;;
esac
