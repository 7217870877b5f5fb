// Card and online payments (Stripe, SumUp). The `connecter` and `synchroniser` actions read the
// account and its payments of the last 13 months through this one shape; the local stand-in answers
// from the simulation below, and a deployment hands the real readers (with the key read on the
// server) to `traiter`.
import { cleBienFormee, type ReponseFournisseur } from "./fournisseur.ts";
import { cents, entier, jeton, JOUR_MS, NOMS, PRENOMS, parmi, treizeMois } from "./graine.ts";

/** One payment, or the refund of one (negative `brut`), as the provider gives it. */
export interface Paiement {
  reference: string;
  date: string;
  libelle: string;
  /** Paid by the customer, VAT included; negative for a refund. */
  brut: number;
  /** The provider's commission (0 when it does not say). */
  frais: number;
  client: string | null;
  type: "paiement" | "remboursement";
}

export interface Encaissements {
  /** The account the key opens, shown as the connection's `compte`. */
  compte(entreprise: string, cle: string): Promise<ReponseFournisseur<{ compte: string }>>;
  paiements(entreprise: string, cle: string, maintenant: Date): Promise<ReponseFournisseur<Paiement[]>>;
}

/** What the simulation sells: the firm's own products, or a small default range when it has none. */
export interface ArticleVendu {
  nom: string;
  prix_ttc: number;
}

const ARTICLES_PAR_DEFAUT: ArticleVendu[] = [
  { nom: "Bougie parfumée", prix_ttc: 24 },
  { nom: "Savon artisanal", prix_ttc: 8.5 },
  { nom: "Coffret découverte", prix_ttc: 39.9 },
  { nom: "Diffuseur", prix_ttc: 32 },
  { nom: "Carte cadeau", prix_ttc: 50 },
];

interface Profil {
  prefixes: readonly string[];
  /** Commission: a share of the amount plus a fixed part. */
  taux: number;
  fixe: number;
  prefixeReference: string;
  parMois: [number, number];
}

const PROFILS: Record<"stripe" | "sumup", Profil> = {
  stripe: { prefixes: ["rk_live_", "sk_live_"], taux: 0.015, fixe: 0.25, prefixeReference: "ch_", parMois: [4, 9] },
  sumup: { prefixes: ["sup_sk_"], taux: 0, fixe: 0, prefixeReference: "tx_", parMois: [6, 12] },
};

/** Payments of 13 months drawn from the firm's articles with a fixed seed; one in twelve is refunded. */
export function encaissementsSimules(
  service: "stripe" | "sumup",
  articles: (entreprise: string) => Promise<ArticleVendu[]>,
  nomEntreprise: (entreprise: string) => Promise<string>,
): Encaissements {
  const profil = PROFILS[service];
  return {
    compte: async (entreprise, cle) => {
      if (!cleBienFormee(cle, profil.prefixes)) return { code: "cle_invalide" };
      return { compte: await nomEntreprise(entreprise) };
    },
    paiements: async (entreprise, cle, maintenant) => {
      if (!cleBienFormee(cle, profil.prefixes)) return { code: "cle_invalide" };
      const propres = (await articles(entreprise)).filter((a) => a.prix_ttc > 0);
      const gamme = propres.length > 0 ? propres : ARTICLES_PAR_DEFAUT;
      const fin = maintenant.getTime();
      const liste: Paiement[] = [];
      for (const { debut, hasard } of treizeMois(`${service}:${entreprise}`, maintenant)) {
        const nombre = entier(hasard, ...profil.parMois);
        for (let i = 0; i < nombre; i++) {
          const t = debut + entier(hasard, 0, 27) * JOUR_MS + entier(hasard, 9, 18) * 3_600_000 + entier(hasard, 0, 59) * 60_000;
          const article = parmi(hasard, gamme);
          const quantite = entier(hasard, 1, 3);
          const client = service === "stripe" ? `${parmi(hasard, PRENOMS)} ${parmi(hasard, NOMS)}` : null;
          const reference = `${profil.prefixeReference}${jeton(hasard, 20)}`;
          const rembourse = hasard() < 1 / 12;
          if (t > fin) continue;
          const brut = cents(article.prix_ttc * quantite);
          const libelle = `${quantite > 1 ? `${quantite} × ` : ""}${article.nom}`;
          liste.push({
            reference,
            date: new Date(t).toISOString(),
            libelle,
            brut,
            frais: cents(brut * profil.taux + profil.fixe),
            client,
            type: "paiement",
          });
          const tRemboursement = t + 3 * JOUR_MS;
          if (rembourse && tRemboursement <= fin) {
            liste.push({
              reference: `${reference}_re`,
              date: new Date(tRemboursement).toISOString(),
              libelle: `Remboursement · ${libelle}`,
              brut: -brut,
              frais: 0,
              client,
              type: "remboursement",
            });
          }
        }
      }
      return liste.sort((a, b) => a.date.localeCompare(b.date));
    },
  };
}
