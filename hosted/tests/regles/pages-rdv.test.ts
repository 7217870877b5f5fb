// The public pages of appointments as a customer's browser reaches them, without key or session:
// the booking page lists what can be booked and books a free slot once, however many ask at once;
// the answer and unsubscribe pages act only on the tokens the server made and only by their button;
// every value they show is escaped. Two computers asking for reminders get each one once.
import { describe, expect, it } from "vitest";
import { serviceAvecGraine, PELVARIN } from "../service-graine.ts";

const a = serviceAvecGraine();
const HOSTILE = `"><script>alert(1)</script>`;
const JOURNEE = ["09:00", "12:00", "14:00", "18:00"];

const adresse = (chemin: string) => `${a.service.url}/functions/v1/${chemin}`;
async function ouvrir(chemin: string, formulaire?: Record<string, string>) {
  const r = await fetch(
    adresse(chemin),
    formulaire
      ? { method: "POST", body: new URLSearchParams(formulaire), headers: { "content-type": "application/x-www-form-urlencoded" } }
      : {},
  );
  return { statut: r.status, html: await r.text(), type: r.headers.get("content-type"), csp: r.headers.get("content-security-policy") };
}

async function preparerReservation(): Promise<{ prestation: string; debut: string }> {
  await a.service.sql("update public.entreprises set horaires = $2 where id = $1", [
    PELVARIN,
    JSON.stringify({
      lun: JOURNEE,
      mar: JOURNEE,
      mer: JOURNEE,
      jeu: JOURNEE,
      ven: JOURNEE,
      sam: JOURNEE,
      dim: JOURNEE,
    }),
  ]);
  await a.service.sql(
    `insert into public.reservation_reglages (entreprise_id, actif, delai_min_heures, message)
    values ($1, true, 0, $2) on conflict (entreprise_id) do update set actif = true, message = excluded.message`,
    [PELVARIN, `Bienvenue ${HOSTILE}`],
  );
  const [p] = await a.service.sql<{ id: string }>(
    `insert into public.produits (entreprise_id, nom, type, duree_min, prix_ht, tva, actif, description)
    values ($1, $2, 'prestation', 45, 25, 20, true, $2) returning id::text`,
    [PELVARIN, `Bain ${HOSTILE}`],
  );
  const [t] = await a.service.sql<{ debut: string }>(
    "select min(t)::text as debut from public.reservation_creneaux($1, 45, (now() at time zone 'Europe/Paris')::date + 2) t",
    [PELVARIN],
  );
  return { prestation: p.id, debut: new Date(t.debut).toISOString() };
}

describe("the booking page", () => {
  it("shows the firm's services and free slots escaped, and refuses what does not exist", async () => {
    const { prestation } = await preparerReservation();
    const accueil = await ouvrir("reserver?e=pelvarin");
    expect(accueil.statut).toBe(200);
    expect(accueil.type).toBe("text/html; charset=utf-8");
    expect(accueil.csp).toContain("default-src 'none'");
    expect(accueil.html).toContain("Bain &quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;");
    expect(accueil.html).toContain("Bienvenue &quot;&gt;&lt;script&gt;");
    expect(accueil.html).not.toContain("<script>");
    expect(accueil.html).toContain("45 min · 30,00");
    const creneaux = await ouvrir(`reserver?e=pelvarin&p=${prestation}`);
    expect(creneaux.html).toMatch(/<input type="radio" name="debut" value="[^"]+Z" required>09:00/);
    const cas: [string, number, RegExp][] = [
      ["reserver?e=nulle-part", 404, /n&#39;existe pas/],
      [`reserver?e=${encodeURIComponent(HOSTILE)}`, 404, /n&#39;existe pas/],
      ["reserver?e=pelvarin&p=pas-un-id", 404, /ne se réserve pas/],
      ["reserver?e=atelier-lune", 200, /fermée pour le moment/],
    ];
    for (const [chemin, statut, texte] of cas) {
      const r = await ouvrir(chemin);
      expect(r.statut, chemin).toBe(statut);
      expect(r.html, chemin).toMatch(texte);
    }
  });

  it("shows the whole horizon, a week a page: 60 days ahead reach the ninth week, and nothing beyond", async () => {
    const { prestation } = await preparerReservation();
    await a.service.sql("update public.reservation_reglages set jours_max = 60 where entreprise_id = $1", [PELVARIN]);
    const jours = async (s: number) =>
      [...(await ouvrir(`reserver?e=pelvarin&p=${prestation}&s=${s}`)).html.matchAll(/<div class="jour">/g)].length;
    const premiere = await ouvrir(`reserver?e=pelvarin&p=${prestation}`);
    expect(premiere.html).toContain("Semaine suivante →");
    expect(premiere.html).not.toContain("Semaine précédente");
    expect(await jours(2)).toBe(7);
    expect(await jours(8)).toBeGreaterThan(0);
    const derniere = await ouvrir(`reserver?e=pelvarin&p=${prestation}&s=8`);
    expect(derniere.html).toContain("← Semaine précédente");
    expect(derniere.html).not.toContain("Semaine suivante");
    expect(await jours(9)).toBe(0);
    expect((await ouvrir(`reserver?e=pelvarin&p=${prestation}&s=9`)).html).toContain("Aucun créneau libre cette semaine.");
    await a.service.sql("update public.reservation_reglages set jours_max = 30 where entreprise_id = $1", [PELVARIN]);
  });

  it("books a free slot once: 50 bookings at once for one slot, exactly one succeeds and is kept", async () => {
    const { prestation, debut } = await preparerReservation();
    const reponses = await Promise.all(
      Array.from({ length: 50 }, (_, i) =>
        ouvrir(`reserver?e=pelvarin&p=${prestation}`, {
          debut,
          nom: `Client ${i}`,
          email: `client${i}@exemple.test`,
          telephone: "",
          note: HOSTILE,
        }),
      ),
    );
    const reussies = reponses.filter((r) => r.statut === 200);
    expect(reussies).toHaveLength(1);
    expect(reussies[0].html).toContain("Demande envoyée");
    for (const r of reponses.filter((x) => x.statut !== 200)) {
      expect(r.statut).toBe(409);
      expect(r.html).toContain("Ce créneau n&#39;est plus libre : choisis-en un autre.");
    }
    const lignes = await a.service.sql<{ titre: string; statut: string; note: string; source: string }>(
      "select titre, statut, note, source from public.evenements where entreprise_id = $1 and debut = $2 and type = 'rdv'",
      [PELVARIN, debut],
    );
    expect(lignes).toHaveLength(1);
    expect(lignes[0]).toMatchObject({ statut: "a_confirmer", note: HOSTILE, source: "reservation" });
    const apres = await ouvrir(`reserver?e=pelvarin&p=${prestation}`);
    expect(apres.html).not.toContain(`value="${debut}"`);
  });

  it("refuses a slot outside the opening hours, in the past, or a booking without name", async () => {
    const { prestation, debut } = await preparerReservation();
    const jour = new Date(debut);
    const cas: [string, Record<string, string>, string][] = [
      ["at night", { debut: new Date(jour.getTime() - 7 * 3_600_000).toISOString(), nom: "Léa", email: "lea@exemple.test" }, "plus libre"],
      ["in the past", { debut: new Date(Date.now() - 86_400_000).toISOString(), nom: "Léa", email: "lea@exemple.test" }, "plus libre"],
      ["no date", { debut: "demain", nom: "Léa", email: "lea@exemple.test" }, "plus libre"],
      ["no name", { debut: new Date(jour.getTime() + 3_600_000).toISOString(), nom: "", email: "lea@exemple.test" }, "Indique ton nom."],
    ];
    for (const [description, champs, texte] of cas) {
      const r = await ouvrir(`reserver?e=pelvarin&p=${prestation}`, champs);
      expect(r.statut, description).toBe(409);
      expect(r.html, description).toContain(texte);
    }
  });
});

describe("the answer and unsubscribe pages", () => {
  async function rdvAvecClient(nom: string) {
    const [c] = await a.service.sql<{ id: string; jeton: string }>(
      "insert into public.contacts (entreprise_id, nom, email) values ($1, $2, " +
        "'paul@exemple.test') returning id::text, jeton_messages as jeton",
      [PELVARIN, nom],
    );
    const [r] = await a.service.sql<{ id: string; jeton: string }>(
      `insert into public.evenements (entreprise_id, titre, type, debut, statut, contact_id)
      values ($1, $2, 'rdv', now() + interval '2 days', 'prevu', $3) returning id::text, rappel_jeton as jeton`,
      [PELVARIN, `Coupe · ${nom}`, c.id],
    );
    return { client: c, rdv: r };
  }
  const etat = async (id: string) =>
    (
      await a.service.sql<{ statut: string; rappel_reponse: string | null }>(
        "select statut, rappel_reponse from public.evenements where id = $1",
        [id],
      )
    )[0];

  it("records the answer by its button only, once, and refuses unknown tokens", async () => {
    const { rdv } = await rdvAvecClient(HOSTILE);
    const lien = await ouvrir(`rdv?t=${rdv.jeton}&r=non`);
    expect(lien.statut).toBe(200);
    expect(lien.html).toContain("J'annule le rendez-vous");
    expect(lien.html).not.toContain("Je confirme ma venue");
    expect(lien.html).toContain("Coupe · &quot;&gt;&lt;script&gt;");
    expect(await etat(rdv.id)).toEqual({ statut: "prevu", rappel_reponse: null });
    const annule = await ouvrir(`rdv?t=${rdv.jeton}`, { r: "non" });
    expect(annule.html).toContain("Rendez-vous annulé");
    expect(await etat(rdv.id)).toEqual({ statut: "annule", rappel_reponse: "annule" });
    const encore = await ouvrir(`rdv?t=${rdv.jeton}`, { r: "oui" });
    expect(encore.html).toContain("Réponse déjà enregistrée");
    expect(await etat(rdv.id)).toEqual({ statut: "annule", rappel_reponse: "annule" });
    const [reponse] = await a.service.sql<{ n: number }>(
      "select count(*)::int as n from public.rappels_envois where evenement_id = $1 and type = 'reponse'",
      [rdv.id],
    );
    expect(reponse.n).toBe(1);
    for (const t of ["0".repeat(64), "", `${rdv.jeton}'--`, encodeURIComponent(HOSTILE)]) {
      const r = await ouvrir(`rdv?t=${t}&r=oui`, { r: "oui" });
      expect(r.statut, t).toBe(404);
      expect(r.html).not.toContain("<script>");
    }
  });

  it("takes no confirmation for a booking request the firm has not accepted yet, and still lets it be cancelled", async () => {
    const { rdv } = await rdvAvecClient("Léa");
    await a.service.sql("update public.evenements set statut = 'a_confirmer' where id = $1", [rdv.id]);
    const lien = await ouvrir(`rdv?t=${rdv.jeton}&r=oui`);
    expect(lien.html).toContain("Demande en attente");
    expect(lien.html).not.toContain("Je confirme ma venue");
    const oui = await ouvrir(`rdv?t=${rdv.jeton}`, { r: "oui" });
    expect(oui.html).toContain("Pelvarin n'a pas encore accepté votre demande");
    expect(await etat(rdv.id)).toEqual({ statut: "a_confirmer", rappel_reponse: null });
    const non = await ouvrir(`rdv?t=${rdv.jeton}`, { r: "non" });
    expect(non.html).toContain("Rendez-vous annulé");
    expect(await etat(rdv.id)).toEqual({ statut: "annule", rappel_reponse: "annule" });
  });

  it("records the refusal of messages by its button", async () => {
    const { client } = await rdvAvecClient("Paul");
    const page = await ouvrir(`desinscription?t=${client.jeton}`);
    expect(page.html).toContain("Ne plus recevoir de messages");
    const lu = async () =>
      (
        await a.service.sql<{ accepte_messages: boolean | null }>("select accepte_messages from public.contacts where id = $1", [client.id])
      )[0];
    expect((await lu()).accepte_messages).toBeNull();
    expect((await ouvrir(`desinscription?t=${client.jeton}`, {})).html).toContain("ne vous enverra plus de messages");
    expect((await lu()).accepte_messages).toBe(false);
    expect((await ouvrir("desinscription?t=abc", {})).statut).toBe(404);
  });
});

describe("reminders handed to one caller", () => {
  it("gives each due reminder to one of two computers asking at once", async () => {
    await a.service.sql(
      `insert into public.rappels_reglages (entreprise_id, actif, veille, avant, avant_heures) values ($1, true, false, true, 48)
      on conflict (entreprise_id) do update set actif = true, veille = false, avant = true, avant_heures = 48`,
      [PELVARIN],
    );
    const [c] = await a.service.sql<{ id: string }>(
      "insert into public.contacts (entreprise_id, nom, email) values ($1, 'Lou', 'lou@exemple.test') returning id::text",
      [PELVARIN],
    );
    await a.service.sql(
      `insert into public.evenements (entreprise_id, titre, type, debut, statut, contact_id)
      select $1, 'Rdv ' || i, 'rdv', now() + make_interval(hours => 3 + i), 'prevu', $2 from generate_series(1, 12) i`,
      [PELVARIN, c.id],
    );
    const tours = await Promise.all([a.camille, a.nora, a.camille, a.nora].map((client) => client.rpc("rappels_prendre", { e: PELVARIN })));
    const pris = tours.flatMap((t) => {
      expect(t.error).toBeNull();
      return (t.data as { id: string; evenement_id: string }[]).map((r) => r.id);
    });
    const ids = await a.service.sql<{ id: string; lou: boolean }>(
      `select r.id::text, e.contact_id = $1 as lou from public.rappels_envois r
      join public.evenements e on e.id = r.evenement_id where r.statut = 'en_cours' and r.auto`,
      [c.id],
    );
    expect(ids.filter((r) => r.lou)).toHaveLength(12);
    expect(pris.sort()).toEqual(ids.map((r) => r.id).sort());
    const refus = await a.lucas.rpc("rappels_prendre", { e: PELVARIN });
    expect(refus.error?.message).toMatch(/pas accès/);
  });
});
