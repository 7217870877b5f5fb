"""Reads one message file with Python's email package and prints what the tests compare, as JSON:
its headers (decoded), the defects found, and each leaf part with its decoded payload in base64."""
import base64
import email
import email.policy
import json
import sys

with open(sys.argv[1], "rb") as fichier:
    message = email.message_from_binary_file(fichier, policy=email.policy.default)

parties = []
for partie in message.walk():
    if partie.is_multipart():
        continue
    parties.append({
        "type": partie.get_content_type(),
        "encodage": partie.get("Content-Transfer-Encoding", ""),
        "nom": partie.get_filename(),
        "contenu": base64.b64encode(partie.get_payload(decode=True) or b"").decode(),
    })
print(json.dumps({
    "entetes": {nom: str(valeur) for nom, valeur in message.items()},
    "type": message.get_content_type(),
    "defauts": [str(d) for d in message.defects] + [str(d) for p in message.walk() for d in p.defects],
    "parties": parties,
}))
