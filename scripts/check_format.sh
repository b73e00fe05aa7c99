#!/usr/bin/env bash
# Checks that the C++ lines changed since a base are formatted as
# .clang-format says; lines nobody changed are never checked, and a moved
# file counts only its changed lines. The base is, in order: the argument's
# merge base with HEAD; on a branch ahead of main, its merge base with main;
# otherwise (main itself, as CI clones it) the commit before the last.
# Changes not yet committed count too. Prints what clang-format would change
# and fails if anything.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

base=
if [ $# -ge 1 ]; then
  base=$(git merge-base "$1" HEAD)
else
  for ref in origin/main main; do
    if git rev-parse -q --verify "$ref^{commit}" >/dev/null; then
      fork=$(git merge-base "$ref" HEAD)
      [ "$fork" != "$(git rev-parse HEAD)" ] && base=$fork
      break
    fi
  done
  if [ -z "$base" ]; then
    if ! base=$(git rev-parse -q --verify 'HEAD~1^{commit}'); then
      echo "check_format: no earlier commit to compare with; nothing checked"
      exit 0
    fi
  fi
fi

fix=$(git diff -M -U0 --no-color "$base" -- '*.cpp' '*.h' | clang-format-diff-14 -p1)
if [ -n "$fix" ]; then
  printf '%s\n' "$fix"
  echo "check_format: changed lines since $(git rev-parse --short "$base") are not formatted; run git clang-format $(git rev-parse --short "$base")" >&2
  exit 1
fi
echo "check_format: changed lines since $(git rev-parse --short "$base") are formatted"
