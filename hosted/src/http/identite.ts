// Who is calling: the API key decides that the request is allowed at all, the bearer token (a
// user's access token, or a key) decides the database role and the claims.
import type { Reglages } from "../config.ts";
import { verifierJwt, type Claims, type VerificationJwt } from "../jwt.ts";

export type Role = "anon" | "authenticated" | "service_role";

export interface Identite {
  role: Role;
  claims: Claims;
  /** The verified user access token, when the bearer is one. */
  jeton: string | null;
}

export type ResultatIdentite = { ok: true; identite: Identite } | { ok: false; statut: number; message: string; code: string };

const ROLES: Role[] = ["anon", "authenticated", "service_role"];

export const IDENTITE_SERVICE: Identite = { role: "service_role", claims: { role: "service_role" }, jeton: null };

/** The identity a key stands for, or null when the text is not one of the configured keys. */
function identiteDeCle(cle: string, r: Reglages): Identite | null {
  if (cle === r.clePublique || cle === r.cleAnon) return { role: "anon", claims: { role: "anon" }, jeton: null };
  if (cle === r.cleService || cle === r.cleSecrete) return IDENTITE_SERVICE;
  return null;
}

const JETONS_RETENUS = 1000;
/** Claims of the tokens whose signature was already checked, per service; expiry is checked on every use. */
const signaturesVerifiees = new WeakMap<Reglages, Map<string, Claims>>();

function verifierJwtRetenu(jeton: string, r: Reglages): VerificationJwt {
  let retenus = signaturesVerifiees.get(r);
  if (!retenus) signaturesVerifiees.set(r, (retenus = new Map()));
  const claims = retenus.get(jeton);
  if (claims)
    return typeof claims.exp === "number" && claims.exp <= Date.now() / 1000 ? { ok: false, raison: "expire" } : { ok: true, claims };
  const v = verifierJwt(jeton, r.secretJwt);
  if (v.ok) {
    if (retenus.size >= JETONS_RETENUS) retenus.clear();
    retenus.set(jeton, v.claims);
  }
  return v;
}

/** Reads a token: one of the keys, or a JWT signed with the service's secret. */
export function identiteDeJeton(jeton: string, r: Reglages): ResultatIdentite {
  const cle = identiteDeCle(jeton, r);
  if (cle) return { ok: true, identite: cle };
  const v = verifierJwtRetenu(jeton, r);
  if (!v.ok) {
    return v.raison === "expire"
      ? { ok: false, statut: 401, code: "PGRST303", message: "JWT expired" }
      : { ok: false, statut: 401, code: "PGRST301", message: "Invalid JWT" };
  }
  const role = v.claims.role as Role;
  if (!ROLES.includes(role)) return { ok: false, statut: 401, code: "PGRST301", message: "Invalid JWT role" };
  return { ok: true, identite: { role, claims: v.claims, jeton: role === "authenticated" ? jeton : null } };
}

/** The API key of a request: header `apikey`, else the query parameter of the same name. */
export function cleApi(entetes: Record<string, string | string[] | undefined>, url: URL): string | null {
  const v = entetes.apikey;
  return (Array.isArray(v) ? v[0] : v) ?? url.searchParams.get("apikey");
}

export function verifierCle(cle: string | null, r: Reglages): { ok: true } | { ok: false; message: string; hint: string } {
  if (!cle) return { ok: false, message: "No API key found in request", hint: "No `apikey` request header or url param was found." };
  if (identiteDeCle(cle, r)) return { ok: true };
  const v = verifierJwt(cle, r.secretJwt);
  if (v.ok && (v.claims.role === "anon" || v.claims.role === "service_role")) return { ok: true };
  return { ok: false, message: "Invalid API key", hint: "Double check your Supabase `anon` or `service_role` API key." };
}

/** The caller's identity from `Authorization: Bearer …`, else from the API key. */
export function identifier(entetes: Record<string, string | string[] | undefined>, cle: string, r: Reglages): ResultatIdentite {
  const autorisation = entetes.authorization;
  const texte = Array.isArray(autorisation) ? autorisation[0] : autorisation;
  const m = texte ? /^Bearer\s+(.+)$/i.exec(texte.trim()) : null;
  return identiteDeJeton(m ? m[1] : cle, r);
}
