// A small ZIP writer for archives made in the page: stored (uncompressed) entries in the given
// order, UTF-8 names, CRC-32, all dated with the local time of the call. One buffer holds the
// local headers with their data, the central directory and the end record. No ZIP64: at most
// 65,535 entries and under 4 GiB.

export interface EntreeZip {
  nom: string;
  donnees: Uint8Array;
}

let table: Uint32Array | null = null;

function tableCrc(): Uint32Array {
  if (!table) {
    table = new Uint32Array(256);
    for (let n = 0; n < 256; n += 1) {
      let c = n;
      for (let k = 0; k < 8; k += 1) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
      table[n] = c >>> 0;
    }
  }
  return table;
}

/** The standard CRC-32 of the bytes, unsigned. */
export function crc32(octets: Uint8Array): number {
  const t = tableCrc();
  let c = 0xffffffff;
  for (let i = 0; i < octets.length; i += 1) c = t[(c ^ octets[i]) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

const LIMITE_ENTREES = 0xffff;
const LIMITE_TAILLE = 0xffffffff;

export function creerZip(entrees: readonly EntreeZip[], quand: Date = new Date()): Uint8Array {
  if (entrees.length > LIMITE_ENTREES) throw new Error("Trop de fichiers pour une archive ZIP.");
  const heure = quand.getHours() * 2048 + quand.getMinutes() * 32 + Math.floor(quand.getSeconds() / 2);
  const date = (quand.getFullYear() - 1980) * 512 + (quand.getMonth() + 1) * 32 + quand.getDate();
  const encodeur = new TextEncoder();
  const fiches = entrees.map((e) => ({ nom: encodeur.encode(e.nom), donnees: e.donnees, crc: crc32(e.donnees) }));
  const tailleLocale = fiches.reduce((t, f) => t + 30 + f.nom.length + f.donnees.length, 0);
  const tailleRepertoire = fiches.reduce((t, f) => t + 46 + f.nom.length, 0);
  const total = tailleLocale + tailleRepertoire + 22;
  if (total > LIMITE_TAILLE) throw new Error("L'archive dépasse 4 Go.");
  const octets = new Uint8Array(total);
  const vue = new DataView(octets.buffer);
  let pos = 0;
  const mot = (v: number) => {
    vue.setUint16(pos, v, true);
    pos += 2;
  };
  const long = (v: number) => {
    vue.setUint32(pos, v >>> 0, true);
    pos += 4;
  };
  const copier = (b: Uint8Array) => {
    octets.set(b, pos);
    pos += b.length;
  };
  const positions: number[] = [];
  for (const f of fiches) {
    positions.push(pos);
    long(0x04034b50);
    mot(20);
    mot(0x0800);
    mot(0);
    mot(heure);
    mot(date);
    long(f.crc);
    long(f.donnees.length);
    long(f.donnees.length);
    mot(f.nom.length);
    mot(0);
    copier(f.nom);
    copier(f.donnees);
  }
  const debutRepertoire = pos;
  fiches.forEach((f, i) => {
    long(0x02014b50);
    mot(20);
    mot(20);
    mot(0x0800);
    mot(0);
    mot(heure);
    mot(date);
    long(f.crc);
    long(f.donnees.length);
    long(f.donnees.length);
    mot(f.nom.length);
    mot(0);
    mot(0);
    mot(0);
    mot(0);
    long(0);
    long(positions[i]);
    copier(f.nom);
  });
  long(0x06054b50);
  mot(0);
  mot(0);
  mot(fiches.length);
  mot(fiches.length);
  long(tailleRepertoire);
  long(debutRepertoire);
  mot(0);
  return octets;
}
