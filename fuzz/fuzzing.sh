# The steps that fuzz/run and fuzz/run-all share; sourced from the repository's top directory.
# Everything lives in build-fuzz/: the build, what the fuzzer finds (corpus/TARGET, read again on
# the next run), the inputs that failed (findings/TARGET) and each run's output (logs/TARGET.log).

# Every fuzz target: one source file fuzz/TARGET.cpp each.
fuzz_targets() {
  local source
  for source in fuzz/*_fuzz.cpp; do
    basename "$source" .cpp
  done
}

build_fuzz_targets() {
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBBS_FUZZ=ON >/dev/null
  cmake --build build-fuzz --target "$@"
}

# fuzz_target TARGET SECONDS [LIBFUZZER OPTION...]: runs a built target on its seeds in
# fuzz/corpus/TARGET and on what it found before; exits non-zero on a finding.
fuzz_target() {
  local target=$1 seconds=$2
  shift 2
  mkdir -p "build-fuzz/corpus/$target" "build-fuzz/findings/$target" "fuzz/corpus/$target"
  # An input that takes seconds is a hang, not a slow case: every target's input is small.
  "build-fuzz/fuzz/$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/findings/$target/" "$@" \
    "build-fuzz/corpus/$target" "fuzz/corpus/$target" </dev/null
}
