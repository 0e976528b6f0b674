#!/usr/bin/env bash
# Builds the program and starts it on the embedded database. The program's folder
# (build/bin) is its working folder: the database files live in build/bin/data.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh"
cd "$root/build/bin"
exec ./brenviks "$@"
