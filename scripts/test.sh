#!/usr/bin/env bash
# Builds the program and runs every test: the database tests once on the embedded
# server and once on a MariaDB server started here on 127.0.0.1 for the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh"

server_dir=$(mktemp -d /tmp/brenviks-server-XXXXXX)
port=${BRENVIK_TEST_PORT:-33507}
trap '"$root/scripts/test-server.sh" stop "$server_dir"; rm -rf "$server_dir"' EXIT
export BRENVIK_TEST_SERVER
BRENVIK_TEST_SERVER=$("$root/scripts/test-server.sh" start "$server_dir" "$port")

cd "$root/build"
ctest --output-on-failure --timeout 900 -j2 "$@"
