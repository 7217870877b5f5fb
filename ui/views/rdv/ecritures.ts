// The writes of the appointments page: services, booking settings, opening hours and appointments.
import { inserer, invalider, modifier, noterJournal, supprimer } from "../../donnees";
import type { Produit, ReservationReglages } from "../../donnees/lignes";
import { lireMontant } from "../../kit";
import { dureeSaisie, MESSAGE_MAX, prixHtDepuisTtc, type Horaires } from "./prestations";

export interface SaisiePrestation {
  id?: string;
  nom: string;
  duree: string;
  prix: string;
  tva: number;
  couleur: string | null;
  description: string;
  actif: boolean;
}

/** The stored fields of a service as typed in its form. */
export function champsPrestation(s: SaisiePrestation) {
  const nom = s.nom.trim();
  if (!nom) throw new Error("Donne un nom à la prestation.");
  return {
    nom,
    duree_min: dureeSaisie(s.duree),
    prix_ht: prixHtDepuisTtc(lireMontant(s.prix, "Prix TTC"), s.tva),
    tva: s.tva,
    couleur: s.couleur,
    actif: s.actif,
    description: s.description.trim().slice(0, 120),
  };
}

export async function enregistrerPrestation(entrepriseId: string, s: SaisiePrestation): Promise<void> {
  const champs = champsPrestation(s);
  if (s.id) await modifier("produits", s.id, champs);
  else
    await inserer<Produit>("produits", {
      ...champs,
      entreprise_id: entrepriseId,
      type: "prestation",
      unite: "prestation",
      categorie: "Prestations",
      reference: "",
      note: "",
    });
}

export const supprimerPrestation = (id: string) => supprimer("produits", id);

export async function enregistrerReglagesReservation(
  entrepriseId: string,
  existant: ReservationReglages | null,
  r: Omit<ReservationReglages, "entreprise_id" | "updated_at">,
): Promise<void> {
  const champs = { ...r, message: r.message.trim().slice(0, MESSAGE_MAX), updated_at: new Date().toISOString() };
  if (existant) await modifier("reservation_reglages", entrepriseId, champs, "entreprise_id");
  else await inserer("reservation_reglages", { ...champs, entreprise_id: entrepriseId });
  if ((existant?.actif ?? false) !== r.actif) {
    noterJournal(entrepriseId, r.actif ? "a ouvert la réservation en ligne" : "a fermé la réservation en ligne");
  }
}

export async function enregistrerHoraires(entrepriseId: string, horaires: Horaires): Promise<void> {
  await modifier("entreprises", entrepriseId, { horaires });
  invalider("entreprises");
}

/** The fields of an appointment that the page writes. */
export type ChampsRdv = {
  titre: string;
  debut: string;
  fin: string;
  journee: false;
  lieu: string | null;
  note: string | null;
  assigne: string | null;
  contact_id: string | null;
  produit_id: string | null;
  statut: string;
  prix: number | null;
};

export async function enregistrerRdv(entrepriseId: string, id: string | undefined, champs: ChampsRdv): Promise<string> {
  if (id) {
    await modifier("evenements", id, champs);
    return id;
  }
  const cree = await inserer<{ id: string }>("evenements", { ...champs, type: "rdv", entreprise_id: entrepriseId });
  return cree.id;
}

export async function changerStatut(id: string, statut: string): Promise<void> {
  await modifier("evenements", id, { statut });
}

export async function deplacerRdv(id: string, debut: string, fin: string | null): Promise<void> {
  await modifier("evenements", id, { debut, fin });
}

export const supprimerRdv = (id: string) => supprimer("evenements", id);

export async function nouveauClient(entrepriseId: string, c: { nom: string; telephone: string; email: string }): Promise<string> {
  const cree = await inserer<{ id: string }>("contacts", {
    entreprise_id: entrepriseId,
    type: "client",
    nom: c.nom.trim(),
    telephone: c.telephone.trim() || null,
    email: c.email.trim() || null,
  });
  return cree.id;
}

/** Marks the reminder of an appointment as just sent. */
export const noterRappelEnvoye = (id: string) => modifier("evenements", id, { rappel_envoye: new Date().toISOString() });
