// The CII or UBL file embedded in a PDF, found by scanning the raw file's streams: the PDF is never
// parsed as objects. Inflation is capped per stream and per file, and a stream whose first
// characters are not an e-invoice is dropped as soon as they are out, so a compressed bomb costs
// a few kilobytes.
export const kPlafondFlux = 50 * 1024 * 1024;
export const kPlafondFichier = 200 * 1024 * 1024;
const kFluxMaximum = 400;
const kDebutExamine = 4000;
/** Bytes enough for the first characters examined, whatever their UTF-8 length. */
const kOctetsDuDebut = kDebutExamine * 4;
const kLongueurDictionnaire = 65536;
const kNomsConnus = ["factur-x.xml", "zugferd-invoice.xml", "xrechnung.xml", "order-x.xml"];

export interface XmlEmbarque {
  nom: string;
  xml: string;
}

interface Flux {
  dictionnaire: string;
  debut: number;
  fin: number;
}

const estBlanc = (c: string | undefined) => c === " " || c === "\n" || c === "\r" || c === "\t" || c === "\f" || c === "\0";

function sauterBlancs(texte: string, i: number): number {
  while (i < texte.length && estBlanc(texte[i])) i++;
  return i;
}

/** The position just after the ">>" closing the dictionary opened at `i`, or -1. */
function finDictionnaire(texte: string, i: number): number {
  let profondeur = 0;
  const limite = Math.min(texte.length, i + kLongueurDictionnaire);
  for (let j = i; j < limite - 1; j++) {
    if (texte[j] === "<" && texte[j + 1] === "<") {
      profondeur++;
      j++;
    } else if (texte[j] === ">" && texte[j + 1] === ">") {
      profondeur--;
      j++;
      if (profondeur === 0) return j + 1;
    }
  }
  return -1;
}

function fluxDuFichier(texte: string): Flux[] {
  const flux: Flux[] = [];
  let position = 0;
  while (flux.length < kFluxMaximum) {
    const obj = texte.indexOf("obj", position);
    if (obj < 0) break;
    position = obj + 3;
    const ouverture = sauterBlancs(texte, obj + 3);
    if (!texte.startsWith("<<", ouverture)) continue;
    const fermeture = finDictionnaire(texte, ouverture);
    if (fermeture < 0) continue;
    const mot = sauterBlancs(texte, fermeture);
    if (!texte.startsWith("stream", mot)) continue;
    const apres = mot + 6;
    const debut = texte[apres] === "\n" ? apres + 1 : texte.startsWith("\r\n", apres) ? apres + 2 : -1;
    if (debut < 0) continue;
    const fin = texte.indexOf("endstream", debut);
    if (fin < 0) break;
    flux.push({ dictionnaire: texte.slice(ouverture, fermeture), debut, fin });
    position = fin;
  }
  return flux;
}

function nomEmbarque(texte: string): string {
  for (const m of texte.matchAll(/\/F\s*\(([^)]*)\)/g)) {
    if (kNomsConnus.includes(m[1].toLowerCase())) return m[1];
  }
  return "factur-x.xml";
}

function estFichierXml(dictionnaire: string): boolean {
  return /\/Type\s*\/EmbeddedFile\b/.test(dictionnaire) || /\/Subtype\s*\/(text|application)#2[Ff]xml\b/.test(dictionnaire);
}

function bornesDonnees(texte: string, flux: Flux): [number, number] {
  let fin = flux.fin;
  while (fin > flux.debut && (texte[fin - 1] === "\n" || texte[fin - 1] === "\r")) fin--;
  const longueur = /\/Length\s+(\d+)(\s+\d+\s+R)?/.exec(flux.dictionnaire);
  if (longueur && !longueur[2]) {
    const n = Number(longueur[1]);
    if (n > 0 && flux.debut + n <= flux.fin) return [flux.debut, flux.debut + n];
  }
  return [flux.debut, fin];
}

function commenceUneFacture(texte: string): boolean {
  const debut = texte.slice(0, kDebutExamine);
  return debut.includes("CrossIndustryInvoice") || /<([\w.-]+:)?(Invoice|CreditNote)[\s>]/.test(debut);
}

const decodeur = () => new TextDecoder("utf-8");

interface Budget {
  restant: number;
}

/**
 * The inflated bytes of a zlib stream, or null when it does not inflate, when its first
 * characters are not an e-invoice, or when it passes the stream's or the file's cap.
 */
async function infler(donnees: Uint8Array, budget: Budget): Promise<Uint8Array | null> {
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
      if (total > kPlafondFlux || total > budget.restant) return await abandonner();
      if (!examine && total >= kOctetsDuDebut) {
        examine = true;
        if (!commenceUneFacture(decodeur().decode(assembler(morceaux, total)))) return await abandonner();
      }
    }
  } catch {
    return null;
  }
  budget.restant -= total;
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

/**
 * The bytes as a text of one character per byte, for finding the file's ASCII structure at the
 * bytes' own positions. A single-byte decoder does it at native speed; its few non-Latin-1
 * characters do not matter since data are always taken from the bytes.
 */
function texteOctetParOctet(octets: Uint8Array): string {
  return new TextDecoder("windows-1252").decode(octets);
}

/** The e-invoice XML embedded in a PDF with its file name, or null when none is found. */
export async function xmlDansPdf(octets: Uint8Array): Promise<XmlEmbarque | null> {
  const texte = texteOctetParOctet(octets);
  const nom = nomEmbarque(texte);
  const tous = fluxDuFichier(texte);
  const ordre = [...tous.filter((f) => estFichierXml(f.dictionnaire)), ...tous.filter((f) => !estFichierXml(f.dictionnaire))];
  const budget: Budget = { restant: kPlafondFichier };
  for (const flux of ordre) {
    const [debut, fin] = bornesDonnees(texte, flux);
    let donnees: Uint8Array | null;
    if (flux.dictionnaire.includes("/FlateDecode")) {
      donnees = await infler(octets.subarray(debut, fin), budget);
    } else if (flux.dictionnaire.includes("/Filter")) {
      continue;
    } else {
      donnees = octets.subarray(debut, fin);
    }
    if (!donnees || !commenceUneFacture(decodeur().decode(donnees.subarray(0, kOctetsDuDebut)))) continue;
    const xml = decodeur()
      .decode(donnees)
      .replace(/^\uFEFF/, "");
    return { nom, xml };
  }
  return null;
}
