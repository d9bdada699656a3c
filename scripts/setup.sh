#!/bin/sh
# Installs what the build and the tests need on a Debian machine (run as root).
# Idempotent: returns at once when everything is already there.
set -e

PACKAGES="g++-multilib cmake make googletest fonts-dejavu-core fonts-urw-base35 fonts-liberation2 \
file binutils \
clang libclang-rt-14-dev libfreetype-dev:i386 libbenchmark-dev:i386 libpng-dev:i386"

missing=""
dpkg --print-foreign-architectures 2>/dev/null | grep -qx i386 || missing="arch"
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q "install ok installed" \
        || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

SUDO=""
if [ "$(id -u)" != 0 ]; then
    command -v sudo >/dev/null 2>&1 || { echo "setup: missing:$missing (run as root)" >&2; exit 1; }
    SUDO=sudo
fi
echo "setup: installing:$missing"
$SUDO dpkg --add-architecture i386
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends $PACKAGES
