import "../../tests/fuseauParis";
import { describe, expect, it } from "vitest";
import { csvExport, moisProposes, nomTicket, notesDuMois, slugNom, tableauExport } from "./exportFrais";
import { descriptionNote, kmTrajet, libelleNote, libelleVoiture, lireDistance, statutFrais } from "./modele";
import { aRembourserParPersonne } from "./remboursements";
import type { NoteFrais } from "../../donnees/lignes";

const note = (champs: Partial<NoteFrais>): NoteFrais => ({
  id: "n",
  entreprise_id: "e",
  user_id: "u",
  type: "depense",
  date: "2026-03-12",
  categorie: "repas",
  motif: "",
  marchand: "",
  montant_ttc: 0,
  tva: 0,
  justificatif: null,
  contact_id: null,
  affaire: "",
  depart: "",
  arrivee: "",
  km: null,
  aller_retour: false,
  cv: null,
  electrique: false,
  vehicule: "",
  statut: "validee",
  envoyee_le: null,
  refus_motif: "",
  traitee_par: null,
  traitee_le: null,
  rembourse_le: null,
  rembourse_moyen: null,
  bareme: "",
  depense_id: null,
  ...champs,
});

describe("expense notes", () => {
  it.each([
    ["brouillon", false, "Brouillon"],
    ["envoyee", false, "À valider"],
    ["envoyee", true, "Envoyée"],
    ["validee", false, "Validée · à rembourser"],
    ["refusee", false, "Refusée"],
    ["remboursee", false, "Remboursée"],
    ["autre", false, "Remboursée"],
  ])("the status %s (author view %s) reads %s", (statut, auteur, attendu) => {
    expect(statutFrais({ statut: statut as NoteFrais["statut"] }, auteur).label).toBe(attendu);
  });

  it.each([
    [note({ motif: " Déjeuner " }), "Déjeuner", "Repas"],
    [
      note({ type: "km", categorie: "km", depart: "Lyon", arrivee: "", km: 12.5, aller_retour: true }),
      "Lyon → ?",
      "Lyon → ? · 12,5 km (aller-retour)",
    ],
    [note({ categorie: "peage", marchand: "APRR" }), "Péage, parking", "Péage, parking · APRR"],
  ])("a note's label and description", (n, libelle, description) => {
    expect(libelleNote(n)).toBe(libelle);
    expect(descriptionNote(n)).toBe(description);
  });

  it("a trip of 12.5 km with a return counts 25 km; amounts read with a comma and blanks", () => {
    expect(kmTrajet({ km: 12.5, aller_retour: true })).toBe(25);
    expect(kmTrajet({ km: 12.5, aller_retour: false })).toBe(12.5);
    expect([lireDistance("1 234,50"), lireDistance("12.5"), lireDistance("abc"), lireDistance("")]).toEqual([1234.5, 12.5, 0, 0]);
  });
});

describe("a trip's car", () => {
  it.each([
    [{ cv: 5, electrique: false, vehicule: " Clio " }, "Clio · 5 CV"],
    [{ cv: 2, electrique: true, vehicule: "" }, "3 CV et moins · électrique"],
    [{ cv: 9, electrique: false, vehicule: "Trafic" }, "Trafic · 7 CV et plus"],
    [{ cv: 4, electrique: true, vehicule: "Zoé" }, "Zoé · 4 CV · électrique"],
    [{ cv: null, electrique: false, vehicule: "" }, "5 CV"],
  ])("%o reads %s", (voiture, attendu) => {
    expect(libelleVoiture(voiture)).toBe(attendu);
  });
});

describe("what is owed to each person", () => {
  it.each([
    [
      "validated notes of several people, largest total first, since the oldest",
      [
        note({ id: "a1", user_id: "alice", date: "2026-03-10", montant_ttc: 0.1 }),
        note({ id: "a2", user_id: "alice", date: "2026-02-27", montant_ttc: 0.2 }),
        note({ id: "b1", user_id: "bruno", date: "2026-03-01", montant_ttc: 18.9 }),
        note({ id: "c1", user_id: "chloe", date: "2026-03-05", montant_ttc: 12.345 }),
        note({ id: "c2", user_id: "chloe", date: "2026-03-04", montant_ttc: 7.5 }),
      ],
      [
        ["chloe", ["c1", "c2"], 19.85, "2026-03-04"],
        ["bruno", ["b1"], 18.9, "2026-03-01"],
        ["alice", ["a1", "a2"], 0.3, "2026-02-27"],
      ],
    ],
    [
      "reimbursed, refused, sent and draft notes are left out",
      [
        note({ id: "r", user_id: "alice", montant_ttc: 50, statut: "remboursee", rembourse_le: "2026-03-11" }),
        note({ id: "x", user_id: "alice", montant_ttc: 40, statut: "refusee" }),
        note({ id: "s", user_id: "bruno", montant_ttc: 30, statut: "envoyee" }),
        note({ id: "d", user_id: "bruno", montant_ttc: 20, statut: "brouillon" }),
        note({ id: "v", user_id: "alice", date: "2026-03-09", montant_ttc: 10 }),
      ],
      [["alice", ["v"], 10, "2026-03-09"]],
    ],
    [
      "equal totals: the one waiting longest first",
      [
        note({ id: "b", user_id: "bruno", date: "2026-03-08", montant_ttc: 25 }),
        note({ id: "a", user_id: "alice", date: "2026-03-02", montant_ttc: 25 }),
      ],
      [
        ["alice", ["a"], 25, "2026-03-02"],
        ["bruno", ["b"], 25, "2026-03-08"],
      ],
    ],
    ["nothing validated", [note({ statut: "remboursee" })], []],
  ])("%s", (_cas, notes, attendu) => {
    expect(aRembourserParPersonne(notes).map((l) => [l.user_id, l.notes.map((n) => n.id), l.total, l.depuis])).toEqual(attendu);
  });
});

describe("the month's export", () => {
  it.each([
    ["Café Élise & Co", "cafe-elise-co"],
    ["***", "x"],
    ["Jean-Marc O'Neil", "jean-marc-o-neil"],
    ["  a_b.c  ", "a_b.c"],
  ])("the slug of %s is %s", (nom, attendu) => {
    expect(slugNom(nom)).toBe(attendu);
  });

  const notes = [
    note({
      id: "b",
      date: "2026-03-20",
      montant_ttc: 12.5,
      tva: 2.5,
      justificatif: "e/frais/u/2.PDF",
      statut: "remboursee",
      rembourse_le: "2026-03-25",
      rembourse_moyen: "virement",
    }),
    note({
      id: "a",
      date: "2026-03-02",
      montant_ttc: 12.5,
      tva: 2.5,
      justificatif: "e/frais/u/1.jpg",
      traitee_le: "2026-03-03T10:00:00Z",
      contact_id: "c",
      affaire: "Salon",
    }),
    note({
      id: "c",
      type: "km",
      categorie: "km",
      date: "2026-03-20",
      depart: "Lyon",
      arrivee: "Vienne",
      km: 30,
      aller_retour: true,
      cv: 5,
      montant_ttc: 38.16,
      motif: "Client",
    }),
    note({ id: "d", date: "2026-02-27", montant_ttc: 5 }),
    note({ id: "e", date: "2026-03-21", statut: "envoyee", montant_ttc: 99 }),
  ];

  it("takes the month's validated and reimbursed notes by date, and offers their months", () => {
    expect(notesDuMois(notes, "2026-03").map((n) => n.id)).toEqual(["a", "b", "c"]);
    expect(moisProposes(notes, "2026-04-02")).toEqual(["2026-04", "2026-03", "2026-02"]);
  });

  it("writes 12,5 / 2,5 / 10, the totals, and receipts that differ by their position", () => {
    const mois = notesDuMois(notes, "2026-03");
    const tickets = mois.map((n, i) => (n.justificatif ? nomTicket(n, "Élise Café", i + 1) : ""));
    expect(tickets).toEqual(["tickets/2026-03-02_elise-cafe_12,5_1.jpg", "tickets/2026-03-20_elise-cafe_12,5_2.pdf", ""]);
    const rangs = tableauExport(
      mois,
      () => "Élise Café",
      (id) => (id === "c" ? "Huiles du Sud" : ""),
      tickets,
    );
    const csv = csvExport(rangs);
    const lignes = csv.slice(1).split("\r\n");
    expect(csv.startsWith('\uFEFF"Date";"Personne";"Type"')).toBe(true);
    expect(lignes[1]).toBe(
      '"2026-03-02";"Élise Café";"Dépense";"Repas";"";"Huiles du Sud · ' +
        'Salon";"";"";"";"";"12,5";"2,5";"10";"Validée · à ' +
        'rembourser";"2026-03-03";"";"";"tickets/2026-03-02_elise-cafe_12,5_1.jpg"',
    );
    expect(lignes[2]).toContain('"Remboursée";"";"2026-03-25";"Virement";"tickets/2026-03-20_elise-cafe_12,5_2.pdf"');
    expect(lignes[3]).toContain(
      '"Indemnités km";"Trajet en voiture";"Client";"";"";"Lyon → Vienne (aller-retour)";"60";"5";"38,16";"0";"38,16"',
    );
    expect(lignes[4]).toBe("");
    expect(lignes[5]).toBe('"Total";"";"";"";"";"";"";"";"";"";"63,16";"5"');
  });
});
