import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { signerJwt } from "../src/jwt.ts";
import { demarrerServiceDeTest, SCHEMA_ESSAI, type ServiceDeTest } from "./outils.ts";

let s: ServiceDeTest;
let confirme: ServiceDeTest;
beforeAll(async () => {
  [s, confirme] = await Promise.all([demarrerServiceDeTest({ schema: SCHEMA_ESSAI }), demarrerServiceDeTest({ confirmationEmail: true })]);
});
afterAll(async () => {
  await Promise.all([s?.stop(), confirme?.stop()]);
});

function claims(jeton: string): Record<string, unknown> {
  return JSON.parse(Buffer.from(jeton.split(".")[1], "base64url").toString("utf8"));
}

describe("inscription et connexion", () => {
  it("inscription sans confirmation : session, jeton aux claims du service hébergé, profil créé par le déclencheur", async () => {
    const c = s.client();
    const { data, error } = await c.auth.signUp({
      email: "Nouvelle@Essai.fr",
      password: "secret-1",
      options: { data: { nom: "Nouvelle" } },
    });
    expect(error).toBeNull();
    expect(data.session?.access_token).toBeTruthy();
    expect(data.user).toMatchObject({
      email: "nouvelle@essai.fr",
      user_metadata: { nom: "Nouvelle" },
      role: "authenticated",
      aud: "authenticated",
    });
    expect(claims(data.session!.access_token)).toMatchObject({
      aud: "authenticated",
      role: "authenticated",
      sub: data.user!.id,
      email: "nouvelle@essai.fr",
      aal: "aal1",
      is_anonymous: false,
      app_metadata: { provider: "email", providers: ["email"] },
    });
    const profil = await c.from("profils").select("nom, email").single();
    expect(profil.data).toEqual({ nom: "Nouvelle", email: "nouvelle@essai.fr" });
  });

  it("erreurs d'inscription et de connexion aux codes que le client reconnaît", async () => {
    await s.creerUtilisateur({ email: "deja@essai.fr", motDePasse: "secret-1" });
    const cas: [string, () => Promise<{ error: { code?: string; status?: number; message: string } | null }>, number, string, RegExp][] = [
      [
        "adresse prise",
        () => s.client().auth.signUp({ email: "deja@essai.fr", password: "secret-1" }),
        422,
        "user_already_exists",
        /already registered/,
      ],
      [
        "mot de passe court",
        () => s.client().auth.signUp({ email: "court@essai.fr", password: "123" }),
        422,
        "weak_password",
        /password.*least/i,
      ],
      [
        "adresse invalide",
        () => s.client().auth.signUp({ email: "pas-une-adresse", password: "secret-1" }),
        400,
        "validation_failed",
        /email.*invalid/i,
      ],
      [
        "mauvais mot de passe",
        () => s.client().auth.signInWithPassword({ email: "deja@essai.fr", password: "faux-mdp" }),
        400,
        "invalid_credentials",
        /invalid login/i,
      ],
      [
        "inconnu",
        () => s.client().auth.signInWithPassword({ email: "personne@essai.fr", password: "secret-1" }),
        400,
        "invalid_credentials",
        /invalid login/i,
      ],
    ];
    for (const [nom, action, statut, code, message] of cas) {
      const { error } = await action();
      expect([nom, error?.status, error?.code], nom).toEqual([nom, statut, code]);
      expect(error?.message).toMatch(message);
    }
  });

  it("un utilisateur créé en SQL avec crypt() se connecte", async () => {
    await s.sql(
      `insert into auth.users (id, email, encrypted_password, email_confirmed_at, raw_user_meta_data)
       values (gen_random_uuid(), 'graine@essai.fr', crypt('graine-123', gen_salt('bf')), now(), '{"nom":"Graine"}')`,
    );
    const c = await s.clientConnecte("graine@essai.fr", "graine-123");
    const { data } = await c.auth.getUser();
    expect(data.user?.user_metadata).toMatchObject({ nom: "Graine" });
  });

  it(
    "avec confirmation : l'inscription ne donne qu'un utilisateur, la connexion attend la " +
      "confirmation, une adresse prise répond sans identités",
    async () => {
      const c = confirme.client();
      const r = await c.auth.signUp({ email: "attente@essai.fr", password: "secret-1" });
      expect([r.error, r.data.session]).toEqual([null, null]);
      expect(r.data.user?.identities?.length).toBe(1);
      const refus = await c.auth.signInWithPassword({ email: "attente@essai.fr", password: "secret-1" });
      expect(refus.error?.code).toBe("email_not_confirmed");
      expect(refus.error?.message).toMatch(/not confirmed/);
      await confirme.clientService().auth.admin.updateUserById(r.data.user!.id, { email_confirm: true });
      const ok = await c.auth.signInWithPassword({ email: "attente@essai.fr", password: "secret-1" });
      expect(ok.error).toBeNull();
      const encore = await confirme.client().auth.signUp({ email: "attente@essai.fr", password: "secret-1" });
      expect(encore.error).toBeNull();
      expect(encore.data.user?.identities).toEqual([]);
    },
  );
});

describe("session", () => {
  it("rafraîchissement avec rotation ; un jeton déjà tourné est refusé après le délai de réutilisation", async () => {
    const u = await s.creerUtilisateur();
    const c = await s.clientConnecte(u.email, u.motDePasse);
    const avant = (await c.auth.getSession()).data.session!;
    const { data, error } = await c.auth.refreshSession();
    expect(error).toBeNull();
    expect(data.session!.refresh_token).not.toBe(avant.refresh_token);
    expect(claims(data.session!.access_token).session_id).toBe(claims(avant.access_token).session_id);
    await s.sql("update auth.refresh_tokens set updated_at = now() - interval '1 minute' where token = $1", [avant.refresh_token]);
    const rejoue = await s.client().auth.refreshSession({ refresh_token: avant.refresh_token });
    expect(rejoue.error?.code).toBe("refresh_token_already_used");
    const inconnu = await s.client().auth.refreshSession({ refresh_token: "inconnu" });
    expect(inconnu.error?.code).toBe("refresh_token_not_found");
  });

  it("lecture et mise à jour de l'utilisateur, changement de mot de passe", async () => {
    const u = await s.creerUtilisateur();
    const c = await s.clientConnecte(u.email, u.motDePasse);
    const maj = await c.auth.updateUser({ data: { couleur: "#ff0000" } });
    expect(maj.data.user?.user_metadata).toMatchObject({ couleur: "#ff0000" });
    const meme = await c.auth.updateUser({ password: u.motDePasse });
    expect(meme.error?.code).toBe("same_password");
    const court = await c.auth.updateUser({ password: "1" });
    expect(court.error?.code).toBe("weak_password");
    expect((await c.auth.updateUser({ password: "nouveau-mdp" })).error).toBeNull();
    expect((await s.client().auth.signInWithPassword({ email: u.email, password: u.motDePasse })).error?.code).toBe("invalid_credentials");
    expect((await s.client().auth.signInWithPassword({ email: u.email, password: "nouveau-mdp" })).error).toBeNull();
  });

  it("déconnexion : local ferme la session, others les autres, global toutes", async () => {
    const u = await s.creerUtilisateur();
    const [a, b, c] = [
      await s.clientConnecte(u.email, u.motDePasse),
      await s.clientConnecte(u.email, u.motDePasse),
      await s.clientConnecte(u.email, u.motDePasse),
    ];
    const jetons = await Promise.all([a, b, c].map(async (x) => (await x.auth.getSession()).data.session!.access_token));
    const valide = async (jeton: string) => !(await s.client().auth.getUser(jeton)).error;
    await a.auth.signOut({ scope: "others" });
    expect(await Promise.all(jetons.map(valide))).toEqual([true, false, false]);
    const d = await s.clientConnecte(u.email, u.motDePasse);
    const jetonD = (await d.auth.getSession()).data.session!.access_token;
    await a.auth.signOut({ scope: "local" });
    expect(await Promise.all([jetons[0], jetonD].map(valide))).toEqual([false, true]);
    await d.auth.signOut();
    expect(await valide(jetonD)).toBe(false);
  });

  it("administration : réservée à la clé de service ; créer, lister, modifier, supprimer", async () => {
    const admin = s.clientService().auth.admin;
    const cree = await admin.createUser({
      email: "admin-cree@essai.fr",
      password: "secret-1",
      email_confirm: true,
      user_metadata: { nom: "Créé" },
    });
    expect(cree.error).toBeNull();
    const liste = await admin.listUsers();
    expect(liste.data.users.map((u) => u.email)).toContain("admin-cree@essai.fr");
    const modifie = await admin.updateUserById(cree.data.user!.id, { password: "autre-mdp", app_metadata: { niveau: 2 } });
    expect(modifie.data.user?.app_metadata).toMatchObject({ niveau: 2, provider: "email" });
    expect((await s.client().auth.signInWithPassword({ email: "admin-cree@essai.fr", password: "autre-mdp" })).error).toBeNull();
    expect((await admin.deleteUser(cree.data.user!.id)).error).toBeNull();
    expect((await admin.getUserById(cree.data.user!.id)).error?.status).toBe(404);
    const refus = await s.client().auth.admin.listUsers();
    expect(refus.error?.status).toBe(403);
  });
});

describe("clés et jetons", () => {
  async function appel(entetes: Record<string, string>, chemin = "/rest/v1/entreprises?select=id") {
    const r = await fetch(`${s.url}${chemin}`, { headers: entetes });
    return { statut: r.status, corps: (await r.json().catch(() => null)) as { message?: string } | null };
  }

  it("apikey requise ; clé publiable, clé anon JWT et clé de service acceptées ; jetons invalides ou expirés refusés", async () => {
    const expire = signerJwt({ role: "authenticated", sub: "00000000-0000-0000-0000-000000000001", exp: 1000 }, s.jwtSecret);
    const autreSecret = signerJwt({ role: "authenticated", sub: "x" }, "un autre secret");
    const cas: [string, Record<string, string>, number, string | null][] = [
      ["sans clé", {}, 401, "No API key found in request"],
      ["clé inconnue", { apikey: "sb_publishable_autre" }, 401, "Invalid API key"],
      ["clé publiable", { apikey: s.anonKey }, 200, null],
      ["clé publiable comme porteur", { apikey: s.anonKey, authorization: `Bearer ${s.anonKey}` }, 200, null],
      ["clé anon JWT", { apikey: s.anonJwt, authorization: `Bearer ${s.anonJwt}` }, 200, null],
      ["clé de service", { apikey: s.serviceKey, authorization: `Bearer ${s.serviceKey}` }, 200, null],
      ["jeton expiré", { apikey: s.anonKey, authorization: `Bearer ${expire}` }, 401, "JWT expired"],
      ["mauvaise signature", { apikey: s.anonKey, authorization: `Bearer ${autreSecret}` }, 401, "Invalid JWT"],
    ];
    for (const [nom, entetes, statut, message] of cas) {
      const r = await appel(entetes);
      expect([nom, r.statut], nom).toEqual([nom, statut]);
      if (message) expect(r.corps?.message).toBe(message);
    }
  });

  it("les claims arrivent intacts à la base, apostrophes, barres obliques inverses et accents compris", async () => {
    const nom = "L'atelier \\ d'Inès \"\\n\" ; -- ' || 'x";
    const u = await s.creerUtilisateur({ meta: { nom } });
    const client = await s.clientConnecte(u.email, u.motDePasse);
    const { data: session } = await client.auth.getSession();
    const { data, error } = await client.rpc("mes_claims");
    expect(error).toBeNull();
    expect(data).toEqual(claims(session.session!.access_token));
    expect((data as { user_metadata: { nom: string } }).user_metadata.nom).toBe(nom);
  });

  it("un jeton déjà accepté est refusé dès qu'il expire", async () => {
    const exp = Math.floor(Date.now() / 1000) + 2;
    const jeton = signerJwt({ role: "authenticated", sub: "00000000-0000-0000-0000-000000000002", exp }, s.jwtSecret);
    const entetes = { apikey: s.anonKey, authorization: `Bearer ${jeton}` };
    expect((await appel(entetes)).statut).toBe(200);
    await expect.poll(() => Date.now() / 1000 > exp, { timeout: 30_000, interval: 100 }).toBe(true);
    const r = await appel(entetes);
    expect([r.statut, r.corps?.message]).toEqual([401, "JWT expired"]);
  });

  it("CORS : pré-vol sans clé, en-têtes exposés", async () => {
    const pre = await fetch(`${s.url}/rest/v1/notes`, {
      method: "OPTIONS",
      headers: {
        origin: "http://localhost:5173",
        "access-control-request-method": "POST",
        "access-control-request-headers": "apikey, authorization, prefer, x-client-info",
      },
    });
    expect(pre.status).toBe(204);
    expect(pre.headers.get("access-control-allow-origin")).toBe("http://localhost:5173");
    expect(pre.headers.get("access-control-allow-headers")).toMatch(/prefer/);
    const r = await fetch(`${s.url}/rest/v1/entreprises`, { headers: { apikey: s.anonKey, origin: "http://localhost:5173" } });
    expect(r.headers.get("access-control-expose-headers")).toMatch(/Content-Range/);
  });
});
