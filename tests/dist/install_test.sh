#!/usr/bin/env bash
# `cmake --install` into a fresh prefix: every file in its place and valid, and the installed
# game started from / finds its assets under the prefix.
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }
source "$(dirname "$0")/installed_game.sh"

cmake --install "$build" --prefix "$scratch/prefix" >"$scratch/install.txt" ||
  { cat "$scratch/install.txt"; fail "cmake --install failed"; }
check_prefix "$scratch/prefix"
start_from_root "$scratch/prefix/bin"
echo "install test: the prefix holds a valid, working game"
