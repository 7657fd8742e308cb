# The phases of a test run, sourced by scripts/test (and by the check of
# this machinery, tests/ci/check-phases): each phase within a bound, the
# programs it runs stopped whole when they outlive it, a lane of phases
# beside the others, and nothing left running or in the temporary folder
# at any end of the run, a failure, SIGTERM, SIGINT or SIGHUP; and how the
# test programs are run and reported, headless and on an X display.

# Every phase has a bound of its own, and the whole run one of
# VPL_TEST_SECONDS (80 minutes by default, within CI's 90): a phase ends by
# its own bound or by what is left of the run's, whichever comes first. The
# bounds are some twice what a phase takes on two busy cores, so only a
# hang meets them. A phase whose time grows with how busy the machine is,
# and that bounds each program it runs (a build, each step), has the run's.
run_seconds=${VPL_TEST_SECONDS:-4800}
run_end=$((SECONDS + run_seconds))

# What the run and its programs put in the temporary folder goes into a
# folder of the run's own, removed at any end of the run: a test program
# stopped inside a test leaves its folder, and a phase stopped its scratch.
# Its name tells it from what the tests might leave (scripts/own-tmp).
run_temporary=$(mktemp -d -t vpl-test.XXXXXX)
# The refusal tests' ordinary user passes through it to the folders handed
# to it, without listing it: were the tests to open it themselves, one
# giving its mode back would shut out another beside it.
chmod 711 "$run_temporary"
export TMPDIR=$run_temporary

# Each phase prints its name and, once done, its seconds; the summary at the
# end (also after a failure or a signal) shows where the run's time went. A
# phase's line goes to a file, so that the phases of the lane run beside the
# others are counted too. A phase runs in the background and is waited for,
# so that a signal to this script is handled at once; a stop finds it among
# the shell's children, also when the signal came as it started.
phase_times=$(mktemp)
phase() {
  local start=$SECONDS name=$1 bound=$2
  echo "== $name"
  echo "$name" >"$phase_times.$BASHPID"
  phase_end=$((start + bound < run_end ? start + bound : run_end))
  "${@:3}" &
  wait $!
  printf '%6d s  %s (from %d s)\n' $((SECONDS - start)) "$name" "$start" >>"$phase_times"
  rm -f "$phase_times.$BASHPID"
  echo "== $name: $((SECONDS - start)) s"
}

# Every program a phase runs goes through scripts/bounded, within what is
# left of its phase's bound: one that has not ended by then is stopped with
# every process it started (its X server too, and a test program that
# catches SIGTERM as SDL's do), and its phase fails with a line naming it.
# Each one names itself by a file here before it starts its program; a
# stop renames the folder, and then signals those it names: a supervisor
# that names itself after the renaming finds the folder gone, and starts
# nothing (scripts/bounded).
bound_supervisors=$(mktemp -d)
# The system's Python starts in a tenth of a second, where a version
# manager's shim may take seconds on a busy machine.
supervisor_python=/usr/bin/python3
if [[ ! -x $supervisor_python ]]; then supervisor_python=python3; fi
bounded() {
  local name=$1 seconds=$((phase_end - SECONDS)) supervisor status=0
  if ((seconds <= 0)); then
    echo "== $name did not start: its phase's time is up"
    return 124
  fi
  "$supervisor_python" scripts/bounded --records "$bound_supervisors" "$seconds" "$name" \
    "${@:2}" &
  supervisor=$!
  wait "$supervisor" || status=$?
  rm -f "$bound_supervisors/$supervisor" "$bound_supervisors.stopping/$supervisor"
  return "$status"
}

# Stops what runs of the run. No bounded program starts any more; each
# running one stops all it started within its grace, and the shells that
# waited for them, the lane's and the main lane's phase, then end by
# themselves, having said which test each program was in. A shell that
# does not is ended, with every process below it and its process group
# when it leads one (the lane); the stop ends once they have.
# The shells are this shell's children not yet ended: one is a child from
# its start, before any name is given to it.
stop_everything() {
  mv -T "$bound_supervisors" "$bound_supervisors.stopping"
  stop_hold renamed
  signal_supervisors TERM || true
  stop_hold signalled
  await 30 signal_supervisors 0
  signal_supervisors KILL || true
  await 10 shells_running
  local shell shells tree ended=()
  shells=$(running_children)
  for shell in $shells; do
    mapfile -t tree < <(paused_tree "$shell")
    ended+=("${tree[@]}")
  done
  stop_hold listed
  if ((${#ended[@]})); then
    for shell in $shells; do kill -- -"$shell" 2>/dev/null || true; done
    kill -- "${ended[@]}" 2>/dev/null || true
    kill -CONT -- "${ended[@]}" 2>/dev/null || true
    wait
    await 10 kill -0 "${ended[@]}" 2>/dev/null
  fi
}
# Pauses the process and those below it, each before it lists those it
# started, so that none starts another meanwhile; lists them.
paused_tree() {
  local child
  kill -STOP "$1" 2>/dev/null || return 0
  echo "$1"
  for child in $(pgrep --parent "$1"); do paused_tree "$child"; done
}
# When VPL_STOP_HOLD is set, the stop makes the file it names, holding the
# moment's name, at each moment VPL_STOP_HOLD_AT lists ("renamed": after it
# renamed the folder of records, before it signals those named in it;
# "signalled": after it signalled them, before it waits for them; "listed":
# after it paused and listed the shells' processes, before it ends them),
# and waits there, within a bound, until the file is gone: the check of
# this machinery looks at the run at those moments.
stop_hold() {
  if [[ -n ${VPL_STOP_HOLD:-} && " ${VPL_STOP_HOLD_AT:-} " == *" $1 "* ]]; then
    echo "$1" >"$VPL_STOP_HOLD"
    await 120 test -e "$VPL_STOP_HOLD"
  fi
}
# Whether a bounded program still runs, having sent it the signal.
signal_supervisors() {
  local supervisor running=1
  for supervisor in "$bound_supervisors.stopping"/*; do
    if [[ -e $supervisor ]] && kill -"$1" "${supervisor##*/}" 2>/dev/null; then running=0; fi
  done
  return "$running"
}
shells_running() {
  [[ -n $(running_children) ]]
}
# This shell's children that have not ended, but for the one that asks
# (a command substitution's). Bash's own list of its jobs may call one
# running that ended while a trap ran.
running_children() {
  local asking=$BASHPID
  pgrep --runstates D,R,S,T,t --parent $$ | grep -vxF "$asking" || true
}
# Runs the command again every fifth of a second while it succeeds, for at
# most the given seconds.
await() {
  local deadline=$((SECONDS + $1))
  while ((SECONDS < deadline)) && "${@:2}"; do sleep 0.2; done
}

# A lane still running at the end was stopped by a failure elsewhere or by
# a signal, or failed by itself: it is shown with what it printed so far.
# The phase that failed is listed as failed, and each phase that the
# failure or a signal cut short as stopped.
finish() {
  trap '' USR1
  local lane_outcome=stopped
  if [[ -n ${lane_failed:-} ]]; then lane_outcome=failed; fi
  stop_everything
  if [[ -n ${waiting_log:-} ]]; then
    echo "== the X server's lane, $lane_outcome"
    cat "$waiting_log"
  fi
  echo "== phase times"
  cat "$phase_times"
  local unfinished outcome in_lane
  for unfinished in "$phase_times".*; do
    if [[ ! -e $unfinished ]]; then continue; fi
    outcome=stopped in_lane=
    if [[ $unfinished != "$phase_times.$$" ]]; then in_lane=1; fi
    if [[ -z ${stopped_by:-} && $in_lane == "${lane_failed:-}" ]]; then outcome=failed; fi
    printf '%9s  %s\n' "$outcome" "$(cat "$unfinished")"
  done
  printf '%6d s  all%s\n' "$SECONDS" "${stopped_by:+, stopped by SIG$stopped_by}"
  rm -rf "$run_temporary"
}
trap finish EXIT
stop_run() {
  stopped_by=$1
  exit $((128 + $(kill -l "$1")))
}
# shellcheck disable=SC2064 # each trap names its own signal, fixed here
for signal in TERM INT HUP; do trap "stop_run $signal" "$signal"; done
# A lane that fails tells the run (lane_ended), which ends as when a phase
# of its own fails, stopping the phase it runs.
trap 'lane_failed=1; exit 1' USR1

# Where a GoogleTest program is, from the lines it prints, for each key (a
# program, or a test of CTest's): running[key] is the test it is in,
# ran[key] counts the tests begun and skipped[key] lists those skipped. A
# parameterised or typed test's end names its parameter or type after the
# test, as in "Suite.Name/0, where GetParam() = 4".
follow_tests='
  function follow(key, line,   field) {
    split(line, field, " ")
    if (line ~ /^\[ RUN      \] /) {
      running[key] = field[4]
      ran[key]++
    } else if (line ~ /^\[       OK \] /) {
      running[key] = ""
    } else if (line ~ /^\[  (FAILED |SKIPPED) \] / &&
               (field[4] == running[key] || field[4] == running[key] ",")) {
      if (line ~ /SKIPPED/) skipped[key] = skipped[key] " " running[key]
      running[key] = ""
    }
  }'

# A test program run within its bound, its report as brief as GoogleTest's
# own brief one. A program that ends inside a test (stopped by its bound, or
# crashed) names the test; one that runs no test, or skips one, fails: the
# tests that skip by design are left out by the filter that runs them.
# The report outlives a signal to the run, to say which test a program
# stopped with it was in.
bounded_tests() {
  bounded "$@" | (trap '' TERM INT HUP && exec awk -v program="$1" "$follow_tests"'
    { follow(program, $0) }
    /^\[ RUN      \] / || /^\[       OK \] / || /^\[----------\] / { next }
    { print; fflush() }
    END {
      if (running[program] != "") print "== " program " ended inside " running[program]
      if (!ran[program]) print "== " program " ran no test"
      if (skipped[program] != "") print "== " program " skipped" skipped[program]
      exit running[program] != "" || !ran[program] || skipped[program] != ""
    }')
}

# CTest within its bound, its report as brief as CTest's own with
# --output-on-failure: a test program that fails shows what it printed. A
# shard stopped by its own TIMEOUT, or with CTest at the phase's bound,
# is named with the test it was in. The tests run with a /tmp of their own,
# and fail when they leave anything there (scripts/own-tmp). CTest prints a
# test's output only once it ended, and nothing of those it is stopped
# with, so it runs verbose, each line of a program's output numbered by its
# test, and its report is made here.
bounded_ctest() {
  bounded "$1" scripts/own-tmp ctest --verbose "${@:2}" |
    (trap '' TERM INT HUP && exec awk "$follow_tests"'
    function report(test) {
      printf "%s", output[test]
      if (running[test] != "") print "== " name[test] " ended inside " running[test]
    }
    match($0, /^[0-9]+: /) {
      test = substr($0, 1, RLENGTH - 2) + 0
      line = substr($0, RLENGTH + 1)
      output[test] = output[test] line "\n"
      follow(test, line)
      next
    }
    /^ +Start +[0-9]+: / { name[$2 + 0] = $3 }
    /^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: / {
      test = substr($3, 2) + 0
      print
      if ($0 !~ / Passed +[0-9.]+ sec$/) report(test)
      delete name[test]
      delete output[test]
      fflush()
      next
    }
    /^The following tests passed:/ { passed_list = 1; next }
    passed_list && /^\t/ { next }
    { passed_list = 0 }
    # What CTest says only when verbose.
    /^(Internal ctest|UpdateCTestConfiguration|Constructing a list|Done constructing)/ { next }
    /^(Updating test list|Added [0-9]+ tests to meet|Checking test dependency)/ { next }
    /^(test [0-9]+)?$/ { next }
    { print; fflush() }
    END {
      for (test in name) {
        report(test)
        if (running[test] == "") print "== " name[test] " was stopped between its tests"
      }
    }')
}

# Tests named OnXDisplay, and the demonstrations, check what a real X server
# shows; they skip themselves unless VPL3D_XVFB is set. Each test program of
# the given build that holds some runs them; the screen is the program's
# own size, so that its full-screen acts show 1:1 (scripts/test checks the
# bigger screens apart). A build whose programs list none fails: a filter
# or a name that no longer matches must not pass for a lane that passed.
x_filter='*OnXDisplay*:*Demo*'
# The focus under a window manager runs in a process of its own: SDL asks
# once, as it starts, whether one runs.
x_alone='UserDesktopFocusTest.*'
run_on_x_display() {
  local program name filter listed ran=
  for program in "$1"/tests/vpl_*_tests; do
    name=$(basename "$program")
    for filter in "$x_filter-$x_alone" "$x_alone"; do
      listed=$(bounded "$name" "$program" --gtest_list_tests --gtest_filter="$filter")
      if [[ $listed != *$'\n  '* ]]; then continue; fi
      ran=1
      VPL3D_XVFB=1 SDL_VIDEODRIVER=x11 VPL_DATA_DIR="$PWD/$1/app/shell" \
        bounded_tests "$name" scripts/with-x-server 800x600x24 "$program" --gtest_filter="$filter"
    done
  done
  if [[ -z $ran ]]; then
    echo "== no test program in $1/tests lists a test for $x_filter"
    return 1
  fi
}

# A lane of phases runs beside the others, in a process group of its own
# that holds its shells and bounded programs; what it prints is shown when
# it ends, or when the run stops it. A lane that fails ends the run at once,
# as a failure of the main lane ends the lane. While it runs, the file
# VPL_LANE_RUNNING names is there. A lane that was started and not yet
# shown has its output in waiting_log, set before it starts.
start_lane() {
  waiting_log=$(mktemp)
  VPL_LANE_RUNNING=$(mktemp)
  export VPL_LANE_RUNNING
  set -m
  lane "$@" >"$waiting_log" 2>&1 &
  waiting_lane=$!
  set +m
}
lane() {
  set +m
  trap 'lane_ended $?' EXIT
  "$@"
}
# Beside the X server's lane, the builds and the headless tests yield the
# processors to it: its programs mostly wait for what the real program
# shows, so each second a program of the lane waits for a processor is a
# second of the run, where the builds and tests take the same time in all.
# A test shard yields only while the lane runs (scripts/yield-to-lane):
# the headless tests outlast it, and once it has ended, a priority lowered
# for the whole phase would yield to the machine's other work instead.
# The fuzzers do not yield: an input's time is judged by the clock. The
# priority is lowered from the run's own, whatever it was started at.
yielding() {
  renice --priority $(($(nice) + 10)) -p "$BASHPID" >/dev/null
  "$@"
}

# Whatever yields to the lane (scripts/yield-to-lane) no longer does once it
# has ended; a lane stopped by the run has nothing to tell it.
lane_ended() {
  rm -f "$VPL_LANE_RUNNING"
  if (($1 != 0)) && [[ ! -e $bound_supervisors.stopping ]]; then kill -USR1 $$; fi
}
# Waits for the lane, shows what it printed, and ends the run with its status.
end_lane() {
  local status=0 log=$waiting_log
  wait "$waiting_lane" || status=$?
  waiting_log=
  echo "== the X server's lane"
  cat "$log"
  exit "$status"
}
