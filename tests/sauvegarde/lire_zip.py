"""Reads a zip archive with Python's own reader and prints what it holds as JSON.

For each entry, in directory order: name, method, sizes, CRC as stored and as recomputed from the
inflated bytes, SHA-256 of those bytes, the stored date and time, whether the name is flagged UTF-8, and the text of .csv, .json and .txt
entries.
Also the archive's own checks: testzip's first bad entry (null when all are good) and whether the
end records are the ZIP64 ones.
"""
import hashlib
import json
import struct
import sys
import zipfile
import zlib


def fin_zip64(chemin):
    with open(chemin, "rb") as f:
        f.seek(0, 2)
        taille = f.tell()
        f.seek(max(0, taille - 22 - 20))
        queue = f.read()
    return queue[:4] == struct.pack("<I", 0x07064B50)


def main():
    chemin = sys.argv[1]
    with zipfile.ZipFile(chemin) as archive:
        mauvaise = archive.testzip()
        entrees = []
        for info in archive.infolist():
            donnees = archive.read(info)
            entrees.append({
                "nom": info.filename,
                "methode": {0: "stockee", 8: "deflate"}.get(info.compress_type, str(info.compress_type)),
                "taille": info.file_size,
                "taille_compressee": info.compress_size,
                "crc": info.CRC,
                "crc_calcule": zlib.crc32(donnees) & 0xFFFFFFFF,
                "sha256": hashlib.sha256(donnees).hexdigest(),
                "date": list(info.date_time),
                "utf8": bool(info.flag_bits & 0x800),
                "zip64": info.extra[:2] == b"\x01\x00",
                "texte": donnees.decode("utf-8", "replace") if info.filename.endswith((".csv", ".json", ".txt")) else None,
            })
        print(json.dumps({"mauvaise": mauvaise, "zip64_fin": fin_zip64(chemin), "commentaire": archive.comment.decode(),
                          "entrees": entrees}))


main()
