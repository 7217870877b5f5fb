"""A scripted IMAP server over TLS for the answers a real server does not give.

Usage: imap_scripte.py <cert> <key> <script json> <journal>. Prints the port, then serves one
connection after another on 127.0.0.1. The script is {"accueil": line or null (null: say
nothing), "reponses": {VERB: [lines]}} where each line may hold {tag}; a verb without an entry
is answered "{tag} OK done". An entry {"tours": [[lines], [lines], ...]} answers the first use
of the verb in a connection with the first list, the next with the next, the last list again
after that. Every command line received is appended to the journal, and so is
"SNI <name>" for the server name a client announces in its TLS handshake. A line "{fermer}"
closes the connection.
"""
import json
import socket
import ssl
import sys
import threading

certificat, cle, script_chemin, journal = sys.argv[1:5]
with open(script_chemin) as fichier:
    script = json.load(fichier)

contexte = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
contexte.load_cert_chain(certificat, cle)


def noter_nom(connexion, nom, contexte_tls):
    if nom is not None:
        with open(journal, "a") as sortie:
            sortie.write("SNI %s\n" % nom)


contexte.sni_callback = noter_nom


def servir(brut):
    try:
        flux = contexte.wrap_socket(brut, server_side=True)
    except (ssl.SSLError, OSError):
        brut.close()
        return
    fichier = flux.makefile("rwb")
    tours = {}
    try:
        if script.get("accueil") is None:
            flux.recv(1)
            return
        fichier.write((script["accueil"] + "\r\n").encode())
        fichier.flush()
        while True:
            ligne = fichier.readline()
            if not ligne:
                return
            texte = ligne.decode("utf-8", "replace").rstrip("\r\n")
            while texte.endswith("}") and "{" in texte:
                taille = int(texte[texte.rindex("{") + 1:-1].rstrip("+"))
                fichier.write(b"+ go\r\n")
                fichier.flush()
                litteral = fichier.read(taille)
                suite = fichier.readline().decode("utf-8", "replace").rstrip("\r\n")
                texte = texte + "\r\n" + litteral.decode("utf-8", "replace") + suite
            with open(journal, "a") as sortie:
                sortie.write(texte + "\n")
            morceaux = texte.split(" ")
            etiquette = morceaux[0]
            verbe = " ".join(morceaux[1:3]).upper() if morceaux[1:2] and morceaux[1].upper() == "UID" else (morceaux[1].upper() if len(morceaux) > 1 else "")
            lignes = script.get("reponses", {}).get(verbe)
            if isinstance(lignes, dict):
                rang = tours.get(verbe, 0)
                tours[verbe] = rang + 1
                lignes = lignes["tours"][min(rang, len(lignes["tours"]) - 1)]
            if lignes is None:
                lignes = ["* BYE bye", "{tag} OK done"] if verbe == "LOGOUT" else ["{tag} OK done"]
            for reponse in lignes:
                if reponse == "{fermer}":
                    return
                fichier.write((reponse.replace("{tag}", etiquette) + "\r\n").encode())
            fichier.flush()
    except (OSError, ssl.SSLError, ValueError):
        pass
    finally:
        try:
            flux.close()
        except OSError:
            pass


ecoute = socket.socket()
ecoute.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
ecoute.bind(("127.0.0.1", 0))
ecoute.listen(16)
print(ecoute.getsockname()[1], flush=True)
while True:
    connexion, _ = ecoute.accept()
    threading.Thread(target=servir, args=(connexion,), daemon=True).start()
