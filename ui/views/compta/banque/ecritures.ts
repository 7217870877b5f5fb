// The bank tab's writes: only the three reconciliation columns of a movement (and whether its link
// paid its invoice), the invoice it pays through the editor's paid path, and the bank's
// synchronisation. Each failure throws the service's message.
import { base, invalider, modifier } from "../../../donnees";
import { appelConnexions } from "../../connexions/donnees";
import { encaisserFacture } from "../editeur/ecritures";
import type { DocumentVente } from "../../../ventes/documents";
import type { MouvementBanque } from "../../../ventes/depenses";
import { jourMouvement } from "./rapprochement";

const DELIE = { facture_id: null, depense_id: null, ignore: false, a_paye: false };

/** Links a credit to an invoice; an invoice not paid yet becomes paid on the movement's day, with its
 * stock exits. When the payment could not be recorded the link is undone, so nothing stays half done. */
export async function lierFacture(entrepriseId: string, m: MouvementBanque, facture: DocumentVente): Promise<void> {
  const paye = facture.statut !== "payee";
  await modifier("banque_mouvements", m.id, { ...DELIE, facture_id: facture.id, a_paye: paye });
  if (!paye) return;
  try {
    await encaisserFacture(entrepriseId, facture, jourMouvement(m));
  } catch (e) {
    const { data } = await base
      .from("factures")
      .select("statut")
      .eq("id", facture.id as string)
      .maybeSingle();
    if ((data as { statut?: string } | null)?.statut !== "payee") await modifier("banque_mouvements", m.id, DELIE).catch(() => undefined);
    throw e;
  }
}

export async function lierDepense(m: MouvementBanque, depenseId: string): Promise<void> {
  await modifier("banque_mouvements", m.id, { ...DELIE, depense_id: depenseId });
}

export async function ignorerMouvement(m: MouvementBanque, ignore: boolean): Promise<void> {
  await modifier("banque_mouvements", m.id, { ignore });
}

/** Unlinks a movement; an invoice that this link paid goes back to waiting. Gives that invoice's
 * number when it did. Stock exits made when it was paid stay. */
export async function annulerRapprochement(m: MouvementBanque, factures: DocumentVente[]): Promise<string | null> {
  const facture = m.a_paye ? factures.find((f) => f.id === m.facture_id) : undefined;
  await modifier("banque_mouvements", m.id, DELIE);
  if (!facture || facture.statut !== "payee") return null;
  await modifier("factures", facture.id, { statut: "envoyee", payee_le: null });
  return facture.numero;
}

/** Asks the server to import the bank's new movements; throws the bank's refusal as its text. */
export async function synchroniserBanque(entrepriseId: string): Promise<void> {
  const reponse = await appelConnexions<{ qonto?: unknown }>({ action: "synchroniser", entreprise: entrepriseId, type: "qonto" });
  invalider("banque_mouvements");
  const erreur = (reponse?.qonto as { erreur?: unknown } | null | undefined)?.erreur;
  if (typeof erreur === "string") throw new Error(erreur);
}
