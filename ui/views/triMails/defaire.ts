// Undoing one sorting step: the event made is removed, the cancelled event gets its status back, the
// received invoice still to check is removed with its file. The entry keeps its key, so the same
// thing in the same message is not sorted again.
import { base } from "../../donnees/base";
import { invalider } from "../../donnees/ecritures";
import { valeurDe } from "../../donnees/reponse";
import { retirerFichier } from "../../donnees/stockage";
import { toast } from "../../kit/toast";
import { agirAvecToast } from "../../kit/useAction";
import type { EntreeTri } from "../../donnees/lignes";

export const FACTURE_VALIDEE = "Cette facture est déjà validée : retire-la depuis Factures reçues.";

async function defaireFacture(e: EntreeTri): Promise<void> {
  const facture = valeurDe(
    await base
      .from("factures_recues")
      .select("id, statut, depense_id, fichier")
      .eq("id", e.facture_id)
      .eq("entreprise_id", e.entreprise_id)
      .maybeSingle(),
  );
  if (!facture) return;
  if (facture.statut !== "a_verifier" || facture.depense_id) throw new Error(FACTURE_VALIDEE);
  valeurDe(await base.from("factures_recues").delete().eq("id", facture.id).eq("entreprise_id", e.entreprise_id));
  if (facture.fichier) await retirerFichier(facture.fichier).catch(() => {});
  invalider("factures_recues");
}

async function defaireEvenement(e: EntreeTri): Promise<void> {
  const requete =
    e.type === "annulation"
      ? base.from("evenements").update({ statut: (e.details?.statut_avant as string | null | undefined) || "confirme" })
      : base.from("evenements").delete();
  valeurDe(await requete.eq("id", e.evenement_id).eq("entreprise_id", e.entreprise_id));
  invalider("evenements");
}

/** Undoes the step made from the entry; false, with the reason in a toast, when it could not. */
function defaireEtape(e: EntreeTri): Promise<boolean> {
  return agirAvecToast(async () => {
    if (e.type === "facture") {
      if (e.facture_id) await defaireFacture(e);
    } else if (e.evenement_id) await defaireEvenement(e);
  });
}

export async function defaireTri(e: EntreeTri): Promise<boolean> {
  if (e.statut !== "fait") return false;
  if (!(await defaireEtape(e))) return false;
  await base.from("tri_mails_journal").update({ statut: "annule" }).eq("id", e.id);
  invalider("tri_mails_journal");
  toast(
    e.type === "facture" ? "Facture retirée de Factures reçues" : e.type === "annulation" ? "Rendez-vous rétabli" : "Retiré de l'agenda",
  );
  return true;
}
