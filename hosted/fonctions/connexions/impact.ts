// Impact, the partner network paying commissions on tickets sold through the firm's links. The
// `connecter` and `synchroniser` actions read the commissions of the last 12 months through this one
// shape; the local stand-in answers from the simulation below, and a deployment hands the real reader
// (with the account's token kept on the server) to `traiter`.
import { cleBienFormee, type ReponseFournisseur } from "./fournisseur.ts";
import { cents, entier, jeton, JOUR_MS, parmi, treizeMois } from "./graine.ts";

export interface Commission {
  reference: string;
  date: string;
  libelle: string;
  montant: number;
  /** Whether Impact has paid it out already. */
  payee: boolean;
}

export interface Impact {
  commissions(sid: string, jeton: string, maintenant: Date): Promise<ReponseFournisseur<{ compte: string; commissions: Commission[] }>>;
}

const SPECTACLES = ["Concert au Zénith", "Festival d'été", "Comédie musicale", "Match de gala", "Spectacle d'humour", "Opéra en plein air"];

/** Two to six commissions a month over the last 12 months; those older than 60 days are paid. */
export const impactSimule: Impact = {
  commissions: async (sid, cle, maintenant) => {
    if (!/^IR[A-Za-z0-9]{10,}$/.test(sid) || !cleBienFormee(cle, [""])) return { code: "cle_invalide" };
    const fin = maintenant.getTime();
    const commissions: Commission[] = [];
    for (const { debut, hasard } of treizeMois(`impact:${sid}`, maintenant).slice(1)) {
      const nombre = entier(hasard, 2, 6);
      for (let i = 0; i < nombre; i++) {
        const t = debut + entier(hasard, 0, 27) * JOUR_MS + entier(hasard, 10, 22) * 3_600_000;
        const billets = entier(hasard, 1, 4);
        const libelle = `Ticketmaster · ${parmi(hasard, SPECTACLES)} · ${billets} billet${billets > 1 ? "s" : ""}`;
        const montant = cents(billets * (1.2 + entier(hasard, 0, 180) / 100));
        const reference = `${jeton(hasard, 6)}.${jeton(hasard, 10)}`;
        if (t > fin) continue;
        commissions.push({ reference, date: new Date(t).toISOString(), libelle, montant, payee: fin - t > 60 * JOUR_MS });
      }
    }
    return { compte: `Compte partenaire ${sid.slice(0, 8)}…`, commissions };
  },
};
