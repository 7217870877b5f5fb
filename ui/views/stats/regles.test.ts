import { describe, expect, test } from "vitest";
import type { Publication } from "../../donnees/lignes";
import { construirePeriode } from "../graphique/periodes";
import {
  aideNouveauxClients,
  choixVue,
  comparable,
  creneau,
  hashtags,
  interactionsPublication,
  leconsPublications,
  motFrequence,
  nombreCourt,
  periodesAppli,
  pourcent,
  produitsAffiches,
  regroupementStats,
  repartition,
  resumeReseau,
  serieAppli,
  sommeReseaux,
  tauxEngagement,
  texteLecon,
  type LigneReseau,
} from "./regles";

const pub = (p: Partial<Publication>): Publication => ({ id: "p", reseau: "instagram", date: "2026-12-01T10:00:00Z", ...p });
const ligne = (l: Partial<LigneReseau>): LigneReseau => ({
  reseau: "instagram",
  periode: "2026-12-01",
  abonnes: null,
  releves: 1,
  portee_n: 0,
  portee_somme: 0,
  vues_n: 0,
  vues: 0,
  interactions: 0,
  ...l,
});
const PERIODE_30 = { debut: "2026-11-17", fin: "2026-12-16" };

describe("the view of the page", () => {
  test.each([
    ["brenmoor", undefined, "app"],
    ["brenmoor", "boutique", "boutique"],
    ["brenmoor", "reseaux", "reseaux"],
    ["pelvarin", undefined, "reseaux"],
    ["pelvarin", "app", "reseaux"],
    ["pelvarin", "boutique", "boutique"],
    ["pelvarin", "autre", "reseaux"],
    [null, "app", "reseaux"],
  ])("firm %s, parameter %s → %s", (slug, ouvrir, vue) => {
    expect(choixVue(slug, ouvrir)).toBe(vue);
  });
});

describe("small figures", () => {
  test.each([
    [null, "—"],
    [999, "999"],
    [12.5, "12,5"],
    [1234, "1,2 k"],
    [10_400, "10 k"],
    [999_999, "1000 k"],
    [1_250_000, "1,3 M"],
  ])("short number of %s is %s", (x, texte) => {
    expect(nombreCourt(x)).toBe(texte);
  });

  test.each([
    [null, "—"],
    [0.1234, "12,3 %"],
    [0, "0,0 %"],
  ])("percentage of %s is %s", (x, texte) => {
    expect(pourcent(x)).toBe(texte);
  });

  test("interactions come from the publication, else from its parts; engagement needs a reach", () => {
    expect(interactionsPublication(pub({ interactions: 7, likes: 100 }))).toBe(7);
    expect(interactionsPublication(pub({ likes: 3, commentaires: 2, enregistrements: 1 }))).toBe(6);
    expect(tauxEngagement(pub({ likes: 5, portee: 50 }))).toBe(0.1);
    expect(tauxEngagement(pub({ likes: 5 }))).toBeNull();
  });

  test("a sum over networks ignores those without value", () => {
    expect(sommeReseaux([10, null, 5])).toBe(15);
    expect(sommeReseaux([null, null])).toBeNull();
  });
});

describe("grouping and frequency", () => {
  test.each([
    ["4 readings over 30 days turn weekly", [ligne({ releves: 4 })], "semaine"],
    ["16 readings over 30 days stay daily", [ligne({ releves: 16 })], "jour"],
    ["no reading keeps the daily step", [], "jour"],
    ["the best-covered network decides", [ligne({ releves: 10 }), ligne({ reseau: "x", releves: 15 })], "jour"],
  ])("%s", (_, lignes, pas) => {
    expect(regroupementStats(PERIODE_30, lignes)).toBe(pas);
  });

  test("a 90-day period groups by week whatever the readings", () => {
    expect(regroupementStats({ debut: "2026-09-18", fin: "2026-12-16" }, [ligne({ releves: 90 })])).toBe("semaine");
  });

  test.each([
    [4, "semaine"],
    [15, "jour"],
    [14, "semaine"],
  ])("%s readings in 30 days: about one a %s", (n, mot) => {
    expect(motFrequence(n, PERIODE_30)).toBe(mot);
  });
});

describe("the summary of a network", () => {
  const douze = (avecVues: number) =>
    Array.from({ length: 12 }, (_, i) =>
      ligne({
        periode: `2026-12-${String(i + 1).padStart(2, "0")}`,
        vues_n: i < avecVues ? 1 : 0,
        vues: i < avecVues ? 100 : 0,
        abonnes: i === 11 ? null : 200 + i,
        portee_n: 1,
        portee_somme: 40 + i,
      }),
    );
  const publications = [
    pub({ vues: 30, portee: 100, likes: 8, commentaires: 2 }),
    pub({ vues: 20, portee: 50, likes: 5 }),
    pub({ likes: 1 }),
  ];

  test.each([
    ["10 readings of 12 with views: the account's views", 10, "releves", 1000],
    ["5 readings of 12 with views: the publications' views", 5, "posts", 50],
  ])("%s", (_, avecVues, source, vues) => {
    const r = resumeReseau(douze(avecVues), publications);
    expect(r.source).toBe(source);
    expect(r.vues).toBe(vues);
  });

  test("followers of the last step that has some, mean reach, engagement over publications with a reach", () => {
    const r = resumeReseau(douze(10), publications);
    expect(r).toMatchObject({ abonnes: 210, releves: 12, publications: 3, interactions: 16 });
    expect(r.portee).toBeCloseTo(45.5);
    expect(r.engagement).toBeCloseTo(15 / 150);
  });

  test("the previous period uses the given source; nothing without readings nor views", () => {
    expect(resumeReseau([], [pub({ vues: 5 })], "releves").vues).toBe(0);
    expect(resumeReseau([], [pub({ likes: 2 })])).toMatchObject({
      source: null,
      vues: null,
      abonnes: null,
      portee: null,
      engagement: null,
    });
  });
});

describe("lessons from the publications", () => {
  const aLHeure = (jour: number, heure: string) => `2026-12-${String(jour).padStart(2, "0")}T${heure}:00Z`;

  test("the format block needs three publications of a type", () => {
    const dix = Array.from({ length: 10 }, (_, i) =>
      pub({ id: `p${i}`, vues: 100, type: i < 3 ? "reel" : "", date: aLHeure(i + 1, "09:00") }),
    );
    const l = leconsPublications(dix);
    expect(l.n).toBe(10);
    expect(l.blocs[0]).toEqual({ titre: "Format", groupes: [{ cle: "reel", n: 3, moyenne: 100 }] });
    const sansType = leconsPublications(dix.map((p) => ({ ...p, type: "" })));
    expect(sansType.blocs[0].groupes).toEqual([]);
  });

  test.each([
    ["2 % above the mean", 102, 100, "dans ta moyenne · 3 publications"],
    ["3.6 % above the mean", 103.6, 100, "+4 % au-dessus de ta moyenne · 3 publications"],
    ["well above", 150, 100, "+50 % au-dessus de ta moyenne · 3 publications"],
  ])("a best group %s", (_, moyenne, reference, texte) => {
    expect(texteLecon({ cle: "reel", n: 3, moyenne }, reference)).toBe(texte);
  });

  test("time slots are read in Paris", () => {
    expect([aLHeure(1, "09:59"), aLHeure(1, "10:00"), aLHeure(1, "13:00"), aLHeure(1, "17:00"), aLHeure(1, "20:00")].map(creneau)).toEqual([
      "matin (avant 11 h)",
      "midi (11-14 h)",
      "après-midi (14-18 h)",
      "18-21 h",
      "soir (après 21 h)",
    ]);
    expect(creneau(aLHeure(1, "07:00"))).toBe("matin (avant 11 h)");
  });

  test("a hashtag counts once per publication, whatever its capitals", () => {
    expect(hashtags("#Paris au matin #paris #café_noir, #2026!")).toEqual(["paris", "café_noir", "2026"]);
    const trois = ["#Bol #bol", "#BOL", "#bol neuf"].map((legende, i) => pub({ id: `h${i}`, legende, vues: 10 }));
    expect(leconsPublications(trois).blocs[3].groupes).toEqual([{ cle: "bol", n: 3, moyenne: 10 }]);
  });

  test("the value of a publication is its views, else its reach, else its interactions", () => {
    const l = leconsPublications([pub({ vues: 9, portee: 100 }), pub({ portee: 6 }), pub({ likes: 3 })]);
    expect(l.reference).toBe(6);
  });
});

describe("audience and shop lists", () => {
  test("shares are rounded, bars relative to the largest, names cut at the first comma", () => {
    expect(repartition({ "Paris, Île-de-France": 6, Lyon: 3, Nantes: 1 }, { limite: 2 })).toEqual([
      { cle: "Paris, Île-de-France", nom: "Paris", valeur: 6, part: "60 %", largeur: 1 },
      { cle: "Lyon", nom: "Lyon", valeur: 3, part: "30 %", largeur: 0.5 },
    ]);
    expect(repartition({ "25-34": 0, "18-24": 0 }, { tri: "cle" }).map((p) => [p.cle, p.part])).toEqual([
      ["18-24", "0 %"],
      ["25-34", "0 %"],
    ]);
  });

  test("a product list whose only row is shipping of 0.004 € is empty", () => {
    expect(produitsAffiches([{ titre: null, quantite: null, ca: 0.004 }])).toEqual([]);
    expect(
      produitsAffiches([
        { titre: null, quantite: null, ca: -0.02 },
        { titre: "Bol", quantite: 1, ca: 0 },
      ]),
    ).toHaveLength(2);
  });

  test.each([
    ["first sale before the previous period", "2026-10-01T10:00:00Z", true],
    ["first sale on its first day", "2026-10-18T09:00:00Z", true],
    ["first sale after its start", "2026-10-25T10:00:00Z", false],
    ["no sale", null, false],
  ])("comparison with the previous period: %s", (_, premiere, attendu) => {
    expect(comparable(premiere, { debut: "2026-10-18" })).toBe(attendu);
  });
});

describe("the maker's app series", () => {
  test("one entry per day, the live answer wins, sorted", () => {
    const stockes = [
      {
        donnees: {
          par_jour: [
            { jour: "2026-12-02", actifs: 5 },
            { jour: "2026-12-01", actifs: 4 },
          ],
        },
      },
      { donnees: null },
    ];
    expect(
      serieAppli(stockes, [
        { jour: "2026-12-02", actifs: 9 },
        { jour: "2026-12-03", actifs: 1 },
      ]),
    ).toEqual([
      { jour: "2026-12-01", actifs: 4 },
      { jour: "2026-12-02", actifs: 9 },
      { jour: "2026-12-03", actifs: 1 },
    ]);
  });

  test.each([
    ["no known day", null, ["7j", "30j", "perso"]],
    ["100 known days", "2026-09-08", ["7j", "30j", "90j", "perso"]],
    ["two years", "2024-12-01", ["7j", "30j", "90j", "12m", "annee", "perso"]],
  ])("offered periods with %s", (_, premier, attendu) => {
    const maintenant = new Date(2026, 11, 16, 12);
    expect(periodesAppli(premier, (id) => construirePeriode(id, undefined, maintenant))).toEqual(attendu);
  });
});

describe("aide des nouveaux clients de la boutique", () => {
  test.each([
    [0, "Premier achat de leur vie dans la période. 0 client déjà venu avant a aussi commandé."],
    [1, "Premier achat de leur vie dans la période. 1 client déjà venu avant a aussi commandé."],
    [1234, "Premier achat de leur vie dans la période. 1\u202f234 clients déjà venus avant ont aussi commandé."],
  ])("%i client(s) revenu(s)", (n, texte) => {
    expect(aideNouveauxClients(n)).toBe(texte);
  });
});
