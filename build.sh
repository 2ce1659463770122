#!/bin/sh
# One entry for everything a fresh machine needs:
#   ./build.sh run    installs what is missing, builds, starts the program in ./books (its data directory)
#   ./build.sh test   installs what is missing, builds, runs every test
# WARBLE_SANITIZE=1 builds with AddressSanitizer and UndefinedBehaviorSanitizer
# (into build-asan/, so the ordinary build stays fast). WARBLE_WERROR=1 makes
# every compiler warning an error, as CI builds.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"

packages="g++ cmake ninja-build pkg-config libncurses-dev libgtest-dev libbenchmark-dev tmux clang libclang-rt-14-dev libcairo2-dev libpango1.0-dev fonts-dejavu-core poppler-utils libsqlite3-dev hledger clang-format clang-tidy postgresql libpq-dev"

install_missing() {
  missing=""
  for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
  done
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" = 0 ]; then
    echo "installing:$missing"
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
  else
    echo "missing Debian packages:$missing" >&2
    echo "install them with: sudo apt-get install$missing" >&2
    exit 1
  fi
}

build() {
  dir=build
  extra=""
  if [ "${WARBLE_SANITIZE:-0}" = 1 ]; then
    dir=build-asan
    extra="-DWARBLE_SANITIZE=ON"
  fi
  werror=OFF
  [ "${WARBLE_WERROR:-0}" = 1 ] && werror=ON
  cmake -S . -B "$dir" -G Ninja $extra -DCMAKE_COMPILE_WARNING_AS_ERROR=$werror >/dev/null
  cmake --build "$dir"
  BUILD_DIR=$dir
}

cmd=${1:-}
[ $# -gt 0 ] && shift
case "$cmd" in
  run)
    install_missing
    build
    mkdir -p books
    cd books
    exec "../$BUILD_DIR/warble" "$@"
    ;;
  test)
    install_missing
    build
    cd "$BUILD_DIR"
    jobs=$(nproc 2>/dev/null || echo 2)
    ctest --output-on-failure -j "$jobs" --timeout 900
    ;;
  *)
    echo "usage: ./build.sh run|test" >&2
    exit 2
    ;;
esac
