// Edge function `connexions`: POST {action, entreprise, …} with the caller's session; the answer
// (or the error body) carries `erreur` on refusal. The database is reached as the service, after
// the membership checks of `actions.ts`.
import { lireCorps, repondre, utilisateurDe, type Requete } from "../_commun/reponses.ts";
import { traiter, type Donnees, type Facture } from "./actions.ts";


/** The part of the function context this function uses. */
export interface Contexte {
  appelant: { role: string; claims: { sub?: string } } | null;
  base: { requete: Requete };
  url: string;
  cleService: string;
}


export function donneesDuService(ctx: Contexte): Donnees {
  const requete = ctx.base.requete;
  return {
    async membre(entreprise, utilisateur) {
      const [m] = await requete<{ role: string; droits: string[] | null }>(
        "select role, droits from public.membres where entreprise_id::text = $1 and user_id::text = $2", [entreprise, utilisateur]);
      return m ?? null;
    },
    async membreAilleurs(entreprise, utilisateur) {
      const [r] = await requete<{ ailleurs: boolean }>(
        "select exists (select 1 from public.membres where user_id::text = $2 and entreprise_id::text <> $1) as ailleurs",
        [entreprise, utilisateur]);
      return r.ailleurs;
    },
    async slug(entreprise) {
      const [e] = await requete<{ slug: string }>("select slug from public.entreprises where id::text = $1", [entreprise]);
      return e?.slug ?? null;
    },
    // Without an invoices table there is no invoice to link.
    async facture(entreprise, id) {
      const [table] = await requete<{ existe: boolean }>("select to_regclass('public.factures') is not null as existe");
      if (!table.existe) return null;
      const [f] = await requete<Facture>(
        `select id::text, numero, total_ttc, type, statut, lien_paiement, lien_paiement_id from public.factures
          where entreprise_id::text = $1 and id::text = $2`, [entreprise, id]);
      return f ?? null;
    },
    async enregistrerLien(entreprise, facture, url, lienId) {
      await requete("update public.factures set lien_paiement = $3, lien_paiement_id = $4 where entreprise_id::text = $1 and id::text = $2",
        [entreprise, facture, url, lienId]);
    },
    async connexions(entreprise) {
      return requete<{ type: string; etat: string }>("select type, etat from public.connexions where entreprise_id::text = $1", [entreprise]);
    },
    async noterSynchro(entreprise, type) {
      await requete("update public.connexions set derniere_synchro = now(), erreur = null where entreprise_id::text = $1 and type = $2",
        [entreprise, type]);
    },
    async compterInscrits(depuis) {
      const [r] = await requete<{ n: number }>(
        "select count(*)::int as n from public.profils where $1::text is null or created_at >= $1::timestamptz", [depuis?.toISOString() ?? null]);
      return r.n;
    },
    // Through the service's user administration, as the hosted service changes a password.
    async changerMotDePasse(utilisateur, motDePasse) {
      const r = await fetch(`${ctx.url}/auth/v1/admin/users/${encodeURIComponent(utilisateur)}`, {
        method: "PUT",
        headers: { apikey: ctx.cleService, authorization: `Bearer ${ctx.cleService}`, "content-type": "application/json" },
        body: JSON.stringify({ password: motDePasse }),
      });
      if (!r.ok) throw new Error(`mot de passe non changé (${r.status})`);
    },
  };
}

export default async function connexions(req: Request, ctx: Contexte): Promise<Response> {
  const lu = await lireCorps(req);
  if (lu instanceof Response) return lu;
  const { corps } = lu;
  try {
    const r = await traiter(donneesDuService(ctx), utilisateurDe(ctx.appelant), corps);
    return repondre(r.statut, r.corps);
  } catch {
    return repondre(500, { erreur: "Le service n'a pas pu répondre, réessaie." });
  }
}
