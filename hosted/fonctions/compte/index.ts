// Edge function `compte`: POST {action: "supprimer_compte", confirmation: "SUPPRIMER"} with the
// caller's session deletes the caller's own account, never anyone else's: the body names no user.
// The firms where the caller is the only member go with it (their files first), the others keep
// their data; the deletion is refused while the caller is the only admin of a firm with other
// members. The answer (or the error body) carries `erreur` on refusal.
import { erreur, lireCorps, ok, repondre, utilisateurDe, type Reponse, type Requete } from "../_commun/reponses.ts";

const CONFIRMATION = "SUPPRIMER";
const SEAU = "ostrel";

/** The part of the function context this function uses. */
export interface Contexte {
  appelant: { role: string; claims: { sub?: string } } | null;
  base: { requete: Requete };
  url: string;
  cleService: string;
}

/** A refusal raised by the database functions, whose text is meant for the user. */
function refusDeLaBase(e: unknown): Reponse | null {
  const { code, message } = (e ?? {}) as { code?: unknown; message?: unknown };
  return code === "P0001" && typeof message === "string" ? erreur(409, message) : null;
}

async function service(ctx: Contexte, chemin: string, init: { method: string; body?: unknown }): Promise<void> {
  const r = await fetch(`${ctx.url}${chemin}`, {
    method: init.method,
    headers: { apikey: ctx.cleService, authorization: `Bearer ${ctx.cleService}`, "content-type": "application/json" },
    body: init.body === undefined ? undefined : JSON.stringify(init.body),
  });
  if (!r.ok && r.status !== 404) throw new Error(`service ${init.method} ${chemin} (${r.status})`);
}

async function supprimerCompte(ctx: Contexte, utilisateur: string): Promise<Reponse> {
  const requete = ctx.base.requete;
  const seules = (
    await requete<{ id: string }>("select id::text from public.entreprises_du_compte_seul($1::uuid) as id", [utilisateur])
  ).map((l) => l.id);
  if (seules.length > 0) {
    // A firm's stored files go before its rows (some rows refuse to go while their file is stored).
    const fichiers = await requete<{ name: string }>(
      "select name from storage.objects where bucket_id = $1 and split_part(name, '/', 1) = any($2::text[])",
      [SEAU, seules],
    );
    if (fichiers.length > 0)
      await service(ctx, `/storage/v1/object/${SEAU}`, { method: "DELETE", body: { prefixes: fichiers.map((f) => f.name) } });
  }
  await requete("select public.supprimer_entreprises_du_compte($1::uuid)", [utilisateur]);
  await service(ctx, `/auth/v1/admin/users/${encodeURIComponent(utilisateur)}`, { method: "DELETE" });
  return ok({ supprime: true });
}

export async function traiter(ctx: Contexte, corps: unknown): Promise<Reponse> {
  const utilisateur = utilisateurDe(ctx.appelant);
  if (!utilisateur) return erreur(401, "Connecte-toi d'abord.");
  if (typeof corps !== "object" || corps === null || Array.isArray(corps)) return erreur(400, "Requête invalide.");
  const c = corps as Record<string, unknown>;
  if (c.action !== "supprimer_compte") return erreur(400, "Action inconnue");
  if (c.confirmation !== CONFIRMATION) return erreur(400, "Pour confirmer, tape SUPPRIMER.");
  try {
    return await supprimerCompte(ctx, utilisateur.id);
  } catch (e) {
    const refus = refusDeLaBase(e);
    if (refus) return refus;
    throw e;
  }
}

export default async function compte(req: Request, ctx: Contexte): Promise<Response> {
  const lu = await lireCorps(req);
  if (lu instanceof Response) return lu;
  try {
    const r = await traiter(ctx, lu.corps);
    return repondre(r.statut, r.corps);
  } catch {
    return repondre(500, { erreur: "Le service n'a pas pu répondre, réessaie." });
  }
}
