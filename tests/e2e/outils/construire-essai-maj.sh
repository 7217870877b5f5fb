#!/usr/bin/env bash
# Builds the copy of the program the update tests start: build-essai-maj/vestrio, whose update address
# is https://127.0.0.1:<port> and which trusts a certificate authority and a signing key made here at
# every run (build-essai-maj/essai; no private key is kept in the repository). The interface inside is
# the usual ui/dist; only the program's own target is built.
#
# usage: construire-essai-maj.sh <port>
set -euo pipefail
racine="$(cd "$(dirname "$0")/../../.." && pwd)"
port="$1"
sortie="$racine/build-essai-maj"
essai="$sortie/essai"

rm -rf "$essai"
mkdir -p "$essai"
bash "$racine/tests/mise_a_jour/preparer_essai.sh" "$essai"
cle="$(base64 -w0 "$essai/cle.pub")"
cmake -S "$racine" -B "$sortie" -G Ninja -DVESTRIO_WERROR=ON \
  -DVESTRIO_ADRESSE_SERVICE="https://127.0.0.1:$port" \
  -DVESTRIO_CLE_MISE_A_JOUR="$cle" \
  -DVESTRIO_AC_MISE_A_JOUR="$essai/ac.pem" >"$essai/cmake.txt"
ninja -C "$sortie" -j4 vestrio >"$essai/ninja.txt"
printf "%s\n" "$port" >"$essai/port"
