// Edge function `caisse`: POST {action, entreprise, …} with the caller's session (actions in
// `actions.ts`); the answer or the error body carries `erreur` on refusal. Payment links go to Stripe
// with the firm's own key when the service names Stripe's API (`VESTRIO_STRIPE_API`); otherwise,
// as in the stand-in, the local simulation answers, and the service role alone may play the
// customer through the action `simuler` {id, etat: "paye" | "non_verifiable"}.
import { lireCorps, repondre, utilisateurDe, type Requete } from "../_commun/reponses.ts";
import { traiter, type Donnees } from "./actions.ts";
import type { Prestataire } from "./prestataire.ts";
import { marquer, simulation } from "./simulation.ts";
import { stripe } from "./stripe.ts";

/** The part of the function context this function uses. */
export interface Contexte {
  appelant: { role: string; claims: { sub?: string } } | null;
  base: { requete: Requete };
  env(nom: string): string | undefined;
}

function donneesDuService(ctx: Contexte, api: string | null): Donnees {
  const requete = ctx.base.requete;
  return {
    async membre(entreprise, utilisateur) {
      const [m] = await requete<{ role: string; droits: string[] | null }>(
        "select role, droits from public.membres where entreprise_id::text = $1 and user_id::text = $2",
        [entreprise, utilisateur],
      );
      return m ?? null;
    },
    async prestataire(entreprise): Promise<Prestataire | null> {
      const [c] = await requete<{ cle: string | null }>(
        `select s.donnees ->> 'cle_secrete' as cle from public.connexions c
           left join public.connexions_secrets s on s.entreprise_id = c.entreprise_id and s.type = c.type
          where c.entreprise_id::text = $1 and c.type = 'stripe' and c.etat = 'connecte'`,
        [entreprise],
      );
      if (!c) return null;
      if (!api) return simulation(entreprise);
      return c.cle ? stripe(c.cle, fetch, api) : null;
    },
  };
}

function simuler(corps: Record<string, unknown>): Response {
  const etat = corps.etat === "non_verifiable" ? "non_verifiable" : corps.etat === "paye" ? "paye" : null;
  if (typeof corps.id !== "string" || !etat) return repondre(400, { erreur: "Requête invalide." });
  const r = marquer(corps.id, etat);
  return r.ok ? repondre(200, r) : repondre(404, { erreur: "Lien de paiement introuvable." });
}

export default async function caisse(req: Request, ctx: Contexte): Promise<Response> {
  const lu = await lireCorps(req);
  if (lu instanceof Response) return lu;
  const { corps } = lu;
  const api = ctx.env("VESTRIO_STRIPE_API") ?? null;
  const c = corps as Record<string, unknown> | null;
  if (!api && ctx.appelant?.role === "service_role" && c?.action === "simuler") return simuler(c);
  try {
    const r = await traiter(donneesDuService(ctx, api), utilisateurDe(ctx.appelant), corps);
    return repondre(r.statut, r.corps);
  } catch (e) {
    const message = e instanceof Error && e.message.startsWith("Stripe : ") ? e.message : "Le service n'a pas pu répondre, réessaie.";
    return repondre(502, { erreur: message });
  }
}
