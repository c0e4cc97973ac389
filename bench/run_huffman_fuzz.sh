#!/usr/bin/env bash
# Builds the coder's fuzz target with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs it for a while.
# Usage: bench/run_huffman_fuzz.sh [seconds, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
out=build/fuzz
mkdir -p "$out/corpus"
clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -Isrc $(pkg-config --cflags Qt6Core) \
  bench/huffman_fuzz.cpp src/admin/HuffmanCoder.cpp \
  $(pkg-config --libs Qt6Core) -o "$out/huffman_fuzz"
# Seeds: the worked examples as containers to decode, and source files as
# data to code, decode, alter and cut (see the modes in huffman_fuzz.cpp).
printf '\x00\x00\x00\x00HE3\r\x60\x03\x00\x00\x00\x03\x00\x61\x02\x62\x02\x63\x01\x0d\x0d' >"$out/corpus/abc.he3"
printf '\x00\x00\x00\x00HE3\r\x66\x0b\x00\x00\x00\x05\x00\x61\x01\x62\x03\x63\x03\x64\x03\x72\x03\xba\x07\x1a\x73\x0d' \
  >"$out/corpus/abracadabra.he3"
printf '\x00\x00\x00\x00HE0\rabc' >"$out/corpus/stored.he0"
for mode in 1 2 3; do
  { printf "\\x0$mode\\x10\\x27\\x05"; head -c 3000 src/admin/HuffmanCoder.cpp; } >"$out/corpus/source-$mode"
done
"$out/huffman_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=10 -print_final_stats=1 "$out/corpus"
