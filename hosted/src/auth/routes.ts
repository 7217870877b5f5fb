// The auth protocol (`/auth/v1`): sign-up, password sign-in, refresh rotation, the user's own
// record, sign-out scopes, and the admin operations open to the service role.
import { randomUUID } from "node:crypto";
import type { Requeteur } from "../base/adaptateur.ts";
import { json, lireJson, type Demande, type Reponse } from "../http/echange.ts";
import type { Identite } from "../http/identite.ts";
import type { Service } from "../service.ts";
import {
  changerMotDePasse,
  creerUtilisateur,
  motDePasseJuste,
  ouvrirSession,
  rafraichir,
  sessionExiste,
  utilisateurPar,
  vueUtilisateur,
  type LigneUtilisateur,
} from "./utilisateurs.ts";

const VERSION_API = { "x-supabase-api-version": "2024-01-01" };
const LONGUEUR_MIN = 6;

function erreur(statut: number, code: string, message: string, plus: Record<string, unknown> = {}): Reponse {
  return json(statut, { code, message, msg: message, ...plus }, VERSION_API);
}

const reponse = (valeur: unknown, statut = 200) => json(statut, valeur, VERSION_API);

const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

function verifierEmail(email: unknown): Reponse | null {
  if (typeof email !== "string" || !EMAIL.test(email.trim())) {
    return erreur(400, "validation_failed", "Unable to validate email address: invalid format");
  }
  return null;
}

function verifierMotDePasse(motDePasse: unknown): Reponse | null {
  if (typeof motDePasse !== "string" || motDePasse.length < LONGUEUR_MIN) {
    return erreur(422, "weak_password", `Password should be at least ${LONGUEUR_MIN} characters.`, {
      weak_password: { reasons: ["length"] },
    });
  }
  return null;
}

type Corps = Record<string, unknown>;
const objet = (v: unknown): Corps => (typeof v === "object" && v !== null && !Array.isArray(v) ? (v as Corps) : {});

async function inscrire(s: Service, corps: Corps): Promise<Reponse> {
  const refus = verifierEmail(corps.email) ?? verifierMotDePasse(corps.password);
  if (refus) return refus;
  const email = (corps.email as string).trim().toLowerCase();
  const confirmation = s.reglages.confirmationEmail;
  return s.base.transaction(async (q) => {
    const existant = await utilisateurPar(q, "email", email);
    if (existant) {
      if (!confirmation) return erreur(422, "user_already_exists", "User already registered");
      if (existant.email_confirmed_at) {
        // The address is not disclosed: an answer shaped as a new user, without identities.
        const maintenant = new Date().toISOString();
        return reponse({
          id: randomUUID(),
          aud: "authenticated",
          role: "authenticated",
          email,
          phone: "",
          confirmation_sent_at: maintenant,
          app_metadata: { provider: "email", providers: ["email"] },
          user_metadata: {},
          identities: [],
          created_at: maintenant,
          updated_at: maintenant,
          is_anonymous: false,
        });
      }
      return reponse(vueUtilisateur(existant));
    }
    const u = await creerUtilisateur(q, {
      email,
      motDePasse: corps.password as string,
      confirme: !confirmation,
      metaUtilisateur: objet(corps.data),
      metaApplication: {},
    });
    if (confirmation) return reponse(vueUtilisateur(u));
    return reponse(await ouvrirSession(s, q, u));
  });
}

function refusConnexion(u: LigneUtilisateur | null, confirmation: boolean): Reponse | null {
  if (u && confirmation && !u.email_confirmed_at) return erreur(400, "email_not_confirmed", "Email not confirmed");
  if (u?.banned_until && new Date(u.banned_until) > new Date()) return erreur(400, "user_banned", "User is banned");
  return null;
}

async function jeton(s: Service, d: Demande, corps: Corps): Promise<Reponse> {
  const genre = d.url.searchParams.get("grant_type");
  if (genre === "password") {
    if (typeof corps.email !== "string" || typeof corps.password !== "string") {
      return erreur(400, "validation_failed", "You must provide either an email or phone number and a password");
    }
    return s.base.transaction(async (q) => {
      const u = await utilisateurPar(q, "email", (corps.email as string).trim());
      if (!u || !(await motDePasseJuste(q, u.id, corps.password as string))) {
        return erreur(400, "invalid_credentials", "Invalid login credentials");
      }
      return refusConnexion(u, s.reglages.confirmationEmail) ?? reponse(await ouvrirSession(s, q, u));
    });
  }
  if (genre === "refresh_token") {
    if (typeof corps.refresh_token !== "string") return erreur(400, "validation_failed", "Refresh token is required");
    return s.base.transaction(async (q) => {
      const r = await rafraichir(s, q, corps.refresh_token as string);
      return r.ok ? reponse(r.session) : erreur(400, r.code, r.message);
    });
  }
  return erreur(400, "unsupported_grant_type", "unsupported_grant_type");
}

/** The signed-in user behind the bearer token, or the refusal to answer. */
async function utilisateurDuJeton(q: Requeteur, identite: Identite): Promise<LigneUtilisateur | Reponse> {
  if (identite.role !== "authenticated" || typeof identite.claims.sub !== "string") {
    return erreur(403, "bad_jwt", "invalid claim: missing sub claim");
  }
  if (!(await sessionExiste(q, identite.claims.session_id))) {
    return erreur(403, "session_not_found", "Session from session_id claim in JWT does not exist");
  }
  const u = await utilisateurPar(q, "id", identite.claims.sub);
  return u ?? erreur(403, "user_not_found", "User from sub claim in JWT does not exist");
}

async function appliquerChangements(
  q: Requeteur,
  u: LigneUtilisateur,
  corps: Corps,
  admin: boolean,
  adresseAConfirmer: boolean,
): Promise<Reponse | null> {
  if (corps.password !== undefined) {
    const refus = verifierMotDePasse(corps.password);
    if (refus) return refus;
    if (!admin && (await motDePasseJuste(q, u.id, corps.password as string))) {
      return erreur(422, "same_password", "New password should be different from the old password.");
    }
    await changerMotDePasse(q, u.id, corps.password as string);
  }
  if (corps.email !== undefined) {
    const refus = verifierEmail(corps.email);
    if (refus) return refus;
    const email = (corps.email as string).trim().toLowerCase();
    const autre = await utilisateurPar(q, "email", email);
    if (autre && autre.id !== u.id) return erreur(422, "email_exists", "A user with this email address has already been registered");
    if (adresseAConfirmer && email !== u.email) {
      // The new address takes effect once confirmed; the old one, with its confirmation, stays until then.
      await q.requete("update auth.users set email_change = $2, email_change_sent_at = now(), updated_at = now() where id = $1::uuid", [
        u.id,
        email,
      ]);
    } else {
      await q.requete("update auth.users set email = $2, email_change = null, updated_at = now() where id = $1::uuid", [u.id, email]);
    }
  }
  const metaUtilisateur = admin ? corps.user_metadata : corps.data;
  if (metaUtilisateur !== undefined) {
    await q.requete(
      "update auth.users set raw_user_meta_data = coalesce(raw_user_meta_data, '{}'::jsonb) || " +
        "$2::jsonb, updated_at = now() where id = $1::uuid",
      [u.id, JSON.stringify(objet(metaUtilisateur))],
    );
  }
  if (admin && corps.app_metadata !== undefined) {
    await q.requete(
      "update auth.users set raw_app_meta_data = coalesce(raw_app_meta_data, '{}'::jsonb) || " +
        "$2::jsonb, updated_at = now() where id = $1::uuid",
      [u.id, JSON.stringify(objet(corps.app_metadata))],
    );
  }
  if (admin && corps.email_confirm === true) {
    // The stand-in sends no mail: the service's confirmation stands for the link of the address waiting,
    // a changed one first (it becomes the address, confirmed now).
    await q.requete(
      `update auth.users set email = coalesce(email_change, email),
         email_confirmed_at = case when email_change is not null then now() else coalesce(email_confirmed_at, now()) end,
         email_change = null, email_change_sent_at = null
       where id = $1::uuid`,
      [u.id],
    );
  }
  if (admin && typeof corps.ban_duration === "string") {
    const heures = corps.ban_duration === "none" ? null : Number.parseFloat(corps.ban_duration);
    await q.requete(
      "update auth.users set banned_until = case when $2::float8 is null then null else now() + " +
        "make_interval(secs => $2::float8 * 3600) end where id = $1::uuid",
      [u.id, heures === null ? null : String(heures)],
    );
  }
  return null;
}

async function moi(s: Service, d: Demande, identite: Identite): Promise<Reponse> {
  const corps = d.methode === "PUT" ? objet(await lireJson(d)) : {};
  return s.base.transaction(async (q) => {
    const u = await utilisateurDuJeton(q, identite);
    if (!("id" in u)) return u;
    if (d.methode === "PUT") {
      const refus = await appliquerChangements(q, u, corps, false, s.reglages.confirmationEmail);
      if (refus) return refus;
    }
    return reponse(vueUtilisateur((await utilisateurPar(q, "id", u.id))!));
  });
}

async function deconnecter(s: Service, d: Demande, identite: Identite): Promise<Reponse> {
  const portee = d.url.searchParams.get("scope") ?? "global";
  return s.base.transaction(async (q) => {
    const u = await utilisateurDuJeton(q, identite);
    if (!("id" in u)) return u;
    const session = String(identite.claims.session_id);
    if (portee === "local") await q.requete("delete from auth.sessions where id::text = $1", [session]);
    else if (portee === "others") await q.requete("delete from auth.sessions where user_id = $1::uuid and id::text <> $2", [u.id, session]);
    else await q.requete("delete from auth.sessions where user_id = $1::uuid", [u.id]);
    return { statut: 204, entetes: VERSION_API };
  });
}

async function administrer(s: Service, d: Demande, identite: Identite, morceaux: string[]): Promise<Reponse> {
  if (identite.role !== "service_role") return erreur(403, "not_admin", "User not allowed");
  const id = morceaux[2];
  if (morceaux[1] !== "users") return erreur(404, "not_found", "Not found");
  if (!id && d.methode === "GET") {
    const nombre = (nom: string, defaut: number) => Math.max(1, Number(d.url.searchParams.get(nom) || defaut) || defaut);
    const page = nombre("page", 1);
    const parPage = nombre("per_page", 50);
    const r = await s.base.requete<{ u: string; total: number }>(
      "select (to_jsonb(u) - 'encrypted_password')::text as u, count(*) over ()::int as total " +
        "from auth.users u where deleted_at is null order by created_at, id limit $1::int offset " +
        "$2::int",
      [String(parPage), String((page - 1) * parPage)],
    );
    const total = r.rows[0]?.total ?? 0;
    return json(
      200,
      { users: r.rows.map((l) => vueUtilisateur(JSON.parse(l.u))), aud: "authenticated" },
      { ...VERSION_API, "x-total-count": String(total) },
    );
  }
  if (!id && d.methode === "POST") {
    const corps = objet(await lireJson(d));
    const refus = verifierEmail(corps.email) ?? (corps.password !== undefined ? verifierMotDePasse(corps.password) : null);
    if (refus) return refus;
    return s.base.transaction(async (q) => {
      const email = (corps.email as string).trim().toLowerCase();
      if (await utilisateurPar(q, "email", email))
        return erreur(422, "email_exists", "A user with this email address has already been registered");
      const u = await creerUtilisateur(q, {
        email,
        motDePasse: (corps.password as string | undefined) ?? null,
        confirme: corps.email_confirm === true,
        metaUtilisateur: objet(corps.user_metadata),
        metaApplication: objet(corps.app_metadata),
      });
      return reponse(vueUtilisateur(u));
    });
  }
  if (!id) return erreur(405, "method_not_allowed", "Method not allowed");
  return s.base.transaction(async (q) => {
    const u = await utilisateurPar(q, "id", id).catch(() => null);
    if (!u) return erreur(404, "user_not_found", "User not found");
    if (d.methode === "DELETE") {
      await q.requete("delete from auth.users where id = $1::uuid", [id]);
      return reponse(vueUtilisateur(u));
    }
    if (d.methode === "PUT") {
      const refus = await appliquerChangements(q, u, objet(await lireJson(d)), true, false);
      if (refus) return refus;
    }
    return reponse(vueUtilisateur((await utilisateurPar(q, "id", id))!));
  });
}

export async function traiterAuth(s: Service, d: Demande, identite: Identite): Promise<Reponse> {
  const morceaux = d.chemin.split("/").filter(Boolean);
  const route = `${d.methode} ${morceaux[0] ?? ""}`;
  try {
    switch (route) {
      case "GET health":
        return reponse({ version: "vestrio-local", name: "GoTrue", description: "Local auth of the Vestrio service" });
      case "GET settings":
        return reponse({
          external: { email: true, phone: false, anonymous_users: false },
          disable_signup: false,
          mailer_autoconfirm: !s.reglages.confirmationEmail,
          phone_autoconfirm: false,
          sms_provider: "",
          saml_enabled: false,
        });
      case "POST signup":
        return await inscrire(s, objet(await lireJson(d)));
      case "POST token":
        return await jeton(s, d, objet(await lireJson(d)));
      case "GET user":
      case "PUT user":
        return await moi(s, d, identite);
      case "POST logout":
        return await deconnecter(s, d, identite);
    }
    if (morceaux[0] === "admin") return await administrer(s, d, identite, morceaux);
    return erreur(404, "not_found", "Not found");
  } catch (e) {
    if (e instanceof SyntaxError) return erreur(400, "bad_json", "Could not parse request body as JSON");
    throw e;
  }
}
