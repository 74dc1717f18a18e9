#!/bin/sh
# SPDX-License-Identifier: MIT
# Writes data/tamil-syllables.tsv from the appendix table "every multi-byte keystroke
# syllable" of the project's glyph design page (tamil-glyphs.md), the source of truth for
# which byte sequences form one Tamil syllable. Run it again whenever that page changes:
#   tools/glyphtable/extract_syllables.sh path/to/tamil-glyphs.md > data/tamil-syllables.tsv
# It fails unless it finds exactly the expected number of rows, so a reworded page cannot
# silently give a short table.
set -eu

expected_rows=238

if [ "$#" -ne 1 ]; then
  echo "usage: $0 tamil-glyphs.md > tamil-syllables.tsv" >&2
  exit 2
fi
md=$1
if [ ! -r "$md" ]; then
  echo "$0: cannot read $md" >&2
  exit 1
fi

awk -v expected="$expected_rows" -v src="$(basename "$md")" '
  function trim(s) { gsub(/^[ \t]+|[ \t]+$/, "", s); return s }
  /^## Appendix: every multi-byte keystroke syllable/ { in_appendix = 1; next }
  in_appendix && /^## / { in_appendix = 0 }
  !in_appendix || !/^\|/ { next }
  {
    n = split($0, f, "|")
    # "| a | b | c | d |" splits into 6 fields, the first and last empty.
    if (n != 6) { printf "%s:%d: expected 4 columns\n", src, NR > "/dev/stderr"; bad = 1; next }
    bytes = trim(f[2]); keys = trim(f[3]); uni = trim(f[4]); text = trim(f[5])
    if (bytes == "Bytes" || bytes ~ /^-+$/) next
    if (bytes !~ /^[0-9A-F][0-9A-F]( [0-9A-F][0-9A-F])*$/) {
      printf "%s:%d: bad bytes \"%s\"\n", src, NR, bytes > "/dev/stderr"; bad = 1; next
    }
    if (uni !~ /^U\+[0-9A-F]+( U\+[0-9A-F]+)*$/) {
      printf "%s:%d: bad Unicode \"%s\"\n", src, NR, uni > "/dev/stderr"; bad = 1; next
    }
    rows[++count] = bytes "\t" keys "\t" uni "\t" text
  }
  END {
    if (bad) exit 1
    if (count != expected) {
      printf "%s: found %d syllable rows, expected %d\n", src, count, expected > "/dev/stderr"
      exit 1
    }
    printf "# Every multi-byte keystroke syllable of the Tamil glyph codes (%d rows), from the appendix of %s; written by tools/glyphtable/extract_syllables.sh. Unicode is NFC.\n", count, src
    print "bytes\tkeys\tunicode\ttext"
    for (i = 1; i <= count; i++) print rows[i]
  }
' "$md"
