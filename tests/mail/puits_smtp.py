"""SMTP sink for the mail tests: five listeners on 127.0.0.1 that keep every message.

Usage: puits_smtp.py <folder> <cert> <key> <password>. Any login with that password is accepted. Prints one JSON line with the ports
once every listener accepts connections, then serves until killed. Each message is written as
<n>.eml (the DATA bytes) and <n>.json (mail_from, rcpt_tos, ehlo, auth). The recipients
temporaire@exemple.fr and inconnu@exemple.fr are refused, the first for now, the second for good.
"""
import threading
import json
import os
import ssl
import sys

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, SMTP

dossier, certificat, cle, mot_de_passe = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
compteur = [0]


REFUS = {"temporaire@exemple.fr": "451 4.3.0 Essayez plus tard", "inconnu@exemple.fr": "550 5.1.1 Unknown user"}


class Gardien:
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address in REFUS:
            return REFUS[address]
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        compteur[0] += 1
        base = os.path.join(dossier, "%04d" % compteur[0])
        with open(base + ".eml", "wb") as fichier:
            fichier.write(envelope.original_content or envelope.content)
        with open(base + ".json", "w") as fichier:
            json.dump({"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos,
                       "ehlo": session.host_name, "auth": session.auth_data.decode() if isinstance(session.auth_data, bytes) else str(session.auth_data)}, fichier)
        return "250 OK delivered"


def verifier(server, session, envelope, mechanism, auth_data):
    login = auth_data.login.decode()
    if auth_data.password.decode() == mot_de_passe:
        return AuthResult(success=True, auth_data=login.encode())
    return AuthResult(success=False, handled=False)


class Journal(SMTP):
    async def smtp_EHLO(self, hostname):
        with open(os.path.join(dossier, "ehlo.log"), "a") as fichier:
            fichier.write(hostname + "\n")
        return await super().smtp_EHLO(hostname)


class ControleurJournal(Controller):
    def factory(self):
        return Journal(self.handler, **self.SMTP_kwargs)


contexte = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
contexte.load_cert_chain(certificat, cle)

communs = dict(hostname="127.0.0.1", port=0, authenticator=verifier, auth_required=True)
reglages = {
    "implicite": dict(ssl_context=contexte, auth_require_tls=False),
    "starttls": dict(tls_context=contexte, require_starttls=True, auth_require_tls=True),
    "sans_starttls": dict(auth_require_tls=False),
    "login_seul": dict(tls_context=contexte, require_starttls=True, auth_require_tls=True,
                       auth_exclude_mechanism=["PLAIN"]),
    "sans_mecanisme": dict(tls_context=contexte, require_starttls=True, auth_require_tls=True,
                           auth_exclude_mechanism=["PLAIN", "LOGIN"]),
}


def port_libre():
    import socket
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


ports = {}
controleurs = []
for nom, reglage in reglages.items():
    port = port_libre()
    ssl_context = reglage.pop("ssl_context", None)
    controleur = ControleurJournal(Gardien(), hostname="127.0.0.1", port=port, ssl_context=ssl_context,
                                   server_hostname="localhost", authenticator=verifier, auth_required=True, **reglage)
    controleur.start()
    controleurs.append(controleur)
    ports[nom] = port
print(json.dumps(ports), flush=True)
threading.Event().wait()
