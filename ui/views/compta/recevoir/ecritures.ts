// Payouts recorded as arrived, and their undoing.
import { base, invalider, valeurDe } from "../../../donnees";
import { RIEN_SUPPRIME } from "../../../donnees/ecritures";
import { lireMontant, lireNombre } from "../../../kit/format";
import type { VersementAttendu } from "../../../ventes/encaissements";

export const EN_ATTENTE = "impact:en-attente";

/** Records a payout as arrived; an Impact pending amount becomes the payout of the day it arrived. */
export async function noterRecu(
  entrepriseId: string,
  v: VersementAttendu,
  saisie: { montant: string; recu_le: string; note: string },
): Promise<void> {
  const montant = lireMontant(saisie.montant, "Montant reçu");
  if (montant === 0) throw new Error("Indique le montant reçu");
  const cle = v.cle === EN_ATTENTE ? `impact:${saisie.recu_le}` : v.cle;
  valeurDe(
    await base
      .from("versements_recus")
      .upsert(
        { entreprise_id: entrepriseId, cle, recu_le: saisie.recu_le, montant, note: saisie.note || null },
        { onConflict: "entreprise_id,cle" },
      ),
  );
  invalider("versements_recus");
}

export async function annulerRecu(entrepriseId: string, cle: string): Promise<void> {
  const reponse = await base.from("versements_recus").delete({ count: "exact" }).eq("entreprise_id", entrepriseId).eq("cle", cle);
  valeurDe(reponse);
  invalider("versements_recus");
  if (reponse.count === 0) throw new Error(RIEN_SUPPRIME);
}

export const montantSaisi = (x: unknown) => lireNombre(x).toFixed(2).replace(".", ",");
