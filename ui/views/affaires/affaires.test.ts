// The pipeline's rules: stage names and probabilities, sources, stage changes, the order of a
// dropped card, the key figures and the board's end columns.
import { describe, expect, test } from "vitest";
import {
  actionEnRetard,
  chiffresAffaires,
  changementEtape,
  dansColonne,
  detailClient,
  ETAPES_DEFAUT,
  etapesDe,
  libelleHistorique,
  montantPondere,
  nomClient,
  normaliserSources,
  ordreEntre,
  ordreNouvelle,
  sansProchaineAction,
  texteRecherche,
} from "./affaires";
import { sansAccents } from "../../kit/texte";
import type { Affaire } from "../../donnees/lignes";

const maintenant = new Date(2026, 11, 16, 10, 0);
const jours = (n: number) => new Date(maintenant.getTime() - n * 86_400_000).toISOString();

function affaire(champs: Partial<Affaire> = {}): Affaire {
  return {
    id: "a",
    entreprise_id: "e",
    titre: "Contrat",
    contact_id: null,
    montant: 1000,
    probabilite: 50,
    etape: "devis",
    responsable: null,
    source: "",
    prochaine_action: "",
    prochaine_date: null,
    signature_prevue: null,
    ordre: 0,
    cree_par: null,
    devis_demande_le: null,
    devis_id: null,
    gagne_le: null,
    perdu_le: null,
    motif_perte: "",
    note: "",
    created_at: jours(30),
    ...champs,
  };
}

describe("etapesDe", () => {
  test("a blank name shows the default, a probability of 150 is held at 100, the end stages keep 100 and 0", () => {
    const etapes = etapesDe({
      etapes: [
        { id: "nouveau", nom: "  ", proba: 15 },
        { id: "rdv", nom: "Visite", proba: 150 },
        { id: "devis", nom: "Devis", proba: -3 },
        { id: "gagne", nom: "Signé", proba: 20 },
        { id: "perdu", nom: "Raté", proba: 80 },
      ],
    });
    expect(etapes.map((e) => [e.id, e.nom, e.proba])).toEqual([
      ["nouveau", "Nouveau contact", 15],
      ["rdv", "Visite", 100],
      ["devis", "Devis", 0],
      ["nego", "Négociation", 70],
      ["gagne", "Signé", 100],
      ["perdu", "Raté", 0],
    ]);
  });

  test("without settings, the default stages", () => {
    expect(etapesDe(null)).toEqual(ETAPES_DEFAUT);
  });
});

test("sources with duplicates, blanks and more than 30 lines are reduced to 30 distinct ones of at most 80 characters", () => {
  const lignes = ["Salon", " Salon ", "", "x".repeat(100), ...Array.from({ length: 40 }, (_, i) => `Source ${i}`)];
  const sources = normaliserSources(lignes.join("\n"));
  expect(sources).toHaveLength(30);
  expect(sources.slice(0, 3)).toEqual(["Salon", "x".repeat(80), "Source 0"]);
});

describe("changementEtape", () => {
  test("moving to won keeps an earlier win instant; reopening clears the win, the loss and its reason", () => {
    const gagnee = affaire({ etape: "gagne", gagne_le: "2026-10-01T08:00:00.000Z" });
    expect(changementEtape(gagnee, "gagne", ETAPES_DEFAUT, "", maintenant)).toMatchObject({
      gagne_le: "2026-10-01T08:00:00.000Z",
      probabilite: 100,
    });
    const perdue = affaire({ etape: "perdu", perdu_le: jours(3), motif_perte: "Trop cher" });
    expect(changementEtape(perdue, "nego", ETAPES_DEFAUT, "", maintenant)).toEqual({
      etape: "nego",
      probabilite: 70,
      gagne_le: null,
      perdu_le: null,
      motif_perte: "",
    });
  });

  test("losing keeps the reason and stamps the loss", () => {
    expect(changementEtape(affaire(), "perdu", ETAPES_DEFAUT, "Pas de réponse", maintenant)).toEqual({
      etape: "perdu",
      probabilite: 0,
      gagne_le: null,
      perdu_le: maintenant.toISOString(),
      motif_perte: "Pas de réponse",
    });
  });
});

describe("ordre", () => {
  test.each([
    ["between 1 and 2", 1, 2, 9, 1.5],
    ["between two equal orders", 3, 3, 9, 3],
    ["at the top of a column starting at 0", undefined, 0, 9, -1],
    ["at the end after 4", 4, undefined, 9, 5],
    ["in an otherwise empty column", undefined, undefined, 9, 9],
  ])("%s", (_cas, avant, apres, actuel, attendu) => {
    expect(ordreEntre(avant, apres, actuel)).toBe(attendu);
  });

  test("a new deal comes first in its stage, and below 1 in an empty one", () => {
    expect(ordreNouvelle([affaire({ etape: "rdv", ordre: -4 }), affaire({ etape: "devis", ordre: -9 })], "rdv")).toBe(-5);
    expect(ordreNouvelle([affaire({ ordre: 7 })], "devis")).toBe(0);
    expect(ordreNouvelle([], "nouveau")).toBe(0);
  });
});

test("the derived values of a deal", () => {
  expect(montantPondere({ montant: "1234.5", probabilite: 30 })).toBe(370.35);
  expect(actionEnRetard(affaire({ prochaine_date: "2026-12-15" }), "2026-12-16")).toBe(true);
  expect(actionEnRetard(affaire({ etape: "gagne", prochaine_date: "2026-12-15" }), "2026-12-16")).toBe(false);
  expect(sansProchaineAction(affaire())).toBe(true);
  expect(sansProchaineAction(affaire({ prochaine_action: "Rappeler" }))).toBe(false);
  const client = { id: "c", nom: "Inès Martin", societe: "Fleurs & Co", email: "ines@fleurs.fr", telephone: null };
  expect([nomClient(client), detailClient(client)]).toEqual(["Fleurs & Co", "Inès Martin"]);
  expect([nomClient({ ...client, societe: null, nom: null }), nomClient(undefined)]).toEqual(["ines@fleurs.fr", "Sans nom"]);
});

test("a search typed without accents finds a title written with them, in any letter case", () => {
  expect(texteRecherche(affaire({ titre: "Décoration de la Vitrine" }), undefined).includes(sansAccents("DECORATION"))).toBe(true);
});

describe("key figures and end columns", () => {
  const affaires = [
    affaire({ id: "1", montant: 1000, probabilite: 50 }),
    affaire({ id: "2", montant: 400, probabilite: 10, etape: "nouveau", prochaine_date: "2026-12-01", prochaine_action: "Rappeler" }),
    affaire({ id: "3", montant: 800, etape: "gagne", gagne_le: new Date(2026, 11, 2).toISOString() }),
    affaire({ id: "4", montant: 600, etape: "gagne", gagne_le: jours(62) }),
    affaire({ id: "5", montant: 300, etape: "perdu", perdu_le: jours(10) }),
    affaire({ id: "6", montant: 300, etape: "perdu", perdu_le: jours(400) }),
  ];

  test("in progress, weighted, won this month, the rate over 365 days and the deals without next action", () => {
    expect(chiffresAffaires(affaires, maintenant)).toEqual({
      enCours: 1400,
      nEnCours: 2,
      pondere: 540,
      gagneMois: 800,
      nGagneMois: 1,
      taux: 67,
      nGagnees: 2,
      nTerminees: 3,
      sansAction: 2,
      enRetard: 1,
    });
    expect(chiffresAffaires([affaire()], maintenant).taux).toBeNull();
  });

  test("a deal won two months ago counts in the rate but has left the won column", () => {
    expect(affaires.filter((a) => dansColonne(a, maintenant)).map((a) => a.id)).toEqual(["1", "2", "3", "5"]);
  });
});

test("history labels", () => {
  const l = (type: "creation" | "devis" | "etape" | "appel", texte = "", de: string | null = null, vers: string | null = null) =>
    libelleHistorique({ type, texte, de_etape: de, vers_etape: vers }, ETAPES_DEFAUT);
  expect([
    l("creation"),
    l("devis"),
    l("devis", "Devis D-7 relié"),
    l("etape", "", "rdv", "perdu"),
    l("etape", "", null, "perdu"),
    l("etape", "", "rdv", "nego"),
    l("appel"),
  ]).toEqual([
    "Affaire créée",
    "Devis",
    "Devis D-7 relié",
    "Perdue (était « Rendez-vous »)",
    "Perdue",
    "Rendez-vous → Négociation",
    "Appel",
  ]);
});
