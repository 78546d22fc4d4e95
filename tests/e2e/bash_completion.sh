#!/bin/bash
# The bash completion that the package installs: the switches from the program's own --help,
# the DOS switches, file names for captures, after -o, --map and "--", and the price formats.
. "$(dirname "$0")/lib.sh" || exit 1
completion="$source_dir/docs/completion/quotewell"
PATH="$build:$PATH"
# shellcheck source=/dev/null
. "$completion" || { fail "the completion file does not load"; finish; }
cd "$scratch" || exit 1
touch monday.prn tuesday.prn out.csv

complete_words() {  # complete_words WORD...: completes the last word; prints the offers
  COMP_WORDS=(quotewell "$@")
  COMP_CWORD=$#
  COMPREPLY=()
  _quotewell
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}

offers() {  # offers WHAT "OFFERED" WORD...: each WORD is among the offers
  local what=$1 offered=" $2" word
  shift 2
  for word in "$@"; do [[ $offered == *" $word "* ]] || fail "$what: $word not in [$offered]"; done
}
offers "long switches" "$(complete_words --)" -- --help --output= --version
expect_eq "one long switch" "$(complete_words --outp)" "--output= "
offers "short switches" "$(complete_words -)" -o -h --output=
expect_eq "no file name among the switches" "$(complete_words -- -)" " "
offers "DOS switches, and paths from the root" "$(complete_words /)" /C /E /M /S /tmp
expect_eq "captures" "$(complete_words /E mo)" "monday.prn "
expect_eq "the price file after -o" "$(complete_words -o ou)" "out.csv "
expect_eq "the price file after --output=" "$(complete_words --output=ou)" "--output=out.csv "
expect_eq "after --, a capture by name" "$(complete_words -- t)" "tuesday.prn "
expect_eq "the formats after -f" "$(complete_words -f "")" "beancount gnucash hledger ledger quicken "
expect_eq "a format after --format=" "$(complete_words --format=hl)" "--format=hledger "
expect_eq "a ticker map by name" "$(complete_words --map mo)" "monday.prn "
expect_eq "no file name for a date" "$(complete_words --date=)" " "
expect_eq "no file name for a currency" "$(complete_words --currency "")" " "
# Every switch in the program's switch table is offered.
for switch in $("$program" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
  [[ " $(complete_words --) " == *" $switch"* ]] || fail "$switch is not offered"
done
finish
