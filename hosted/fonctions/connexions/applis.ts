// The firm's own apps at Meta and TikTok, and the authorisation that connects their accounts: the
// app is checked and kept on the server, the browser is sent to the network with a one-time state,
// and the network sends it back here with a code that this function exchanges for the account.
import { erreur, ok, texte, type Reponse } from "../_commun/reponses.ts";
import type { Donnees } from "./actions.ts";
import { SEUL_ADMIN } from "./branchements.ts";
import { appeler, estRefus, texteRefus } from "./fournisseur.ts";
import type { Fournisseurs } from "./fournisseurs.ts";

export type NomReseau = "meta" | "tiktok";

interface Profil {
  nom: string;
  /** The body's fields holding the app's id and secret. */
  champs: [string, string];
  manque: string;
  nonConfigure: string;
  /** Path after the service's address where the network sends the browser back. */
  retour: string;
}

const RESEAUX: Record<NomReseau, Profil> = {
  meta: {
    nom: "Meta",
    champs: ["app_id", "secret"],
    manque: "Colle l'ID de l'app et la clé secrète.",
    nonConfigure: "META_NON_CONFIGURE",
    retour: "/functions/v1/connexions?meta_retour=1",
  },
  tiktok: {
    nom: "TikTok",
    champs: ["client_key", "secret"],
    manque: "Colle la Client key et le Client secret.",
    nonConfigure: "TIKTOK_NON_CONFIGURE",
    retour: "/functions/v1/connexions/tiktok",
  },
};

/** How long the browser has to come back from the network. */
const DUREE_ETAT_MS = 15 * 60_000;

const typeApp = (reseau: NomReseau) => `${reseau}_app`;
export const adresseRetour = (d: Donnees, reseau: NomReseau) => `${d.adresseService()}${RESEAUX[reseau].retour}`;

export async function config(d: Donnees, entreprise: string): Promise<Reponse> {
  const [meta, tiktok] = await Promise.all([d.secret(entreprise, typeApp("meta")), d.secret(entreprise, typeApp("tiktok"))]);
  return ok({
    meta: meta !== null,
    tiktok: tiktok !== null,
    redirection: adresseRetour(d, "meta"),
    redirection_tiktok: adresseRetour(d, "tiktok"),
  });
}

export async function configurer(
  d: Donnees,
  f: Fournisseurs,
  reseau: NomReseau,
  entreprise: string,
  admin: boolean,
  corps: Record<string, unknown>,
): Promise<Reponse> {
  if (!admin) return erreur(403, SEUL_ADMIN);
  const p = RESEAUX[reseau];
  const [id, secret] = p.champs.map((c) => (typeof corps[c] === "string" ? (corps[c] as string).replace(/\s+/g, "") : ""));
  if (!id || !secret) return erreur(400, p.manque);
  const r = await appeler(() => f[reseau].verifierApp({ id, secret }));
  if (estRefus(r)) return erreur(400, texteRefus(p.nom, r.code));
  await d.garderSecret(entreprise, typeApp(reseau), { id, secret });
  return ok({});
}

export async function debut(d: Donnees, f: Fournisseurs, reseau: NomReseau, entreprise: string, admin: boolean): Promise<Reponse> {
  if (!admin) return erreur(403, SEUL_ADMIN);
  const app = await d.secret(entreprise, typeApp(reseau));
  if (!app?.id || !app.secret) return erreur(400, RESEAUX[reseau].nonConfigure);
  const etat = crypto.randomUUID();
  await d.garderSecret(entreprise, typeApp(reseau), {
    id: app.id,
    secret: app.secret,
    etat,
    etat_expire: new Date(Date.now() + DUREE_ETAT_MS).toISOString(),
  });
  return ok({ url: f[reseau].adresseAutorisation({ id: app.id, secret: app.secret }, adresseRetour(d, reseau), etat) });
}

/** The browser's return from the network: the French sentence of the page it is shown. */
export async function retour(
  d: Donnees,
  fournisseurs: (entreprise: string) => Fournisseurs,
  reseau: NomReseau,
  parametres: URLSearchParams,
): Promise<{ statut: number; texte: string }> {
  const p = RESEAUX[reseau];
  const etat = texte(parametres.get("state"));
  const code = texte(parametres.get("code"));
  const entreprise = etat ? await d.prendreEtat(typeApp(reseau), etat) : null;
  if (!entreprise) return { statut: 400, texte: "Ce lien de connexion a expiré ou a déjà servi : recommence depuis Vestrio." };
  if (!code) return { statut: 400, texte: `${p.nom} n'a pas autorisé la connexion : recommence depuis Vestrio.` };
  const app = await d.secret(entreprise, typeApp(reseau));
  if (!app?.id || !app.secret) return { statut: 400, texte: "L'app n'est plus enregistrée : recommence depuis Vestrio." };
  const r = await appeler(() =>
    fournisseurs(entreprise)[reseau].echanger({ id: app.id, secret: app.secret }, code, adresseRetour(d, reseau)),
  );
  if (estRefus(r)) {
    await d.noterErreur(entreprise, reseau, texteRefus(p.nom, r.code));
    return { statut: 502, texte: texteRefus(p.nom, r.code) };
  }
  await d.garderSecret(entreprise, reseau, { jeton: r.jeton });
  await d.enregistrerConnexion(entreprise, reseau, r.compte, true);
  return { statut: 200, texte: `C'est connecté à ${p.nom} : tu peux fermer cette page et revenir dans Vestrio.` };
}
