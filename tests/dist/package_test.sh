#!/usr/bin/env bash
# The Debian package: cpack -G DEB makes it, its dependencies are the libraries the programs
# link (worked out by dpkg-shlibdeps) plus the typeface, and unpacked with dpkg -x into a
# fresh root it holds a valid game that starts from /.
#   package_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }
source "$(dirname "$0")/installed_game.sh"

(cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out") \
  >"$scratch/cpack.txt" 2>&1 || { cat "$scratch/cpack.txt"; fail "cpack -G DEB failed"; }
debs=("$scratch"/out/gridkeep_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no one gridkeep_*.deb"
deb=${debs[0]}

[ "$(dpkg-deb -f "$deb" Package)" = gridkeep ] || fail "the package is not named gridkeep"
depends=$(dpkg-deb -f "$deb" Depends)
names=$(sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends")  # one package name a line
for needed in libc6 libstdc++6 libsdl2-2.0-0 libsqlite3-0 fonts-dejavu-core libgl1 libegl1; do
  grep -qxF "$needed" <<<"$names" ||
    fail "the package does not depend on $needed (Depends: $depends)"
done

dpkg -x "$deb" "$scratch/root"
check_prefix "$scratch/root/usr"
start_from_root "$scratch/root/usr/bin"
echo "package test: $(basename "$deb") unpacks into a valid, working game"
