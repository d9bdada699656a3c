#!/bin/sh
# Builds the three modules and lists what each exports.
set -e
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
for m in KTQLGa3 KTQLDSa3 KTQLIFa3; do
    build/tools/ktqexports "build/modules/$m.DLL"
done
