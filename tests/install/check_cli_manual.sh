#!/usr/bin/env bash
# Every command that velmora-cli --help lists has its entry in velmora-cli(1), so that a
# new command cannot be left out of the manual. Usage: check_cli_manual.sh CLI MANUAL
set -euo pipefail
cli="$1"
manual="$2"
# The manual as text, without bold or underline, hyphens as hyphens.
text="$(groff -man -Tascii -P-c -P-b -P-u "$manual" 2>/dev/null)"
commands="$("$cli" --help | sed -n '/^Subcommands:/,$p' | awk 'NR > 1 && /^  [a-z]/ {print $1}')"
[ -n "$commands" ] || { echo "check_cli_manual: no commands in velmora-cli --help" >&2; exit 1; }
missing=""
for command in $commands; do
  # An entry starts a line of the COMMANDS section with the command's name.
  grep -Eq "^ +$command( |$)" <<<"$text" || missing="$missing $command"
done
if [ -n "$missing" ]; then
  echo "check_cli_manual: velmora-cli(1) has no entry for:$missing" >&2
  exit 1
fi
