// The received-invoice reader: one file a supplier sent (a PDF possibly carrying an e-invoice, a
// bare CII or UBL XML, a photo, anything else) made into invoice data. It never fails: what it
// cannot read gives the empty record of the format reached, `lu_auto` false.
import { extensionDe } from "../../donnees/fichiers";
import { xmlDansPdfAParte } from "./aParte";
import { donneesVides, type DonneesFacture } from "./donnees";
import { PLAFOND_FLUX } from "./pdf";
import { lireXmlFacture } from "./xml";

export { formaterIban, ibanValide, profilFacture, sirenValide } from "./controles";
export { donneesVides, type DonneesFacture, type FormatFacture, type TypeDocumentRecu } from "./donnees";
export { xmlDansPdf } from "./pdf";
export { lireCii, lireUbl, lireXmlFacture } from "./xml";

const EXTENSIONS_IMAGE = ["png", "jpg", "jpeg", "heic", "webp"];

function commencePar(octets: Uint8Array, texte: string): boolean {
  if (octets.length < texte.length) return false;
  for (let i = 0; i < texte.length; i++) if (octets[i] !== texte.charCodeAt(i)) return false;
  return true;
}

function contientChevron(octets: Uint8Array): boolean {
  return octets.subarray(0, 200).includes(0x3c);
}

type Genre = "pdf" | "xml" | "image" | "autre";

/** How a file is read, from its name, its type and its first bytes. */
function genreDe(nom: string, octets: Uint8Array, typeMime: string): Genre {
  const extension = extensionDe(nom);
  if (extension === "pdf" || typeMime === "application/pdf" || commencePar(octets, "%PDF-")) return "pdf";
  if (extension === "xml" || typeMime.includes("xml") || contientChevron(octets)) return "xml";
  if (EXTENSIONS_IMAGE.includes(extension) || typeMime.startsWith("image/")) return "image";
  return "autre";
}

async function lire(genre: Genre, octets: Uint8Array): Promise<DonneesFacture | null> {
  if (genre === "pdf") {
    const embarque = await xmlDansPdfAParte(octets);
    const donnees = embarque && lireXmlFacture(embarque.xml);
    return donnees && { ...donnees, format: "facturx", xml_nom: embarque.nom };
  }
  if (genre === "xml" && octets.length <= PLAFOND_FLUX) return lireXmlFacture(new TextDecoder("utf-8").decode(octets));
  return null;
}

export async function lireFactureRecue(nom: string, octets: Uint8Array, typeMime = ""): Promise<DonneesFacture> {
  const genre = genreDe(nom, octets, typeMime);
  const vide = donneesVides(genre === "xml" ? "autre" : genre);
  try {
    return (await lire(genre, octets)) ?? vide;
  } catch {
    return vide;
  }
}
