#!/usr/bin/env bash
# Builds the program and runs every test: the database tests once on the embedded
# server and once on a MariaDB server started here on 127.0.0.1 for the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh"
# The users' locale: a number, date or text that only the C locale gets right fails here.
export LANG=pl_PL.UTF-8 LC_ALL=pl_PL.UTF-8

server_dir=$(mktemp -d /tmp/brenviks-server-XXXXXX)
# A free port, unless the caller names one.
port=${BRENVIK_TEST_PORT:-$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')}
trap '"$root/scripts/test-server.sh" stop "$server_dir"; rm -rf "$server_dir"' EXIT
export BRENVIK_TEST_SERVER
BRENVIK_TEST_SERVER=$("$root/scripts/test-server.sh" start "$server_dir" "$port")

cd "$root/build"
ctest --output-on-failure --timeout 900 -j2 "$@"
