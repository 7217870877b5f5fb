// The sRGB display profile that a PDF/A output intent names, built in memory (480 bytes, ICC 2.1).

const TAILLE = 480;
const ILLUMINANT = [0.9642, 1.0, 0.8249];

/** A signature or an ASCII text as bytes. */
const ascii = (texte: string) => Array.from(texte, (c) => c.charCodeAt(0));

function octets32(n: number): number[] {
  return [(n >>> 24) & 0xff, (n >>> 16) & 0xff, (n >>> 8) & 0xff, n & 0xff];
}

const octets16 = (n: number) => [(n >>> 8) & 0xff, n & 0xff];

const fixe = (x: number) => octets32(Math.round(x * 65536));

const xyz = (x: number, y: number, z: number) => [...ascii("XYZ "), 0, 0, 0, 0, ...fixe(x), ...fixe(y), ...fixe(z)];

function description(texte: string): number[] {
  const chaine = [...ascii(texte), 0];
  return [
    ...ascii("desc"),
    0,
    0,
    0,
    0,
    ...octets32(chaine.length),
    ...chaine,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    ...new Array<number>(67).fill(0),
  ];
}

const texteIcc = (texte: string) => [...ascii("text"), 0, 0, 0, 0, ...ascii(texte), 0];

/** One entry gamma 563/256 (about 2.2). */
const courbe = () => [...ascii("curv"), 0, 0, 0, 0, ...octets32(1), ...octets16(563)];

export function profilIcc(): Uint8Array {
  const blocs: [string[], number[]][] = [
    [["desc"], description("sRGB IEC61966-2.1")],
    [["cprt"], texteIcc("No copyright, use freely")],
    [["wtpt"], xyz(ILLUMINANT[0], ILLUMINANT[1], ILLUMINANT[2])],
    [["rXYZ"], xyz(0.4361, 0.2225, 0.0139)],
    [["gXYZ"], xyz(0.3851, 0.7169, 0.0971)],
    [["bXYZ"], xyz(0.1431, 0.0606, 0.7141)],
    [["rTRC", "gTRC", "bTRC"], courbe()],
  ];
  const profil = new Uint8Array(TAILLE);
  const poser = (position: number, valeurs: number[]) => profil.set(valeurs, position);
  poser(0, octets32(TAILLE));
  poser(4, ascii("none"));
  poser(8, [0x02, 0x10, 0, 0]);
  poser(12, ascii("mntr"));
  poser(16, ascii("RGB "));
  poser(20, ascii("XYZ "));
  poser(24, [...octets16(2026), ...octets16(1), ...octets16(1), 0, 0, 0, 0, 0, 0]);
  poser(36, ascii("acsp"));
  poser(68, ILLUMINANT.flatMap(fixe));
  const nombreEtiquettes = blocs.reduce((n, [noms]) => n + noms.length, 0);
  poser(128, octets32(nombreEtiquettes));
  let table = 132;
  let donnees = table + nombreEtiquettes * 12;
  for (const [noms, contenu] of blocs) {
    for (const nom of noms) {
      poser(table, [...ascii(nom), ...octets32(donnees), ...octets32(contenu.length)]);
      table += 12;
    }
    poser(donnees, contenu);
    donnees = Math.ceil((donnees + contenu.length) / 4) * 4;
  }
  if (donnees !== TAILLE) throw new Error(`Profil ICC de ${donnees} octets au lieu de ${TAILLE}.`);
  return profil;
}
