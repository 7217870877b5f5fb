// The CII or UBL file embedded in a PDF, found by scanning the raw file's streams in one pass over
// its bytes: the PDF is never parsed as objects. Inflation is capped per stream and per file, and a
// stream whose first characters are not an e-invoice is dropped as soon as they are out, so a
// compressed bomb costs a few kilobytes.
export const PLAFOND_FLUX = 50 * 1024 * 1024;
export const PLAFOND_FICHIER = 200 * 1024 * 1024;
const FLUX_MAXIMUM = 400;
const DEBUT_EXAMINE = 4000;
/** Bytes enough for the first characters examined, whatever their UTF-8 length. */
const OCTETS_DU_DEBUT = DEBUT_EXAMINE * 4;
const LONGUEUR_DICTIONNAIRE = 65536;
const NOMS_CONNUS = ["factur-x.xml", "zugferd-invoice.xml", "xrechnung.xml", "order-x.xml"];

export interface XmlEmbarque {
  nom: string;
  xml: string;
}

interface Flux {
  dictionnaire: string;
  debut: number;
  fin: number;
}

const estBlanc = (o: number) => o === 0x20 || o === 0x0a || o === 0x0d || o === 0x09 || o === 0x0c || o === 0x00;

function sauterBlancs(octets: Uint8Array, i: number): number {
  while (i < octets.length && estBlanc(octets[i])) i++;
  return i;
}

/** The bytes from `debut` to `fin` as a text of one character per byte (their ASCII structure). */
const texteDes = (octets: Uint8Array, debut: number, fin: number) => new TextDecoder("latin1").decode(octets.subarray(debut, fin));

function commencePar(octets: Uint8Array, i: number, mot: string): boolean {
  if (i + mot.length > octets.length) return false;
  for (let k = 0; k < mot.length; k++) if (octets[i + k] !== mot.charCodeAt(k)) return false;
  return true;
}

/** Where `mot` (ASCII) next stands from `i` on, or -1. */
function chercher(octets: Uint8Array, mot: string, i: number): number {
  const premier = mot.charCodeAt(0);
  for (let j = octets.indexOf(premier, i); j >= 0; j = octets.indexOf(premier, j + 1)) {
    if (commencePar(octets, j, mot)) return j;
  }
  return -1;
}

const CHEVRON_OUVRANT = 0x3c;
const CHEVRON_FERMANT = 0x3e;
/** Whether the "<<" at `i` opens an object's dictionary: "obj", blanks, then the "<<". */
function ouvreUnObjet(octets: Uint8Array, i: number): boolean {
  let j = i;
  while (j > 0 && estBlanc(octets[j - 1])) j--;
  return j >= 3 && octets[j - 3] === 0x6f && octets[j - 2] === 0x62 && octets[j - 1] === 0x6a;
}

/** The first items of a list that a pass has used up, dropped once they are half of it. */
function oublierDebut(listes: number[][], n: number): void {
  for (const liste of listes) liste.splice(0, n);
}

/**
 * Every object's dictionary that closes within 64 KB, in the file's order, as where its "<<"
 * stands and where its closing ">>" ends, found in one pass over the file: a depth
 * counter moves on each "<<" and ">>", and a dictionary closes where the depth comes back to the
 * level it opened at. Only the dictionaries of the last 64 KB are held, so time and memory grow
 * with the file's length, whatever it holds.
 */
function* dictionnairesDuFichier(octets: Uint8Array): Generator<[number, number]> {
  // The dictionaries not given yet, in the file's order; `decalage` counts those already dropped.
  const ouvertures: number[] = [];
  const fermetures: number[] = [];
  let donnes = 0;
  let decalage = 0;
  // The dictionaries not closed yet, innermost last, by rank, with the depth each opened at;
  // those below `fond` are past their 64 KB.
  const pile: number[] = [];
  const niveaux: number[] = [];
  let fond = 0;
  const perime = (rang: number, j: number) => rang < decalage || ouvertures[rang - decalage] + LONGUEUR_DICTIONNAIRE < j;
  let profondeur = 0;
  for (let j = 0; j < octets.length - 1; j++) {
    const octet = octets[j];
    if (octet !== CHEVRON_OUVRANT && octet !== CHEVRON_FERMANT) continue;
    while (donnes < ouvertures.length && ouvertures[donnes] + LONGUEUR_DICTIONNAIRE < j) {
      if (fermetures[donnes] >= 0) yield [ouvertures[donnes], fermetures[donnes]];
      donnes++;
    }
    if (donnes > 4096 && donnes * 2 > ouvertures.length) {
      oublierDebut([ouvertures, fermetures], donnes);
      decalage += donnes;
      donnes = 0;
    }
    if (octet === CHEVRON_OUVRANT && octets[j + 1] === CHEVRON_OUVRANT) {
      if (ouvreUnObjet(octets, j)) {
        while (fond < pile.length && perime(pile[fond], j)) fond++;
        if (fond > 4096 && fond * 2 > pile.length) {
          oublierDebut([pile, niveaux], fond);
          fond = 0;
        }
        pile.push(decalage + ouvertures.length);
        niveaux.push(profondeur);
        ouvertures.push(j);
        fermetures.push(-1);
      }
      profondeur++;
      j++;
    } else if (octet === CHEVRON_FERMANT && octets[j + 1] === CHEVRON_FERMANT) {
      profondeur--;
      j++;
      if (pile.length > fond && niveaux[niveaux.length - 1] === profondeur) {
        niveaux.pop();
        const rang = (pile.pop() as number) - decalage;
        if (rang >= donnes && j + 1 - ouvertures[rang] <= LONGUEUR_DICTIONNAIRE) fermetures[rang] = j + 1;
      }
    }
  }
  for (; donnes < ouvertures.length; donnes++) if (fermetures[donnes] >= 0) yield [ouvertures[donnes], fermetures[donnes]];
}

function fluxDuFichier(octets: Uint8Array): Flux[] {
  const flux: Flux[] = [];
  let position = 0;
  for (const [ouverture, fermeture] of dictionnairesDuFichier(octets)) {
    if (flux.length >= FLUX_MAXIMUM) break;
    if (ouverture < position) continue;
    const mot = sauterBlancs(octets, fermeture);
    if (!commencePar(octets, mot, "stream")) continue;
    const apres = mot + 6;
    const debut = octets[apres] === 0x0a ? apres + 1 : commencePar(octets, apres, "\r\n") ? apres + 2 : -1;
    if (debut < 0) continue;
    const fin = chercher(octets, "endstream", debut);
    if (fin < 0) break;
    flux.push({ dictionnaire: texteDes(octets, ouverture, fermeture), debut, fin });
    position = fin;
  }
  return flux;
}

/** The embedded file's name among the known ones written "/F (name)", else "factur-x.xml". */
function nomEmbarque(octets: Uint8Array): string {
  for (let i = chercher(octets, "/F", 0); i >= 0; i = chercher(octets, "/F", i + 2)) {
    const ouverture = sauterBlancs(octets, i + 2);
    if (octets[ouverture] !== 0x28) continue;
    const fermeture = octets.indexOf(0x29, ouverture + 1);
    if (fermeture < 0) break;
    const nom = texteDes(octets, ouverture + 1, fermeture);
    if (NOMS_CONNUS.includes(nom.toLowerCase())) return nom;
  }
  return "factur-x.xml";
}

function estFichierXml(dictionnaire: string): boolean {
  return /\/Type\s*\/EmbeddedFile\b/.test(dictionnaire) || /\/Subtype\s*\/(text|application)#2[Ff]xml\b/.test(dictionnaire);
}

function bornesDonnees(octets: Uint8Array, flux: Flux): [number, number] {
  let fin = flux.fin;
  while (fin > flux.debut && (octets[fin - 1] === 0x0a || octets[fin - 1] === 0x0d)) fin--;
  const longueur = /\/Length\s+(\d+)(\s+\d+\s+R)?/.exec(flux.dictionnaire);
  if (longueur && !longueur[2]) {
    const n = Number(longueur[1]);
    if (n > 0 && flux.debut + n <= flux.fin) return [flux.debut, flux.debut + n];
  }
  return [flux.debut, fin];
}

function commenceUneFacture(texte: string): boolean {
  const debut = texte.slice(0, DEBUT_EXAMINE);
  return debut.includes("CrossIndustryInvoice") || /<([\w.-]+:)?(Invoice|CreditNote)[\s>]/.test(debut);
}

const decodeur = () => new TextDecoder("utf-8");

interface Budget {
  restant: number;
}

/**
 * The inflated bytes of a zlib stream, or null when it does not inflate, when its first
 * characters are not an e-invoice, or when it passes the stream's or the file's cap. Every byte
 * inflated counts against the file's cap, kept or not.
 */
async function infler(donnees: Uint8Array, budget: Budget): Promise<Uint8Array | null> {
  if (budget.restant <= 0) return null;
  const entree = new ReadableStream<BufferSource>({
    start(c) {
      c.enqueue(donnees as Uint8Array<ArrayBuffer>);
      c.close();
    },
  });
  const lecteur = entree.pipeThrough(new DecompressionStream("deflate")).getReader();
  const morceaux: Uint8Array[] = [];
  let total = 0;
  let examine = false;
  const abandonner = async () => {
    await lecteur.cancel().catch(() => undefined);
    return null;
  };
  try {
    for (;;) {
      const { done, value } = await lecteur.read();
      if (done) break;
      morceaux.push(value);
      total += value.length;
      budget.restant -= value.length;
      if (total > PLAFOND_FLUX || budget.restant < 0) return await abandonner();
      if (!examine && total >= OCTETS_DU_DEBUT) {
        examine = true;
        if (!commenceUneFacture(decodeur().decode(assembler(morceaux, total)))) return await abandonner();
      }
    }
  } catch {
    return null;
  }
  return assembler(morceaux, total);
}

function assembler(morceaux: Uint8Array[], total: number): Uint8Array {
  if (morceaux.length === 1) return morceaux[0];
  const tout = new Uint8Array(total);
  let i = 0;
  for (const m of morceaux) {
    tout.set(m, i);
    i += m.length;
  }
  morceaux.splice(0, morceaux.length, tout);
  return tout;
}

/** The e-invoice XML embedded in a PDF with its file name, or null when none is found. */
export async function xmlDansPdf(octets: Uint8Array): Promise<XmlEmbarque | null> {
  const nom = nomEmbarque(octets);
  const tous = fluxDuFichier(octets);
  const ordre = [...tous.filter((f) => estFichierXml(f.dictionnaire)), ...tous.filter((f) => !estFichierXml(f.dictionnaire))];
  const budget: Budget = { restant: PLAFOND_FICHIER };
  for (const flux of ordre) {
    const [debut, fin] = bornesDonnees(octets, flux);
    let donnees: Uint8Array | null;
    if (flux.dictionnaire.includes("/FlateDecode")) {
      donnees = await infler(octets.subarray(debut, fin), budget);
    } else if (flux.dictionnaire.includes("/Filter")) {
      continue;
    } else {
      donnees = octets.subarray(debut, fin);
    }
    if (!donnees || !commenceUneFacture(decodeur().decode(donnees.subarray(0, OCTETS_DU_DEBUT)))) continue;
    const xml = decodeur()
      .decode(donnees)
      .replace(/^\uFEFF/, "");
    return { nom, xml };
  }
  return null;
}
