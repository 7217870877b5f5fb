// The actions of the `connexions` function, answered from the firm's own data and, for payment
// links, from the payment provider given (the local simulation by default). Every action checks that
// the caller belongs to the firm named in the body.
import { erreur, membreDuCorps, ok, texte, type Reponse } from "../_commun/reponses.ts";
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
}

/** What the actions read and write, whatever carries it (the service client in production). */
export interface Donnees {
  membre(entreprise: string, utilisateur: string): Promise<{ role: string; droits: string[] | null } | null>;
  /** Whether the person also belongs to a firm other than `entreprise`. */
  membreAilleurs(entreprise: string, utilisateur: string): Promise<boolean>;
  slug(entreprise: string): Promise<string | null>;
  facture(entreprise: string, id: string): Promise<Facture | null>;
  enregistrerLien(entreprise: string, facture: string, url: string, lienId: string): Promise<void>;
  connexions(entreprise: string): Promise<Connexion[]>;
  noterSynchro(entreprise: string, type: string): Promise<void>;
  compterInscrits(depuis: Date | null): Promise<number>;
  changerMotDePasse(utilisateur: string, motDePasse: string): Promise<void>;
}


const aLeDroit = (m: { role: string; droits: string[] | null }, module: string) =>
  m.role === "admin" || m.droits === null || m.droits.includes(module);

async function lienPaiement(
  d: Donnees, paiement: FournisseurPaiement, entreprise: string, corps: Record<string, unknown>, droit: boolean,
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

// Nothing new can come from outside here: each connected integration reports 0 imported rows.
async function synchroniser(d: Donnees, entreprise: string, corps: Record<string, unknown>): Promise<Reponse> {
  const demande = texte(corps.type);
  const branchees = (await d.connexions(entreprise)).filter((c) => c.etat === "connecte");
  const types = demande ? [demande] : branchees.map((c) => c.type);
  const resultat: Record<string, unknown> = {};
  for (const type of types) {
    if (!branchees.some((c) => c.type === type)) {
      resultat[type] = { erreur: "Cette connexion n'est pas branchée." };
      continue;
    }
    await d.noterSynchro(entreprise, type);
    resultat[type] = 0;
  }
  return ok(resultat);
}

async function brenmoorLive(d: Donnees, entreprise: string): Promise<Reponse> {
  if ((await d.slug(entreprise)) !== "brenmoor") return erreur(403, "Réservé à l'entreprise Brenmoor.");
  const maintenant = new Date();
  const minuit = new Date(maintenant);
  minuit.setUTCHours(0, 0, 0, 0);
  const [total, aujourdhui] = await Promise.all([d.compterInscrits(null), d.compterInscrits(minuit)]);
  return ok({
    maj: maintenant.toISOString(),
    en_direct_5min: 0,
    actifs_7j: 0,
    actifs_30j: 0,
    inscrits_total: total,
    inscrits_aujourdhui: aujourdhui,
    brenmoorplus: {
      payants: 0, mensuels: 0, annuels: 0, nouveaux_30j: 0, annuels_30j: 0,
      resilies: 0, essais: 0, offerts: 0, mensuel_net: 0,
    },
    par_jour: [],
    aujourdhui: { inscrits: aujourdhui, actifs: 0 },
    plateformes: { ios: 0, android: 0, web: 0 },
    versions: [],
  });
}

// A temporary password of 12 characters without look-alikes, set by an admin for another member who
// belongs to no other firm.
const ALPHABET_MDP = "abcdefghjkmnpqrstuvwxyzABCDEFGHJKMNPQRSTUVWXYZ23456789";

function motDePasseProvisoire(): string {
  const octets = crypto.getRandomValues(new Uint8Array(12));
  return Array.from(octets, (o) => ALPHABET_MDP[o % ALPHABET_MDP.length]).join("");
}

async function reinitialiserMdp(
  d: Donnees, entreprise: string, moi: string, role: string, corps: Record<string, unknown>,
): Promise<Reponse> {
  if (role !== "admin") return erreur(403, "Seul un admin de l'entreprise peut donner un mot de passe provisoire.");
  const cible = texte(corps.user_id);
  if (!cible) return erreur(400, "Personne manquante.");
  if (cible === moi) return erreur(400, "Change ton propre mot de passe dans Réglages › Mon compte.");
  if (!(await d.membre(entreprise, cible))) return erreur(404, "Cette personne ne fait pas partie de l'équipe.");
  // Its password opens the other firms too, whose admins did not ask for it.
  if (await d.membreAilleurs(entreprise, cible)) {
    return erreur(403, "Ce membre fait partie d'une autre entreprise : lui seul peut changer son mot de passe.");
  }
  const mdp = motDePasseProvisoire();
  await d.changerMotDePasse(cible, mdp);
  return ok({ mdp });
}

export async function traiter(
  d: Donnees, utilisateur: Utilisateur | null, corps: unknown, paiement: FournisseurPaiement = paiementSimule,
): Promise<Reponse> {
  const appel = await membreDuCorps((e, u) => d.membre(e, u), utilisateur, corps);
  if ("statut" in appel) return appel;
  const { c, entreprise, membre } = appel;
  switch (c.action) {
    case "lien_paiement":
      return lienPaiement(d, paiement, entreprise, c, aLeDroit(membre, "compta"));
    case "synchroniser":
      return synchroniser(d, entreprise, c);
    case "brenmoor_live":
      return brenmoorLive(d, entreprise);
    case "reinitialiser_mdp":
      return reinitialiserMdp(d, entreprise, appel.utilisateur.id, membre.role, c);
    default:
      return erreur(400, "Action inconnue");
  }
}
