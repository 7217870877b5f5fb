#!/usr/bin/env bash
# Test certificate authority and server certificates, made once into the folder given.
set -euo pipefail
dossier="$1"
mkdir -p "$dossier"
exec 9>"$dossier/.verrou"
flock 9
[ -s "$dossier/fini" ] && exit 0
cd "$dossier"
openssl req -x509 -newkey rsa:2048 -nodes -days 30 -subj "/CN=Vestrio Test CA" -keyout ca.key -out ca.crt \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
certificat() {
  nom="$1"; noms="$2"
  openssl req -newkey rsa:2048 -nodes -subj "/CN=$nom" -keyout "$nom.key" -out "$nom.csr" 2>/dev/null
  printf 'subjectAltName=%s\nextendedKeyUsage=serverAuth\nbasicConstraints=CA:FALSE\n' "$noms" > "$nom.ext"
  openssl x509 -req -in "$nom.csr" -CA ca.crt -CAkey ca.key -CAcreateserial -days 30 -extfile "$nom.ext" -out "$nom.crt" 2>/dev/null
}
certificat localhost "DNS:localhost,IP:127.0.0.1,DNS:imap.gmail.test"
certificat wrong "DNS:wrong.example"
chmod 644 ./*.key ./*.crt
echo ok > fini
