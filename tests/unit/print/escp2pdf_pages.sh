#!/bin/sh
# SPDX-License-Identifier: MIT
# A raw capture of wordproc's printout, rendered by escp2pdf as the user would render it,
# has the pages the program printed: the case CASE (an e2e case folder: keys, options, in/)
# is run headless with the printer a plain file, escp2pdf makes a PDF of the capture, and
# pdftoppm draws its pages. There must be PAGES of them, and on every page the first dot
# row (the first line's top) and the last (the page number's bottom) must stand at the same
# height: a page that fed more or less than the form length moves every page after it.
#
# Usage: escp2pdf_pages.sh BIN_DIR CASE PAGES
set -eu
bin=$1 case_dir=$2 pages=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$case_dir/in/." "$work/"
mkdir "$work/dumps"
set --
while IFS= read -r line || [ -n "$line" ]; do
  case $line in '' | '#'*) continue ;; esac
  set -- "$@" "$line"
done <"$case_dir/options"
(cd "$work" && "$bin/wordproc" --backend=headless "--keys=$case_dir/keys" \
  "--screen=$work/screen.txt" --dump-dir="$work/dumps" "--printer=file:$work/capture.prn" \
  "$@" </dev/null >/dev/null 2>&1)
"$bin/escp2pdf" --left-margin=0.75 -o "$work/capture.pdf" "$work/capture.prn"
pdftoppm -gray -r 72 "$work/capture.pdf" "$work/page"

fail=0
got=$(find "$work" -name 'page-*.pgm' | wc -l)
if [ "$got" -ne "$pages" ]; then
  echo "FAIL: $got pages, not $pages"
  fail=1
fi
# The first and last rows of each page that hold a dot (any grey below white).
first_last() {
  # A PGM from pdftoppm: "P5", the width and height, 255, each on its line; then the rows.
  size=$(sed -n 2p "$1")
  width=${size% *}
  height=${size#* }
  tail -c "$((width * height))" "$1" | od -An -v -tu1 | tr -s ' ' '\n' | grep -v '^$' |
    awk -v w="$width" '{ if ($1 < 255) { r = int((NR - 1) / w); if (first == "") first = r; last = r } }
      END { print first, last }'
}
want=""
for f in $(find "$work" -name 'page-*.pgm' | sort); do
  rows=$(first_last "$f")
  echo "$(basename "$f"): first and last dot rows $rows"
  if [ -z "$want" ]; then
    want=$rows
  elif [ "$rows" != "$want" ]; then
    echo "FAIL: $(basename "$f") has its dots at rows $rows, the first page at $want"
    fail=1
  fi
done
exit "$fail"
