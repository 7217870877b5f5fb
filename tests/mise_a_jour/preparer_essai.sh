#!/usr/bin/env bash
# Makes, in the folder given, what the update tests serve and check: a test certificate authority and
# a server certificate for 127.0.0.1 signed by it, two minisign key pairs, a package signed with the
# first key (prehashed and legacy signatures), the same package signed with the second key, and a
# tampered copy of the package.
set -euo pipefail
cd "$1"
exec >journal.txt 2>&1
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout ac.key -out ac.pem -days 2 \
  -subj "/CN=Vestrio essai AC" -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign"
openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout serveur.key -out serveur.csr \
  -subj "/CN=127.0.0.1"
printf 'subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nkeyUsage=digitalSignature\nextendedKeyUsage=serverAuth\n' >ext.cnf
openssl x509 -req -in serveur.csr -CA ac.pem -CAkey ac.key -CAcreateserial -out serveur.pem -days 2 -extfile ext.cnf
minisign -G -W -f -p cle.pub -s cle.key
minisign -G -W -f -p autre.pub -s autre.key
mkdir -p site
head -c 300000 /dev/urandom >site/paquet
minisign -S -s cle.key -m site/paquet -x paquet.minisig -t "Vestrio 0.32.0"
minisign -S -l -s cle.key -m site/paquet -x paquet-ancien.minisig -t "Vestrio 0.32.0"
minisign -S -s autre.key -m site/paquet -x paquet-autre.minisig -t "Vestrio 0.32.0"
cp site/paquet site/paquet-altere
/usr/bin/python3 -c 'import sys; p=sys.argv[1]; b=bytearray(open(p,"rb").read()); b[1000]^=1; open(p,"wb").write(b)' site/paquet-altere
