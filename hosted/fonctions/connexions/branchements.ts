// Connecting, synchronising and disconnecting the firm's outside services. A service's identifiers
// are read from the provider before anything is kept: only what it accepts is stored, in
// `connexions_secrets`, which no client reads; no answer, error text or log ever carries them.
import { erreur, ok, texte, type Reponse } from "../_commun/reponses.ts";
import type { Donnees } from "./actions.ts";
import { agendaDeLAdresse } from "./agenda.ts";
import type { Banque } from "./banque.ts";
import { lienBoutique, type AccesBoutique } from "./boutique.ts";
import { appeler, estRefus, texteRefus, type CodeFournisseur, type ReponseFournisseur } from "./fournisseur.ts";
import type { Fournisseurs } from "./fournisseurs.ts";
import {
  contactsDeLaBoutique,
  evenementsDeLAgenda,
  pagesDeNotion,
  produitsDeLaBoutique,
  ventesDesCommandes,
  ventesDesCommissions,
  ventesDesPaiements,
} from "./imports.ts";
import { PAGES_AU_PLUS } from "./notion.ts";

export type Identifiants = Record<string, string>;

/** The services connected here by typed identifiers, with their name as the provider's messages give it. */
export const NOMS_SERVICES: Record<string, string> = {
  app_brenmoor: "App brenmoor.",
  stripe: "Stripe",
  sumup: "SumUp",
  qonto: "Qonto",
  google_agenda: "Google Agenda",
  notion: "Notion",
  impact: "Impact",
  shopify: "Shopify",
  meta: "Meta",
  tiktok: "TikTok",
};

/** Services only the maker's own firm may connect. */
export const RESERVES_BRENMOOR = new Set(["app_brenmoor", "impact"]);

/** The module whose rows a service's synchronisation writes, with the refusal for members without it. */
const DROITS: Record<string, [string, string]> = {
  qonto: ["compta", "Tu n'as pas accès à la banque."],
  stripe: ["compta", "Tu n'as pas accès aux ventes."],
  sumup: ["compta", "Tu n'as pas accès aux ventes."],
  impact: ["compta", "Tu n'as pas accès aux ventes."],
  shopify: ["produits", "Tu n'as pas accès aux produits."],
  google_agenda: ["planning", "Tu n'as pas accès au planning."],
  notion: ["pages", "Tu n'as pas accès aux pages."],
};

export const SEUL_ADMIN = "Seul un admin de l'entreprise peut brancher ou débrancher un service.";
const PAS_BRANCHEE = "Cette connexion n'est pas branchée.";
const SANS_IDENTIFIANTS = "Les identifiants de cette connexion manquent : branche-la à nouveau.";
export const PAS_UNE_BOUTIQUE =
  "Ce lien n'est pas celui d'une boutique : colle l'adresse de ta boutique, par exemple https://ma-boutique.myshopify.com.";
const PAS_UN_AGENDA =
  "Ce n'est pas l'adresse secrète d'un agenda Google : elle commence par https://calendar.google.com et finit par basic.ics.";

const STATUT_REFUS: Record<CodeFournisseur, number> = {
  cle_invalide: 400,
  acces_manquant: 400,
  boutique_inconnue: 404,
  limite: 429,
  indisponible: 502,
};

/** A value pasted by the user: every space and line break dropped (none belongs in a key or an address). */
const nettoyer = (v: unknown) => (typeof v === "string" ? v.replace(/\s+/g, "") : "");

/** The typed identifiers, as texts without spaces; the shop's link is only trimmed, a space inside it making it no address. */
export function identifiantsDuCorps(type: string, v: unknown): Identifiants {
  if (typeof v !== "object" || v === null || Array.isArray(v)) return {};
  const lienBrut = (valeur: unknown) => (typeof valeur === "string" ? valeur.trim() : "");
  return Object.fromEntries(
    Object.entries(v).map(([cle, valeur]) => [cle, type === "shopify" && cle === "lien" ? lienBrut(valeur) : nettoyer(valeur)]),
  );
}

interface Echec {
  statut: number;
  erreur: string;
}

/** What was read and accepted from the provider, and the writes that store it. */
interface Lecture {
  compte: string;
  avec_cle: boolean;
  /** The identifiers to keep; null keeps none. */
  garder: Identifiants | null;
  /** Stores what was read: the rows new to the firm, and every row read and checked against the stored ones. */
  ecrire(): Promise<{ importes: number; verifiees: number; articles?: number } | Echec>;
}

const echec = (statut: number, texteErreur: string): Echec => ({ statut, erreur: texteErreur });
const refus = (type: string, r: { code: CodeFournisseur }): Echec =>
  echec(STATUT_REFUS[r.code] ?? 502, texteRefus(NOMS_SERVICES[type] ?? type, r.code));

function manquants(type: string, ids: Identifiants): string | null {
  switch (type) {
    case "stripe":
    case "sumup":
    case "notion":
      return ids.cle ? null : "Colle la clé.";
    case "qonto":
      return ids.login && ids.cle ? null : "Colle l'identifiant et la clé secrète.";
    case "google_agenda":
      return ids.lien ? null : "Colle l'adresse secrète de ton agenda.";
    case "impact":
      return ids.sid && ids.jeton ? null : "Colle l'Account SID et l'Auth Token.";
    case "shopify":
      if (!ids.lien) return "Colle le lien de ta boutique.";
      return !ids.client_id === !ids.client_secret ? null : "Colle le Client ID et le Client secret.";
    default:
      return null;
  }
}

const accesBoutique = (ids: Identifiants): AccesBoutique | null =>
  ids.jeton ? { jeton: ids.jeton } : ids.client_id ? { client_id: ids.client_id, client_secret: ids.client_secret } : null;

/** Reads the service with the identifiers; nothing is written until the whole reading succeeded. */
async function lire(
  d: Donnees,
  f: Fournisseurs,
  banque: Banque,
  entreprise: string,
  type: string,
  ids: Identifiants,
  maintenant: Date,
): Promise<Lecture | Echec> {
  const lu = async <T>(r: ReponseFournisseur<T>, suite: (v: T) => Lecture | Echec | Promise<Lecture | Echec>) =>
    estRefus(r) ? refus(type, r) : suite(r);
  switch (type) {
    case "stripe":
    case "sumup": {
      // Kept as `cle_secrete`, the name the register's payment links read it by.
      const cle = ids.cle || ids.cle_secrete;
      const fournisseur = f[type];
      return lu(await appeler(() => fournisseur.compte(entreprise, cle)), async ({ compte }) =>
        lu(await appeler(() => fournisseur.paiements(entreprise, cle, maintenant)), (paiements) => ({
          compte,
          avec_cle: true,
          garder: { cle_secrete: cle },
          ecrire: async () => {
            const ventes = ventesDesPaiements(type, entreprise, paiements);
            return { importes: await d.importerVentes(entreprise, ventes), verifiees: ventes.length };
          },
        })),
      );
    }
    case "qonto":
      return lu(await appeler(() => banque.compte(entreprise, ids.login, ids.cle)), ({ compte }) => ({
        compte,
        avec_cle: true,
        garder: { login: ids.login, cle: ids.cle },
        ecrire: async () => {
          const n = await importerBanque(d, banque, entreprise, compte);
          return "erreur" in n ? echec(502, n.erreur) : n;
        },
      }));
    case "google_agenda":
      if (!agendaDeLAdresse(ids.lien)) return echec(400, PAS_UN_AGENDA);
      return lu(await appeler(() => f.agenda.lire(ids.lien, maintenant)), ({ compte, evenements }) => ({
        compte,
        avec_cle: true,
        garder: { lien: ids.lien },
        ecrire: async () => {
          const lus = evenementsDeLAgenda(evenements);
          return { importes: await d.importerEvenements(entreprise, "google", lus), verifiees: lus.length };
        },
      }));
    case "notion":
      return lu(await appeler(() => f.notion.espace(ids.cle)), ({ compte, pages }) => ({
        compte,
        avec_cle: true,
        garder: { cle: ids.cle },
        ecrire: async () => {
          const lues = pagesDeNotion(pages.slice(0, PAGES_AU_PLUS));
          return { importes: await d.importerPages(entreprise, "notion", lues), verifiees: lues.length };
        },
      }));
    case "impact":
      return lu(await appeler(() => f.impact.commissions(ids.sid, ids.jeton, maintenant)), ({ compte, commissions }) => ({
        compte,
        avec_cle: true,
        garder: { sid: ids.sid, jeton: ids.jeton },
        ecrire: async () => {
          const ventes = ventesDesCommissions(entreprise, commissions);
          return { importes: await d.importerVentes(entreprise, ventes), verifiees: ventes.length };
        },
      }));
    case "shopify": {
      const lien = lienBoutique(ids.lien);
      if (!lien) return echec(400, PAS_UNE_BOUTIQUE);
      const acces = accesBoutique(ids);
      return lu(await appeler(() => f.boutique.catalogue(lien)), async ({ nom, articles }) => {
        const produits = produitsDeLaBoutique(articles);
        const compte = `${nom} · ${lien}`;
        if (!acces) {
          return {
            compte,
            avec_cle: false,
            garder: { lien },
            ecrire: async () => ({
              importes: await d.importerProduits(entreprise, "shopify", produits),
              verifiees: produits.length,
              articles: articles.length,
            }),
          };
        }
        return lu(await appeler(() => f.boutique.commandes(lien, acces, maintenant)), ({ commandes, clients }) => ({
          compte,
          avec_cle: true,
          garder: { lien, ...("jeton" in acces ? { jeton: acces.jeton } : acces) },
          ecrire: async () => {
            await d.importerProduits(entreprise, "shopify", produits);
            const contacts = contactsDeLaBoutique(clients);
            await d.importerContacts(entreprise, "shopify", contacts);
            const ventes = ventesDesCommandes(entreprise, commandes);
            const importes = await d.importerVentes(entreprise, ventes);
            return { importes, verifiees: produits.length + contacts.length + ventes.length, articles: articles.length };
          },
        }));
      });
    }
    case "app_brenmoor":
      return { compte: NOMS_SERVICES.app_brenmoor, avec_cle: false, garder: null, ecrire: async () => ({ importes: 0, verifiees: 0 }) };
    case "meta":
    case "tiktok":
      return echec(400, `${NOMS_SERVICES[type]} se branche avec « Se connecter avec ${type === "meta" ? "Facebook" : "TikTok"} ».`);
    default:
      return echec(400, "Ce service ne se branche pas ici.");
  }
}

const RELEVE_ILLISIBLE = "La banque a envoyé un relevé illisible : rien n'a été importé, réessaie dans un moment.";
const SANS_SOLDE = "La banque a envoyé des mouvements sans leur solde : rien n'a été importé, réessaie dans un moment.";

/** Why a statement cannot be stored as it is, or null when every operation is whole. */
function defautReleve(operations: unknown): string | null {
  if (!Array.isArray(operations)) return RELEVE_ILLISIBLE;
  for (const o of operations as Record<string, unknown>[]) {
    if (
      typeof o !== "object" ||
      o === null ||
      !texte(o.reference) ||
      typeof o.date !== "string" ||
      Number.isNaN(Date.parse(o.date)) ||
      typeof o.montant !== "number" ||
      !Number.isFinite(o.montant) ||
      typeof o.details !== "object" ||
      o.details === null
    ) {
      return RELEVE_ILLISIBLE;
    }
    const solde = (o.details as Record<string, unknown>).solde_compte;
    if (typeof solde !== "number" || !Number.isFinite(solde)) return SANS_SOLDE;
  }
  return null;
}

// The bank's statement is stored whole or not at all.
async function importerBanque(
  d: Donnees,
  banque: Banque,
  entreprise: string,
  compte: string | null,
): Promise<{ importes: number; verifiees: number } | { erreur: string }> {
  const releve = await banque.releve(entreprise, new Date()).catch(() => ({ erreur: "la banque ne répond pas" }));
  if ("erreur" in releve) return { erreur: `La banque n'a pas pu être lue (${releve.erreur}) : rien n'a été importé.` };
  const defaut = defautReleve(releve.operations);
  if (defaut) return { erreur: defaut };
  return { importes: await d.importerMouvements(entreprise, compte, releve.operations), verifiees: releve.operations.length };
}

export async function connecter(
  d: Donnees,
  f: Fournisseurs,
  banque: Banque,
  entreprise: string,
  admin: boolean,
  corps: Record<string, unknown>,
): Promise<Reponse> {
  if (!admin) return erreur(403, SEUL_ADMIN);
  const type = texte(corps.type);
  if (!type) return erreur(400, "Service manquant.");
  if (RESERVES_BRENMOOR.has(type) && (await d.slug(entreprise)) !== "brenmoor") return erreur(403, "Réservé à l'entreprise Brenmoor.");
  const ids = identifiantsDuCorps(type, corps.identifiants);
  const manque = manquants(type, ids);
  if (manque) return erreur(400, manque);
  const lecture = await lire(d, f, banque, entreprise, type, ids, new Date());
  if ("erreur" in lecture) return erreur(lecture.statut, lecture.erreur);
  const fait = await lecture.ecrire();
  if ("erreur" in fait) return erreur(fait.statut, fait.erreur);
  await d.garderSecret(entreprise, type, lecture.garder);
  await d.enregistrerConnexion(entreprise, type, lecture.compte, lecture.avec_cle);
  return ok({ compte: lecture.compte, importes: fait.importes, articles: fait.articles ?? null, avec_cle: lecture.avec_cle });
}

export async function deconnecter(d: Donnees, entreprise: string, admin: boolean, corps: Record<string, unknown>): Promise<Reponse> {
  if (!admin) return erreur(403, SEUL_ADMIN);
  const type = texte(corps.type);
  if (!type) return erreur(400, "Service manquant.");
  await d.debrancher(entreprise, type);
  return ok({});
}

/** Whether the member may use the module: admins and members without a list of rights may use every one. */
export const aLeDroit = (m: { role: string; droits: string[] | null }, module: string) =>
  m.role === "admin" || m.droits === null || m.droits.includes(module);

/** One service's synchronisation: the number of rows read and checked, or {erreur}, which the row keeps too. */
async function synchroniserUn(
  d: Donnees,
  f: Fournisseurs,
  banque: Banque,
  entreprise: string,
  type: string,
  compte: string | null,
): Promise<number | { erreur: string }> {
  if (type === "qonto") {
    const n = await importerBanque(d, banque, entreprise, compte);
    return "erreur" in n ? n : n.verifiees;
  }
  if (!(type in DROITS)) return 0;
  const ids = await d.secret(entreprise, type);
  if (!ids) return { erreur: SANS_IDENTIFIANTS };
  const lecture = await lire(d, f, banque, entreprise, type, ids, new Date());
  if ("erreur" in lecture) return { erreur: lecture.erreur };
  const fait = await lecture.ecrire();
  return "erreur" in fait ? { erreur: fait.erreur } : fait.verifiees;
}

export async function synchroniser(
  d: Donnees,
  f: Fournisseurs,
  banque: Banque,
  entreprise: string,
  membre: { role: string; droits: string[] | null },
  corps: Record<string, unknown>,
): Promise<Reponse> {
  const demande = texte(corps.type);
  const branchees = (await d.connexions(entreprise)).filter((c) => c.etat === "connecte" || c.etat === "erreur");
  const types = demande ? [demande] : branchees.map((c) => c.type);
  const resultat: Record<string, unknown> = {};
  for (const type of types) {
    const connexion = branchees.find((c) => c.type === type);
    const droit = DROITS[type];
    if (!connexion) {
      resultat[type] = { erreur: PAS_BRANCHEE };
    } else if (droit && !aLeDroit(membre, droit[0])) {
      resultat[type] = { erreur: droit[1] };
    } else {
      const r = await synchroniserUn(d, f, banque, entreprise, type, connexion.compte ?? null);
      resultat[type] = r;
      if (typeof r === "number") await d.noterSynchro(entreprise, type);
      else await d.noterErreur(entreprise, type, r.erreur);
    }
  }
  return ok(resultat);
}

export async function apercuBoutique(f: Fournisseurs, corps: Record<string, unknown>): Promise<Reponse> {
  const lien = lienBoutique(typeof corps.lien === "string" ? corps.lien : "");
  if (!lien) return erreur(400, PAS_UNE_BOUTIQUE);
  const r = await appeler(() => f.boutique.catalogue(lien));
  if (estRefus(r)) {
    const e = refus("shopify", r);
    return erreur(e.statut, e.erreur);
  }
  return ok({ nom: r.nom, articles: r.articles.length, lien });
}
