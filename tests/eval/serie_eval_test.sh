#!/usr/bin/env bash
# Runs serie-eval on rows of every outcome and checks the exit code and both
# streams exactly.
set -u
eval_bin=${1:?usage: serie_eval_test.sh PATH-TO-SERIE-EVAL}
out=$(mktemp) err=$(mktemp) locales=$(mktemp -d)
trap 'rm -rf "$out" "$err" "$locales"' EXIT
# Under an emulator (scripts/cross.sh) the emulator holds descriptors of its
# own and names the locales' folder itself: the rows that need the process's
# descriptors or a LOCPATH of their own are left out there.
emulated=${SERIE_EVAL_UNDER_EMULATOR:-}

passed=0 failed=0
# The sanitizer build's options (its suppressions among them) survive the
# emptied environment.
sanitizer_env=()
for var in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
    [ -n "${!var:-}" ] && sanitizer_env+=("$var=${!var}")
done
# check NAME EXIT STDOUT STDERR -- ARGS...   (env in SERIE_ENV, if any)
check() {
    local name=$1 want_code=$2 want_out=$3 want_err=$4
    shift 5
    env -i PATH="$PATH" "${sanitizer_env[@]}" ${SERIE_ENV:-} "$eval_bin" "$@" >"$out" 2>"$err"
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

# A minus sign before anything but a letter or a dash begins a text, with or
# without "--" before it.
check minus-digit-is-text 0 "-0.50^1 + -0.50^2 + -0.50^3${nl}F(X) = -0.38" "" -- -0.5 3
check minus-point-is-text 0 "-0.50^1 + -0.50^2${nl}F(X) = -0.25" "" -- -.5 2
check minus-exponent-is-text 0 "-1000.00^1 + -1000.00^2${nl}F(X) = 999000.00" "" -- -1E3 2
check minus-zero-is-text 0 "0.00^1${nl}F(X) = 0.00" "" -- -0 1
check minus-dollar-is-text 0 "2.00^1${nl}F(X) = 2.00" "" -- 2 '-$FFFFFFFF'
check minus-comma-is-text 0 "-0,50^1${nl}F(X) = -0,50" "" -- --decimal-separator=, -,5 1
check minus-alone-is-text 3 "" "Error: Introduzca un Nro Real" -- - 1
check minus-blank-is-text 3 "" "Error: Introduzca un Nro Real" -- "- 5" 1
# A text that starts with a dash and a letter follows "--".
check hex-n-after-end-of-options 3 "" "Error...: introduzca un nro Natural" -- -- 1 -x10
check letter-separator-after-end-of-options 0 "-0a50^1${nl}F(X) = -0a50" "" -- \
    --decimal-separator=a -- -a5 1

# The separator of the regional settings when no option is given.
SERIE_ENV="LANG=de_DE.UTF-8" check comma-from-lang 0 "2,50^1${nl}F(X) = 2,50" "" -- 2,5 1
SERIE_ENV="LANG=de_DE.UTF-8 LC_NUMERIC=en_US.UTF-8" check lc-numeric-wins 0 "2.50^1${nl}F(X) = 2.50" "" -- 2.5 1
SERIE_ENV="LC_NUMERIC=en_US.UTF-8 LC_ALL=de_DE.UTF-8" check lc-all-wins 3 "" "Error: Introduzca un Nro Real" -- 2.5 1
SERIE_ENV="LANG=ps_AF.UTF-8" check two-byte-separator-gives-point 0 "2.50^1${nl}F(X) = 2.50" "" -- 2.5 1
SERIE_ENV="LANG=xx_NOWHERE" check unknown-locale-gives-point 0 "2.50^1${nl}F(X) = 2.50" "" -- 2.5 1

# A locale whose decimal point the option would refuse gives the point, never
# an ambiguous text: made with localedef (once, here) into a folder of its own.
# make_locale NAME CODE-POINT: the decimal point in ISO-8859-1.
make_locale() {
    printf 'LC_NUMERIC\ndecimal_point "<U%s>"\nthousands_sep ""\ngrouping -1\nEND LC_NUMERIC\n' "$2" >"$locales/$1.src"
    localedef --quiet -c -f ISO-8859-1 -i "$locales/$1.src" "$locales/$1" >/dev/null 2>&1
    [ -f "$locales/$1/LC_NUMERIC" ] || { failed=$((failed + 1)) && echo "FAIL localedef $1"; }
}
if [ -z "$emulated" ]; then
    for locale in zero:0030 e:0065 minus:002D blank:0020 no_break_space:00A0 semicolon:003B; do
        make_locale "point_${locale%%:*}" "${locale##*:}"
    done
    for locale in zero e minus blank no_break_space; do
        SERIE_ENV="LOCPATH=$locales LC_ALL=point_$locale" check "point-$locale-gives-point" 0 \
            "2.50^1 + 2.50^2${nl}F(X) = 8.75" "" -- 2.5 2
    done
    SERIE_ENV="LOCPATH=$locales LC_NUMERIC=point_zero" check point-zero-exponent-form 0 \
        "200000.00^1 + 200000.00^2${nl}F(X) = 40000200000.00" "" -- 2e5 2
    SERIE_ENV="LOCPATH=$locales LANG=point_semicolon" check point-semicolon-kept 0 \
        "2;50^1${nl}F(X) = 2;50" "" -- "2;5" 1
fi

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

# The partial sums: a line "k S_k" a step, S_k the shortest text of the
# double, with a point whatever separator reads X; an overflow prints nothing.
check partial-sums 0 "1 0.5${nl}2 0.75${nl}3 0.875" "" -- --partial-sums 0.5 3
check partial-sums-after-texts 0 "1 -1${nl}2 0${nl}3 -1" "" -- -1 3 --partial-sums
check partial-sums-comma-option 0 "1 -0.9${nl}2 -0.08999999999999998${nl}3 -0.8190000000000001" "" \
    -- --decimal-separator=, --partial-sums -- -0,9 3
SERIE_ENV="LANG=de_DE.UTF-8" check partial-sums-comma-locale 0 "1 2.5${nl}2 8.75" "" -- --partial-sums 2,5 2
check partial-sums-near-overflow 0 "1 1e+300" "" -- --partial-sums 1e300 1
check partial-sums-overflow 1 "" "Floating point overflow." -- --partial-sums 2 1023
check partial-sums-last-step-overflows 1 "" "Floating point overflow." -- --partial-sums -2 1025
check partial-sums-certain-overflow 1 "" "Floating point overflow." -- --partial-sums 1.0001 2147483647
check partial-sums-overflow-after-many-blocks 1 "" "Floating point overflow." -- --partial-sums 1.001 2000000
check partial-sums-warning 3 "" "Error...: introduzca un nro Natural" -- --partial-sums 1 0
for row in "1 300000 3e+05" "-1 300001 -1" "0.5 300000 1"; do
    read -r x n last <<<"$row"
    got=$("$eval_bin" --partial-sums -- "$x" "$n" 2>"$err" | awk 'NR != $1 { bad = 1 } END { print (bad ? "out of order" : NR " " $2) }')
    if [ "$got" = "$n $last" ] && [ ! -s "$err" ]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1)) && echo "FAIL partial sums of X = $x, n = $n: [$got], want [$n $last]"
    fi
done
timeout 60 "$eval_bin" --partial-sums 1 2147483647 2>"$err" | head -n 2 >"$out"
code=${PIPESTATUS[0]}
if [ "$code" = 141 ] && [ "$(cat "$out")" = "1 1${nl}2 2" ] && [ ! -s "$err" ]; then
    passed=$((passed + 1))
else
    failed=$((failed + 1)) && echo "FAIL partial sums to a closed pipe: exit $code, [$(cat "$out")]"
fi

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
usage_head="usage: serie-eval [--decimal-separator=C] [--partial-sums] [--] X-TEXT N-TEXT"
for args in "--help" "-h" "-h 1 2" "1 2 --help" "--decimal-separator=, -h"; do
    # shellcheck disable=SC2086
    if "$eval_bin" $args >"$out" 2>"$err" && [ "$(head -n 1 "$out")" = "$usage_head" ] && [ ! -s "$err" ] \
        && grep -qE '^  --version +' "$out"; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1)) && echo "FAIL help [$args]"
    fi
done
# After "--" a "-h" is X's text, which is no number.
check h-after-end-of-options 3 "" "Error: Introduzca un Nro Real" -- -- -h 2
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

# The refusal names what it refuses, on its first line; bytes a terminal
# would take as commands are shown as \xHH.
usage_problem() {
    "$eval_bin" "$@" >"$out" 2>"$err"
    code=$?
    [ $code -eq 2 ] && [ ! -s "$out" ] || echo "exit $code, output [$(cat "$out")]"
    head -n 1 "$err"
}
check_problem() {
    local name=$1 want=$2
    shift 2
    local got
    got=$(usage_problem "$@")
    if [ "$got" = "$want" ]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1)) && printf 'FAIL %s\n  got  [%s]\n  want [%s]\n' "$name" "$got" "$want"
    fi
}
check_problem unknown-named "serie-eval: unknown option '--bogus'" --bogus 1 2
check_problem unknown-after-texts "serie-eval: unknown option '--Help'" 1 2 --Help
# A dash and a letter make an option, whatever follows.
check_problem unknown-short "serie-eval: unknown option '-x'" -x 1 2
check_problem unknown-short-upper "serie-eval: unknown option '-V'" -V 1
check_problem unknown-short-before-one-text "serie-eval: unknown option '-v'" -v 1
check_problem unknown-short-after-texts "serie-eval: unknown option '-q'" 1 2 -q
check_problem unknown-h-with-more "serie-eval: unknown option '-hx'" -hx 1 2
check_problem hex-n-is-an-option "serie-eval: unknown option '-x10'" 1 -x10
check_problem exponent-alone-is-an-option "serie-eval: unknown option '-e5'" -e5 1
check_problem unknown-with-escape "serie-eval: unknown option '--x\x1b[2J\xc3\xa9\x5c'" $'--x\e[2J\xc3\xa9\\' 1 2
check_problem separator-without-equals \
    "serie-eval: the decimal separator follows an equals sign: --decimal-separator=C" \
    --decimal-separator , 1 2
check_problem texts-missing "serie-eval: expected X-TEXT and N-TEXT" 1
check_problem partial-sums-without-texts "serie-eval: expected X-TEXT and N-TEXT" --partial-sums
check_problem partial-sums-misspelt "serie-eval: unknown option '--partial-sum'" --partial-sum 1 2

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
    for args in "--help" "2.5 3" "1 1000000" "--partial-sums 1 1000000"; do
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

# The message names what could not be written: the series, or the sum's line
# after it (under a file size limit of 1 KiB that the series of 103 terms,
# 1023 bytes with its line break, fits in but not "F(X) = 103.00").
if [ -w /dev/full ]; then
    "$eval_bin" 1 1000000 >/dev/full 2>"$err"
    code=$?
    if [ $code -eq 1 ] && [ "$(cat "$err")" = "serie-eval: cannot write the series: No space left on device" ]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1)) && echo "FAIL the series not written: exit $code: $(cat "$err")"
    fi
fi
(trap '' XFSZ && ulimit -f 1 && exec "$eval_bin" 1 103 >"$out" 2>"$err")
code=$?
if [ $code -eq 1 ] && [ "$(cat "$err")" = "serie-eval: cannot write the sum F(X): File too large" ] \
    && [ "$(head -1 "$out")" = "$(plain_series 1.00 103)" ]; then
    passed=$((passed + 1))
else
    failed=$((failed + 1)) && echo "FAIL the sum not written: exit $code: $(cat "$err")"
fi

# Standard output left non-blocking by the parent, with a reader slower than
# the command: it waits for the pipe to drain, as on a blocking one, and the
# reader gets every byte.
nonblocking=$(python3 - "$eval_bin" <<'EOF_PY'
import fcntl, os, subprocess, sys, time
command = [sys.argv[1], "1", "100000"]
reader, writer = os.pipe()
fcntl.fcntl(writer, fcntl.F_SETFL, fcntl.fcntl(writer, fcntl.F_GETFL) | os.O_NONBLOCK)
run = subprocess.Popen(command, stdout=writer, stderr=subprocess.PIPE)
os.close(writer)
time.sleep(0.5)  # the pipe's 64 KiB fill long before the reader starts
got = bytearray()
while chunk := os.read(reader, 65536):
    got += chunk
    time.sleep(0.002)
error = run.stderr.read().decode()
code = run.wait()
want = subprocess.run(command, capture_output=True).stdout
print(f"exit {code}, {len(got)} of {len(want)} bytes, same {got == want}, stderr [{error}]")
EOF_PY
)
if [ "$nonblocking" = "exit 0, 1288910 of 1288910 bytes, same True, stderr []" ]; then
    passed=$((passed + 1))
else
    failed=$((failed + 1)) && echo "FAIL non-blocking output with a slow reader: $nonblocking"
fi

# Started with standard descriptors closed: they are held on /dev/null, so
# nothing the program opens lands there; the rest is as always.
# closed NAME EXIT STDOUT CLOSED ARGS...: runs with the descriptors CLOSED
# ("0 2" or so) closed; the output is compared where 1 stays open.
closed() {
    local name=$1 want_code=$2 want_out=$3 which=$4
    shift 4
    local in='' to_out='>"$out"' to_err='2>"$err"'
    case " $which " in *" 0 "*) in='<&-' ;; esac
    case " $which " in *" 1 "*) to_out='>&-' ;; esac
    case " $which " in *" 2 "*) to_err='2>&-' ;; esac
    : >"$out"
    eval '"$eval_bin" "$@"' "$in" "$to_out" "$to_err"
    local code=$?
    if [ "$code" = "$want_code" ] && [ "$(cat "$out")" = "$want_out" ]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        printf 'FAIL %s: descriptors %s closed: exit %s (want %s), stdout [%s]\n' \
            "$name" "$which" "$code" "$want_code" "$(cat "$out")"
    fi
}
if [ -z "$emulated" ]; then
    closed stdin-closed 0 "2.50^1${nl}F(X) = 2.50" 0 2.5 1
    closed stdout-closed 0 "" 1 2.5 1
    closed stdout-closed-warning 3 "" 1 1 0
    closed stderr-closed-result 0 "2.50^1${nl}F(X) = 2.50" 2 2.5 1
    closed stderr-closed-warning 3 "" 2 1 0
    closed stderr-closed-usage 2 "" 2 1
    closed all-closed-result 0 "" "0 1 2" 2.5 1
    closed all-closed-warning 3 "" "0 1 2" 1 0
fi

# A descriptor limit too small to read a locale is said in one line, exit 1;
# a soft limit below a higher hard one is raised. (Below 4 the loader of the
# shared libraries cannot start the program at all.)
# limited SOFT:HARD ARGS...: runs with that limit, LANG=de_DE.UTF-8, and none
# of the descriptors that whatever started this script left open, which
# would take numbers below the limit.
limited() {
    local limit=$1
    shift
    (
        for fd in /proc/$BASHPID/fd/*; do
            fd=${fd##*/}
            [ "$fd" -gt 2 ] && eval "exec $fd>&-"
        done
        LANG=de_DE.UTF-8 exec prlimit --nofile="$limit" "$eval_bin" "$@"
    ) >"$out" 2>"$err"
}
if [ -z "$emulated" ] && command -v prlimit >/dev/null; then
    for limit in 4:4 5:5 6:6; do
        limited "$limit" 2,5 1
        code=$?
        if [ $code -eq 1 ] && [ ! -s "$out" ] && [ "$(wc -l <"$err")" -eq 1 ] \
            && grep -q "^serie-eval: too few file descriptors: the limit (ulimit -n) is ${limit%%:*} " "$err"; then
            passed=$((passed + 1))
        else
            failed=$((failed + 1)) && echo "FAIL descriptor limit $limit: exit $code: $(cat "$err")"
        fi
    done
    for limit in 7:7 16:16 4:4096; do
        limited "$limit" 2,5 1
        code=$?
        if [ $code -eq 0 ] && [ "$(cat "$out")" = "2,50^1${nl}F(X) = 2,50" ] && [ ! -s "$err" ]; then
            passed=$((passed + 1))
        else
            failed=$((failed + 1)) && echo "FAIL descriptor limit $limit: exit $code: $(cat "$out" "$err")"
        fi
    done
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
