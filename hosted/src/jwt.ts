// HS256 JSON Web Tokens, as the hosted service signs its access tokens and keys.
import { createHmac, timingSafeEqual } from "node:crypto";

export type Claims = Record<string, unknown> & { role?: string; sub?: string; exp?: number };

function base64url(octets: Buffer | string): string {
  return Buffer.from(octets).toString("base64url");
}

export function signerJwt(claims: Claims, secret: string): string {
  const entete = base64url(JSON.stringify({ alg: "HS256", typ: "JWT" }));
  const corps = base64url(JSON.stringify(claims));
  const signature = createHmac("sha256", secret).update(`${entete}.${corps}`).digest("base64url");
  return `${entete}.${corps}.${signature}`;
}

export type VerificationJwt = { ok: true; claims: Claims } | { ok: false; raison: "invalide" | "expire" };

export function verifierJwt(jeton: string, secret: string, maintenant = Date.now() / 1000): VerificationJwt {
  const morceaux = jeton.split(".");
  if (morceaux.length !== 3) return { ok: false, raison: "invalide" };
  const [entete, corps, signature] = morceaux;
  try {
    const enTete = JSON.parse(Buffer.from(entete, "base64url").toString("utf8"));
    if (enTete.alg !== "HS256") return { ok: false, raison: "invalide" };
    const attendue = createHmac("sha256", secret).update(`${entete}.${corps}`).digest();
    const recue = Buffer.from(signature, "base64url");
    if (recue.length !== attendue.length || !timingSafeEqual(recue, attendue)) return { ok: false, raison: "invalide" };
    const claims = JSON.parse(Buffer.from(corps, "base64url").toString("utf8"));
    if (typeof claims !== "object" || claims === null || Array.isArray(claims)) return { ok: false, raison: "invalide" };
    if (typeof claims.exp === "number" && claims.exp <= maintenant) return { ok: false, raison: "expire" };
    return { ok: true, claims };
  } catch {
    return { ok: false, raison: "invalide" };
  }
}
