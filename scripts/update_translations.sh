#!/usr/bin/env bash
# Brings translations/*.ts up to the window's texts: new texts appear
# unfinished (translate them with Qt Linguist or by hand), removed ones go.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
lupdate=$(command -v lupdate || echo /usr/lib/qt6/bin/lupdate)
for ts in "$here"/translations/*.ts; do
  "$lupdate" -silent -no-obsolete -locations relative "$here/src/gui" -ts "$ts"
done
