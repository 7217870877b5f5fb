import { describe, expect, it } from "vitest";
import { formaterEuros as eur } from "../../kit";
import {
  blocsCloture,
  blocsTicket,
  echapperHtml,
  enteteTicket,
  lignesArchive,
  periodeCloture,
  texteTicket,
  type FirmeTicket,
} from "./blocs";
import type { VenteCaisse } from "./calculs";
import type { Cloture } from "./donnees";

const firme: FirmeTicket = {
  nom: "Pelvarin",
  raison_sociale: "Pelvarin SAS",
  adresse: "3 rue des Lilas\n75011 Paris",
  telephone: "01 23",
  email: "",
  siret: "123",
  tva_applicable: true,
};
const vente = (details: VenteCaisse["details"], brut = 12.3): VenteCaisse => ({
  id: "v",
  date: "2026-12-15T10:05:00Z",
  brut,
  tva: 2.05,
  details: {
    numero: 7,
    caisse: "ordinateur",
    mode: "especes",
    remise: { type: "pourcent", valeur: 0, montant: 0 },
    sous_total: brut,
    lignes: [{ nom: "Baume", qte: 1, prix: 12.3, tva: 20, total: 12.3 }],
    tva_detail: [{ taux: 20, ht: 10.25, tva: 2.05 }],
    empreinte: "0123456789abcdef0123",
    ...details,
  },
});
const textes = (b: ReturnType<typeof blocsTicket>) => b.map((x) => (x.trait ? "—" : `${x.g ?? ""}|${x.d ?? ""}`));

describe("ticket blocks", () => {
  it.each([
    ["cash of 20 for 12.30 prints the cash then the change", { donne: 20, rendu: 7.7 }, [`Espèces|${eur(20)}`, `Rendu|${eur(7.7)}`], []],
    [
      "the same sale by card prints the total and no change",
      { mode: "carte", mode_detail: "Terminal" },
      [`Carte|${eur(12.3)}`],
      ["Rendu|"],
    ],
    ["no discount prints neither subtotal nor discount", {}, [], ["Sous-total|", "Remise|"]],
    [
      "a discount prints both",
      { remise: { type: "pourcent", valeur: 10, montant: 1.23 }, sous_total: 13.53 },
      [`Sous-total|${eur(13.53)}`, `Remise 10 %|− ${eur(1.23)}`],
      [],
    ],
    [
      "a cancellation ticket",
      { annule: "x", annule_numero: 5, motif: "erreur", mode: "carte" },
      ["ANNULATION · ticket n° 000007|", "Annule le ticket n° 000005 · erreur|", `Remboursé · Carte|${eur(12.3)}`],
      [],
    ],
  ])("%s", (_, details, presents, absents) => {
    const t = textes(blocsTicket(firme, vente(details as VenteCaisse["details"]), "Camille"));
    for (const p of presents) expect(t).toContain(p);
    for (const a of absents) expect(t.some((x) => x.startsWith(a))).toBe(false);
    expect(t).toContain("Empreinte 0123456789abcdef|");
    expect(t).toContain("Caisse ordinateur · Camille|");
  });

  it("a firm without VAT prints the exemption and no VAT after a line; a rate of 0 prints none either", () => {
    const sans = textes(blocsTicket({ ...firme, tva_applicable: false }, vente({})));
    expect(sans).toContain("TVA non applicable, art. 293 B du CGI|");
    expect(sans.some((x) => x.includes("(TVA"))).toBe(false);
    const zero = textes(blocsTicket(firme, vente({ lignes: [{ nom: "Livre", qte: 2, prix: 5, tva: 0, total: 10 }] })));
    expect(zero).toContain(`   2 × ${eur(5)}|${eur(10)}`);
    expect(textes(blocsTicket(firme, vente({}))).some((x) => x.includes("(TVA 20 %)"))).toBe(true);
  });

  it("splits a two-line address into two centred small lines", () => {
    expect(enteteTicket(firme)).toEqual([
      { g: "Pelvarin SAS", gras: true, centre: true, grand: true },
      { g: "3 rue des Lilas", centre: true, petit: true },
      { g: "75011 Paris", centre: true, petit: true },
      { g: "01 23", centre: true, petit: true },
      { g: "SIRET 123", centre: true, petit: true },
    ]);
  });

  it("writes plain text and escapes HTML", () => {
    expect(texteTicket([{ g: "A" }, { trait: true }, { g: "Total", d: "3" }, {}])).toBe(`A\n${"-".repeat(30)}\nTotal  3\n`);
    expect(echapperHtml(`<b a="x">&</b>`)).toBe("&lt;b a=&quot;x&quot;&gt;&amp;&lt;/b&gt;");
  });
});

describe("closure blocks", () => {
  const z: Cloture = {
    id: "z",
    numero: 12,
    type: "jour",
    periode: "2026-12-15",
    debut: null,
    fin: "2026-12-15T18:00:00Z",
    premier_ticket: 3,
    dernier_ticket: 9,
    nb_tickets: 6,
    nb_annulations: 1,
    par_mode: { especes: 30, carte: 0, autre: 7, crypto: 5 },
    total_ttc: 42,
    tva_detail: [],
    fond: null,
    especes_attendues: 30,
    especes_comptees: null,
    ecart: null,
    fond_suivant: null,
    note: "",
    total_perpetuel: 1000,
    empreinte: "ffff",
    cree_par: null,
  };
  it.each([
    ["without float nor count, no float block", z, [], ["Fond de caisse|"]],
    [
      "a counted day",
      { ...z, fond: 50, especes_comptees: 75, ecart: -5, fond_suivant: 50, especes_attendues: 80 },
      [
        `Fond de caisse|${eur(50)}`,
        `Espèces attendues|${eur(80)}`,
        `Espèces comptées|${eur(75)}`,
        `Écart|${eur(-5)}`,
        `Laissé en caisse|${eur(50)}`,
      ],
      [],
    ],
  ])("%s", (_, c, presents, absents) => {
    const t = textes(blocsCloture(firme, c, "Camille"));
    expect(t).toEqual(
      expect.arrayContaining([
        "Clôture du jour · Z0012|",
        "Période|15/12/2026",
        "Tickets|n° 000003 à 000009",
        "Ventes|6",
        "Annulations|1",
        `Espèces|${eur(30)}`,
        `Autre|${eur(12)}`,
        "Clôturé par|Camille",
        ...presents,
      ]),
    );
    expect(t).not.toContain(`Carte|${eur(0)}`);
    for (const a of absents) expect(t.some((x) => x.startsWith(a))).toBe(false);
  });

  it.each<[Cloture["type"], string, string, Intl.DateTimeFormatOptions?]>([
    ["mois", "2026-12", "décembre 2026"],
    ["annee", "2026", "2026"],
    ["jour", "2026-01-05", "05/01/2026"],
    ["jour", "2026-03-29", "dim. 29 mars 2026", { weekday: "short", day: "numeric", month: "short", year: "numeric" }],
    ["jour", "29/03/2026", "29/03/2026", { weekday: "short", day: "numeric", month: "short", year: "numeric" }],
  ])("a closure of type %s over %s shows its period as « %s »", (type, periode, texte, champsJour) => {
    expect(periodeCloture({ type, periode }, champsJour)).toBe(texte);
  });
});

describe("archive", () => {
  it(
    "has a header of 17 columns and one row per line, a row for a ticket without lines, " + "cancellations naming the ticket they cancel",
    () => {
      const lignes = [
        { nom: "A", qte: 1.5, prix: 2, tva: 5.5, total: 3 },
        { nom: "B", qte: 1, prix: 4, tva: 20, total: 4 },
        { nom: "C", qte: 2, prix: 1, tva: 20, total: 2 },
      ];
      const rangs = lignesArchive([
        vente({ lignes, numero: 1, client: { id: null, nom: "Marie", email: "" } }, 9),
        vente({ numero: 2, annule: "v", annule_numero: 1, motif: "erreur", mode: "autre", mode_detail: "Chèque" }, -12.3),
        vente({ numero: 3, lignes: [] }),
      ]);
      expect(rangs).toHaveLength(6);
      expect(rangs[0]).toHaveLength(17);
      expect(rangs[1]).toEqual([
        "000001",
        "15/12/2026",
        expect.stringMatching(/^\d\d:05$/),
        "ordinateur",
        "Marie",
        "A",
        "1,5",
        "2",
        "5,5",
        "3",
        "0",
        "9",
        "2,05",
        "Espèces",
        "",
        "",
        "0123456789abcdef0123",
      ]);
      expect(rangs[4].slice(11, 16)).toEqual(["-12,3", "2,05", "Chèque", "000001", "erreur"]);
      expect(rangs[5].slice(0, 12)).toEqual([
        "000003",
        "15/12/2026",
        expect.any(String),
        "ordinateur",
        "",
        "",
        "",
        "",
        "",
        "",
        "0",
        "12,3",
      ]);
    },
  );
});
