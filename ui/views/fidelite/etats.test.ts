// The loyalty page's lists and states, and the visits the automatic sender picks.
import { describe, expect, test } from "vitest";
import type { Contact, EnvoiFidelite, ReglagesFidelite } from "../../donnees/lignes";
import { candidatsAvis, clientsPerdus, etatAvis, etatRetour, lignesJournal, presqueLa, regleCarte, visiteursRecents } from "./etats";
import { DEFAUTS_FIDELITE, fichesFidelite, type FicheFidelite } from "./regles";

const maintenant = Date.parse("2026-12-16T12:00:00Z");
const ilYa = (heures: number) => new Date(maintenant - heures * 3_600_000).toISOString();
const jours = (n: number) => ilYa(n * 24);
const contact = (id: string, champs: Partial<Contact> = {}): Contact => ({
  id,
  nom: `Client ${id}`,
  type: "client",
  email: `${id}@exemple.test`,
  created_at: "2026-01-01",
  ...champs,
});
const reglages = (champs: Partial<ReglagesFidelite> = {}): ReglagesFidelite => ({ ...DEFAUTS_FIDELITE, ...champs });
const envoi = (
  contact_id: string,
  type: EnvoiFidelite["type"],
  created_at: string,
  champs: Partial<EnvoiFidelite> = {},
): EnvoiFidelite => ({
  id: `${contact_id}-${type}-${created_at}`,
  contact_id,
  type,
  canal: "mail",
  destinataire: "",
  objet: "Merci",
  texte: "",
  origine: null,
  auto: false,
  statut: "envoye",
  par: null,
  erreur: null,
  created_at,
  ...champs,
});

function fiches(
  visites: [string, string][],
  r = reglages(),
  contacts = [...new Set(visites.map(([id]) => id))].map((id) => contact(id)),
): FicheFidelite[] {
  const ventes = visites.map(([id, date], i) => ({ id: `v${i}`, date, brut: 10, details: { contact_id: id } }));
  return [...fichesFidelite(contacts, ventes, [], [], [], r).values()];
}

describe("states", () => {
  const [f] = fiches([["a", jours(3)]]);
  test.each([
    ["asked 5 months ago", [envoi("a", "avis", jours(150))], "oui", "demande"],
    ["asked 181 days ago", [envoi("a", "avis", jours(181))], "oui", "a_faire"],
    ["asked, but the mail failed", [envoi("a", "avis", jours(5), { statut: "echec" })], "oui", "a_faire"],
    ["opposed", [], "non", "oppose"],
    ["without consent", [], "sans", "sans"],
  ] as const)("review: %s", (_cas, envois, accord, attendu) => {
    expect(etatAvis(f, accord, [...envois], maintenant).id).toBe(attendu);
  });

  test("a reminder sent before the last visit does not count", () => {
    expect(etatRetour(f, "client", [envoi("a", "retour", jours(10))]).id).toBe("a_faire");
    expect(etatRetour(f, "client", [envoi("a", "retour", jours(1))]).id).toBe("relance");
    expect(etatRetour(fiches([["b", jours(3)]], reglages(), [contact("b", { email: null, telephone: null })])[0], "client", []).id).toBe(
      "coord",
    );
  });
});

test("recent visitors, lapsed customers without a future appointment, and those almost there", () => {
  const toutes = fiches([
    ["a", jours(2)],
    ["b", jours(40)],
    ["c", jours(90)],
    ["d", jours(70)],
    ["e", jours(30)],
  ]);
  expect(visiteursRecents(toutes, maintenant).map((f) => f.c.id)).toEqual(["a", "e"]);
  expect(clientsPerdus(toutes, reglages({ retour_jours: 60 }), new Set(["d"]), maintenant).map((f) => f.c.id)).toEqual(["c"]);
  expect(presqueLa({ dispo: 0, solde: 8, reste: 2 } as FicheFidelite, 10)).toBe(true);
  expect(presqueLa({ dispo: 0, solde: 7, reste: 3 } as FicheFidelite, 10)).toBe(false);
  expect(presqueLa({ dispo: 1, solde: 18, reste: 2 } as FicheFidelite, 10)).toBe(false);
});

describe("candidatsAvis", () => {
  const r = reglages({ avis_auto: true, avis_auto_depuis: jours(10), avis_delai_heures: 2, lien_avis: "https://avis.test" });
  const accord = () => "client" as const;

  test.each([
    ["a visit 3 hours ago", [["a", ilYa(3)]], [], "a"],
    ["a visit 1 hour ago with a 2-hour delay waits", [["a", ilYa(1)]], [], null],
    ["a visit 4 days ago is never asked about", [["a", jours(4)]], [], null],
    ["a visit before the switch was turned on", [["a", jours(11)]], [], null],
    ["a customer asked 100 days ago", [["a", ilYa(5)]], [envoi("a", "avis", jours(100))], null],
    ["a visit already named by a message", [["a", ilYa(5)]], [envoi("z", "retour", jours(1), { origine: "vente:v0" })], null],
  ] as const)("%s", (_cas, visites, envois, attendu) => {
    const choisis = candidatsAvis(fiches(visites.map(([a, b]) => [a, b])), [...envois], r, accord, maintenant);
    expect(choisis[0]?.f.c.id ?? null).toBe(attendu);
  });

  test("at most 20 a batch, and only customers who may be written to with an e-mail", () => {
    const beaucoup = fiches(Array.from({ length: 25 }, (_, i) => [`c${i}`, ilYa(3)] as [string, string]));
    expect(candidatsAvis(beaucoup, [], r, accord, maintenant)).toHaveLength(20);
    expect(candidatsAvis(beaucoup, [], r, () => "sans", maintenant)).toEqual([]);
    expect(candidatsAvis(fiches([["a", ilYa(3)]], r, [contact("a", { email: "" })]), [], r, accord, maintenant)).toEqual([]);
    expect(candidatsAvis(beaucoup, [], { ...r, avis_auto_depuis: null }, accord, maintenant)).toEqual([]);
  });
});

test("journal lines: messages and rewards newest first, a deleted customer shown as none", () => {
  const contacts = new Map([["a", contact("a")]]);
  const lignes = lignesJournal(
    [
      envoi("a", "avis", jours(2)),
      envoi("x", "desinscription", jours(1), { canal: "lien" }),
      envoi("a", "retour", jours(5), { statut: "echec", canal: "sms" }),
    ],
    [{ id: "u", contact_id: "a", points: 10, recompense: "1 passage offert", note: "Noël", par: null, created_at: jours(3) }],
    contacts,
    (n) => (n > 1 ? "passages" : "passage"),
  );
  expect(lignes.map((l) => [l.quoi, l.contact?.id ?? null, l.canal, l.statut.texte, l.detail])).toEqual([
    ["desinscription", null, "Lien du message", "Noté", "Merci"],
    ["avis", "a", "E-mail", "Envoyé", "Merci"],
    ["recompense", "a", "—", "−10 passages", "1 passage offert · Noël"],
    ["retour", "a", "SMS", "Échec", "Merci"],
  ]);
});

test("the card's rule", () => {
  expect(regleCarte(reglages())).toBe("10 passages = 1 passage offert");
  expect(regleCarte(reglages({ mode: "points", points_par_euro: 1 }))).toBe("1 point par euro · 100 points = 10 € de remise");
  expect(regleCarte(reglages({ mode: "points", points_par_euro: 2 }))).toBe("2 points par euro · 100 points = 10 € de remise");
});
