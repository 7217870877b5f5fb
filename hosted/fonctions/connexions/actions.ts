// The actions of the `connexions` function, answered from the firm's own data and, for payment
// links and the bank, from the providers given (the local simulations by default). Every action
// checks that the caller belongs to the firm named in the body.
import { erreur, membreDuCorps, ok, texte, type Reponse } from "../_commun/reponses.ts";
import { appliSimulee, type ServeurAppli } from "./appli.ts";
import { config, configurer, debut } from "./applis.ts";
import { banqueSimulee, type Banque, type FactureEnAttente, type OperationBancaire } from "./banque.ts";
import { aLeDroit, apercuBoutique, connecter, deconnecter, synchroniser, type Identifiants } from "./branchements.ts";
import { fournisseursSimules, type Fournisseurs } from "./fournisseurs.ts";
import type { ArticleVendu } from "./encaissements.ts";
import type { ContactImporte, EvenementImporte, PageImportee, ProduitImporte, VenteImportee } from "./imports.ts";
import { paiementSimule, type FournisseurPaiement } from "./paiement.ts";

export type { Reponse };

export interface Utilisateur {
  id: string;
}

export interface Facture {
  id: string;
  numero: string | null;
  total_ttc: number | string | null;
  type?: string | null;
  statut?: string | null;
  lien_paiement: string | null;
  lien_paiement_id: string | null;
}

export interface Connexion {
  type: string;
  etat: string;
  compte?: string | null;
}

/** What the actions read and write, whatever carries it (the service client in production). */
export interface Donnees {
  membre(entreprise: string, utilisateur: string): Promise<{ role: string; droits: string[] | null } | null>;
  /** The person's membership of `entreprise`: whether they joined it of their own accord, and whether
   * they also belong to another firm; null when they are not a member. */
  adhesion(entreprise: string, utilisateur: string): Promise<{ consentie: boolean; ailleurs: boolean } | null>;
  slug(entreprise: string): Promise<string | null>;
  facture(entreprise: string, id: string): Promise<Facture | null>;
  enregistrerLien(entreprise: string, facture: string, url: string, lienId: string): Promise<void>;
  connexions(entreprise: string): Promise<Connexion[]>;
  /** The service's row, connected, with the account shown and now as its last synchronisation. */
  enregistrerConnexion(entreprise: string, type: string, compte: string, avecCle: boolean): Promise<void>;
  /** A synchronisation that succeeded: connected again, its error cleared. */
  noterSynchro(entreprise: string, type: string): Promise<void>;
  /** A synchronisation that failed: the row in `erreur`, with the text. */
  noterErreur(entreprise: string, type: string, texte: string): Promise<void>;
  /** Drops the service's row and its kept identifiers; what was imported stays. */
  debrancher(entreprise: string, type: string): Promise<void>;
  /** The identifiers kept for a service (never given to a client). */
  secret(entreprise: string, type: string): Promise<Identifiants | null>;
  /** Keeps the identifiers, replacing earlier ones; null drops them. */
  garderSecret(entreprise: string, type: string, identifiants: Identifiants | null): Promise<void>;
  /** The firm of the one-time authorisation state of an app, which is used up; null when none holds it. */
  prendreEtat(typeApp: string, etat: string): Promise<string | null>;
  /** The hosted service's public address, which the networks send the browser back to. */
  adresseService(): string;
  nomEntreprise(entreprise: string): Promise<string>;
  articles(entreprise: string): Promise<ArticleVendu[]>;
  nomsContacts(entreprise: string): Promise<string[]>;
  /** Each import stores, in one statement, the rows not stored yet, and gives how many were new. */
  importerVentes(entreprise: string, ventes: VenteImportee[]): Promise<number>;
  importerProduits(entreprise: string, source: string, produits: ProduitImporte[]): Promise<number>;
  importerContacts(entreprise: string, source: string, contacts: ContactImporte[]): Promise<number>;
  importerEvenements(entreprise: string, source: string, evenements: EvenementImporte[]): Promise<number>;
  importerPages(entreprise: string, source: string, pages: PageImportee[]): Promise<number>;
  facturesEnAttente(entreprise: string): Promise<FactureEnAttente[]>;
  /** Stores, in one statement, the operations not stored yet; gives how many were new. */
  importerMouvements(entreprise: string, compte: string | null, operations: OperationBancaire[]): Promise<number>;
  compterInscrits(depuis: Date | null): Promise<number>;
  changerMotDePasse(utilisateur: string, motDePasse: string): Promise<void>;
}

async function lienPaiement(
  d: Donnees,
  paiement: FournisseurPaiement,
  entreprise: string,
  corps: Record<string, unknown>,
  droit: boolean,
): Promise<Reponse> {
  if (!droit) return erreur(403, "Tu n'as pas accès aux factures.");
  const id = texte(corps.facture);
  if (!id) return erreur(400, "Facture manquante.");
  const facture = await d.facture(entreprise, id);
  if (!facture) return erreur(404, "Facture introuvable.");
  if (facture.lien_paiement) return ok({ url: facture.lien_paiement });
  if (facture.type && facture.type !== "facture") return erreur(400, "Seule une facture se paie en ligne.");
  if (facture.statut === "payee" || facture.statut === "annulee" || facture.statut === "brouillon") {
    return erreur(400, "Cette facture n'attend pas de paiement : envoie-la d'abord, ou elle est déjà réglée ou annulée.");
  }
  const lien = await paiement.creerLien(facture);
  await d.enregistrerLien(entreprise, facture.id, lien.url, lien.id);
  return ok({ url: lien.url });
}

async function brenmoorLive(d: Donnees, appli: ServeurAppli, entreprise: string, droit: boolean): Promise<Reponse> {
  if ((await d.slug(entreprise)) !== "brenmoor") return erreur(403, "Réservé à l'entreprise Brenmoor.");
  if (!droit) return erreur(403, "Tu n'as pas accès à la compta.");
  const maintenant = new Date();
  const minuit = new Date(maintenant);
  minuit.setUTCHours(0, 0, 0, 0);
  const [total, aujourdhui, abonnes] = await Promise.all([d.compterInscrits(null), d.compterInscrits(minuit), appli.abonnes(maintenant)]);
  return ok({
    maj: maintenant.toISOString(),
    en_direct_5min: 0,
    actifs_7j: 0,
    actifs_30j: 0,
    inscrits_total: total,
    inscrits_aujourdhui: aujourdhui,
    brenmoorplus: abonnes,
    par_jour: [],
    aujourdhui: { inscrits: aujourdhui, actifs: 0 },
    plateformes: { ios: 0, android: 0, web: 0 },
    versions: [],
  });
}

// A temporary password of 12 characters without look-alikes, set by an admin for another member who
// joined the firm of their own accord and belongs to no other firm.
const ALPHABET_MDP = "abcdefghjkmnpqrstuvwxyzABCDEFGHJKMNPQRSTUVWXYZ23456789";

function motDePasseProvisoire(): string {
  const octets = crypto.getRandomValues(new Uint8Array(12));
  return Array.from(octets, (o) => ALPHABET_MDP[o % ALPHABET_MDP.length]).join("");
}

async function reinitialiserMdp(
  d: Donnees,
  entreprise: string,
  moi: string,
  role: string,
  corps: Record<string, unknown>,
): Promise<Reponse> {
  if (role !== "admin") return erreur(403, "Seul un admin de l'entreprise peut donner un mot de passe provisoire.");
  const cible = texte(corps.user_id);
  if (!cible) return erreur(400, "Personne manquante.");
  if (cible === moi) return erreur(400, "Change ton propre mot de passe dans Réglages › Mon compte.");
  const adhesion = await d.adhesion(entreprise, cible);
  if (!adhesion) return erreur(404, "Cette personne ne fait pas partie de l'équipe.");
  // Its password opens the other firms too, whose admins did not ask for it.
  if (adhesion.ailleurs) {
    return erreur(403, "Ce membre fait partie d'une autre entreprise : lui seul peut changer son mot de passe.");
  }
  // A person made a member without answering would lose their account to the firm's admin.
  if (!adhesion.consentie) {
    return erreur(
      403,
      "Ce membre n'a pas rejoint l'équipe par une demande ou une invitation acceptée : lui seul peut changer son mot de passe.",
    );
  }
  const mdp = motDePasseProvisoire();
  await d.changerMotDePasse(cible, mdp);
  return ok({ mdp });
}

/** The outside services as the local stand-in answers them, from the firm's own rows. */
export const fournisseursDe = (d: Donnees) => (entreprise: string) => fournisseursSimules(d, entreprise);

export async function traiter(
  d: Donnees,
  utilisateur: Utilisateur | null,
  corps: unknown,
  paiement: FournisseurPaiement = paiementSimule,
  banque: Banque = banqueSimulee(
    (e) => d.facturesEnAttente(e),
    (e) => d.nomEntreprise(e),
  ),
  appli: ServeurAppli = appliSimulee,
  fournisseurs: (entreprise: string) => Fournisseurs = fournisseursDe(d),
): Promise<Reponse> {
  const appel = await membreDuCorps((e, u) => d.membre(e, u), utilisateur, corps);
  if ("statut" in appel) return appel;
  const { c, entreprise, membre } = appel;
  const admin = membre.role === "admin";
  switch (c.action) {
    case "lien_paiement":
      return lienPaiement(d, paiement, entreprise, c, aLeDroit(membre, "compta"));
    case "connecter":
      return connecter(d, fournisseurs(entreprise), banque, entreprise, admin, c);
    case "deconnecter":
      return deconnecter(d, entreprise, admin, c);
    case "synchroniser":
      return synchroniser(d, fournisseurs(entreprise), banque, entreprise, membre, c);
    case "apercu_boutique":
      return apercuBoutique(fournisseurs(entreprise), c);
    case "config":
      return config(d, entreprise);
    case "configurer_meta":
      return configurer(d, fournisseurs(entreprise), "meta", entreprise, admin, c);
    case "configurer_tiktok":
      return configurer(d, fournisseurs(entreprise), "tiktok", entreprise, admin, c);
    case "meta_debut":
      return debut(d, fournisseurs(entreprise), "meta", entreprise, admin);
    case "tiktok_debut":
      return debut(d, fournisseurs(entreprise), "tiktok", entreprise, admin);
    case "brenmoor_live":
      return brenmoorLive(d, appli, entreprise, aLeDroit(membre, "compta"));
    case "reinitialiser_mdp":
      return reinitialiserMdp(d, entreprise, appel.utilisateur.id, membre.role, c);
    default:
      return erreur(400, "Action inconnue");
  }
}
