#!/usr/bin/env bash
# Builds every fuzz/*_fuzz.cpp with clang and libFuzzer into build-fuzz/ and
# runs each for FUZZ_SECONDS (default 60) on FUZZ_JOBS workers (default 1),
# from a corpus seeded with the generated sample cars and the target's own
# seeds. Prints each target's runs and coverage; fails on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
workers=${FUZZ_JOBS:-1}
jobs=${JOBS:-4}
out=build-fuzz

for tool in clang++ cmake; do
  command -v "$tool" >/dev/null || { echo "fuzz: $tool is missing (scripts/install-deps.sh fuzz installs it)" >&2; exit 1; }
done
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
# A folder configured by another generator keeps it.
[ -f "$out/CMakeCache.txt" ] && generator=()

echo "fuzz: building the targets in $out/"
cmake -S fuzz -B "$out" "${generator[@]}" -DCMAKE_CXX_COMPILER=clang++ >"$out.configure.log" 2>&1 ||
  { cat "$out.configure.log" >&2; exit 1; }
rm -f "$out.configure.log"
cmake --build "$out" -j "$jobs" >"$out/build.log" 2>&1 || { tail -40 "$out/build.log" >&2; exit 1; }

# The sample cars come from the asset generator of the game's own build.
if ! ls build/cars/*.cfo >/dev/null 2>&1; then
  echo "fuzz: generating the sample cars"
  cmake --preset default >/dev/null
  cmake --build --preset default -j "$jobs" --target assets >/dev/null
fi

# Tools of clang's own release, so the profiles match the compiler.
profdata=$(clang++ -print-prog-name=llvm-profdata)
llvmcov=$(clang++ -print-prog-name=llvm-cov)
symbolizer=$(clang++ -print-prog-name=llvm-symbolizer)
[ -x "$symbolizer" ] && export ASAN_SYMBOLIZER_PATH=$symbolizer

mode=()
[ "$workers" -gt 1 ] && mode=(-fork="$workers")

# "src/carfiles/CarFile.cpp 95.1% of 246 lines, ..." for the game's own sources.
covered() {
  local data=$1 first=$2
  shift 2
  local more=()
  for o in "$@"; do more+=(-object "$o"); done
  "$llvmcov" report "$first" "${more[@]}" -instr-profile="$data" 2>/dev/null |
    awk '$1 ~ /^(src|tools)\// && $8 > 0 {
           printf "%s%s %.1f%% of %d lines", sep, $1, 100 * ($8 - $9) / $8, $8; sep = ", "
         }'
}
profiles=()
objects=()

failed=0
summary=()
for bin in "$out"/targets/*_fuzz; do
  name=$(basename "$bin")
  corpus=$out/corpus/$name
  findings=$out/findings/$name
  log=$out/logs/$name.log
  # Findings of an earlier run were reported then; this run stands on its own.
  rm -rf "$findings"
  mkdir -p "$corpus" "$findings" "$out/logs"
  # A target without seeds of its own must not start fuzzing here: -runs=0.
  SKIDPELT_FUZZ_SEEDS=$corpus SKIDPELT_FUZZ_DATA=build "$bin" -runs=0 >"$log" 2>&1 ||
    { echo "fuzz: $name could not write its seeds; log in $log" >&2; tail -20 "$log" >&2; exit 1; }

  echo "fuzz: $name for ${seconds}s on $workers worker(s)"
  status=0
  "$bin" "${mode[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$findings/" "$corpus" >"$log" 2>&1 || status=$?
  runs=$( (grep -oE '^#[0-9]+' "$log" || true) | tail -1 | tr -d '#')
  edges=$( (grep -oE 'cov: [0-9]+' "$log" || true) | tail -1 | cut -d' ' -f2)
  found=$(find "$findings" -type f | wc -l)
  if [ "$status" -ne 0 ] || [ "$found" -ne 0 ]; then
    failed=1
    echo "fuzz: $name FOUND A FAULT (exit $status); inputs in $findings/, log in $log" >&2
    grep -E 'ERROR|SUMMARY|runtime error|_fuzz: ' "$log" >&2 || tail -30 "$log" >&2
  fi

  # Source lines covered by the corpus as it now stands.
  lines="not measured: no llvm-profdata and llvm-cov beside clang (scripts/install-deps.sh fuzz installs them)"
  if [ -x "$profdata" ] && [ -x "$llvmcov" ]; then
    cov=$out/coverage/$name
    rm -f "$cov".profraw
    LLVM_PROFILE_FILE=$cov.profraw "$out/coverage/${name}_cov" -runs=0 "$corpus" >"$cov.log" 2>&1 || true
    "$profdata" merge -sparse "$cov.profraw" -o "$cov.profdata" 2>/dev/null
    lines=$(covered "$cov.profdata" "$out/coverage/${name}_cov")
    profiles+=("$cov.profraw")
    objects+=("$out/coverage/${name}_cov")
  fi
  summary+=("$name: ${runs:-0} runs, libFuzzer cov ${edges:-0}; lines: $lines")
done

echo "fuzz: results"
for line in "${summary[@]}"; do echo "  $line"; done
if [ ${#profiles[@]} -gt 1 ]; then
  "$profdata" merge -sparse "${profiles[@]}" -o "$out/coverage/all.profdata" 2>/dev/null
  echo "  all targets: $(covered "$out/coverage/all.profdata" "${objects[@]}")"
fi
if [ "$failed" -ne 0 ]; then
  echo "fuzz: FAILED" >&2
  exit 1
fi
echo "fuzz: no findings"
