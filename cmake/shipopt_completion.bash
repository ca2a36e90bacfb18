# Fills the caller's `kinds` with the table of a command: what each option's value is, and
# "@NAME" for each subcommand.
_shipopt_kinds() {
  kinds=()
  local option value
  while read -r option value; do kinds[$option]=$value; done < <(_shipopt_options "$1")
}

# The word being completed: a subcommand, an option of the command it belongs to, or the value
# of the option before it ("--ship FILE", "--format=json" as one word or as bash splits it at
# "=").
_shipopt() {
  local cur=${COMP_WORDS[COMP_CWORD]} command= word name kind prefix=
  local -A kinds=()
  _shipopt_kinds ""

  # The command is the first word naming a subcommand that is not an option's value.
  local i=1
  while ((i < COMP_CWORD)); do
    word=${COMP_WORDS[i]}
    if [[ $word == -* && $word != *=* && ${kinds[$word]:--} != - ]]; then
      ((i += 1))
      [[ ${COMP_WORDS[i]} == = ]] && ((i += 1))
    elif [[ -z $command && $word != -* && -n ${kinds[@$word]+set} ]]; then
      command=$word
      _shipopt_kinds "$command"
    fi
    ((i += 1))
  done

  # The option whose value is being completed, if any.
  name=
  local before=${COMP_WORDS[COMP_CWORD - 1]}
  if ((COMP_CWORD > 1)) && [[ $before == = ]]; then
    name=${COMP_WORDS[COMP_CWORD - 2]}
  elif [[ $cur == --*=* ]]; then
    name=${cur%%=*}
    prefix=$name=
    cur=${cur#*=}
  elif ((COMP_CWORD > 1)) && [[ $before == -* && $before != *=* ]]; then
    name=$before
  fi
  kind=-
  [[ -n $name ]] && kind=${kinds[$name]:--}
  # A flag takes no value: the word after it is an option, a subcommand or an argument.
  [[ $kind == - ]] && name=
  if [[ -z $name ]]; then
    if [[ $cur == -* ]]; then
      local -a options=()
      for word in "${!kinds[@]}"; do [[ $word == @* ]] || options+=("$word"); done
      mapfile -t COMPREPLY < <(compgen -W "${options[*]}" -- "$cur" | sort)
      return 0
    elif [[ -z $command ]]; then
      local -a subcommands=()
      for word in "${!kinds[@]}"; do
        [[ $word == @* && $word != @positional ]] && subcommands+=("${word#@}")
      done
      mapfile -t COMPREPLY < <(compgen -W "${subcommands[*]}" -- "$cur" | sort)
      return 0
    fi
    kind=${kinds[@positional]:-?}
  fi

  case $kind in
    FILE) compopt -o filenames 2>/dev/null; mapfile -t COMPREPLY < <(compgen -f -- "$cur") ;;
    DIR) compopt -o filenames 2>/dev/null; mapfile -t COMPREPLY < <(compgen -d -- "$cur") ;;
    *\|*) mapfile -t COMPREPLY < <(compgen -W "${kind//|/ }" -- "$cur") ;;
    *) COMPREPLY=() ;;
  esac
  if [[ -n $prefix ]]; then COMPREPLY=("${COMPREPLY[@]/#/$prefix}"); fi
  return 0
}
complete -F _shipopt shipopt
