// QR codes (model 2) of a text: its UTF-8 bytes in byte mode at error correction level M, the
// smallest version from 1 to 40 that holds them, the mask of lowest penalty. The result is a square
// of modules, true for dark ones, without the quiet zone.

export type MatriceQr = boolean[][];

export const TROP_LONG = "Texte trop long pour un QR code.";

// Level M, by version 1 to 40: error correction codewords per block, and number of blocks.
const CORRECTION_PAR_BLOC = [
  10, 16, 26, 18, 24, 16, 18, 22, 22, 26, 30, 22, 22, 24, 24, 28, 28, 26, 26, 26, 26, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28,
  28, 28, 28, 28, 28, 28,
];
const BLOCS = [
  1, 1, 1, 2, 2, 4, 4, 4, 5, 5, 5, 8, 9, 9, 10, 10, 11, 13, 14, 16, 17, 17, 18, 20, 21, 23, 25, 26, 28, 29, 31, 33, 35, 37, 38, 40, 43, 45,
  47, 49,
];
const FORMAT_M = 0;

/** Modules that carry codewords (data and correction) in a symbol of the version. */
function modulesDeDonnees(version: number): number {
  let n = (16 * version + 128) * version + 64;
  if (version >= 2) {
    const alignements = Math.floor(version / 7) + 2;
    n -= (25 * alignements - 10) * alignements - 55;
    if (version >= 7) n -= 36;
  }
  return n;
}

function motsDeDonnees(version: number): number {
  return Math.floor(modulesDeDonnees(version) / 8) - CORRECTION_PAR_BLOC[version - 1] * BLOCS[version - 1];
}

const bitsDuCompte = (version: number) => (version <= 9 ? 8 : 16);

// Arithmetic in GF(256) over the polynomial 0x11D.
function multiplier(x: number, y: number): number {
  let z = 0;
  for (let i = 7; i >= 0; i--) {
    z = (z << 1) ^ ((z >>> 7) * 0x11d);
    z ^= ((y >>> i) & 1) * x;
  }
  return z;
}

function diviseurReedSolomon(degre: number): number[] {
  const resultat = new Array<number>(degre - 1).fill(0).concat([1]);
  let racine = 1;
  for (let i = 0; i < degre; i++) {
    for (let j = 0; j < resultat.length; j++) {
      resultat[j] = multiplier(resultat[j], racine);
      if (j + 1 < resultat.length) resultat[j] ^= resultat[j + 1];
    }
    racine = multiplier(racine, 0x02);
  }
  return resultat;
}

function resteReedSolomon(donnees: number[], diviseur: number[]): number[] {
  const reste = diviseur.map(() => 0);
  for (const octet of donnees) {
    const facteur = octet ^ (reste.shift() as number);
    reste.push(0);
    diviseur.forEach((coef, i) => {
      reste[i] ^= multiplier(coef, facteur);
    });
  }
  return reste;
}

function flux(octets: Uint8Array, version: number): number[] {
  const capacite = motsDeDonnees(version) * 8;
  const bits: number[] = [];
  const ajouter = (valeur: number, longueur: number) => {
    for (let i = longueur - 1; i >= 0; i--) bits.push((valeur >>> i) & 1);
  };
  ajouter(0b0100, 4);
  ajouter(octets.length, bitsDuCompte(version));
  for (const o of octets) ajouter(o, 8);
  ajouter(0, Math.min(4, capacite - bits.length));
  ajouter(0, (8 - (bits.length % 8)) % 8);
  const mots: number[] = [];
  for (let i = 0; i < bits.length; i += 8) mots.push(bits.slice(i, i + 8).reduce((m, b) => (m << 1) | b, 0));
  for (let bourrage = 0xec; mots.length < capacite / 8; bourrage ^= 0xec ^ 0x11) mots.push(bourrage);
  return mots;
}

/** Data codewords split into blocks, each with its correction, interleaved. */
function entrelacer(donnees: number[], version: number): number[] {
  const blocs = BLOCS[version - 1];
  const correction = CORRECTION_PAR_BLOC[version - 1];
  const total = Math.floor(modulesDeDonnees(version) / 8);
  const courts = blocs - (total % blocs);
  const longueurCourte = Math.floor(total / blocs);
  const diviseur = diviseurReedSolomon(correction);
  const parBloc: number[][] = [];
  for (let i = 0, k = 0; i < blocs; i++) {
    const bloc = donnees.slice(k, k + longueurCourte - correction + (i < courts ? 0 : 1));
    k += bloc.length;
    const reste = resteReedSolomon(bloc, diviseur);
    if (i < courts) bloc.push(0);
    parBloc.push(bloc.concat(reste));
  }
  const resultat: number[] = [];
  for (let i = 0; i < parBloc[0].length; i++) {
    parBloc.forEach((bloc, j) => {
      if (i !== longueurCourte - correction || j >= courts) resultat.push(bloc[i]);
    });
  }
  return resultat;
}

function positionsAlignement(version: number, taille: number): number[] {
  if (version === 1) return [];
  const n = Math.floor(version / 7) + 2;
  const pas = version === 32 ? 26 : Math.ceil((version * 4 + 4) / (n * 2 - 2)) * 2;
  const positions = [6];
  for (let p = taille - 7; positions.length < n; p -= pas) positions.splice(1, 0, p);
  return positions;
}

interface Symbole {
  taille: number;
  modules: boolean[][];
  fonction: boolean[][];
}

function poser(s: Symbole, x: number, y: number, sombre: boolean): void {
  s.modules[y][x] = sombre;
  s.fonction[y][x] = true;
}

function poserFormat(s: Symbole, masque: number): void {
  const donnees = (FORMAT_M << 3) | masque;
  let reste = donnees;
  for (let i = 0; i < 10; i++) reste = (reste << 1) ^ ((reste >>> 9) * 0x537);
  const bits = ((donnees << 10) | reste) ^ 0x5412;
  const bit = (i: number) => ((bits >>> i) & 1) !== 0;
  const t = s.taille;
  for (let i = 0; i <= 5; i++) poser(s, 8, i, bit(i));
  poser(s, 8, 7, bit(6));
  poser(s, 8, 8, bit(7));
  poser(s, 7, 8, bit(8));
  for (let i = 9; i < 15; i++) poser(s, 14 - i, 8, bit(i));
  for (let i = 0; i < 8; i++) poser(s, t - 1 - i, 8, bit(i));
  for (let i = 8; i < 15; i++) poser(s, 8, t - 15 + i, bit(i));
  poser(s, 8, t - 8, true);
}

function poserMotifs(s: Symbole, version: number): void {
  const t = s.taille;
  for (let i = 0; i < t; i++) {
    poser(s, 6, i, i % 2 === 0);
    poser(s, i, 6, i % 2 === 0);
  }
  for (const [cx, cy] of [
    [3, 3],
    [t - 4, 3],
    [3, t - 4],
  ]) {
    for (let dy = -4; dy <= 4; dy++) {
      for (let dx = -4; dx <= 4; dx++) {
        const x = cx + dx;
        const y = cy + dy;
        const d = Math.max(Math.abs(dx), Math.abs(dy));
        if (x >= 0 && x < t && y >= 0 && y < t) poser(s, x, y, d !== 2 && d !== 4);
      }
    }
  }
  const alignements = positionsAlignement(version, t);
  const dernier = alignements.length - 1;
  alignements.forEach((ax, i) =>
    alignements.forEach((ay, j) => {
      if ((i === 0 && j === 0) || (i === 0 && j === dernier) || (i === dernier && j === 0)) return;
      for (let dy = -2; dy <= 2; dy++)
        for (let dx = -2; dx <= 2; dx++) poser(s, ax + dx, ay + dy, Math.max(Math.abs(dx), Math.abs(dy)) !== 1);
    }),
  );
  poserFormat(s, 0);
  if (version >= 7) {
    let reste = version;
    for (let i = 0; i < 12; i++) reste = (reste << 1) ^ ((reste >>> 11) * 0x1f25);
    const bits = (version << 12) | reste;
    for (let i = 0; i < 18; i++) {
      const sombre = ((bits >>> i) & 1) !== 0;
      const a = t - 11 + (i % 3);
      const b = Math.floor(i / 3);
      poser(s, a, b, sombre);
      poser(s, b, a, sombre);
    }
  }
}

function placerMots(s: Symbole, mots: number[]): void {
  const t = s.taille;
  let i = 0;
  for (let droite = t - 1; droite >= 1; droite -= 2) {
    if (droite === 6) droite = 5;
    for (let v = 0; v < t; v++) {
      for (let j = 0; j < 2; j++) {
        const x = droite - j;
        const montant = ((droite + 1) & 2) === 0;
        const y = montant ? t - 1 - v : v;
        if (!s.fonction[y][x] && i < mots.length * 8) {
          s.modules[y][x] = ((mots[i >>> 3] >>> (7 - (i & 7))) & 1) !== 0;
          i++;
        }
      }
    }
  }
}

const MASQUES: ((x: number, y: number) => boolean)[] = [
  (x, y) => (x + y) % 2 === 0,
  (_x, y) => y % 2 === 0,
  (x) => x % 3 === 0,
  (x, y) => (x + y) % 3 === 0,
  (x, y) => (Math.floor(x / 3) + Math.floor(y / 2)) % 2 === 0,
  (x, y) => ((x * y) % 2) + ((x * y) % 3) === 0,
  (x, y) => (((x * y) % 2) + ((x * y) % 3)) % 2 === 0,
  (x, y) => (((x + y) % 2) + ((x * y) % 3)) % 2 === 0,
];

function masquer(s: Symbole, masque: number): void {
  for (let y = 0; y < s.taille; y++) {
    for (let x = 0; x < s.taille; x++) if (!s.fonction[y][x] && MASQUES[masque](x, y)) s.modules[y][x] = !s.modules[y][x];
  }
}

/** Runs of 5 or more of one colour in rows and columns, 2 × 2 blocks of one colour, the dark balance. */
export function penalite(m: MatriceQr): number {
  const t = m.length;
  let points = 0;
  for (const lire of [(a: number, b: number) => m[a][b], (a: number, b: number) => m[b][a]]) {
    for (let a = 0; a < t; a++) {
      let longueur = 1;
      for (let b = 1; b <= t; b++) {
        if (b < t && lire(a, b) === lire(a, b - 1)) longueur++;
        else {
          if (longueur >= 5) points += longueur - 2;
          longueur = 1;
        }
      }
    }
  }
  let sombres = 0;
  for (let y = 0; y < t; y++) {
    for (let x = 0; x < t; x++) {
      if (m[y][x]) sombres++;
      if (x + 1 < t && y + 1 < t && m[y][x] === m[y][x + 1] && m[y][x] === m[y + 1][x] && m[y][x] === m[y + 1][x + 1]) points += 3;
    }
  }
  return points + Math.floor(Math.abs((sombres * 100) / (t * t) - 50) / 5) * 10;
}

export function encoderQr(texte: string): MatriceQr {
  const octets = new TextEncoder().encode(texte);
  let version = 1;
  while (version <= 40 && 4 + bitsDuCompte(version) + 8 * octets.length > motsDeDonnees(version) * 8) version++;
  if (version > 40) throw new Error(TROP_LONG);
  const taille = 4 * version + 17;
  const grille = () => Array.from({ length: taille }, () => new Array<boolean>(taille).fill(false));
  const s: Symbole = { taille, modules: grille(), fonction: grille() };
  poserMotifs(s, version);
  placerMots(s, entrelacer(flux(octets, version), version));
  let meilleur = 0;
  let score = Infinity;
  for (let masque = 0; masque < 8; masque++) {
    masquer(s, masque);
    poserFormat(s, masque);
    const p = penalite(s.modules);
    if (p < score) {
      score = p;
      meilleur = masque;
    }
    masquer(s, masque);
  }
  masquer(s, meilleur);
  poserFormat(s, meilleur);
  return s.modules;
}

/** An SVG path of one unit square per dark module. */
export function cheminQr(m: MatriceQr): string {
  const morceaux: string[] = [];
  m.forEach((ligne, y) =>
    ligne.forEach((sombre, x) => {
      if (sombre) morceaux.push(`M${x} ${y}h1v1h-1z`);
    }),
  );
  return morceaux.join("");
}
