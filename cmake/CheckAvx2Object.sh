#!/usr/bin/env bash
# Fails when a global or weak function of the AVX2 blitter object outside its own namespace
# (blit::avx2) holds a VEX-encoded instruction: the linker may pick such a function for the
# SSE2 build too, which would fault on a CPU without AVX2.
# Usage: CheckAvx2Object.sh <archive> <member> (ar, objdump, nm and c++filt on PATH)
set -euo pipefail
archive=$1 member=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && ar x "$archive" "$member")
obj=$work/$member
nm --defined-only "$obj" >"$work/symbols"
if ! grep -q ' _ZN4blit4avx28kKernelsE$' "$work/symbols"; then
  echo "$member holds no AVX2 blitter table" >&2
  exit 1
fi
# Defined functions another object may also define (global or weak), outside blit::avx2.
bad=0
for sym in $(awk '$2 ~ /^[TWV]$/ {print $3}' "$work/symbols" | sort -u); do
  name=$(c++filt "$sym")
  [[ $name == *blit::avx2::* ]] && continue
  objdump -d --no-show-raw-insn --disassemble="$sym" "$obj" | awk -F'\t' 'NF >= 2 {print $2}' >"$work/code"
  if grep -Eq '^v[a-z]|%[yz]mm|%xmm(1[6-9]|2[0-9]|3[01])' "$work/code"; then
    echo "AVX2 instructions in $name, which the SSE2 build may link to" >&2
    bad=1
  fi
done
exit $bad
