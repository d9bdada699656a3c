#!/bin/sh
# Builds the driver, installs the sample printer into a machine root under build/ and prints the
# sample document through it; the job lands in build/sample.pxl and its listing beside it.
set -e
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
for m in KTQLGa3 KTQLDSa3 KTQLIFa3; do
    build/tools/ktqexports "build/modules/$m.DLL"
done
export KTQ_MACHINE="$PWD/build/machine"
build/host/ktqprint install examples/hollis24.pdd build/sample.pxl
build/host/ktqprint print
build/tools/pxldump/pxldump --check build/sample.pxl > build/sample.txt
echo "the job: build/sample.pxl; its listing: build/sample.txt"
