#!/usr/bin/env bash
# Installs with apt whatever of the build and test dependencies is missing (Debian 12).
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-charts-dev libqt6opengl6-dev libxkbcommon-dev libgl-dev libvulkan-dev qt6-qpa-plugins
    libmariadbd-dev mariadb-server-core mariadb-server mariadb-client
    libssl-dev libcurl4-openssl-dev libxlsxwriter-dev
    xvfb xauth poppler-utils python3 python3-pyftpdlib python3-xlrd python3-openpyxl
    libreoffice-calc-nogui
    fonts-dejavu-core
    locales qt6-translations-l10n
    dpkg-dev lintian desktop-file-utils adduser
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The tests run under the users' locale, Polish.
if ! locale -a 2>/dev/null | grep -qi '^pl_PL\.utf-\?8$'; then
    echo "Generating the locale pl_PL.UTF-8"
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    [ ! -f /etc/locale.gen ] || "${sudo_cmd[@]}" sed -i 's/^# *\(pl_PL.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -qs '^pl_PL.UTF-8 UTF-8' /etc/locale.gen || echo 'pl_PL.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
    "${sudo_cmd[@]}" locale-gen
fi
