// The two archive writers: native backup sessions on the desktop (written straight to disk), and a
// stored zip built in memory in a browser, handed over as a download.
import { commandesNatives } from "../../donnees";

export interface ArchiveEcrite {
  chemin: string | null;
  nom: string;
  taille: number;
}

export interface Ecrivain {
  texte(nom: string, contenu: string): Promise<void>;
  fichier(nom: string, octets: ArrayBuffer, compresser: boolean): Promise<void>;
  fermer(): Promise<ArchiveEcrite>;
  annuler(): Promise<void>;
}

export async function ecrivainBureau(slug: string, nom: string, chemin: string | null): Promise<Ecrivain> {
  const id = await commandesNatives.sauvegarde.ouvrir(slug, nom, chemin);
  return {
    texte: async (n, contenu) => void (await commandesNatives.sauvegarde.texte(id, n, contenu)),
    fichier: async (n, octets, compresser) => void (await commandesNatives.sauvegarde.ajouter(id, n, octets, compresser)),
    fermer: () => commandesNatives.sauvegarde.fermer(id),
    annuler: async () => void (await commandesNatives.sauvegarde.annuler(id).catch(() => null)),
  };
}

const TABLE_CRC = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

export function crc32(octets: Uint8Array): number {
  let c = 0xffffffff;
  for (let i = 0; i < octets.length; i++) c = TABLE_CRC[(c ^ octets[i]) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

/** The entry name: pieces split on "/" and "\", empty, "." and ".." dropped; a taken name gets " (n)". */
export function nomNavigateur(nom: string, pris: Set<string>): string {
  const propre = nom
    .split(/[/\\]/)
    .filter((p) => p && p !== "." && p !== "..")
    .join("/");
  let choisi = propre;
  for (let n = 2; pris.has(choisi); n++) choisi = propre.replace(/( \(\d+\))?(\.[^./]*)?$/, (_, _numero, ext = "") => ` (${n})${ext}`);
  pris.add(choisi);
  return choisi;
}

interface Entree {
  nom: Uint8Array;
  crc: number;
  taille: number;
  position: number;
}

export function ecrivainNavigateur(nomArchive: string, maintenant: Date = new Date()): Ecrivain & { octets(): Uint8Array } {
  const heure = maintenant.getHours() * 2048 + maintenant.getMinutes() * 32 + Math.floor(maintenant.getSeconds() / 2);
  const date = (maintenant.getFullYear() - 1980) * 512 + (maintenant.getMonth() + 1) * 32 + maintenant.getDate();
  const morceaux: Uint8Array[] = [];
  const entrees: Entree[] = [];
  const pris = new Set<string>();
  let position = 0;
  const encodeur = new TextEncoder();

  const ajouter = (nom: string, donnees: Uint8Array) => {
    const nomOctets = encodeur.encode(nomNavigateur(nom, pris));
    const crc = crc32(donnees);
    const entete = new DataView(new ArrayBuffer(30));
    [
      [0, 0x04034b50, 4],
      [4, 20, 2],
      [6, 0x0800, 2],
      [8, 0, 2],
      [10, heure, 2],
      [12, date, 2],
      [14, crc, 4],
      [18, donnees.length, 4],
      [22, donnees.length, 4],
      [26, nomOctets.length, 2],
      [28, 0, 2],
    ].forEach(([o, v, t]) => (t === 4 ? entete.setUint32(o, v, true) : entete.setUint16(o, v, true)));
    morceaux.push(new Uint8Array(entete.buffer), nomOctets, donnees);
    entrees.push({ nom: nomOctets, crc, taille: donnees.length, position });
    position += 30 + nomOctets.length + donnees.length;
  };

  const assembler = () => {
    const repertoire: Uint8Array[] = [];
    let tailleRepertoire = 0;
    for (const e of entrees) {
      const c = new DataView(new ArrayBuffer(46));
      [
        [0, 0x02014b50, 4],
        [4, 20, 2],
        [6, 20, 2],
        [8, 0x0800, 2],
        [10, 0, 2],
        [12, heure, 2],
        [14, date, 2],
        [16, e.crc, 4],
        [20, e.taille, 4],
        [24, e.taille, 4],
        [28, e.nom.length, 2],
        [30, 0, 2],
        [32, 0, 2],
        [34, 0, 2],
        [36, 0, 2],
        [38, 0, 4],
        [42, e.position, 4],
      ].forEach(([o, v, t]) => (t === 4 ? c.setUint32(o, v, true) : c.setUint16(o, v, true)));
      repertoire.push(new Uint8Array(c.buffer), e.nom);
      tailleRepertoire += 46 + e.nom.length;
    }
    const fin = new DataView(new ArrayBuffer(22));
    [
      [0, 0x06054b50, 4],
      [4, 0, 2],
      [6, 0, 2],
      [8, entrees.length, 2],
      [10, entrees.length, 2],
      [12, tailleRepertoire, 4],
      [16, position, 4],
      [20, 0, 2],
    ].forEach(([o, v, t]) => (t === 4 ? fin.setUint32(o, v, true) : fin.setUint16(o, v, true)));
    const tout = [...morceaux, ...repertoire, new Uint8Array(fin.buffer)];
    const resultat = new Uint8Array(tout.reduce((s, m) => s + m.length, 0));
    let o = 0;
    for (const m of tout) {
      resultat.set(m, o);
      o += m.length;
    }
    return resultat;
  };

  return {
    texte: async (nom, contenu) => ajouter(nom, encodeur.encode(contenu)),
    fichier: async (nom, octets) => ajouter(nom, new Uint8Array(octets)),
    octets: assembler,
    fermer: async () => {
      const archive = assembler();
      const url = URL.createObjectURL(new Blob([archive], { type: "application/zip" }));
      const lien = document.createElement("a");
      lien.href = url;
      lien.download = nomArchive;
      lien.click();
      setTimeout(() => URL.revokeObjectURL(url), 60_000);
      return { chemin: null, nom: nomArchive, taille: archive.length };
    },
    annuler: async () => {
      morceaux.length = 0;
      entrees.length = 0;
    },
  };
}
