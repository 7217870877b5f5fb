// The evidence of a signature request on A4: who asked whom to sign which file (its fingerprint
// and size), the signer's traces, the drawn signature, the journal of events and the legal note.
// A long journal goes on to further pages.
import type { jsPDF } from "jspdf";
import { estVide } from "../kit/format";
import { dateHeureSignature, libelleType } from "../ventes/signatures";
import { chargerPdf, nouveauPdf } from "./bibliotheque";
import { nomLegal, texte, type EntreprisePdf, type Rvb } from "./facture";
import type { DemandeSignature } from "../donnees/lignes";

const GRIS: Rvb = [110, 110, 110];
const NOIR: Rvb = [20, 20, 20];
const HAUT = 20;
const BAS = 285;
const X_ETIQUETTE = 18;
const X_VALEUR = 72;

export const MENTION_EIDAS =
  "Signature électronique simple au sens du règlement (UE) n° 910/2014 « eIDAS » (art. 3, point 10). Son effet juridique " +
  "et sa recevabilité comme preuve en justice ne peuvent être refusés au seul motif qu'elle se présente sous une forme " +
  "électronique (art. 25, §1). Code civil, art. 1366 et 1367. Horodatage fourni par le serveur au moment de la signature.";

/** The page's writing position, moved to a new page when what comes does not fit. */
function curseur(doc: jsPDF, depart: number) {
  let y = depart;
  return {
    get y() {
      return y;
    },
    descendre(mm: number) {
      y += mm;
    },
    /** Makes room for `hauteur` mm from the current position, on a new page when needed. */
    place(hauteur: number) {
      if (y + hauteur > BAS) {
        doc.addPage();
        y = HAUT;
      }
    },
    aller(nouveau: number) {
      y = nouveau;
    },
  };
}

function ligneEvenement(e: NonNullable<DemandeSignature["journal"]>[number]): string {
  return [`${dateHeureSignature(e.quand)} · ${e.quoi ?? ""}`, e.ip ? ` · IP ${e.ip}` : "", e.motif ? ` · motif : ${e.motif}` : ""].join("");
}

export function pdfPreuveSignatureSync(entreprise: EntreprisePdf, s: DemandeSignature, maintenant = new Date()): jsPDF {
  const { doc } = nouveauPdf();
  texte(doc, "Preuve de signature électronique", 18, 22, 18, NOIR, true);
  const entete = [
    nomLegal(entreprise),
    entreprise.siret ? `SIRET ${entreprise.siret}` : "",
    `établie le ${dateHeureSignature(maintenant.toISOString())}`,
  ]
    .filter(Boolean)
    .join(" · ");
  texte(doc, entete, 18, 29, 9.5, GRIS);

  const c = curseur(doc, 39);
  const rangee = (etiquette: string, valeur: string | null | undefined) => {
    doc.setFontSize(10);
    const lignes: string[] = doc.splitTextToSize(valeur ? valeur : "—", 120);
    c.place(lignes.length * 4.8);
    texte(doc, etiquette, X_ETIQUETTE, c.y, 10, GRIS);
    texte(doc, lignes, X_VALEUR, c.y, 10, NOIR, false, { lineHeightFactor: 4.8 / ((10 * 25.4) / 72) });
    c.descendre(lignes.length * 4.8 + 1.6);
  };

  rangee("Document", s.titre);
  rangee("Type", libelleType(s.type_document));
  rangee("Empreinte SHA-256", s.empreinte);
  rangee("Taille du fichier", estVide(s.taille) ? "" : `${s.taille} octets`);
  rangee(
    "Intégrité au moment de signer",
    s.empreinte_verifiee ? "Vérifiée : le fichier signé est identique au fichier envoyé" : "Non vérifiée",
  );
  c.descendre(2);
  rangee("Destinataire", [s.signataire_nom, s.signataire_email ? `<${s.signataire_email}>` : ""].filter(Boolean).join(" "));
  rangee("Nom tapé à la signature", s.nom_signe);
  rangee("Envoyé le", s.envoye_le ? dateHeureSignature(s.envoye_le) : "");
  rangee("Ouvert le", s.vu_le ? dateHeureSignature(s.vu_le) : "");
  if (s.statut === "refuse") rangee("Refusé le", s.refuse_le ? dateHeureSignature(s.refuse_le) : "");
  else rangee("Signé le", s.signe_le ? dateHeureSignature(s.signe_le) : "");
  rangee("Adresse IP", s.ip);
  rangee("Navigateur", s.user_agent);

  if (s.signature_image) {
    c.descendre(2);
    c.place(34);
    texte(doc, "Signature dessinée", X_ETIQUETTE, c.y, 10, GRIS);
    doc.setDrawColor(225, 225, 225);
    doc.roundedRect(X_VALEUR, c.y - 4, 90, 32, 2, 2, "S");
    try {
      doc.addImage(s.signature_image, "PNG", 74, c.y - 2, 86, 28);
    } catch {
      // an unreadable image leaves the frame empty
    }
    c.descendre(34);
  }

  c.descendre(4);
  c.place(6 + 4.4);
  texte(doc, "Journal", X_ETIQUETTE, c.y, 10, NOIR, true);
  c.descendre(6);
  for (const evenement of s.journal ?? []) {
    doc.setFontSize(9);
    const lignes: string[] = doc.splitTextToSize(ligneEvenement(evenement), 174);
    c.place(lignes.length * 4.4);
    texte(doc, lignes, X_ETIQUETTE, c.y, 9, NOIR, false, { lineHeightFactor: 4.4 / ((9 * 25.4) / 72) });
    c.descendre(lignes.length * 4.4 + 1);
  }

  doc.setFontSize(8.5);
  const mention: string[] = doc.splitTextToSize(MENTION_EIDAS, 174);
  c.aller(Math.max(c.y + 6, 270));
  c.place(mention.length * 3.6);
  texte(doc, mention, X_ETIQUETTE, c.y, 8.5, GRIS);
  return doc;
}

/** The evidence PDF of a request, once the PDF library is loaded. */
export async function pdfPreuveSignature(entreprise: EntreprisePdf, s: DemandeSignature): Promise<jsPDF> {
  await chargerPdf();
  return pdfPreuveSignatureSync(entreprise, s);
}

/** The default file name of a request's evidence. */
export const nomPreuveSignature = (s: Pick<DemandeSignature, "titre">): string => `Preuve de signature - ${s.titre}.pdf`;
