# Reads the built program's own usage texts, which CLI11 writes from the options as they are
# declared, so that the man pages and the shell completion made from them name the subcommands
# and options the program has, a later one included. Sourced with PROGRAM set to the program.

# The help of a command: "" for the program itself, or a subcommand's name.
command_help() {
  if [ -z "$1" ]; then "$PROGRAM" --help; else "$PROGRAM" "$1" --help; fi
}

# "NAME<tab>DESCRIPTION" for each subcommand of the program's help: its "Subcommands:" list
# up to the blank line after it, a description that wraps joined to one line. Every awk here
# reads its input to the end: one that left early would end the program writing into the pipe
# with SIGPIPE, which a caller under pipefail takes for a failed build step.
command_subcommands() {
  command_help "" | awk '
    /^Subcommands:$/ { inside = 1; next }
    inside && /^$/ { inside = 0; next }
    inside && /^  [^ ]/ {
      if (name != "") print name "\t" text
      name = $1; text = substr($0, 3 + length($1)); sub(/^ +/, "", text); next
    }
    inside && /^    / { line = $0; sub(/^ +/, "", line); text = (text == "" ? line : text " " line) }
    END { if (name != "") print name "\t" text }'
}

# "NAME KIND" for each option of a command's help, and "@positional FILE" when it takes
# positional arguments. An option's line starts with two blanks and a dash; its first column,
# up to two blanks, holds its names (-h,--help), then the type of its value and its default
# (FILE=ship.txt, classic|json=classic), then CLI11's notes (Excludes: --no-dump). KIND is "-"
# for a flag, FILE or DIR for a path, the words a|b|c for a choice, and "?" for a value to type.
command_options() {
  command_help "$1" | awk '
    /^Positionals:$/ { positionals = 1; next }
    /^$/ { positionals = 0 }
    positionals && /^  [^ ]/ { positional = 1 }
    /^  -/ {
      column = substr($0, 3)
      gap = index(column, "  ")
      if (gap > 0) column = substr(column, 1, gap - 1)
      count = split(column, token, " ")
      kind = "-"
      if (count > 1 && token[2] !~ /:$/) {
        type = token[2]
        sub(/=.*/, "", type)
        if (type ~ /\|/) kind = type
        else if (type == "FILE" || type == "DIR") kind = type
        else kind = "?"
      }
      names = split(token[1], name, ",")
      for (n = 1; n <= names; ++n) print name[n] " " kind
    }
    END { if (positional) print "@positional FILE" }'
}

# The version number the program prints after its name.
command_version() {
  "$PROGRAM" --version | awk 'NR == 1 { print $NF }'
}
