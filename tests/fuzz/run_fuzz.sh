#!/bin/sh
# Builds the fuzz targets of this folder with clang and libFuzzer into the
# directory given (default: ./fuzz-build) and runs each for a short time.
#   FUZZ_SECONDS   seconds per target (default 20)
# Exits 0 when every target ran clean, 1 on a crash or a build failure, and
# 77 (skipped) when clang++ or the libFuzzer runtime is missing.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$PWD/fuzz-build}
seconds=${FUZZ_SECONDS:-20}

cxx=""
for c in clang++ clang++-16 clang++-15 clang++-14; do
  if command -v "$c" >/dev/null 2>&1; then cxx=$(command -v "$c"); break; fi
done
if [ -z "$cxx" ]; then
  echo "fuzz: clang++ not found (Debian: apt-get install clang libclang-rt-14-dev); skipped"
  exit 77
fi
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' > "$probe/p.cpp"
if ! "$cxx" -fsanitize=fuzzer "$probe/p.cpp" -o "$probe/p" >/dev/null 2>&1; then
  echo "fuzz: $cxx cannot link libFuzzer (Debian: apt-get install libclang-rt-14-dev); skipped"
  exit 77
fi

generator=""
command -v ninja >/dev/null 2>&1 && generator="-G Ninja"
# shellcheck disable=SC2086
cmake -S "$here" -B "$out" $generator -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$out"

targets=$(sed -n 's/^warble_fuzz_target(\([A-Za-z0-9_]*\) .*/\1/p' "$here/CMakeLists.txt")
status=0
for t in $targets; do
  corpus="$out/corpus/$t"
  mkdir -p "$corpus" "$out/artifacts"
  [ -d "$here/corpus/$t" ] && cp -r "$here/corpus/$t/." "$corpus/"
  echo "fuzz: $t for ${seconds}s"
  if ! "$out/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$out/artifacts/$t-" -print_final_stats=1 "$corpus" >"$out/$t.log" 2>&1; then
    echo "fuzz: $t FAILED; the end of $out/$t.log:"
    tail -n 40 "$out/$t.log"
    status=1
  else
    grep -E '^stat::number_of_executed_units' "$out/$t.log" || true
  fi
done
exit $status
