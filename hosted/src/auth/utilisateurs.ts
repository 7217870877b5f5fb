// Users and sessions in the auth schema: reading a user as the hosted service shows it, creating
// one with a bcrypt password, and opening, rotating and closing sessions.
import { randomBytes, randomUUID } from "node:crypto";
import type { Requeteur } from "../base/adaptateur.ts";
import { signerJwt } from "../jwt.ts";
import type { Service } from "../service.ts";

export type LigneUtilisateur = Record<string, unknown> & {
  id: string;
  email: string | null;
  email_confirmed_at: string | null;
  email_change?: string | null;
  email_change_sent_at?: string | null;
  raw_app_meta_data: Record<string, unknown> | null;
  raw_user_meta_data: Record<string, unknown> | null;
  banned_until: string | null;
  deleted_at: string | null;
};

const COLONNES = "(to_jsonb(u) - 'encrypted_password')::text as u";

export async function utilisateurPar(q: Requeteur, critere: "id" | "email", valeur: string): Promise<LigneUtilisateur | null> {
  const condition = critere === "id" ? "u.id::text = $1" : "lower(u.email) = lower($1)";
  const r = await q.requete<{ u: string }>(`select ${COLONNES} from auth.users u where ${condition} and u.deleted_at is null`, [valeur]);
  return r.rows.length ? JSON.parse(r.rows[0].u) : null;
}

export async function motDePasseJuste(q: Requeteur, id: string, motDePasse: string): Promise<boolean> {
  const r = await q.requete<{ ok: boolean }>(
    "select coalesce(encrypted_password = extensions.crypt($2::text, encrypted_password), false) as ok from auth.users where id::text = $1",
    [id, motDePasse],
  );
  return r.rows[0]?.ok === true;
}

export function metaApplication(u: LigneUtilisateur): Record<string, unknown> {
  return { provider: "email", providers: ["email"], ...(u.raw_app_meta_data ?? {}) };
}

/** The user as the auth endpoints answer it. */
export function vueUtilisateur(u: LigneUtilisateur): Record<string, unknown> {
  const identite = {
    identity_id: u.id,
    id: u.id,
    user_id: u.id,
    identity_data: { email: u.email, email_verified: !!u.email_confirmed_at, phone_verified: false, sub: u.id },
    provider: "email",
    last_sign_in_at: u.last_sign_in_at ?? null,
    created_at: u.created_at,
    updated_at: u.updated_at,
    email: u.email,
  };
  return {
    id: u.id,
    aud: u.aud ?? "authenticated",
    role: u.role ?? "authenticated",
    email: u.email,
    email_confirmed_at: u.email_confirmed_at,
    new_email: u.email_change ?? undefined,
    email_change_sent_at: u.email_change_sent_at ?? undefined,
    phone: u.phone ?? "",
    confirmation_sent_at: u.confirmation_sent_at ?? undefined,
    confirmed_at: u.email_confirmed_at ?? undefined,
    last_sign_in_at: u.last_sign_in_at ?? undefined,
    app_metadata: metaApplication(u),
    user_metadata: u.raw_user_meta_data ?? {},
    identities: [identite],
    created_at: u.created_at,
    updated_at: u.updated_at,
    banned_until: u.banned_until ?? undefined,
    is_anonymous: u.is_anonymous ?? false,
  };
}

export interface NouvelUtilisateur {
  email: string;
  motDePasse: string | null;
  confirme: boolean;
  metaUtilisateur: Record<string, unknown>;
  metaApplication: Record<string, unknown>;
}

export async function creerUtilisateur(q: Requeteur, n: NouvelUtilisateur): Promise<LigneUtilisateur> {
  const id = randomUUID();
  const metaUtilisateur = { email: n.email, email_verified: n.confirme, phone_verified: false, sub: id, ...n.metaUtilisateur };
  await q.requete(
    `insert into auth.users (instance_id, id, aud, role, email, encrypted_password, email_confirmed_at, confirmation_sent_at,
                             raw_app_meta_data, raw_user_meta_data, created_at, updated_at)
     values ('00000000-0000-0000-0000-000000000000', $1::uuid, 'authenticated', 'authenticated', $2::text,
             case when $3::text is null then null else extensions.crypt($3::text, extensions.gen_salt('bf')) end,
             case when $4::bool then now() end, case when not $4::bool then now() end, $5::jsonb, $6::jsonb, now(), now())`,
    [
      id,
      n.email,
      n.motDePasse,
      n.confirme ? "true" : "false",
      JSON.stringify({ provider: "email", providers: ["email"], ...n.metaApplication }),
      JSON.stringify(metaUtilisateur),
    ],
  );
  return (await utilisateurPar(q, "id", id))!;
}

export async function changerMotDePasse(q: Requeteur, id: string, motDePasse: string): Promise<void> {
  await q.requete(
    "update auth.users set encrypted_password = extensions.crypt($2::text, " +
      "extensions.gen_salt('bf')), updated_at = now() where id::text = $1",
    [id, motDePasse],
  );
}

export interface Session {
  access_token: string;
  token_type: "bearer";
  expires_in: number;
  expires_at: number;
  refresh_token: string;
  user: Record<string, unknown>;
}

function jetonRafraichissement(): string {
  return randomBytes(9).toString("base64url");
}

export function jetonAcces(s: Service, u: LigneUtilisateur, sessionId: string): { jeton: string; iat: number; exp: number } {
  const iat = Math.floor(Date.now() / 1000);
  const exp = iat + s.reglages.dureeJeton;
  const jeton = signerJwt(
    {
      aud: "authenticated",
      exp,
      iat,
      iss: `${s.adresse}/auth/v1`,
      sub: u.id,
      email: u.email ?? "",
      phone: u.phone ?? "",
      app_metadata: metaApplication(u),
      user_metadata: u.raw_user_meta_data ?? {},
      role: (u.role as string) ?? "authenticated",
      aal: "aal1",
      amr: [{ method: "password", timestamp: iat }],
      session_id: sessionId,
      is_anonymous: u.is_anonymous ?? false,
    },
    s.reglages.secretJwt,
  );
  return { jeton, iat, exp };
}

async function emettre(s: Service, q: Requeteur, u: LigneUtilisateur, sessionId: string, parent: string | null): Promise<Session> {
  const rafraichissement = jetonRafraichissement();
  await q.requete("insert into auth.refresh_tokens (token, user_id, session_id, parent, revoked) values ($1, $2, $3::uuid, $4, false)", [
    rafraichissement,
    u.id,
    sessionId,
    parent,
  ]);
  const { jeton, exp } = jetonAcces(s, u, sessionId);
  return {
    access_token: jeton,
    token_type: "bearer",
    expires_in: s.reglages.dureeJeton,
    expires_at: exp,
    refresh_token: rafraichissement,
    user: vueUtilisateur(u),
  };
}

export async function ouvrirSession(s: Service, q: Requeteur, u: LigneUtilisateur): Promise<Session> {
  const sessionId = randomUUID();
  await q.requete("insert into auth.sessions (id, user_id) values ($1::uuid, $2::uuid)", [sessionId, u.id]);
  await q.requete("update auth.users set last_sign_in_at = now() where id = $1::uuid", [u.id]);
  return emettre(s, q, (await utilisateurPar(q, "id", u.id))!, sessionId, null);
}

/** A refresh token used more than this many seconds after its rotation is refused. */
const INTERVALLE_REUTILISATION = 10;

export type ResultatRafraichissement = { ok: true; session: Session } | { ok: false; code: string; message: string };

export async function rafraichir(s: Service, q: Requeteur, jeton: string): Promise<ResultatRafraichissement> {
  const r = await q.requete<{ user_id: string; session_id: string; revoked: boolean; age: number }>(
    "select user_id, session_id::text, revoked, extract(epoch from now() - updated_at)::float8 " +
      "as age from auth.refresh_tokens where token = $1 for update",
    [jeton],
  );
  const ligne = r.rows[0];
  if (!ligne) return { ok: false, code: "refresh_token_not_found", message: "Invalid Refresh Token: Refresh Token Not Found" };
  if (ligne.revoked && ligne.age > INTERVALLE_REUTILISATION) {
    await q.requete("delete from auth.sessions where id = $1::uuid", [ligne.session_id]);
    return { ok: false, code: "refresh_token_already_used", message: "Invalid Refresh Token: Already Used" };
  }
  const u = await utilisateurPar(q, "id", ligne.user_id);
  if (!u) return { ok: false, code: "refresh_token_not_found", message: "Invalid Refresh Token: Refresh Token Not Found" };
  if (!ligne.revoked) await q.requete("update auth.refresh_tokens set revoked = true, updated_at = now() where token = $1", [jeton]);
  await q.requete("update auth.sessions set updated_at = now() where id = $1::uuid", [ligne.session_id]);
  return { ok: true, session: await emettre(s, q, u, ligne.session_id, jeton) };
}

export async function sessionExiste(q: Requeteur, id: unknown): Promise<boolean> {
  if (typeof id !== "string") return false;
  const r = await q.requete("select 1 from auth.sessions where id::text = $1", [id]);
  return r.rows.length > 0;
}
