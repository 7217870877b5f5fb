// Undoing one sorting step: the event made is removed, the cancelled event gets its status back, the
// received invoice still to check is removed with its file. The entry keeps its key, so the same
// thing in the same message is not sorted again.
import { base } from "../../donnees/base";
import { invalider } from "../../donnees/ecritures";
import { toast } from "../../kit/toast";
import type { EntreeTri } from "./types";

export const FACTURE_VALIDEE = "Cette facture est déjà validée : retire-la depuis Factures reçues.";

async function defaireFacture(e: EntreeTri): Promise<boolean> {
  const { data, error } = await base
    .from("factures_recues")
    .select("id, statut, depense_id, fichier")
    .eq("id", e.facture_id)
    .eq("entreprise_id", e.entreprise_id)
    .maybeSingle();
  if (error) {
    toast(error.message);
    return false;
  }
  if (!data) return true;
  if (data.statut !== "a_verifier" || data.depense_id) {
    toast(FACTURE_VALIDEE);
    return false;
  }
  const { error: refus } = await base.from("factures_recues").delete().eq("id", data.id).eq("entreprise_id", e.entreprise_id);
  if (refus) {
    toast(refus.message);
    return false;
  }
  if (data.fichier)
    await base.storage
      .from("ostrel")
      .remove([data.fichier])
      .catch(() => {});
  invalider("factures_recues");
  return true;
}

async function defaireEvenement(e: EntreeTri): Promise<boolean> {
  const requete =
    e.type === "annulation"
      ? base.from("evenements").update({ statut: (e.details?.statut_avant as string | null | undefined) || "confirme" })
      : base.from("evenements").delete();
  const { error } = await requete.eq("id", e.evenement_id).eq("entreprise_id", e.entreprise_id);
  if (error) {
    toast(error.message);
    return false;
  }
  invalider("evenements");
  return true;
}

export async function defaireTri(e: EntreeTri): Promise<boolean> {
  if (e.statut !== "fait") return false;
  if (e.type === "facture" ? e.facture_id && !(await defaireFacture(e)) : e.evenement_id && !(await defaireEvenement(e))) return false;
  await base.from("tri_mails_journal").update({ statut: "annule" }).eq("id", e.id);
  invalider("tri_mails_journal");
  toast(
    e.type === "facture" ? "Facture retirée de Factures reçues" : e.type === "annulation" ? "Rendez-vous rétabli" : "Retiré de l'agenda",
  );
  return true;
}
