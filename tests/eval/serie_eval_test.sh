#!/usr/bin/env bash
# Runs serie-eval on rows of every outcome and checks the exit code and both
# streams exactly.
set -u
eval_bin=${1:?usage: serie_eval_test.sh PATH-TO-SERIE-EVAL}
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

passed=0 failed=0
# check NAME EXIT STDOUT STDERR -- ARGS...   (env in SERIE_ENV, if any)
check() {
    local name=$1 want_code=$2 want_out=$3 want_err=$4
    shift 5
    env -i PATH="$PATH" ${SERIE_ENV:-} "$eval_bin" "$@" >"$out" 2>"$err"
    local code=$?
    local got_out got_err
    got_out=$(cat "$out") got_err=$(cat "$err")
    if [ "$code" = "$want_code" ] && [ "$got_out" = "$want_out" ] && [ "$got_err" = "$want_err" ]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        printf 'FAIL %s: args [%s]\n  exit %s (want %s)\n  stdout [%s]\n  want   [%s]\n  stderr [%s]\n  want   [%s]\n' \
            "$name" "$*" "$code" "$want_code" "$got_out" "$want_out" "$got_err" "$want_err"
    fi
}
nl=$'\n'

# Success: the series line and the result line.
check negative-base 0 "-0.50^1 + -0.50^2 + -0.50^3${nl}F(X) = -0.38" "" -- -- -0.5 3
check tie 0 "2.50^1 + 2.50^2 + 2.50^3${nl}F(X) = 24.38" "" -- 2.5 3
check blanks-kept 0 "-2.50^1${nl}F(X) = -2.50" "" -- "  -2.5 " "  1"
check hex-n 0 "1.00^1 + 1.00^2${nl}F(X) = 2.00" "" -- 1 '$2'
check comma-option 0 "2,50^1 + 2,50^2 + 2,50^3${nl}F(X) = 24,38" "" -- --decimal-separator=, 2,5 3
check exponent-form 0 "1E18^1 + 1E18^2${nl}F(X) = 1E36" "" -- 1E18 2

# The separator of the regional settings when no option is given.
SERIE_ENV="LANG=de_DE.UTF-8" check comma-from-lang 0 "2,50^1${nl}F(X) = 2,50" "" -- 2,5 1
SERIE_ENV="LANG=de_DE.UTF-8 LC_NUMERIC=en_US.UTF-8" check lc-numeric-wins 0 "2.50^1${nl}F(X) = 2.50" "" -- 2.5 1
SERIE_ENV="LC_NUMERIC=en_US.UTF-8 LC_ALL=de_DE.UTF-8" check lc-all-wins 3 "" "Error: Introduzca un Nro Real" -- 2.5 1
SERIE_ENV="LANG=ps_AF.UTF-8" check two-byte-separator-gives-point 0 "2.50^1${nl}F(X) = 2.50" "" -- 2.5 1
SERIE_ENV="LANG=xx_NOWHERE" check unknown-locale-gives-point 0 "2.50^1${nl}F(X) = 2.50" "" -- 2.5 1

# Input warnings: caption and text on standard error, nothing on standard output.
check real-warning 3 "" "Error: Introduzca un Nro Real" -- 1,5 3
check both-wrong-real-first 3 "" "Error: Introduzca un Nro Real" -- abc xyz
check integer-warning 3 "" "Error: Introduzca un Nro Entero" -- 1 "12 "
check natural-warning 3 "" "Error...: introduzca un nro Natural" -- 1 0
check natural-hex 3 "" "Error...: introduzca un nro Natural" -- 1 '$FFFFFFFF'
check beyond-double 3 "" "Error: Introduzca un Nro Real" -- 1E309 1

# Failures: the error box's text.
check overflow 1 "" "Floating point overflow." -- -- -2 1025
check overflow-two 1 "" "Floating point overflow." -- 2 1023
# The sum is known before the first byte: an overflow after many blocks'
# worth of terms still prints nothing.
check overflow-after-many-blocks 1 "" "Floating point overflow." -- 1.001 2000000

# The series streams: the same bytes as the text written the plain way, over
# many blocks, with the sum made first (|X| > 1) or beside the text.
plain_series() { # BASE N
    awk -v base="$1" -v n="$2" 'BEGIN { printf "%s^1", base; for (i = 2; i <= n; ++i) printf " + %s^%d", base, i; printf "\n" }'
}
for row in "1 1.00 300000" "-0.5 -0.50 300000" "1.0000001 1.00 200000"; do
    read -r x base n <<<"$row"
    want=$(plain_series "$base" "$n" | cksum)
    got=$("$eval_bin" -- "$x" "$n" 2>"$err" | head -n 1 | cksum)
    if [ "$got" = "$want" ] && [ ! -s "$err" ]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1)) && echo "FAIL stream of X = $x, n = $n: cksum [$got], want [$want]"
    fi
done

# About 37.5 GB of text: the first bytes come at once, and the reader's
# going away ends the run by SIGPIPE (exit 141 in the shell), promptly.
timeout 60 "$eval_bin" 1 2147483647 2>"$err" | head -c 100 >"$out"
code=${PIPESTATUS[0]}
first=$(cat "$out")
if [ "$code" = 141 ] && [ "$first" = "$(plain_series 1.00 20 | head -c 100)" ] && [ ! -s "$err" ]; then
    passed=$((passed + 1))
else
    failed=$((failed + 1)) && echo "FAIL closed pipe: exit $code, [$first]"
fi
# With SIGPIPE ignored, the failed write ends it: exit 1 and one line.
code=$(
    trap '' PIPE
    timeout 60 "$eval_bin" 1 2147483647 2>"$err" | head -c 100 >/dev/null
    echo "${PIPESTATUS[0]}"
)
if [ "$code" = 1 ] && [ "$(wc -l <"$err")" = 1 ] && grep -q "cannot write" "$err"; then
    passed=$((passed + 1))
else
    failed=$((failed + 1)) && echo "FAIL closed pipe with SIGPIPE ignored: exit $code, [$(cat "$err")]"
fi

# --help and --version: their text on standard output, exit 0; exit 1 when it
# cannot be written.
usage_head="usage: serie-eval [--decimal-separator=C] [--] X-TEXT N-TEXT"
"$eval_bin" --help >"$out" 2>"$err"
if [ $? -eq 0 ] && [ "$(head -n 1 "$out")" = "$usage_head" ] && [ ! -s "$err" ] \
    && grep -qE '^  --version +' "$out"; then
    passed=$((passed + 1))
else
    failed=$((failed + 1)) && echo "FAIL help"
fi
# The version is the project's, as CMakeLists.txt declares it.
version=$(sed -n 's/^project(serie VERSION \([^ ]*\) .*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")
check version 0 "serie-eval $version" "" -- --version
check version-before-texts 0 "serie-eval $version" "" -- --version 1 2
"$eval_bin" --version >/dev/full 2>"$err"
code=$?
if [ $code -eq 1 ] && [ -s "$err" ]; then
    passed=$((passed + 1))
else
    failed=$((failed + 1)) && echo "FAIL version to a full device: exit $code"
fi

# Usage errors.
for args in "1" "1 2 3" "--decimal-separator=ab 1 2" "--decimal-separator= 1 2" "--bogus 1 2"; do
    # shellcheck disable=SC2086
    "$eval_bin" $args >"$out" 2>"$err"
    code=$?
    if [ $code -eq 2 ] && [ ! -s "$out" ] && grep -qF "$usage_head" "$err"; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1)) && echo "FAIL usage [$args]: exit $code"
    fi
done

# Separators that would make the output ambiguous or not text are usage
# errors: nothing on standard output.
refused_separators=(0 5 9 + - e E '$' '^' ' ' $'\t' $'\n' $'\x01' $'\x7f' $'\x80' $'\xc3' $'\xff')
for sep in "${refused_separators[@]}"; do
    "$eval_bin" "--decimal-separator=$sep" 2 1 >"$out" 2>"$err"
    code=$?
    if [ $code -eq 2 ] && [ ! -s "$out" ] && grep -qF "$usage_head" "$err"; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1)) && printf 'FAIL refused separator [%q]: exit %s\n' "$sep" "$code"
    fi
done
# Punctuation and letters the numbers do not use keep working.
for sep in , . "'" ';' / _ '#' x; do
    check "separator-$sep" 0 "2${sep}50^1${nl}F(X) = 2${sep}50" "" -- "--decimal-separator=$sep" "2${sep}5" 1
done

# A write that fails is a failure on every output path.
if [ -w /dev/full ]; then
    for args in "--help" "2.5 3" "1 1000000"; do
        # shellcheck disable=SC2086
        "$eval_bin" $args >/dev/full 2>"$err"
        code=$?
        if [ $code -eq 1 ] && grep -q "cannot write" "$err"; then
            passed=$((passed + 1))
        else
            failed=$((failed + 1)) && echo "FAIL write to /dev/full [$args]: exit $code"
        fi
    done
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
