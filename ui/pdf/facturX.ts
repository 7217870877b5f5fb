// A PDF made into a PDF/A-3b Factur-X file by one incremental update: the input bytes stay as they
// are; the update adds the CII XML as an embedded file, its file dictionary (/Filespec), the XMP
// metadata, the ICC profile and the output intent, and writes again the information dictionary, the
// catalogue and any resource dictionary whose font list loses fonts no text selects.
import { texteBinaire } from "../donnees/fichiers";
import { profilIcc } from "./profilIcc";
import { xmpFacturX } from "./xmpFacturX";

export const PDF_INATTENDU = "PDF inattendu : impossible d'y ajouter les données Factur-X.";
const PRODUCTEUR_PAR_DEFAUT = "jsPDF";

function octetsLatin1(texte: string): Uint8Array {
  const octets = new Uint8Array(texte.length);
  for (let i = 0; i < texte.length; i++) octets[i] = texte.charCodeAt(i) & 0xff;
  return octets;
}

interface Fin {
  precedent: number;
  racine: number;
  info: number;
  taille: number;
  id: [string, string];
}

function lireFin(texte: string): Fin {
  const startxref = /startxref\s+(\d+)\s+%%EOF\s*$/.exec(texte);
  const debut = texte.lastIndexOf("trailer");
  if (!startxref || debut < 0) throw new Error(PDF_INATTENDU);
  const trailer = texte.slice(debut);
  const racine = /\/Root\s+(\d+)\s+0\s+R/.exec(trailer);
  const info = /\/Info\s+(\d+)\s+0\s+R/.exec(trailer);
  const taille = /\/Size\s+(\d+)/.exec(trailer);
  const id = /\/ID\s*\[\s*<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]+)>\s*\]/.exec(trailer);
  if (!racine || !info || !taille || !id) throw new Error(PDF_INATTENDU);
  return {
    precedent: Number(startxref[1]),
    racine: Number(racine[1]),
    info: Number(info[1]),
    taille: Number(taille[1]),
    id: [id[1], id[2]],
  };
}

/** The body of object `n` (its last definition, an update's included), trimmed. */
function corpsObjet(texte: string, n: number): string {
  const entete = new RegExp(`(?:^|[\\r\\n])${n} 0 obj`, "g");
  let debut = -1;
  for (const m of texte.matchAll(entete)) debut = m.index + m[0].length;
  const fin = debut < 0 ? -1 : texte.indexOf("endobj", debut);
  if (fin < 0) throw new Error(`PDF inattendu (objet ${n}).`);
  return texte.slice(debut, fin).trim();
}

function interieur(dictionnaire: string): string {
  const debut = dictionnaire.indexOf("<<");
  const fin = dictionnaire.lastIndexOf(">>");
  return debut < 0 || fin < debut ? "" : dictionnaire.slice(debut + 2, fin);
}

/** The raw text of a literal string entry (`/Cle (…)`), parentheses balanced and escapes kept. */
function chaineLitterale(dictionnaire: string, cle: string): string | null {
  const m = new RegExp(`/${cle}\\s*\\(`).exec(dictionnaire);
  if (!m) return null;
  let profondeur = 1;
  for (let i = m.index + m[0].length; i < dictionnaire.length; i++) {
    const c = dictionnaire[i];
    if (c === "\\") i++;
    else if (c === "(") profondeur++;
    else if (c === ")" && --profondeur === 0) return dictionnaire.slice(m.index + m[0].length, i);
  }
  return null;
}

const ECHAPPEMENTS: Record<string, string> = { n: "\n", r: "\r", t: "\t", b: "\b", f: "\f" };

/** A literal string's raw text read as characters (PDFDocEncoding's ASCII and Latin-1 part). */
function decoderLitterale(brut: string): string {
  return brut.replace(/\\([0-7]{1,3}|.)/gs, (_, e: string) =>
    /^[0-7]/.test(e) ? String.fromCharCode(parseInt(e, 8)) : (ECHAPPEMENTS[e] ?? e),
  );
}

/** D:YYYYMMDDHHmmSS with its offset as an XMP date; null when unreadable. */
export function dateXmp(datePdf: string | null): string | null {
  const m = /^D:(\d{4})(\d{2})(\d{2})(\d{2})(\d{2})(\d{2})(Z|([+-])(\d{2})?'?(\d{2})?'?)?/.exec(datePdf ?? "");
  if (!m) return null;
  const [, an, mois, jour, h, min, s, decalage, signe, dh, dm] = m;
  const fuseau = !decalage || decalage === "Z" || !signe ? "Z" : `${signe}${dh ?? "00"}:${dm ?? "00"}`;
  return `${an}-${mois}-${jour}T${h}:${min}:${s}${fuseau}`;
}

function maintenantXmp(): string {
  return `${new Date().toISOString().slice(0, 19)}Z`;
}

/** The title as a UTF-16BE hexadecimal string with its byte order mark. */
function titreHexadecimal(titre: string): string {
  let hex = "<FEFF";
  for (let i = 0; i < titre.length; i++) hex += titre.charCodeAt(i).toString(16).toUpperCase().padStart(4, "0");
  return `${hex}>`;
}

/**
 * The resource dictionaries whose font list keeps only the fonts some text selects. When a page's
 * contents are compressed the selections cannot be read from the file's text: every font stays.
 */
function ressourcesReduites(texte: string): Map<number, string> {
  const reecrits = new Map<number, string>();
  const contenus = [...texte.matchAll(/\/Contents\s+(\d+)\s+0\s+R/g)].map((m) => Number(m[1]));
  if (contenus.some((n) => /\/Filter\b/.test(interieur(corpsObjet(texte, n).split("stream")[0])))) return reecrits;
  const utilisees = new Set([...texte.matchAll(/\/(F\d+)\s+[\d.]+\s+Tf\b/g)].map((m) => m[1]));
  const numeros = new Set([...texte.matchAll(/\/Resources\s+(\d+)\s+0\s+R/g)].map((m) => Number(m[1])));
  for (const n of numeros) {
    const corps = corpsObjet(texte, n);
    const nouveau = corps.replace(/\/Font\s*<<([^<>]*)>>/, (_tout, liste: string) => {
      const gardees = liste.split(/\r?\n|\r/).filter((ligne) => {
        const nom = /\/(F\d+)\b/.exec(ligne);
        return !nom || utilisees.has(nom[1]);
      });
      return `/Font <<${gardees.join("\n")}>>`;
    });
    if (nouveau !== corps) reecrits.set(n, nouveau);
  }
  return reecrits;
}

interface Objet {
  numero: number;
  dictionnaire: string;
  flux?: Uint8Array;
}

/** The input PDF followed by the Factur-X update. */
export function ajouterFacturX(pdf: Uint8Array, xml: string, titre: string): Uint8Array {
  const texte = texteBinaire(pdf);
  const fin = lireFin(texte);
  const info = corpsObjet(texte, fin.info);
  const catalogue = corpsObjet(texte, fin.racine);
  const producteurBrut = chaineLitterale(info, "Producer") ?? PRODUCTEUR_PAR_DEFAUT;
  const creation = chaineLitterale(info, "CreationDate");
  const date = dateXmp(creation) ?? maintenantXmp();
  const ressources = ressourcesReduites(texte);

  const octetsXml = new TextEncoder().encode(xml);
  const xmp = new TextEncoder().encode(xmpFacturX({ titre, producteur: decoderLitterale(producteurBrut), date }));
  const icc = profilIcc();
  const [fichier, descriptionFichier, metadonnees, profil, intention] = [0, 1, 2, 3, 4].map((i) => fin.taille + i);

  const lignesCatalogue = interieur(catalogue)
    .split(/\r?\n|\r/)
    .filter((l) => l.trim() !== "" && !/\/(Metadata|OutputIntents|AF|Names)\b/.test(l));
  const objets: Objet[] = [
    {
      numero: fichier,
      flux: octetsXml,
      dictionnaire:
        `<< /Type /EmbeddedFile /Subtype /text#2Fxml /Params << /ModDate (${creation ?? ""}) /Size ` +
        `${octetsXml.length} >> /Length ${octetsXml.length} >>`,
    },
    {
      numero: descriptionFichier,
      dictionnaire:
        `<< /Type /Filespec /F (factur-x.xml) /UF (factur-x.xml) /Desc (Factur-X) /AFRelationship /Data /EF << /F ` +
        `${fichier} 0 R /UF ${fichier} 0 R >> >>`,
    },
    { numero: metadonnees, flux: xmp, dictionnaire: `<< /Type /Metadata /Subtype /XML /Length ${xmp.length} >>` },
    { numero: profil, flux: icc, dictionnaire: `<< /N 3 /Length ${icc.length} >>` },
    {
      numero: intention,
      dictionnaire:
        `<< /Type /OutputIntent /S /GTS_PDFA1 /OutputConditionIdentifier (sRGB IEC61966-2.1) /Info (sRGB IEC61966-2.1) ` +
        `/DestOutputProfile ${profil} 0 R >>`,
    },
    ...[...ressources].map(([numero, corps]) => ({ numero, dictionnaire: corps })),
    {
      numero: fin.info,
      dictionnaire: [
        "<<",
        `/Producer (${producteurBrut})`,
        "/Creator (Vestrio)",
        `/Title ${titreHexadecimal(titre)}`,
        ...(creation !== null ? [`/CreationDate (${creation})`, `/ModDate (${creation})`] : []),
        ">>",
      ].join("\n"),
    },
    {
      numero: fin.racine,
      dictionnaire: [
        "<<",
        ...lignesCatalogue,
        `/Metadata ${metadonnees} 0 R`,
        `/OutputIntents [${intention} 0 R]`,
        `/AF [${descriptionFichier} 0 R]`,
        `/Names << /EmbeddedFiles << /Names [(factur-x.xml) ${descriptionFichier} 0 R] >> >>`,
        ">>",
      ].join("\n"),
    },
  ];

  const morceaux: Uint8Array[] = [];
  let position = pdf.length;
  const ecrire = (m: string | Uint8Array) => {
    const octets = typeof m === "string" ? octetsLatin1(m) : m;
    morceaux.push(octets);
    position += octets.length;
  };
  const positions = new Map<number, number>();
  ecrire("\n");
  for (const objet of objets) {
    positions.set(objet.numero, position);
    ecrire(`${objet.numero} 0 obj\n${objet.dictionnaire}`);
    if (objet.flux) {
      ecrire("\nstream\n");
      ecrire(objet.flux);
      ecrire("\nendstream");
    }
    ecrire("\nendobj\n");
  }
  const debutXref = position;
  const entrees = [...positions]
    .sort((a, b) => a[0] - b[0])
    .map(([numero, decalage]) => `${numero} 1\n${String(decalage).padStart(10, "0")} 00000 n \n`)
    .join("");
  ecrire(`xref\n0 1\n0000000000 65535 f \n${entrees}`);
  ecrire(
    [
      "trailer",
      "<<",
      `/Size ${fin.taille + 5}`,
      `/Root ${fin.racine} 0 R`,
      `/Info ${fin.info} 0 R`,
      `/ID [<${fin.id[0]}> <${fin.id[1]}>]`,
      `/Prev ${fin.precedent}`,
      ">>",
      "startxref",
      String(debutXref),
      "%%EOF",
      "",
    ].join("\n"),
  );

  const sortie = new Uint8Array(position);
  sortie.set(pdf, 0);
  let i = pdf.length;
  for (const m of morceaux) {
    sortie.set(m, i);
    i += m.length;
  }
  return sortie;
}
