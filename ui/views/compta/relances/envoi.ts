// Sending reminders from the firm's mailbox. Each reminder is tried at most once while the interface
// runs, and is first taken from the hosted service, which hands it to one computer only: two open
// programs never send the same reminder. A failed sending gives the reminder back for a later try.
import { appelRpc } from "../../../donnees/rpc";
import { commandesNatives } from "../../../donnees/commandesNatives";
import { inserer, invalider, modifier, noterJournal } from "../../../donnees/ecritures";
import { texteErreur } from "../../../donnees/fichiers";
import type { DossierMail } from "../../../donnees/typesNatifs";
import { pdfDocumentBase64, type DocumentAImprimer } from "../../../pdf/pdfDocument";
import type { EntreprisePdf } from "../../../pdf/facture";
import { nomPdfDocument, type DocumentVente } from "../../../ventes/documents";
import type { EtapeRelance } from "../../../ventes/relancesDefaut";
import { jourIso } from "../../../kit/format";
import { enAttente, etapeDe, messageRelance, type Signataires } from "./messages";
import type { Relance } from "../../../donnees";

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

// Waits between tries of marking a sent reminder (ms). Its mail has left: the mark is tried again until
// it holds, all within the 30 minutes after which the service would hand the reminder out once more.
const ATTENTES_MARQUE = [1000, 2000, 5000, 10_000, 30_000, 60_000, 120_000, 300_000, 600_000];

async function marquer(id: string, ligne: { envoyee_le: string; objet: string; a: string }): Promise<boolean> {
  try {
    await modifier("relances", id, { statut: "envoyee", ...ligne });
    return true;
  } catch {
    return false;
  }
}

/** Takes the reminder row for this computer, so that no other one sends it meanwhile. */
export async function prendreRelance(id: string): Promise<void> {
  const prises = await appelRpc<unknown[]>("relance_prendre", { r: id });
  if (!Array.isArray(prises) || prises.length === 0) throw new Error("Cette relance part déjà d'un autre poste.");
}

/** Gives a taken reminder back for a later try; a failure leaves it to the service's own delay. */
export const rendreRelance = (id: string) => appelRpc("relance_rendre", { r: id }).catch(() => undefined);

/** Notes in the reminders' journal a document's mail that no planned reminder stood for. */
export async function noterEnvoiLibre(
  entrepriseId: string,
  factureId: string,
  ligne: { envoyee_le: string; objet: string; a: string },
): Promise<void> {
  await inserer("relances", {
    ...ligne,
    statut: "envoyee",
    entreprise_id: entrepriseId,
    facture_id: factureId,
    niveau: -1,
    prevue_le: jourIso(),
  }).catch(() => undefined);
}

/** Marks a reminder whose mail left as sent: the first try is awaited, a refused one is tried again in the background. */
export async function marquerRelanceEnvoyee(id: string, ligne: { envoyee_le: string; objet: string; a: string }): Promise<void> {
  if (await marquer(id, ligne)) return;
  void (async () => {
    for (const attente of ATTENTES_MARQUE) {
      await new Promise((fini) => setTimeout(fini, attente));
      if (await marquer(id, ligne)) return;
    }
  })();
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
    await marquerRelanceEnvoyee(relance.id, { envoyee_le: new Date().toISOString(), objet, a });
    noterJournal(firme.id, "a relancé", `${facture.numero} · ${facture.client_nom}`);
    n += 1;
  }
  return n;
}
