// What the connections page shows: which services are connected, the tabs' categories, the search
// and each tile's state label.
import type { Connexion } from "../../donnees/lignes";
import type { CompteBranche } from "../../donnees/typesNatifs";
import { sansAccents } from "../../kit";
import { CATEGORIES_CONNEXIONS, estBoiteMail, type CategorieConnexion, type ServiceConnexion } from "./catalogue";
import type { EtatTuile } from "./TuileConnexion";
import { typeBoite } from "./typeBoite";

export type OngletConnexions = "toutes" | "miennes";

export interface EtatFirme {
  connexions: Connexion[];
  boites: CompteBranche[];
}

export const boitesDuType = (service: Pick<ServiceConnexion, "id">, boites: CompteBranche[]) =>
  boites.filter((b) => typeBoite(b.compte) === service.id);

export const ligneDe = (service: Pick<ServiceConnexion, "id">, connexions: Connexion[]) => connexions.find((c) => c.type === service.id);

/** A mail kind with one of its mailboxes, or a service with a row of its type (whatever its state). */
export function estMienne(service: ServiceConnexion, { connexions, boites }: EtatFirme): boolean {
  return estBoiteMail(service) ? boitesDuType(service, boites).length > 0 : Boolean(ligneDe(service, connexions));
}

export const correspond = (service: ServiceConnexion, recherche: string) =>
  sansAccents(`${service.nom} ${service.quoi} ${service.pour}`).includes(sansAccents(recherche.trim()));

export const servicesDeLOnglet = (services: ServiceConnexion[], onglet: OngletConnexions, etat: EtatFirme) =>
  onglet === "toutes" ? services : services.filter((s) => estMienne(s, etat));

/** `une` first, then the categories holding a service of the tab, in their own order. */
export const categoriesDe = (services: ServiceConnexion[]): CategorieConnexion[] =>
  CATEGORIES_CONNEXIONS.filter((c) => c.id === "une" || services.some((s) => s.categorie === c.id)).map((c) => c.id);

export function grille(services: ServiceConnexion[], categorie: CategorieConnexion, recherche: string): ServiceConnexion[] {
  return services.filter((s) => (categorie === "une" || s.categorie === categorie) && correspond(s, recherche));
}

export function etatTuile(service: ServiceConnexion, etat: EtatFirme, shopifySansCle: boolean): EtatTuile | null {
  if (!estMienne(service, etat)) return service.dispo === "bientot" ? "bientot" : null;
  if (ligneDe(service, etat.connexions)?.etat === "erreur") return "erreur";
  if (service.id === "shopify" && shopifySansCle) return "articles";
  return "branche";
}

/** The first mailbox's address, with " +<n - 1>" when there are more. */
export function adressesBoites(boites: CompteBranche[]): string | null {
  if (boites.length === 0) return null;
  return boites.length > 1 ? `${boites[0].compte.email} +${boites.length - 1}` : boites[0].compte.email;
}
