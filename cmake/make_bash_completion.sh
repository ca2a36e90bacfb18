#!/usr/bin/env bash
# Writes the bash completion of the built program from its own usage texts: a table of each
# command's options and subcommands, then the completion function that reads it.
#   make_bash_completion.sh PROGRAM FUNCTION_FILE OUTPUT
set -euo pipefail
PROGRAM=$1 function_file=$2 output=$3
. "$(dirname "$0")/command_help.sh"

subcommands=$(command_subcommands | cut -f1)
table() {
  local command=$1 line
  local -a lines=()
  while read -r line; do lines+=("'$line'"); done < <(
    command_options "$command"
    if [ -z "$command" ]; then for name in $subcommands; do echo "@$name -"; done; fi)
  echo "    ${command:-"''"}) printf '%s\\n' \\"
  local last=$((${#lines[@]} - 1)) k
  for ((k = 0; k < last; ++k)); do echo "        ${lines[k]} \\"; done
  echo "        ${lines[last]} ;;"
}
{
  echo "# bash completion for shipopt $(command_version), made from the program's --help when it was"
  echo "# built."
  echo
  echo "# The table of a command (\"\" for the program itself, else a subcommand), a line for each"
  echo "# option: its name and what its value is: \"-\" for a flag, FILE or DIR for a path, the"
  echo "# words a|b|c of a choice, \"?\" for a value to type; \"@positional FILE\" for a command"
  echo "# that takes files as arguments, and \"@NAME -\" for each subcommand of the program."
  echo "_shipopt_options() {"
  echo "  case \$1 in"
  table ""
  for name in $subcommands; do table "$name"; done
  echo "  esac"
  echo "}"
  echo
  cat "$function_file"
} >"$output.tmp"
mv "$output.tmp" "$output"
