// Text drawn with a letter the embedded fonts lack: the PDF library would stop the line at that
// letter and lose the rest, so each such letter is drawn as a white square from the font instead.
// A space the fonts lack (a tab) is drawn as a plain space; invisible marks (zero-width spaces,
// joiners, variation selectors) that they lack are left out.
import type { jsPDF } from "jspdf";

const SUBSTITUT = "\u25a1";

const INVISIBLE = /^[\p{Cf}\uFE00-\uFE0F]$/u;

/** The text as the font can draw it: composed (NFC), each letter it lacks as the white square. */
function texteDessinable(texte: string, dansLaPolice: (code: number) => boolean): string {
  let sortie = "";
  for (const lettre of texte.normalize("NFC")) {
    const code = lettre.codePointAt(0) ?? 0;
    if (code <= 0xffff && dansLaPolice(code)) sortie += lettre;
    else if (/^\s$/u.test(lettre)) sortie += " ";
    else if (!INVISIBLE.test(lettre)) sortie += SUBSTITUT;
  }
  return sortie;
}

interface PoliceChargee {
  metadata?: { characterToGlyph?: (code: number) => number };
}

interface TexteEnCours {
  text: unknown;
  mutex: { activeFontKey: string; fonts: Record<string, PoliceChargee> };
}

interface Evenements {
  subscribe(evenement: string, ecouteur: (texte: TexteEnCours) => void): void;
}

/** Makes every text later drawn on the document go through `texteDessinable` for its current font. */
export function remplacerLettresAbsentes(doc: jsPDF): void {
  const evenements = (doc.internal as unknown as { events: Evenements }).events;
  evenements.subscribe("preProcessText", (enCours) => {
    const metadata = enCours.mutex.fonts[enCours.mutex.activeFontKey]?.metadata;
    const glyphe = metadata?.characterToGlyph;
    if (!glyphe) return;
    const dansLaPolice = (code: number) => glyphe.call(metadata, code) !== 0;
    const ligne = (l: unknown): unknown =>
      typeof l === "string" ? texteDessinable(l, dansLaPolice) : Array.isArray(l) ? [ligne(l[0]), ...l.slice(1)] : l;
    enCours.text = Array.isArray(enCours.text) ? enCours.text.map(ligne) : ligne(enCours.text);
  });
}
