// Making a month's report (PDF in the firm's storage, its row in `rapports`) and saving a copy of it.
import { base, commandesNatives, deposerFichier, invalider, urlSignee, valeurDe, type Rapport } from "../../../donnees";
import { base64DOctets } from "../../../donnees/fichiers";
import { enregistrerFichier } from "../../../pdf/enregistrer";
import { pdfRapportPret, type DonneesRapport } from "../../../pdf/rapport";
import type { EntreprisePdf } from "../../../pdf/facture";
import { appelConnexions } from "../../connexions/donnees";

export const cheminRapport = (entrepriseId: string, mois: string) => `${entrepriseId}/rapports/compta-${mois}.pdf`;

/** The maker's own app figures, for its own firm only; null when they cannot be had. */
export async function chiffresBrenmoorplus(entreprise: { id: string; slug?: unknown }): Promise<DonneesRapport["brenmoorplus"]> {
  if (entreprise.slug !== "brenmoor") return null;
  try {
    const r = await appelConnexions<{ brenmoorplus?: DonneesRapport["brenmoorplus"] } | null>({
      action: "brenmoor_live",
      entreprise: entreprise.id,
    });
    return r?.brenmoorplus ?? null;
  } catch {
    return null;
  }
}

export async function fabriquerRapport(entreprise: EntreprisePdf & { id: string }, donnees: DonneesRapport): Promise<Rapport> {
  const pdf = await pdfRapportPret(entreprise, donnees);
  const octets = pdf.output("arraybuffer");
  const chemin = await deposerFichier(cheminRapport(entreprise.id, donnees.mois), new Blob([octets], { type: "application/pdf" }));
  const ligne = { entreprise_id: entreprise.id, mois: donnees.mois, chemin, cree_le: new Date().toISOString() };
  valeurDe(await base.from("rapports").upsert(ligne, { onConflict: "entreprise_id,mois" }));
  invalider("rapports");
  return ligne;
}

/** Fetches a stored report and saves it where the user chooses, then opens it; false when cancelled. */
export async function ouvrirRapport(r: Rapport, nomEntreprise: string): Promise<boolean> {
  const lien = await urlSignee(r.chemin);
  if (!lien) throw new Error("Rapport introuvable dans le stockage.");
  const reponse = await fetch(lien);
  if (!reponse.ok) throw new Error(`Rapport illisible (${reponse.status}).`);
  const octets = new Uint8Array(await reponse.arrayBuffer());
  const chemin = await enregistrerFichier({
    nom: `Compta ${nomEntreprise} ${r.mois}.pdf`,
    base64: base64DOctets(octets),
    filtre: { name: "PDF", extensions: ["pdf"] },
  });
  if (!chemin) return false;
  await commandesNatives.systeme.ouvrirChemin(chemin).catch(() => null);
  return true;
}
