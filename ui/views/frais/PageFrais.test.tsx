import "../../tests/fuseauParis";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { ContexteApp, CONTEXTE_VIDE, type Contexte, type Membre } from "../../kit/contexte";
import { Toasts } from "../../kit/toast";
import { viderCache } from "../../donnees/cache";

const faux = vi.hoisted(() => ({ courant: null as null | ReturnType<typeof import("../../tests/baseFactice").creerBaseFactice> }));
vi.mock("../../donnees/base", async () => {
  const { creerBaseFactice } = await import("../../tests/baseFactice");
  faux.courant = creerBaseFactice();
  return { base: faux.courant.base };
});

import { PageFrais } from "./PageFrais";
import type { NoteFrais } from "../../donnees/lignes";

const f = () => faux.courant!.etat;
const membre = (user_id: string, nom: string, role: Membre["role"] = "membre"): Membre => ({
  user_id,
  role,
  droits: null,
  profils: { nom } as Membre["profils"],
});
const MEMBRES = [membre("admin", "Inès Morel", "admin"), membre("alice", "Alice Roux"), membre("bruno", "Bruno Lenoir")];

const note = (champs: Partial<NoteFrais>): NoteFrais & Record<string, unknown> => ({
  id: "n",
  entreprise_id: "e1",
  user_id: "alice",
  type: "depense",
  date: "2026-03-12",
  categorie: "repas",
  motif: "Déjeuner",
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

function rendre(ouvrir: string, moi: string, admin: boolean, membres = MEMBRES) {
  const valeur: Contexte = {
    ...CONTEXTE_VIDE,
    entreprise: { id: "e1", nom: "Pelvarin", slug: "pelvarin" } as Contexte["entreprise"],
    session: { user: { id: moi } } as Contexte["session"],
    admin,
    membres,
  };
  return render(
    <ContexteApp.Provider value={valeur}>
      <Toasts />
      <PageFrais ouvrir={ouvrir} />
    </ContexteApp.Provider>,
  );
}

const carte = () => screen.getByRole("heading", { name: "À rembourser par personne" }).closest("section") as HTMLElement;
const lignesCarte = () =>
  within(carte())
    .getAllByRole("listitem")
    .map((li) => [
      li.querySelector("strong")?.textContent,
      li.querySelector(".doux")?.textContent,
      li.querySelectorAll("strong")[1]?.textContent,
    ]);
const dialogue = async (titre: string) => (await screen.findByRole("heading", { name: titre })).closest("[role=dialog]") as HTMLElement;
const espaces = (s: string | null | undefined) => (s ?? "").replace(/[\u00a0\u202f]/g, " ");

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date(2026, 2, 14, 10));
  f().tables.notes_frais = [
    note({ id: "a1", user_id: "alice", date: "2026-03-10", montant_ttc: 12.4 }),
    note({ id: "a2", user_id: "alice", date: "2026-02-27", montant_ttc: 7.6 }),
    note({
      id: "a3",
      user_id: "alice",
      date: "2026-03-01",
      montant_ttc: 90,
      statut: "remboursee",
      rembourse_le: "2026-03-05",
      rembourse_moyen: "virement",
    }),
    note({ id: "b1", user_id: "bruno", date: "2026-03-03", montant_ttc: 45.5 }),
    note({ id: "b2", user_id: "bruno", date: "2026-03-04", montant_ttc: 300, statut: "refusee", refus_motif: "Il manque le ticket." }),
  ];
  f().tables.frais_reglages = [];
  f().tables.contacts = [];
  f().ecritures.length = 0;
  f().appels.length = 0;
  f().repondre((fonction, args) =>
    fonction === "frais_rembourser"
      ? { data: (args as { ids: string[] }).ids.length, error: null }
      : { data: null, error: { message: "inconnue" } },
  );
  localStorage.clear();
  viderCache();
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

test("the notes to validate leave out the validator's own while the firm has another admin", async () => {
  f().tables.notes_frais = [
    note({ id: "m1", user_id: "admin", statut: "envoyee", motif: "Mon train" }),
    note({ id: "a9", user_id: "alice", statut: "envoyee", motif: "Repas client" }),
  ];
  rendre("valider", "admin", true, [...MEMBRES, membre("chloe", "Chloé Faure", "admin")]);
  expect(await screen.findByText("Repas client")).toBeTruthy();
  expect(screen.queryByText("Mon train")).toBeNull();
});

test("the firm's only admin finds his own note to validate, and validates it", async () => {
  f().tables.notes_frais = [note({ id: "m1", user_id: "admin", statut: "envoyee", motif: "Mon train", montant_ttc: 23.4 })];
  f().repondre((fonction, args) => ({ data: fonction === "frais_valider" ? (args as { ids: string[] }).ids.length : null, error: null }));
  rendre("valider", "admin", true);
  fireEvent.click(await screen.findByText("Mon train"));
  const tiroir = await dialogue("Mon train");
  expect(within(tiroir).getByText("Tu es le seul admin : tu peux valider ta propre note, et le journal le garde.")).toBeTruthy();
  expect(within(tiroir).queryByRole("button", { name: "Refuser" })).toBeNull();
  fireEvent.click(within(tiroir).getByRole("button", { name: "Valider" }));
  await screen.findByText("Note validée : elle est dans la compta");
  expect(f().appels).toEqual([{ fonction: "frais_valider", args: { ids: ["m1"] } }]);
});

test("« Mes notes » empty offers « Nouvelle note », which opens the form", async () => {
  f().tables.notes_frais = [];
  rendre("mes", "alice", false);
  const vide = (await screen.findByText("Aucune note de frais")).parentElement as HTMLElement;
  fireEvent.click(within(vide).getByRole("button", { name: "Nouvelle note" }));
  expect(await dialogue("Nouvelle note de frais")).toBeTruthy();
});

test("an amount that does not read is refused with its French text and nothing is saved", async () => {
  f().tables.notes_frais = [];
  rendre("mes", "alice", false);
  fireEvent.click((await screen.findAllByRole("button", { name: "Nouvelle note" }))[0]);
  const modale = await dialogue("Nouvelle note de frais");
  const champ = (nom: string) => within(modale).getByText(nom).closest("label")!.querySelector("input")!;
  fireEvent.change(champ("Montant TTC (€)"), { target: { value: "12,5.3" } });
  const texte = "Montant TTC illisible : « 12,5.3 ». Écris par exemple 12,50.";
  expect(within(modale).getByText(texte)).toBeTruthy();
  fireEvent.click(within(modale).getByRole("button", { name: "Enregistrer en brouillon" }));
  expect((await screen.findAllByText(texte)).length).toBe(2);
  expect(f().ecritures).toEqual([]);
});

test("« Remboursé ce mois » counts the Paris month: just after midnight on 1 April, a note reimbursed that day counts", async () => {
  vi.setSystemTime(new Date("2026-03-31T22:30:00Z"));
  f().tables.notes_frais = [
    note({ id: "r1", user_id: "alice", statut: "remboursee", rembourse_le: "2026-04-01", montant_ttc: 15, rembourse_moyen: "virement" }),
  ];
  rendre("remboursements", "admin", true);
  const figure = (await screen.findByText("Remboursé ce mois")).closest(".stat") as HTMLElement;
  await waitFor(() => expect(espaces(figure.querySelector(".stat-valeur")?.textContent)).toBe("15,00 €"));
  expect(figure.textContent).toContain("avril");
  fireEvent.click(screen.getByRole("button", { name: /Remboursées ce mois/ }));
  expect(screen.getByText("Déjeuner")).toBeTruthy();
});

test("the settings say « Seul un admin » only for a refusal by the row rules; another failure shows its own text", async () => {
  rendre("mes", "admin", true);
  const echecs: [{ message: string; code: string }, string][] = [
    [{ message: "new row violates row-level security policy", code: "42501" }, "Seul un admin peut changer ces réglages."],
    [{ message: "Failed to fetch", code: "" }, "Failed to fetch"],
  ];
  const b = faux.courant!.base as { from: (table: string) => Record<string, unknown> };
  const from = b.from;
  for (const [erreur, attendu] of echecs) {
    vi.spyOn(b, "from").mockImplementation((table) => {
      const q = from(table);
      if (table === "frais_reglages") q.upsert = async () => ({ data: null, error: erreur });
      return q;
    });
    fireEvent.click(await screen.findByRole("button", { name: "Réglages" }));
    const modale = await dialogue("Réglages des notes de frais");
    fireEvent.click(within(modale).getByRole("button", { name: "Enregistrer" }));
    expect(await screen.findByText(attendu)).toBeTruthy();
    fireEvent.keyDown(modale, { key: "Escape" });
  }
});

describe("the reimbursements by person", () => {
  test("a validator sees one line per person owed, the largest first, and reimburses one person's notes", async () => {
    rendre("remboursements", "admin", true);
    await waitFor(() =>
      expect(lignesCarte()).toEqual(
        [
          ["Bruno Lenoir", "1 note validée · depuis le 3 mars", "45,50 €"],
          ["Alice Roux", "2 notes validées · depuis le 27 févr.", "20,00 €"],
        ].map(([qui, detail, total]) => [qui, detail, total.replace(" ", "\u00a0")]),
      ),
    );
    fireEvent.click(within(carte()).getAllByRole("button", { name: "Rembourser" })[1]);
    const modale = await dialogue("Noter le remboursement");
    expect(espaces(within(modale).getByText(/Fais le virement/).textContent)).toBe(
      "2 notes de Alice Roux pour 20,00 €. Fais le virement de ton côté (ou paie en espèces), puis note-le ici.",
    );
    fireEvent.click(within(modale).getByRole("button", { name: /Remboursé/ }));
    await screen.findByText("2 notes remboursées");
    expect(f().appels).toEqual([{ fonction: "frais_rembourser", args: { ids: ["a1", "a2"], le: "2026-03-14", moyen: "virement" } }]);
  });

  test("a member who does not validate sees no card; nor does a validator when nothing is owed", async () => {
    rendre("remboursements", "alice", false);
    await waitFor(() => expect(screen.getAllByText("Validée · à rembourser").length).toBeGreaterThan(0));
    expect(screen.queryByRole("heading", { name: "À rembourser par personne" })).toBeNull();
    cleanup();
    viderCache();
    f().tables.notes_frais = f().tables.notes_frais.filter((n) => n.statut !== "validee");
    rendre("remboursements", "admin", true);
    await waitFor(() => expect(screen.getAllByText("Remboursée").length).toBeGreaterThan(0));
    expect(screen.queryByRole("heading", { name: "À rembourser par personne" })).toBeNull();
  });

  test("the bulk action records only the validated notes chosen, and asks for some when none is", async () => {
    rendre("remboursements", "admin", true);
    await waitFor(() => expect(lignesCarte()).toHaveLength(2));
    const tableau = screen.getByRole("table");
    const ligne = (texte: string) =>
      within(tableau)
        .getAllByRole("row")
        .find((r) => r.textContent?.includes(texte)) as HTMLElement;
    fireEvent.click(within(ligne("90,00")).getByRole("checkbox"));
    fireEvent.click(screen.getByRole("button", { name: "Noter remboursées" }));
    await screen.findByText("Choisis des notes « à rembourser »");
    fireEvent.click(within(ligne("45,50")).getByRole("checkbox"));
    fireEvent.click(screen.getByRole("button", { name: "Noter remboursées" }));
    const modale = await dialogue("Noter le remboursement");
    fireEvent.click(within(modale).getByRole("button", { name: /Remboursé/ }));
    await screen.findByText("1 note remboursée");
    expect(f().appels).toEqual([{ fonction: "frais_rembourser", args: { ids: ["b1"], le: "2026-03-14", moyen: "virement" } }]);
  });
});

describe("the note drawer", () => {
  test.each([
    [{ cv: 6, electrique: true, vehicule: "Mégane" }, "Mégane · 6 CV · électrique"],
    [{ cv: 11, electrique: false, vehicule: "" }, "7 CV et plus"],
  ])("a trip's car reads as %o", async (voiture, attendu) => {
    f().tables.notes_frais = [
      note({
        id: "t",
        type: "km",
        categorie: "km",
        depart: "Lyon",
        arrivee: "Vienne",
        km: 30,
        aller_retour: true,
        montant_ttc: 38.16,
        bareme: "60 km × 0,636 €",
        statut: "envoyee",
        ...voiture,
      }),
    ];
    rendre("mes", "alice", false);
    fireEvent.click(await screen.findByText("Lyon → Vienne · 30 km (aller-retour)"));
    const tiroir = await dialogue("Déjeuner");
    const details = [...tiroir.querySelectorAll("dt")].map((dt) => [dt.textContent, dt.nextElementSibling?.textContent]);
    expect(
      details.slice(
        details.findIndex(([k]) => k === "Distance"),
        details.findIndex(([k]) => k === "Calcul") + 1,
      ),
    ).toEqual([
      ["Distance", "30 km × 2 (aller-retour)"],
      ["Voiture", attendu],
      ["Calcul", "60 km × 0,636 €"],
    ]);
  });

  test("an expense has no car line", async () => {
    f().tables.notes_frais = [note({ id: "d", statut: "envoyee", montant_ttc: 18.9, cv: 5 })];
    rendre("mes", "alice", false);
    fireEvent.click(await screen.findByText("Déjeuner"));
    const tiroir = await dialogue("Déjeuner");
    expect([...tiroir.querySelectorAll("dt")].map((dt) => dt.textContent)).not.toContain("Voiture");
  });
});
