// Sending reminders from the firm's mailbox. Each reminder is tried at most once while the interface
// runs, and is first taken from the hosted service, which hands it to one computer only: two open
// programs never send the same reminder. A failed sending gives the reminder back for a later try.
import { appelRpc } from "../../../donnees/adhesion";
import { commandesNatives } from "../../../donnees/commandesNatives";
import { invalider, modifier, noterJournal } from "../../../donnees/ecritures";
import { texteErreur } from "../../../donnees/fichiers";
import type { DossierMail } from "../../../donnees/typesNatifs";
import { pdfDocumentBase64, type DocumentAImprimer } from "../../../pdf/pdfDocument";
import type { EntreprisePdf } from "../../../pdf/facture";
import { nomPdfDocument, type DocumentVente } from "../../../ventes/documents";
import type { EtapeRelance } from "../../../ventes/relancesDefaut";
import { enAttente, etapeDe, messageRelance, type Relance, type Signataires } from "./messages";

const entreprisesPreparees = new Set<string>();
const relancesTentees = new Set<string>();

/** Asks the service once per firm, while the interface runs, to make what is due; null when it failed. */
export async function preparerFinances(entrepriseId: string): Promise<{ factures: number; relances: number } | null> {
  if (entreprisesPreparees.has(entrepriseId)) return null;
  entreprisesPreparees.add(entrepriseId);
  try {
    const r = await appelRpc<{ factures?: number; relances?: number }>("preparer_finances", { e: entrepriseId });
    const bilan = { factures: Number(r?.factures) || 0, relances: Number(r?.relances) || 0 };
    if (bilan.factures > 0 || bilan.relances > 0) for (const t of ["factures", "relances", "factures_modeles"]) invalider(t);
    return bilan;
  } catch {
    return null;
  }
}

/** The name of the mailbox's sent folder, or null when the folders cannot be read. */
export async function dossierEnvoyes(cle: string): Promise<string | null> {
  const dossiers = await commandesNatives.mail.dossiers(cle).catch(() => [] as DossierMail[]);
  return dossiers.find((d) => d.role === "sent")?.nom ?? null;
}

/** The PDF attachment of a document, as every mail carries it. */
export async function pieceDocument(firme: EntreprisePdf, document: DocumentVente) {
  return {
    nom: nomPdfDocument(document),
    type_mime: "application/pdf",
    base64: await pdfDocumentBase64(firme, document as DocumentAImprimer),
  };
}

export interface Expediteur {
  /** The key of the connected mailbox. */
  cle: string;
  firme: EntreprisePdf & { id: string };
  documents: DocumentVente[];
  etapes: EtapeRelance[];
  signataires: Signataires;
}

/** Sends the reminders of the list this computer can take; gives how many left. */
export async function envoyerRelances(
  liste: Relance[],
  { cle, firme, documents, etapes, signataires }: Expediteur,
  signaler: ((texte: string) => void) | null,
): Promise<number> {
  const envoyes = await dossierEnvoyes(cle);
  let n = 0;
  for (const relance of liste) {
    if (relancesTentees.has(relance.id) || !enAttente(relance, documents)) continue;
    relancesTentees.add(relance.id);
    const facture = documents.find((d) => d.id === relance.facture_id);
    const etape = etapeDe(relance.niveau, etapes);
    if (!facture || !etape) continue;
    const a = relance.a || facture.client_email;
    if (!a) {
      signaler?.(`${facture.numero} : le client n'a pas d'e-mail.`);
      continue;
    }
    const prises = await appelRpc<Relance[]>("relance_prendre", { r: relance.id }).catch(() => []);
    if (!Array.isArray(prises) || prises.length === 0) continue;
    const { objet, texte } = messageRelance(facture, etape, documents, signataires);
    try {
      await commandesNatives.mail.envoyer(cle, {
        a: [a],
        cc: [],
        objet,
        texte,
        pieces: [await pieceDocument(firme, facture)],
        dossier_envoyes: envoyes,
      });
    } catch (e) {
      await appelRpc("relance_rendre", { r: relance.id }).catch(() => undefined);
      signaler?.(`${facture.numero} : ${texteErreur(e)}`);
      continue;
    }
    await modifier("relances", relance.id, { statut: "envoyee", envoyee_le: new Date().toISOString(), objet, a }).catch(() => undefined);
    noterJournal(firme.id, "a relancé", `${facture.numero} · ${facture.client_nom}`);
    n += 1;
  }
  return n;
}
