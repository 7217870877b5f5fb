// Writes of the sales pipeline: deals, their notes, the firm's settings, and the quote asked for
// from a deal (the service links the quote saved next to its deal).
import { base, inserer, invalider, modifier, noterJournal, supprimer, valeurDe } from "../../donnees";
import { lireNombre } from "../../kit/format";
import { etapesDe, NOM_ETAPE_MAX, normaliserSources, ordreNouvelle, type ClientAffaire, type ReglagesAffaires } from "./affaires";
import type { Affaire, IdEtape, TypeHistorique } from "../../donnees/lignes";

export interface NouvelleAffaireSaisie {
  titre: string;
  contact_id: string | null;
  montant: string;
  etape: IdEtape;
  signature_prevue: string;
  responsable: string | null;
  source: string;
  prochaine_action: string;
  prochaine_date: string;
}

export async function creerAffaire(
  entrepriseId: string,
  saisie: NouvelleAffaireSaisie,
  affaires: Affaire[],
  reglages: Partial<ReglagesAffaires> | null,
): Promise<Affaire> {
  const etape = etapesDe(reglages).find((e) => e.id === saisie.etape)!;
  const ligne = await inserer<Affaire>("affaires", {
    entreprise_id: entrepriseId,
    titre: saisie.titre.trim(),
    contact_id: saisie.contact_id,
    montant: Math.max(0, lireNombre(saisie.montant)),
    etape: etape.id,
    probabilite: etape.proba,
    signature_prevue: saisie.signature_prevue || null,
    responsable: saisie.responsable,
    source: saisie.source,
    prochaine_action: saisie.prochaine_action.trim(),
    prochaine_date: saisie.prochaine_date || null,
    ordre: ordreNouvelle(affaires, etape.id),
    gagne_le: etape.id === "gagne" ? new Date().toISOString() : null,
  });
  noterJournal(entrepriseId, "a créé l'affaire", ligne.titre);
  return ligne;
}

export const ecrireAffaire = (id: string, patch: Partial<Affaire>) => modifier("affaires", id, patch);

export async function supprimerAffaire(a: Affaire): Promise<void> {
  await supprimer("affaires", a.id);
  invalider("affaires_historique");
  noterJournal(a.entreprise_id, "a supprimé l'affaire", a.titre);
}

export async function ajouterHistorique(a: Affaire, type: TypeHistorique, texte: string): Promise<void> {
  await inserer("affaires_historique", { entreprise_id: a.entreprise_id, affaire_id: a.id, type, texte: texte.trim() });
}

export const effacerHistorique = (id: string) => supprimer("affaires_historique", id);

export async function enregistrerReglages(
  entrepriseId: string,
  noms: Record<string, string>,
  probas: Record<string, string>,
  sources: string,
): Promise<void> {
  const etapes = etapesDe({
    etapes: etapesDe(null).map((e) => ({
      id: e.id,
      nom: (noms[e.id] ?? "").trim().slice(0, NOM_ETAPE_MAX),
      proba: lireNombre(probas[e.id] ?? String(e.proba)),
    })),
  });
  valeurDe(
    await base
      .from("affaires_reglages")
      .upsert({ entreprise_id: entrepriseId, etapes, sources: normaliserSources(sources) }, { onConflict: "entreprise_id" }),
    "reglages",
  );
  invalider("affaires_reglages");
}

/** What the new quote of a deal is filled with: the customer, the deal's title and amount on one line. */
export function devisDe(a: Affaire, client: ClientAffaire | undefined, tvaApplicable: boolean): Record<string, unknown> {
  return {
    contact_id: client?.id ?? null,
    client_nom: client ? client.societe || client.nom || "" : "",
    client_email: client?.email ?? "",
    client_adresse: client?.adresse ?? "",
    objet: a.titre,
    lignes: [{ designation: a.titre, quantite: 1, prix_ht: Number(a.montant) || 0, tva: tvaApplicable ? 20 : 0 }],
  };
}

/** Marks that the deal asked for a quote, so that the service links the quote saved next. */
export async function demanderDevis(a: Affaire): Promise<void> {
  await base.from("affaires").update({ devis_demande_le: new Date().toISOString() }).eq("id", a.id).eq("entreprise_id", a.entreprise_id);
}

/** A customer's sheet made from the name typed in a deal's customer field. */
export const creerClient = (entrepriseId: string, nom: string) =>
  inserer<ClientAffaire>("contacts", { entreprise_id: entrepriseId, type: "client", nom });
