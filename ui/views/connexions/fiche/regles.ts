// The connection dialog's rules: what is typed and sent, whether it is complete, the waiting and
// done texts, the footer's main button and the way on once connected.
import type { ServiceConnexion } from "../catalogue";
import { FORMULAIRES_CLES, texteImpact, texteShopify } from "./formulaires";

export type Phase =
  { etat: "saisie" } | { etat: "cours"; texte: string } | { etat: "ok"; texte: string } | { etat: "erreur"; texte: string };

export type Valeurs = Record<string, string>;

/** The shop's key section: off, or on with an admin token or a client id and secret. */
export type CleBoutique = null | "jeton" | "client";

const rempli = (v: string | undefined) => Boolean(v?.trim());

/** What `connecter` receives as `identifiants`: the values of the service's fields, as typed. */
export function identifiants(type: string, valeurs: Valeurs, cle: CleBoutique): Valeurs {
  const garder = (cles: string[]) => Object.fromEntries(cles.map((c) => [c, valeurs[c] ?? ""]));
  const formulaire = FORMULAIRES_CLES[type];
  if (formulaire) return garder(formulaire.champs.map((c) => c.cle));
  if (type === "shopify")
    return garder(["lien", ...(cle === "jeton" ? ["jeton"] : cle === "client" ? ["client_id", "client_secret"] : [])]);
  if (type === "impact") return garder(["sid", "jeton"]);
  return {};
}

export function complet(type: string, valeurs: Valeurs, cle: CleBoutique): boolean {
  if (type === "shopify" && (valeurs.lien ?? "").trim().length < 4) return false;
  return Object.values(identifiants(type, valeurs, cle)).every(rempli);
}

export function texteAttente(type: string, envoyes: Valeurs): string {
  const formulaire = FORMULAIRES_CLES[type];
  if (formulaire) return formulaire.attente;
  if (type === "shopify")
    return (
      `On récupère les articles de la ` +
      `boutique${rempli(envoyes.jeton) || rempli(envoyes.client_id) ? ", les commandes et les clients…" : "…"}`
    );
  if (type === "impact") return "On vérifie avec Impact et on importe les commissions…";
  return "…";
}

/** The answer of `connecter` that the dialog reads. */
export interface ReponseConnecter {
  compte?: string | null;
  importes?: number | null;
  articles?: number | null;
  avec_cle?: boolean | null;
}

export function texteConnecte(type: string, r: ReponseConnecter): string {
  const compte = r.compte ?? "";
  const formulaire = FORMULAIRES_CLES[type];
  if (type === "shopify") return texteShopify(compte, r.articles ?? 0, Boolean(r.avec_cle));
  if (type === "impact") return texteImpact(compte, r.importes ?? 0);
  if (formulaire) return `${compte} · ${formulaire.fait(r.importes ?? 0)}`;
  return compte ? `Connecté : ${compte}` : "Connecté.";
}

export type ActionPrincipale = "connecter" | "synchroniser" | "configurer_meta" | "meta_debut" | "configurer_tiktok" | "tiktok_debut";

export interface BoutonPrincipal {
  action: ActionPrincipale;
  libelle: string;
}

/** The footer's main button outside `ok`: the first that applies, or none. */
export function boutonPrincipal(o: {
  service: Pick<ServiceConnexion, "id" | "dispo">;
  connecte: boolean;
  cleBoutique: CleBoutique;
  admin: boolean;
  appPrete: boolean | null;
  echec: boolean;
}): BoutonPrincipal | null {
  const { service, connecte, admin } = o;
  if (connecte && o.cleBoutique) return { action: "connecter", libelle: "Enregistrer la clé" };
  if (connecte) return { action: "synchroniser", libelle: "Synchroniser maintenant" };
  if (!admin) return null;
  if (service.id === "tiktok")
    return o.appPrete
      ? { action: "tiktok_debut", libelle: "Se connecter avec TikTok" }
      : { action: "configurer_tiktok", libelle: "Valider l'app TikTok" };
  if (service.id === "meta")
    return o.appPrete
      ? { action: "meta_debut", libelle: "Se connecter avec Facebook" }
      : { action: "configurer_meta", libelle: "Valider l'app Meta" };
  if (service.dispo === "oui") return { action: "connecter", libelle: o.echec ? "Réessayer" : "Connecter" };
  return null;
}

/** Whether the values the main button needs are there. */
export function boutonPret(bouton: BoutonPrincipal, type: string, valeurs: Valeurs, cle: CleBoutique): boolean {
  switch (bouton.action) {
    case "connecter":
      return complet(type, valeurs, cle);
    case "configurer_meta":
      return rempli(valeurs.app_id) && rempli(valeurs.secret);
    case "configurer_tiktok":
      return rempli(valeurs.tt_cle) && rempli(valeurs.tt_secret);
    default:
      return true;
  }
}

/** Where the user goes once connected. */
export function suite(service: Pick<ServiceConnexion, "apres" | "pour">): { libelle: string; page: string; param?: string } {
  if (service.apres) return service.apres;
  return service.pour.includes("Compta")
    ? { libelle: "Voir dans la compta", page: "compta" }
    : { libelle: "Voir dans les stats", page: "stats" };
}

/** The shop link of a connected shop: the account's part after its last " · ". */
export function lienDuCompte(compte: string | null | undefined): string {
  if (!compte) return "";
  const i = compte.lastIndexOf(" · ");
  return i < 0 ? compte : compte.slice(i + 3);
}
