# SPDX-FileCopyrightText: 2026 The tîvak developers
# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash

# Stages of ./run.sh and ./test.sh: each prints one short line, and everything the commands say
# goes into one log file. Sourced by bash:
#
#   stages_log build/test.log       where the log goes (said once, at the start)
#   stage TITLE COMMAND...          runs COMMAND; prints "TITLE  ok (time)"
#   stage_saying TITLE COMMAND...   the same, but prints the last line COMMAND wrote in place of ok
#   stage_progress TITLE COMMAND... the same as stage, and what COMMAND writes to the file
#                                   descriptor TIVAK_PROGRESS_FD is added to the stage's line
#   test_stage TITLE COMMAND...     runs ctest; prints how many tests passed, failed, were skipped
#   tests_total                     the line of all the tests counted by test_stage
#
# A stage that fails prints the end of its output and stops the script with the command's status.

stages_log_file=
stages_passed=0
stages_failed=0
stages_skipped=0

stages_log() {
    stages_log_file=$(realpath -m "$1")
    mkdir -p "$(dirname "$stages_log_file")"
    : >"$stages_log_file"
    echo "Full log: $stages_log_file"
}

stages_elapsed() {
    local seconds=$((SECONDS - $1))
    if ((seconds >= 60)); then
        echo "$((seconds / 60)) min $((seconds % 60)) s"
    else
        echo "$seconds s"
    fi
}

# Runs a stage's command with its output appended to the log; the status is the command's. Only a
# stage that shows progress gets a descriptor on the terminal: anything else it started and that
# outlived it (a sound server, wineserver) would hold the caller's output open.
stages_run() {
    local title=$1
    shift
    printf '==== %s: %s\n' "$title" "$*" >>"$stages_log_file"
    stages_mark=$(wc -l <"$stages_log_file")
    if [[ ${stages_showing_progress:-} == yes ]]; then
        TIVAK_PROGRESS_FD=3 "$@" 3>&1 >>"$stages_log_file" 2>&1
    else
        "$@" >>"$stages_log_file" 2>&1
    fi
}

# What the last stage wrote to the log.
stages_output() {
    tail -n "+$((stages_mark + 1))" "$stages_log_file"
}

# Prints the end of the failed stage's output and where the log is, then stops.
stages_stop() {
    echo "---- the end of the log:"
    stages_output | tail -n 40
    echo "---- the full log is in $stages_log_file"
    exit "$1"
}

stage() {
    stages_checked ok "$@"
}

stage_saying() {
    stages_checked saying "$@"
}

stage_progress() {
    local stages_showing_progress=yes
    stages_checked ok "$@"
}

# Runs a stage; on success prints "ok", or with "saying" the last line the command wrote.
stages_checked() {
    local says=$1 title=$2 started=$SECONDS status=0
    shift
    printf '%-22s ' "$title"
    stages_run "$@" || status=$?
    if ((status != 0)); then
        echo "FAILED ($(stages_elapsed "$started"))"
        stages_stop "$status"
    fi
    if [[ $says == saying ]]; then
        echo "$(stages_output | grep -v '^\s*$' | tail -n 1) ($(stages_elapsed "$started"))"
    else
        echo "ok ($(stages_elapsed "$started"))"
    fi
}

test_stage() {
    local title=$1 started=$SECONDS status=0
    printf '%-22s ' "$title"
    stages_run "$@" || status=$?
    # ctest's lines of results: "1/9 Test #1: name ....   Passed  0.01 sec", "***Failed", "***Skipped".
    local results passed failed skipped
    results=$(stages_output | grep -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: ' || true)
    passed=$(grep -c ' Passed ' <<<"$results" || true)
    skipped=$(grep -c -E '\*\*\*Skipped|Not Run' <<<"$results" || true)
    failed=$(($(grep -c . <<<"$results" || true) - passed - skipped))
    stages_passed=$((stages_passed + passed))
    stages_failed=$((stages_failed + failed))
    stages_skipped=$((stages_skipped + skipped))
    local counts="$passed passed, $failed failed, $skipped skipped"
    if ((status != 0)); then
        echo "$counts: FAILED ($(stages_elapsed "$started"))"
        grep -v ' Passed ' <<<"$results" | sed 's/^ */    /' || true
        # The checks that failed, with where they are: the end of the log may not reach them.
        stages_output | grep -E -A1 '^FAIL! ' | cut -c1-300 | sed 's/^/    /' || true
        tests_total
        stages_stop "$status"
    fi
    echo "$counts ($(stages_elapsed "$started"))"
}

tests_total() {
    echo "tests: $stages_passed passed, $stages_failed failed, $stages_skipped skipped"
}
