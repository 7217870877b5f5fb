// The sorting worker against the local stand-in of the hosted service, the native batch command
// played by a fake folder: batches and cursors, UIDVALIDITY changes, dropped connections, refused
// and interrupted filings taken up again by the next pass, invitations moved and cancelled.
import "../../tests/fuseauParis";
import { createClient } from "@supabase/supabase-js";
import { render, screen } from "@testing-library/react";
import { createElement } from "react";
import { afterAll, beforeAll, beforeEach, describe, expect, inject, test, vi } from "vitest";
import { base } from "../../donnees/base";
import { boitesChangees } from "../../donnees/boitesMail";
import { dossierTriFactice, invitation, mailTri, type DossierTriFactice } from "../../tests/dossierTriFactice";
import { creerEntreprisePropre } from "../../tests/entreprisePropre";
import { injecterPanne } from "../../tests/pannesService";
import { installerPontFactice, type PontFactice } from "../../tests/pontFactice";
import { Toasts } from "../../kit/toast";
import { compteursVides } from "./types";
import { messageFin, passeTri } from "./passe";

const { url, cleService, admin, membre } = inject("service");
const serveur = createClient(url, cleService, { auth: { persistSession: false, autoRefreshToken: false } });
const BOITE = {
  cle: "essai-tri",
  compte: {
    email: "accueil@salon.fr",
    nom: "Salon",
    utilisateur: "accueil@salon.fr",
    imap_hote: "imap.salon.fr",
    imap_port: 993,
    smtp_hote: "smtp.salon.fr",
    smtp_port: 465,
  },
};
// Saturday 1 March 2025, 9:00 in Paris.
const maintenant = () => new Date("2025-03-01T09:00:00+01:00");

let firme: Awaited<ReturnType<typeof creerEntreprisePropre>>;
let pont: PontFactice;
let dossier: DossierTriFactice;

const connecter = async (qui = admin) => {
  const { error } = await base.auth.signInWithPassword({ email: qui.email, password: qui.motDePasse });
  if (error) throw error;
};
const passe = () => passeTri({ id: firme.id, slug: firme.slug }, null, maintenant);
const appelsLot = () => pont.appelsDe("mail_tri_lot").map((a) => (a.args as { depuisUid: number | null }).depuisUid);
const curseur = async () =>
  (await serveur.from("tri_mails_curseurs").select("uid_validity, dernier_uid").eq("entreprise_id", firme.id).maybeSingle()).data;
const journal = async () =>
  (
    await serveur
      .from("tri_mails_journal")
      .select("cle, type, statut, uid, erreur, evenement_id, details, resume")
      .eq("entreprise_id", firme.id)
      .order("created_at")
  ).data ?? [];
const evenements = async () =>
  (
    await serveur
      .from("evenements")
      .select("id, titre, debut, fin, statut, type, source, source_id, source_mail")
      .eq("entreprise_id", firme.id)
      .order("created_at")
  ).data ?? [];
const droitsDuMembre = (droits: string[]) =>
  serveur.from("membres").update({ droits }).eq("entreprise_id", firme.id).eq("user_id", membre.id);

beforeAll(async () => {
  firme = await creerEntreprisePropre("Tri des mails");
});

beforeEach(async () => {
  await connecter();
  for (const table of ["tri_mails_journal", "tri_mails_curseurs", "evenements", "tri_mails_reglages"]) {
    await serveur.from(table).delete().eq("entreprise_id", firme.id);
  }
  dossier = dossierTriFactice([]);
  pont = installerPontFactice((a) => {
    if (a.nom === "mail_comptes") return [BOITE];
    if (a.nom === "mail_tri_lot") return dossier.repondre(a);
    return null;
  });
  boitesChangees();
  vi.spyOn(console, "error").mockImplementation(() => {});
});

afterAll(async () => {
  await firme.retirer();
  await base.auth.signOut();
});

describe("batches and cursors", () => {
  test("130 recent messages are read as 50 + 50 + 30, oldest first, and the cursor ends on the newest", async () => {
    dossier.mails = Array.from({ length: 130 }, (_, i) => mailTri(i + 1));
    await passe();
    expect(appelsLot()).toEqual([null, 50, 100]);
    expect(pont.appelsDe("mail_tri_lot")[0].args).toEqual({
      entreprise: "essai-tri",
      dossier: "INBOX",
      depuisUid: null,
      depuisDate: "22-Feb-2025",
      max: 50,
    });
    expect(await curseur()).toEqual({ uid_validity: 7, dernier_uid: 130 });
  });

  test("500 new messages: 200 in a pass, the rest in the next ones", async () => {
    dossier.mails = Array.from({ length: 500 }, (_, i) => mailTri(i + 1));
    await passe();
    expect(await curseur()).toMatchObject({ dernier_uid: 200 });
    await passe();
    expect(appelsLot().slice(4)).toEqual([200, 250, 300, 350]);
  });

  test("a mailbox with nothing recent starts after its newest message; nothing is filed", async () => {
    dossier.repondre = () => ({ uid_validity: 9, uid_suivant: 321, mails: [], illisibles: [], reste: 0 });
    await passe();
    expect(await curseur()).toEqual({ uid_validity: 9, dernier_uid: 320 });
    expect(await journal()).toEqual([]);
  });

  test("a connection dropped during the second batch leaves the cursor after the first; the next pass goes on from there", async () => {
    dossier.mails = Array.from({ length: 120 }, (_, i) => mailTri(i + 1));
    dossier.couperApres = 1;
    await passe();
    expect(await curseur()).toMatchObject({ dernier_uid: 50 });
    dossier.couperApres = null;
    await passe();
    expect(appelsLot()).toEqual([null, 50, 50, 100]);
    expect(await curseur()).toMatchObject({ dernier_uid: 120 });
  });

  test("a changed UIDVALIDITY forgets the cursor and reads the last days again without filing twice", async () => {
    dossier.mails = [mailTri(3, { calendriers: [invitation("coupe-1@salon", "20250305T100000Z")] })];
    await passe();
    expect(await evenements()).toHaveLength(1);
    dossier.uidValidity = 8;
    dossier.mails = [mailTri(1, { calendriers: [invitation("coupe-1@salon", "20250305T100000Z")] })];
    await passe();
    expect(appelsLot()).toEqual([null, 3, null]);
    expect(await curseur()).toEqual({ uid_validity: 8, dernier_uid: 1 });
    expect(await evenements()).toHaveLength(1);
    expect(await journal()).toHaveLength(1);
  });

  test("large messages move the cursor unsorted; copies sent by the mailbox itself are not sorted", async () => {
    const ics = [invitation("a@salon", "20250305T100000Z")];
    dossier.mails = [
      { ...mailTri(1), trop_gros: true, calendriers: ics },
      mailTri(2, { de: "Accueil@Salon.fr", calendriers: [invitation("b@salon", "20250305T100000Z")] }),
    ];
    await passe();
    expect(await curseur()).toMatchObject({ dernier_uid: 2 });
    expect(await journal()).toEqual([]);
  });
});

describe("when the pass stops early", () => {
  test("a member without the mails module: no mailbox is read", async () => {
    await droitsDuMembre(["planning"]);
    await connecter(membre);
    dossier.mails = [mailTri(1)];
    await passe();
    expect(appelsLot()).toEqual([]);
  });

  test("both switches off: no mailbox is read and no cursor moves", async () => {
    await serveur.from("tri_mails_reglages").insert({ entreprise_id: firme.id, agenda: false, factures: false });
    dossier.mails = [mailTri(1)];
    await passe();
    expect(appelsLot()).toEqual([]);
    expect(await curseur()).toBeNull();
  });

  test("two starts at once make one pass", async () => {
    dossier.mails = [mailTri(1)];
    const [a, b] = await Promise.all([passe(), passe()]);
    expect([a === null, b === null].sort()).toEqual([false, true]);
    expect(appelsLot()).toEqual([null]);
  });
});

describe("appointments", () => {
  test("an invitation becomes one event, journaled with its method and summary, and the pass's toast names it", async () => {
    render(createElement(Toasts));
    dossier.mails = [
      mailTri(4, {
        de: "marie@exemple.fr",
        de_nom: "Marie",
        objet: "Invitation",
        calendriers: [invitation("coupe-1@salon", "20250305T100000Z", ["DTEND:20250305T113000Z", "LOCATION:Salon"])],
      }),
    ];
    const compteurs = await passe();
    expect(compteurs).toMatchObject({ rdv: 1, dernier: { type: "rdv", resume: "mer. 5 mars 11:00 · Coupe et couleur" } });
    const [ev] = await evenements();
    expect(ev).toMatchObject({
      titre: "Coupe et couleur",
      debut: "2025-03-05T10:00:00+00:00",
      fin: "2025-03-05T11:30:00+00:00",
      statut: "prevu",
      type: "autre",
      source: "mail",
      source_id: "ics:coupe-1@salon",
      source_mail: {
        boite: "accueil@salon.fr",
        dossier: "INBOX",
        uid: 4,
        message_id: "m4@essai",
        de: "marie@exemple.fr",
        de_nom: "Marie",
        objet: "Invitation",
        ics_uid: "coupe-1@salon",
      },
    });
    expect(await journal()).toEqual([
      expect.objectContaining({
        cle: "ics:coupe-1@salon",
        type: "rdv",
        statut: "fait",
        evenement_id: ev.id,
        resume: "mer. 5 mars 11:00 · Coupe et couleur",
      }),
    ]);
    expect(await screen.findByText("Ajouté à l'agenda depuis un mail : mer. 5 mars 11:00 · Coupe et couleur")).toBeTruthy();
  });

  test.each([
    [
      { rdv: 1, dernier: { type: "rdv" as const, resume: "lun. 3 mars · Coupe" } },
      "Ajouté à l'agenda depuis un mail : lun. 3 mars · Coupe",
    ],
    [{ factures: 1, dernier: { type: "facture" as const, resume: "Facture Lumen" } }, "Envoyée dans Factures reçues : Facture Lumen"],
    [{ annulations: 1 }, "Vestrio a trié 1 mails : 1 annulé"],
    [
      { rdv: 2, annulations: 2, factures: 1, dernier: { type: "rdv" as const, resume: "x" } },
      "Vestrio a trié 5 mails : 2 à l'agenda, 2 annulés, 1 facture",
    ],
    [{ rdv: 1, factures: 3, dernier: { type: "facture" as const, resume: "x" } }, "Vestrio a trié 4 mails : 1 à l'agenda, 3 factures"],
  ])("the closing toast of %j", (compteurs, texte) => {
    expect(messageFin({ ...compteursVides(), ...compteurs })).toBe(texte);
  });

  test("a moved invitation moves the event; an older copy received later changes nothing; a cancellation is journaled once", async () => {
    const ics = (sequence: number, debut: string, plus: string[] = [], entete: string[] = []) => [
      invitation("coupe-2@salon", debut, [`SEQUENCE:${sequence}`, ...plus], entete),
    ];
    dossier.mails = [mailTri(1, { calendriers: ics(0, "20250305T100000Z") })];
    await passe();
    dossier.mails.push(mailTri(2, { calendriers: ics(2, "20250306T140000Z") }));
    await passe();
    dossier.mails.push(mailTri(3, { calendriers: ics(1, "20250307T080000Z") }));
    await passe();
    const [ev] = await evenements();
    expect(ev.debut).toBe("2025-03-06T14:00:00+00:00");
    expect((await journal())[0].details).toMatchObject({ debut: "2025-03-06T14:00:00.000Z", sequence: 2 });

    const annulation = ics(3, "20250306T140000Z", [], ["METHOD:CANCEL"]);
    dossier.mails.push(mailTri(4, { calendriers: annulation }), mailTri(5, { message_id: "m4@essai", calendriers: annulation }));
    const compteurs = await passe();
    expect(compteurs).toMatchObject({ annulations: 1 });
    expect((await evenements())[0].statut).toBe("annule");
    const annulations = (await journal()).filter((e) => e.type === "annulation");
    expect(annulations).toEqual([
      expect.objectContaining({ statut: "fait", cle: `annul:m4@essai:${ev.id}`, details: { statut_avant: "prevu" } }),
    ]);
  });

  test("a refused event insert is journaled as an error and holds the cursor; the next pass files the message once", async () => {
    await droitsDuMembre(["mails"]);
    await connecter(membre);
    dossier.mails = [
      mailTri(1),
      mailTri(2, { calendriers: [invitation("coupe-3@salon", "20250305T100000Z")] }),
      mailTri(3, { calendriers: [invitation("coupe-4@salon", "20250306T100000Z")] }),
    ];
    await passe();
    expect(await curseur()).toMatchObject({ dernier_uid: 1 });
    expect((await journal()).map((e) => [e.cle, e.statut, e.details])).toEqual([
      ["ics:coupe-3@salon", "erreur", expect.anything()],
      ["message:m2@essai", "en_cours", { essais: 1 }],
      ["ics:coupe-4@salon", "erreur", expect.anything()],
      ["message:m3@essai", "en_cours", { essais: 1 }],
    ]);
    expect((await journal())[0].erreur).toMatch(/row-level security|droit|policy/i);

    await droitsDuMembre(["mails", "planning"]);
    await passe();
    expect(appelsLot()).toEqual([null, 1]);
    expect(await curseur()).toMatchObject({ dernier_uid: 3 });
    expect((await journal()).map((e) => [e.cle, e.statut])).toEqual([
      ["ics:coupe-3@salon", "fait"],
      ["ics:coupe-4@salon", "fait"],
    ]);
    expect((await evenements()).map((e) => e.source_id)).toEqual(["ics:coupe-3@salon", "ics:coupe-4@salon"]);
    await passe();
    expect(await evenements()).toHaveLength(2);
  });

  test("after a failed message the pass reads on, while the cursor stays just before it", async () => {
    await droitsDuMembre(["mails"]);
    await connecter(membre);
    dossier.mails = [
      mailTri(1),
      mailTri(2, { calendriers: [invitation("coupe-6@salon", "20250305T100000Z")] }),
      ...Array.from({ length: 120 }, (_, i) => mailTri(i + 3)),
    ];
    await passe();
    expect(appelsLot()).toEqual([null, 50, 100]);
    expect(await curseur()).toMatchObject({ dernier_uid: 1 });
    await droitsDuMembre(["mails", "planning"]);
    await passe();
    expect(appelsLot().slice(3)).toEqual([1, 51, 101]);
    expect(await curseur()).toMatchObject({ dernier_uid: 122 });
    expect((await journal()).map((e) => e.statut)).toEqual(["fait"]);
  });

  test(
    "an entry left in progress by a pass stopped mid-way holds the cursor before its message, " + "and is taken up after 30 minutes",
    async () => {
      // What a window closed after the entry was written leaves: the entry "en_cours", the cursor unmoved.
      await serveur.from("tri_mails_journal").insert({
        entreprise_id: firme.id,
        cle: "ics:coupe-5@salon",
        type: "rdv",
        statut: "en_cours",
        boite: BOITE.compte.email,
        uid: 2,
        repris_le: new Date(Date.now() - 10 * 60_000).toISOString(),
      });
      dossier.mails = [
        mailTri(1),
        mailTri(2, { calendriers: [invitation("coupe-5@salon", "20250305T100000Z")] }),
        mailTri(3, { calendriers: [invitation("coupe-7@salon", "20250306T100000Z")] }),
      ];
      await passe();
      await passe();
      expect((await evenements()).map((e) => e.source_id)).toEqual(["ics:coupe-7@salon"]);
      expect(await curseur()).toMatchObject({ dernier_uid: 1 });
      expect(appelsLot()).toEqual([null, 1]);

      await serveur
        .from("tri_mails_journal")
        .update({ repris_le: new Date(Date.now() - 31 * 60_000).toISOString() })
        .eq("entreprise_id", firme.id)
        .eq("cle", "ics:coupe-5@salon");
      await passe();
      expect((await evenements()).map((e) => e.source_id)).toEqual(["ics:coupe-7@salon", "ics:coupe-5@salon"]);
      expect(await curseur()).toMatchObject({ dernier_uid: 3 });
      expect((await journal()).map((e) => [e.cle, e.statut])).toEqual([
        ["ics:coupe-5@salon", "fait"],
        ["ics:coupe-7@salon", "fait"],
      ]);
    },
  );

  test("a message that fails on every pass is tried on three passes, then is a final error and the mail after it is sorted", async () => {
    dossier.mails = Array.from({ length: 400 }, (_, i) => mailTri(i + 1));
    dossier.mails[149] = mailTri(150, { calendriers: [invitation("poison@salon", "20250305T100000Z")] });
    dossier.mails[150] = mailTri(151, { calendriers: [invitation("apres@salon", "20250306T100000Z")] });
    dossier.mails[399] = mailTri(400, { calendriers: [invitation("dernier@salon", "20250307T100000Z")] });
    const panne = injecterPanne((r) => r.methode === "POST" && r.adresse.includes("/evenements") && r.corps.includes("poison@salon"));
    for (let n = 0; n < 8 && (await curseur())?.dernier_uid !== 400; n++) await passe();
    panne.retirer();
    expect(panne.vues).toBe(3);
    expect(await curseur()).toMatchObject({ dernier_uid: 400 });
    expect((await evenements()).map((e) => e.source_id)).toEqual(["ics:apres@salon", "ics:dernier@salon"]);
    expect((await journal()).filter((e) => e.uid === 150)).toEqual([
      expect.objectContaining({ cle: "ics:poison@salon", type: "rdv", statut: "erreur", erreur: expect.stringMatching(/fetch/i) }),
      expect.objectContaining({
        cle: "message:m150@essai",
        type: "message",
        statut: "erreur",
        erreur: expect.stringMatching(/fetch/i),
        resume: "Non trié après 3 essais",
        details: { essais: 3 },
      }),
    ]);
  });

  test("messages that do not parse are journaled each, and the cursor moves past them, even a whole batch of them", async () => {
    dossier.illisibles = Array.from({ length: 50 }, (_, i) => ({ uid: i + 1, erreur: "Message illisible : en-têtes introuvables." }));
    dossier.mails = [mailTri(51, { calendriers: [invitation("lisible@salon", "20250305T100000Z")] })];
    await passe();
    await passe();
    expect(await curseur()).toMatchObject({ dernier_uid: 51 });
    expect((await evenements()).map((e) => e.source_id)).toEqual(["ics:lisible@salon"]);
    const illisibles = (await journal()).filter((e) => e.type === "message");
    expect(illisibles).toHaveLength(50);
    expect(illisibles[0]).toMatchObject({
      statut: "erreur",
      uid: 1,
      erreur: "Message illisible : en-têtes introuvables.",
      resume: "Mail illisible : il n'a pas pu être trié",
    });
  });

  test.each<[string, string, [number, number, string], [number, number, string]]>([
    [
      "read again once its first date has passed",
      "m-texte@essai",
      [4, 1, "2025-03-04T10:00:00+01:00"],
      [6, 9, "2025-03-06T10:00:00+01:00"],
    ],
    ["without Message-ID, read again under new UIDs", "", [4, 1, "2025-03-04T10:00:00+01:00"], [9, 3, "2025-03-04T11:00:00+01:00"]],
  ])(
    "an appointment found in a mail's text is filed once, %s",
    async (_cas, messageId, [uid1, validite1, quand1], [uid2, validite2, quand2]) => {
      const mail = (uid: number) =>
        mailTri(uid, {
          message_id: messageId,
          objet: "Confirmation de votre rendez-vous",
          date: "2025-03-03T09:00:00+01:00",
          texte: "Votre rendez-vous est confirmé le 5 mars à 9h. Autre créneau possible le 12 mars à 10h.",
        });
      const trier = (quand: string) => passeTri({ id: firme.id, slug: firme.slug }, null, () => new Date(quand));
      dossier.uidValidity = validite1;
      dossier.mails = [mail(uid1)];
      await trier(quand1);
      expect((await evenements()).map((e) => e.debut)).toEqual(["2025-03-05T08:00:00+00:00"]);
      dossier.uidValidity = validite2;
      dossier.mails = [mail(uid2)];
      await trier(quand2);
      expect((await evenements()).map((e) => e.debut)).toEqual(["2025-03-05T08:00:00+00:00"]);
    },
  );

  test("a train booked in JSON-LD is filed as travel, planned; a booking platform's text keeps its own title", async () => {
    const train = {
      "@type": "TrainReservation",
      reservationNumber: "QX7",
      reservationFor: {
        trainNumber: "6201",
        departureStation: { name: "Paris" },
        arrivalStation: { name: "Lyon" },
        departureTime: "2025-03-10T08:00:00+01:00",
      },
    };
    dossier.mails = [
      mailTri(1, { de: "ne-pas-repondre@sncf.fr", json_ld: [JSON.stringify(train)] }),
      mailTri(2, {
        de: "rdv@planity.com",
        de_nom: "Planity",
        objet: "Nouveau rendez-vous",
        texte: "Nouveau rendez-vous le 12 mars à 10h avec Léa.",
      }),
    ];
    await passe();
    expect((await evenements()).map((e) => [e.titre, e.type, e.statut, e.source_id])).toEqual([
      ["Train 6201 Paris → Lyon", "autre", "prevu", "ics:ld:TrainReservation:QX7:2025-03-10T07:00:00.000Z"],
      ["Nouveau rendez-vous", "rdv", "confirme", "rdv:m2@essai:2025-03-12T09:00:00.000Z"],
    ]);
  });

  test("a customer's request in plain text is filed to be confirmed, under the contact's name", async () => {
    await serveur.from("contacts").insert({ entreprise_id: firme.id, nom: "Jeanne Petit", email: "jeanne@exemple.fr", type: "client" });
    dossier.mails = [
      mailTri(1, {
        de: "Jeanne@Exemple.fr",
        objet: "Réservation",
        date: "2025-03-06T09:40:00+01:00",
        texte: "Bonjour, je voudrais réserver pour samedi à 20h",
      }),
    ];
    // Thursday 6 March 2025.
    await passeTri({ id: firme.id, slug: firme.slug }, null, () => new Date("2025-03-06T10:00:00+01:00"));
    const [ev] = await evenements();
    expect(ev).toMatchObject({
      titre: "Jeanne Petit · Réservation",
      debut: "2025-03-08T19:00:00+00:00",
      fin: "2025-03-08T20:00:00+00:00",
      statut: "a_confirmer",
      type: "rdv",
    });
    expect((await journal())[0]).toMatchObject({ statut: "fait", details: expect.objectContaining({ statut: "a_confirmer" }) });
    await serveur.from("contacts").delete().eq("entreprise_id", firme.id);
  });
});

describe("a thousand messages", () => {
  test(
    "with 10 that always fail and 10 that do not parse: every good one is filed once, every bad one journaled, the cursor at the end",
    { timeout: 600_000 },
    async () => {
      const poisons = new Set(Array.from({ length: 10 }, (_, i) => 50 + i * 100));
      const illisibles = new Set(Array.from({ length: 10 }, (_, i) => 97 + i * 100));
      dossier.mails = [];
      for (let uid = 1; uid <= 1000; uid++) {
        if (illisibles.has(uid)) dossier.illisibles.push({ uid, erreur: "Message illisible." });
        else
          dossier.mails.push(
            mailTri(uid, { calendriers: [invitation(`${poisons.has(uid) ? "poison" : "rdv"}-${uid}@salon`, "20250305T100000Z")] }),
          );
      }
      const panne = injecterPanne((r) => r.methode === "POST" && r.adresse.includes("/evenements") && r.corps.includes("poison-"));
      for (let n = 0; n < 40 && (await curseur())?.dernier_uid !== 1000; n++) await passe();
      panne.retirer();
      expect(await curseur()).toMatchObject({ dernier_uid: 1000 });
      expect(panne.vues).toBe(30);

      const nombre = async (filtre: (q: ReturnType<typeof lignesJournal>) => ReturnType<typeof lignesJournal>) =>
        (await filtre(lignesJournal())).count;
      const lignesJournal = () =>
        serveur.from("tri_mails_journal").select("id", { count: "exact", head: true }).eq("entreprise_id", firme.id);
      const { count: filtres } = await serveur
        .from("evenements")
        .select("id", { count: "exact", head: true })
        .eq("entreprise_id", firme.id);
      expect(filtres).toBe(980);
      expect(await nombre((q) => q.eq("type", "rdv").eq("statut", "fait"))).toBe(980);
      const { data: echecs } = await serveur
        .from("tri_mails_journal")
        .select("uid, statut, details, erreur")
        .eq("entreprise_id", firme.id)
        .eq("type", "message")
        .order("uid");
      expect(echecs?.map((e) => [e.uid, e.statut])).toEqual(
        [...poisons, ...illisibles].sort((a, b) => a - b).map((uid) => [uid, "erreur"]),
      );
      expect(echecs?.filter((e) => poisons.has(e.uid)).every((e) => e.details.essais === 3 && /fetch/i.test(e.erreur))).toBe(true);
      expect(echecs?.filter((e) => illisibles.has(e.uid)).every((e) => e.erreur === "Message illisible.")).toBe(true);
    },
  );
});
