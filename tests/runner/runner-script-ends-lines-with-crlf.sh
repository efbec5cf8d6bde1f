#!/usr/bin/env bash
# The bundle's run-tests.cmd ends every line with CR LF, as cmd reads a batch
# file (with LF alone it can miss a "call :label" target), and has no other CR.
# Usage: runner-script-ends-lines-with-crlf.sh run-tests.cmd
set -euo pipefail
script=$1
[ -s "$script" ] || { echo "FAIL: $script is missing or empty"; exit 1; }
lines=$(tr -cd '\n' <"$script" | wc -c)
returns=$(tr -cd '\r' <"$script" | wc -c)
crlf=$(grep -c $'\r$' "$script" || true)
echo "$script: $lines lines, $crlf end with CR LF, $returns CRs in all"
if [ "$crlf" -ne "$lines" ] || [ "$returns" -ne "$lines" ]; then
  echo "FAIL: not every line ends with CR LF alone"
  exit 1
fi
[ "$(tail -c 2 "$script" | od -An -c | tr -d ' ')" = '\r\n' ] || { echo "FAIL: the last line has no CR LF"; exit 1; }
grep -q $'^:count\r$' "$script" || { echo "FAIL: no :count label"; exit 1; }
echo "runner_script_ends_lines_with_crlf: ok"
