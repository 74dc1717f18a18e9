#!/bin/sh
# SPDX-License-Identifier: MIT
# Writes a manual page from a program's own --help and a hand-written page template, so the
# page's synopsis and options are always the ones the program prints.
#
#   genman.sh PROGRAM VERSION TEMPLATE OUTPUT
#
# TEMPLATE is roff (man macros) with three lines the generator fills from `PROGRAM --help`:
#   %SYNOPSIS%  the usage line (first line of --help, without "usage:")
#   %ABOUT%     the prose between the usage line and the first option, as a paragraph
#   %OPTIONS%   every option line as a .TP entry, its continuation lines joined; the prose
#               after the options follows as paragraphs
# and %VERSION% anywhere stands for VERSION (the page's footer names the release). Other
# %PLACEHOLDERS% are left as they are (man/place.cmake fills %DATADIR%).
# An option line starts with two spaces and a dash; its term ends at the first run of two
# or more spaces (or the line's end, the description then following on deeper lines).
set -eu
[ $# -eq 4 ] || { echo "usage: $0 PROGRAM VERSION TEMPLATE OUTPUT" >&2; exit 2; }
program=$1 version=$2 template=$3 output=$4
help=$("$program" --help) || { echo "$0: $program --help failed" >&2; exit 1; }

printf '%s\n' "$help" | awk -v template="$template" -v version="$version" '
  # Text as roff: a backslash is \e, a dash \- (so options copy and search as ASCII), and a
  # line that would start with a control character is guarded.
  function roff(s) {
    gsub(/\\/, "\\e", s)
    gsub(/-/, "\\-", s)
    sub(/^[.\047]/, "\\\\\\&&", s)
    return s
  }
  function trim(s) { sub(/^[ \t]+/, "", s); sub(/[ \t]+$/, "", s); return s }
  # Flushes the paragraph of prose being gathered into the part it belongs to.
  function flush_prose() {
    if (prose == "") return
    if (part == "about") about = about ".PP\n" prose "\n"
    else after = after ".PP\n" prose "\n"
    prose = ""
  }
  function flush_option() {
    if (term == "") return
    options = options ".TP\n.B " term "\n" desc "\n"
    term = ""; desc = ""
  }
  NR == 1 { line = $0; sub(/^[Uu]sage: */, "", line); synopsis = roff(line); part = "about"; next }
  /^  -/ {
    flush_prose()
    flush_option()
    part = "options"
    line = substr($0, 3)
    split_at = match(line, /   *[^ ]/)
    if (split_at) {
      term = roff(substr(line, 1, split_at - 1))
      desc = roff(trim(substr(line, split_at)))
    } else {
      term = roff(trim(line))
      desc = ""
    }
    next
  }
  /^   / && term != "" {
    desc = desc (desc == "" ? "" : "\n") roff(trim($0))
    next
  }
  /^[ \t]*$/ { flush_option(); flush_prose(); next }
  {
    flush_option()
    if (part == "options") part = "after"
    prose = prose (prose == "" ? "" : "\n") roff(trim($0))
  }
  END {
    flush_option(); flush_prose()
    if (synopsis == "" || options == "") { print "no usage line or no options in --help" > "/dev/stderr"; exit 1 }
    # The bold program name in front of its arguments, as in Debian pages.
    n = index(synopsis, " ")
    syn = n ? ".B " substr(synopsis, 1, n - 1) "\n" substr(synopsis, n + 1) : ".B " synopsis
    while ((getline t < template) > 0) {
      if (t == "%SYNOPSIS%") print syn
      else if (t == "%ABOUT%") printf "%s", about
      else if (t == "%OPTIONS%") printf "%s%s", options, after
      else { gsub(/%VERSION%/, version, t); print t }
    }
  }
' >"$output.tmp"
mv "$output.tmp" "$output"
