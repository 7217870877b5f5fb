"""Serves a folder over https on 127.0.0.1 for the update tests.

usage: serveur_https.py <dossier> <certificat> <cle>
Prints the port it listens on, then serves until it is stopped.
"""
import functools
import http.server
import ssl
import sys


class Silencieux(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def main():
    dossier, certificat, cle = sys.argv[1:4]
    serveur = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(Silencieux, directory=dossier))
    contexte = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    contexte.load_cert_chain(certificat, cle)
    serveur.socket = contexte.wrap_socket(serveur.socket, server_side=True)
    print(serveur.server_address[1], flush=True)
    serveur.serve_forever()


main()
