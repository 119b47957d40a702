# Condenses ctest's output for scripts/test: a passed test only advances the
# progress (one line per tenth of the tests, or a line redrawn in place when
# tty=1), a test that did not pass is shown with all that ctest says about it,
# the padding of dots after test names is dropped, and ctest's summary line
# ("100% tests passed, ...") comes last.
#   ctest ... | awk -v tty=0|1 -f compact-ctest.awk

function show_progress(done, total,    tenth) {
  if (tty) {
    printf "\r%d of %d tests run", done, total
    pending = 1
    return
  }
  tenth = int(done * 10 / total)
  if (tenth > shown) {
    shown = tenth
    printf "%d%% of %d tests run\n", tenth * 10, total
  }
}

function show(line) {
  if (pending) {
    printf "\n"
    pending = 0
  }
  print line
}

/^ *Start +[0-9]+: / { next }
/^Test project / { next }
/^Internal ctest changing into directory: / { next }
/^ *$/ { next }

/^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: / {
  split($1, count, "/")
  line = $0
  sub(/ \.+ */, "  ", line)
  gsub(/  +/, " ", line)
  if (line !~ / Passed [0-9.]+ sec$/) show(line)
  show_progress(count[1] + 0, count[2] + 0)
  next
}

/^[0-9]+% tests passed, / { summary = $0; next }

{ show($0) }

END {
  if (summary != "") show(summary)
  else if (pending) printf "\n"
}
