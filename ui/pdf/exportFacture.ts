// An invoice saved as an electronic invoice: the Factur-X PDF (the invoice PDF carrying its CII XML)
// or the XML alone. Both refuse an invoice that the readiness check does not let through.
import type { jsPDF } from "jspdf";
import { base64DOctets, base64DeTexte } from "../donnees/fichiers";
import { exigerFactureElectronique, nomFichierFacture, type DocumentFacturX, type DocumentPrecedent } from "../ventes/factureElectronique";
import { xmlCii } from "../ventes/cii";
import { chargerPdf, choisirPolices, POLICES_EMBARQUEES } from "./bibliotheque";
import { enregistrerFichier } from "./enregistrer";
import { pdfFacture, type DocumentPdf, type EntreprisePdf } from "./facture";
import { ajouterFacturX } from "./facturX";

export type ConstructeurPdf = () => Promise<jsPDF>;

/** The regular and bold font files that the invoice PDFs embed (base64), or null when not packaged. */
export async function policesFacture(): Promise<{ normal: string; gras: string } | null> {
  const polices = choisirPolices(POLICES_EMBARQUEES);
  return polices && { normal: polices.normal.base64, gras: polices.gras.base64 };
}

export async function pdfFacturX(
  entreprise: EntreprisePdf,
  document: DocumentFacturX & DocumentPdf,
  precedent: DocumentPrecedent | null,
  constructeur?: ConstructeurPdf,
): Promise<Uint8Array> {
  exigerFactureElectronique(entreprise, document);
  await chargerPdf();
  const doc = constructeur ? await constructeur() : pdfFacture(entreprise, { ...document, type: "facture" });
  const octets = new Uint8Array(doc.output("arraybuffer"));
  return ajouterFacturX(octets, xmlCii(entreprise, document, precedent), nomFichierFacture(document));
}

export async function enregistrerFacturX(
  entreprise: EntreprisePdf,
  document: DocumentFacturX & DocumentPdf,
  precedent: DocumentPrecedent | null,
  constructeur?: ConstructeurPdf,
): Promise<string | null> {
  const octets = await pdfFacturX(entreprise, document, precedent, constructeur);
  return enregistrerFichier({
    nom: `${nomFichierFacture(document)} (Factur-X).pdf`,
    base64: base64DOctets(octets),
    filtre: { name: "PDF Factur-X", extensions: ["pdf"] },
    ouvrir: true,
  });
}

export async function enregistrerCii(
  entreprise: EntreprisePdf,
  document: DocumentFacturX & DocumentPdf,
  precedent: DocumentPrecedent | null,
): Promise<string | null> {
  exigerFactureElectronique(entreprise, document);
  return enregistrerFichier({
    nom: `${nomFichierFacture(document)} (CII).xml`,
    base64: base64DeTexte(xmlCii(entreprise, document, precedent)),
    filtre: { name: "XML", extensions: ["xml"] },
  });
}
