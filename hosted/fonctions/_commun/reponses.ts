// What our edge functions share: an action's answer, the request body read as JSON, the caller's
// firm and membership checked before any action, and the JSON answer sent back.

export interface Reponse {
  statut: number;
  corps: Record<string, unknown>;
}

export interface Membre {
  role: string;
  droits: string[] | null;
}

export type Requete = <T = Record<string, unknown>>(sql: string, params?: unknown[]) => Promise<T[]>;

export const erreur = (statut: number, texte: string): Reponse => ({ statut, corps: { erreur: texte } });
export const ok = (corps: Record<string, unknown>): Reponse => ({ statut: 200, corps });
export const texte = (v: unknown): string | null => (typeof v === "string" && v.trim() !== "" ? v.trim() : null);

const ENTETES = { "content-type": "application/json; charset=utf-8" };
export const repondre = (statut: number, corps: unknown) => new Response(JSON.stringify(corps), { status: statut, headers: ENTETES });

/** A POST's body read as JSON, or the answer that refuses the request. */
export async function lireCorps(req: Request): Promise<{ corps: unknown } | Response> {
  if (req.method !== "POST") return repondre(405, { erreur: "Méthode non prise en charge." });
  try {
    return { corps: await req.json() };
  } catch {
    return repondre(400, { erreur: "Requête invalide." });
  }
}

/** The signed-in user who calls, if the caller is one. */
export function utilisateurDe(appelant: { role: string; claims: { sub?: string } } | null): { id: string } | null {
  const id = appelant?.role === "authenticated" ? appelant.claims.sub : undefined;
  return id ? { id } : null;
}

/** The body as an object naming a firm, with the caller's membership of it, or the refusal. */
export async function membreDuCorps(
  membre: (entreprise: string, utilisateur: string) => Promise<Membre | null>,
  utilisateur: { id: string } | null,
  corps: unknown,
): Promise<{ c: Record<string, unknown>; entreprise: string; membre: Membre; utilisateur: { id: string } } | Reponse> {
  if (!utilisateur) return erreur(401, "Connecte-toi d'abord.");
  if (typeof corps !== "object" || corps === null || Array.isArray(corps)) return erreur(400, "Requête invalide.");
  const c = corps as Record<string, unknown>;
  const entreprise = texte(c.entreprise);
  if (!entreprise) return erreur(400, "Entreprise manquante.");
  const m = await membre(entreprise, utilisateur.id);
  if (!m) return erreur(403, "Tu ne fais pas partie de cette entreprise.");
  return { c, entreprise, membre: m, utilisateur };
}
