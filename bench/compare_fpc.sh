#!/usr/bin/env bash
# Times our text -> binary form-file conversion against Free Pascal's
# (ObjectTextToResource of its classes unit) and against `wc -l` on the same
# generated forms of 10,000 and 100,000 components.
#
#   bench/compare_fpc.sh            builds what it needs (preset "bench", fpc)
#   BENCH_DFM=path/to/bench_dfm bench/compare_fpc.sh   uses a bench_dfm built elsewhere
#   ZORV=path/to/zorv               times that zorv (default: the one of preset "bench")
#   WORK_DIR=dir                    where the forms and outputs go (default build/compare_fpc)
#   RUNS=n                          hyperfine runs per command (default 10)
#
# Besides wc -l, two floors that no converter of these files beats: reading the
# input (cat) and copying a file as large as our output (cp).
#
# Needs fpc (Debian package fpc); uses hyperfine when installed, else /usr/bin/time.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
work="${WORK_DIR:-$root/build/compare_fpc}"
mkdir -p "$work"

if [[ -z "${BENCH_DFM:-}" ]]; then
    cmake --preset bench -S "$root" >/dev/null
    cmake --build "$root/build/bench" --target bench_dfm zorv
    BENCH_DFM="$root/build/bench/bench/bench_dfm"
fi

fpc -O3 -FE"$work" -FU"$work" "$root/bench/fpc/dfmconv.pas" >/dev/null
fpc_conv="$work/dfmconv"

for n in 10000 100000; do
    "$BENCH_DFM" --generate "$n" "$work/form_$n.dfm"
done
ls -l "$work"/form_*.dfm

# Both must accept the files; the binary forms differ only where Free Pascal
# stores accented strings as UTF-16 and we, like the IDE, as UTF-8.
for n in 10000 100000; do
    "$fpc_conv" res "$work/form_$n.dfm" "$work/fpc_$n.res"
    "$BENCH_DFM" --convert "$work/form_$n.dfm" "$work/ours_$n.res"
done

zorv="${ZORV:-$root/build/bench/apps/zorv/zorv}"
for n in 10000 100000; do
    echo
    echo "== $n components ($(wc -c <"$work/form_$n.dfm") bytes) =="
    cmds=("$fpc_conv res $work/form_$n.dfm $work/fpc_$n.res"
          "$BENCH_DFM --convert $work/form_$n.dfm $work/ours_$n.res"
          "wc -l $work/form_$n.dfm"
          "cat $work/form_$n.dfm"
          "cp $work/ours_$n.res $work/copy_$n.res")
    if [[ -x "$zorv" ]]; then
        cmds+=("$zorv dfm convert $work/form_$n.dfm $work/zorv_$n.out.dfm")
    fi
    if command -v hyperfine >/dev/null; then
        hyperfine -N --warmup 1 --runs "${RUNS:-10}" "${cmds[@]}"
    else
        for c in "${cmds[@]}"; do
            echo "$c"
            /usr/bin/time -f "  %e s elapsed, %U s user, %S s system, %M KB" $c >/dev/null
        done
    fi
done
