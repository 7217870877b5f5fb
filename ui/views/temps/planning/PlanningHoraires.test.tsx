import "../../../tests/fuseauParis";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import type { ReactNode } from "react";
import { ContexteApp, CONTEXTE_VIDE, type Intention } from "../../../kit/contexte";
import { Toasts } from "../../../kit/toast";
import { installerPontFactice, retirerPont, type PontFactice } from "../../../tests/pontFactice";
import { donneesTempsFactices, type RangsTemps } from "../../../tests/tempsFactice";
import type { Creneau } from "../regles/pointages";

const faux = vi.hoisted(() => ({ courant: null as null | ReturnType<typeof import("../../../tests/baseFactice").creerBaseFactice> }));
vi.mock("../../../donnees/base", async () => {
  const { creerBaseFactice } = await import("../../../tests/baseFactice");
  faux.courant = creerBaseFactice();
  return { base: faux.courant.base };
});

import { PlanningHoraires } from "./PlanningHoraires";

const CAMILLE = "camille";
const NORA = "nora";
// Wednesday 19 May 2027; the week from Monday 17 starts on Whit Monday.
const MAINTENANT = new Date(2027, 4, 19, 10, 0);
const LUNDI = "2027-05-17";
const PERSONNES = [
  { id: CAMILLE, nom: "Camille Rivière", couleur: null },
  { id: NORA, nom: "Nora Belkacem", couleur: null },
];
const etat = () => faux.courant!.etat;
let pont: PontFactice;
let question: string[] = [];

const creneau = (jour: string, debut: string, fin: string, user_id = NORA, pause_min = 60, note = ""): Creneau => ({
  id: `${user_id}-${jour}-${debut}`,
  user_id,
  jour,
  debut: `${debut}:00`,
  fin: `${fin}:00`,
  pause_min,
  note,
});

function afficher(admin: boolean, rangs: RangsTemps = {}, intention: Intention | null = null, lundi = LUNDI): ReactNode {
  const moi = admin ? CAMILLE : NORA;
  const d = donneesTempsFactices(moi, admin, MAINTENANT, {
    personnes: admin ? PERSONNES : PERSONNES.filter((p) => p.id === NORA),
    ...rangs,
  });
  render(
    <ContexteApp.Provider value={{ ...CONTEXTE_VIDE, admin, entreprise: { id: "e1", nom: "Pelvarin", slug: "pelvarin" }, intention }}>
      <Toasts />
      <PlanningHoraires d={d} lundi={lundi} onSemaine={() => {}} />
    </ContexteApp.Provider>,
  );
  return null;
}

const inserts = () => etat().ecritures.filter((e) => e.table === "temps_creneaux" && e.operation === "insert");
const dialogue = () => screen.getByRole("dialog");
const champ = (libelle: string) => within(dialogue()).getByLabelText(libelle) as HTMLInputElement;
const enregistrer = () => within(dialogue()).getByRole("button", { name: "Enregistrer" }) as HTMLButtonElement;

beforeEach(() => {
  for (const t of Object.keys(etat().tables)) delete etat().tables[t];
  etat().ecritures.length = 0;
  question = [];
  pont = installerPontFactice((a) => {
    if (a.nom !== "plugin:dialog|message") return null;
    question.push((a.args as { message: string }).message);
    return true;
  });
});

afterEach(() => {
  cleanup();
  retirerPont();
});

describe("the week's grid", () => {
  const rangs: RangsTemps = {
    creneaux: [
      creneau("2027-05-17", "09:00", "17:00"),
      creneau("2027-05-18", "14:00", "18:00", NORA, 0, "inventaire"),
      creneau("2027-05-17", "08:00", "12:00", CAMILLE, 0),
    ],
    absences: [
      { id: "a1", user_id: NORA, type: "cp", debut: "2027-05-21", fin: "2027-05-21", statut: "acceptee", jours: 2 },
      { id: "a2", user_id: NORA, type: "rtt", debut: "2027-05-19", fin: "2027-05-19", statut: "en_attente", jours: 1 },
    ],
    pointages: [
      { user_id: NORA, type: "arrivee", quand: "2027-05-17T09:02:00+02:00" },
      { user_id: NORA, type: "depart", quand: "2027-05-17T17:00:00+02:00" },
      { user_id: NORA, type: "arrivee", quand: "2027-05-18T14:00:00+02:00" },
    ],
    contrats: [{ user_id: NORA, heures_semaine: 24, jours_semaine: 3 }],
  };

  test("an admin sees every person's slots, absences, clocked days, holidays and week totals", () => {
    afficher(true, rangs);
    expect(screen.getByText("17 – 23 mai 2027")).toBeTruthy();
    const lundi = screen.getByRole("columnheader", { name: /Lun\. 17/ });
    expect(within(lundi).getByText("Férié")).toBeTruthy();
    const nora = screen.getByRole("row", { name: /Nora Belkacem/ });
    expect(within(nora).getByText("24 h / semaine")).toBeTruthy();
    expect(within(nora).getByRole("button", { name: "09:00–17:00" }).getAttribute("title")).toBe("Pause 60 min");
    expect(within(nora).getByRole("button", { name: "14:00–18:00" }).getAttribute("title")).toBe("inventaire");
    expect(within(nora).getByText("CP")).toBeTruthy();
    expect(within(nora).getByText("RTT ?")).toBeTruthy();
    expect(within(nora).getByText("Pointé 7 h 58")).toBeTruthy();
    expect(within(nora).getByText("Départ oublié")).toBeTruthy();
    expect(within(nora).getByText("11 h · 7 h 58")).toBeTruthy();
    expect(within(screen.getByRole("row", { name: /Camille Rivière/ })).getByText("4 h · 0 h")).toBeTruthy();
    expect(screen.getByText("Prévu pour l'équipe")).toBeTruthy();
    expect(screen.getByText("Écart à ce jour")).toBeTruthy();
    expect(screen.getByText("sur 15 h prévues jusqu'à aujourd'hui")).toBeTruthy();
    expect(screen.getByText("Semaine en cours")).toBeTruthy();
    expect(screen.getAllByRole("button", { name: /^Ajouter un créneau/ })).toHaveLength(14);
  });

  test("a member reads his own week and changes nothing", () => {
    afficher(false, { ...rangs, creneaux: rangs.creneaux!.filter((c) => c.user_id === NORA) });
    expect(screen.getByText("Prévu pour moi")).toBeTruthy();
    expect(screen.queryByText("Camille Rivière")).toBeNull();
    expect(screen.getByText("09:00–17:00").tagName).toBe("SPAN");
    expect(screen.queryByRole("button", { name: /^Ajouter un créneau/ })).toBeNull();
    expect(screen.queryByRole("button", { name: "Copier la semaine d'avant" })).toBeNull();
  });

  test("the planned extra hours follow the contract: complementary hours beyond a part time's third are red", () => {
    const longs = ["2027-05-17", "2027-05-18", "2027-05-19", "2027-05-20", "2027-05-21"].map((j) => creneau(j, "08:00", "17:00"));
    afficher(true, { creneaux: longs, contrats: [{ user_id: NORA, heures_semaine: 24, jours_semaine: 3 }] });
    const extra = within(screen.getByRole("row", { name: /Nora Belkacem/ })).getByText("dont 16 h compl. prévues");
    expect(extra.className).toContain("ton-rouge");
  });
});

describe("copying the previous week", () => {
  const precedente = [creneau("2027-05-10", "09:00", "17:00"), creneau("2027-05-11", "09:00", "12:00", CAMILLE, 0, "ouverture")];

  test("copies the slots 7 days later in one insert", async () => {
    afficher(true, { creneaux: precedente });
    fireEvent.click(screen.getByRole("button", { name: "Copier la semaine d'avant" }));
    await screen.findByText("2 créneaux copiés");
    expect(question).toEqual([]);
    expect(inserts()).toHaveLength(1);
    expect(inserts()[0].valeurs).toEqual([
      { entreprise_id: "e1", user_id: NORA, jour: "2027-05-17", debut: "09:00", fin: "17:00", pause_min: 60, note: "" },
      { entreprise_id: "e1", user_id: CAMILLE, jour: "2027-05-18", debut: "09:00", fin: "12:00", pause_min: 0, note: "ouverture" },
    ]);
  });

  test("asks first when the week has slots, then adds without covering them", async () => {
    afficher(true, { creneaux: [...precedente, creneau("2027-05-17", "13:00", "19:00")] });
    fireEvent.click(screen.getByRole("button", { name: "Copier la semaine d'avant" }));
    await screen.findByText("1 créneau copié (1 déjà pris ce jour-là, laissé de côté)");
    expect(question).toEqual(["Cette semaine a déjà 1 créneau. Ajouter quand même ceux de la semaine d'avant ?"]);
    expect((inserts()[0].valeurs as Creneau[]).map((c) => `${c.user_id} ${c.jour}`)).toEqual(["camille 2027-05-18"]);
  });

  test("adds nothing when the question is declined, and says when there is nothing to copy", async () => {
    pont.repondre(() => false);
    afficher(true, { creneaux: [...precedente, creneau("2027-05-17", "13:00", "19:00"), creneau("2027-05-19", "13:00", "19:00")] });
    fireEvent.click(screen.getByRole("button", { name: "Copier la semaine d'avant" }));
    await waitFor(() => expect(pont.appelsDe("plugin:dialog|message")).toHaveLength(1));
    expect((pont.appelsDe("plugin:dialog|message")[0].args as { message: string }).message).toBe(
      "Cette semaine a déjà 2 créneaux. Ajouter quand même ceux de la semaine d'avant ?",
    );
    cleanup();
    afficher(true, { creneaux: [creneau("2027-05-17", "13:00", "19:00")] });
    fireEvent.click(screen.getByRole("button", { name: "Copier la semaine d'avant" }));
    await screen.findByText("Rien de prévu la semaine d'avant");
    expect(inserts()).toEqual([]);
  });
});

describe("the slot form", () => {
  test("adds a slot on several days of the week in one insert, the pause kept within 600 minutes", async () => {
    afficher(true);
    fireEvent.click(screen.getByRole("button", { name: "Ajouter un créneau · Nora Belkacem · mardi 18 mai" }));
    expect(within(dialogue()).getByRole("heading", { name: "Ajouter un créneau" })).toBeTruthy();
    expect([champ("Début").value, champ("Fin").value, champ("Pause (min)").value]).toEqual(["09:00", "17:00", "60"]);
    expect(within(dialogue()).getByRole("button", { name: "Mar." }).hasAttribute("disabled")).toBe(true);
    fireEvent.change(champ("Début"), { target: { value: "08:00" } });
    fireEvent.change(champ("Fin"), { target: { value: "20:00" } });
    fireEvent.change(champ("Pause (min)"), { target: { value: "9a00" } });
    fireEvent.blur(champ("Pause (min)"));
    expect(champ("Pause (min)").value).toBe("600");
    fireEvent.click(within(dialogue()).getByRole("button", { name: "Ven." }));
    fireEvent.click(within(dialogue()).getByRole("button", { name: "Lun." }));
    expect(within(dialogue()).getByText("Temps de travail prévu : 2 h par jour, sur 3 jours.")).toBeTruthy();
    fireEvent.click(enregistrer());
    await screen.findByText("3 créneaux ajoutés");
    expect((inserts()[0].valeurs as Creneau[]).map((c) => [c.user_id, c.jour, c.debut, c.fin, c.pause_min])).toEqual([
      [NORA, "2027-05-18", "08:00", "20:00", 600],
      [NORA, "2027-05-17", "08:00", "20:00", 600],
      [NORA, "2027-05-21", "08:00", "20:00", 600],
    ]);
  });

  test.each([
    ["17:00", "09:00", "La fin doit être après le début : un créneau qui passe minuit se coupe en deux."],
    ["22:00", "02:00", "La fin doit être après le début : un créneau qui passe minuit se coupe en deux."],
    ["9h", "17:00", "Écris les heures sous la forme HH:MM, par exemple 09:00."],
    ["16:00", "18:00", "Ce créneau chevauche celui de 09:00–17:00 le même jour."],
  ])("a slot from %j to %j cannot be saved: %s", (debut, fin, message) => {
    afficher(true, { creneaux: [creneau("2027-05-17", "09:00", "17:00")] });
    fireEvent.click(screen.getByRole("button", { name: "Ajouter un créneau · Nora Belkacem · lundi 17 mai" }));
    fireEvent.change(champ("Début"), { target: { value: debut } });
    fireEvent.change(champ("Fin"), { target: { value: fin } });
    expect(within(dialogue()).getByRole("alert").textContent).toBe(message);
    expect(enregistrer().disabled).toBe(true);
    expect(within(dialogue()).queryByText(/Temps de travail prévu/)).toBeNull();
  });

  test("changes a slot in place, its own time not counting as an overlap, and removes one after asking", async () => {
    const existant = creneau("2027-05-17", "09:00", "17:00");
    etat().tables.temps_creneaux = [{ ...existant, entreprise_id: "e1" }];
    afficher(true, { creneaux: [existant] });
    fireEvent.click(screen.getByRole("button", { name: "09:00–17:00" }));
    expect(within(dialogue()).getByRole("heading", { name: "Modifier le créneau" })).toBeTruthy();
    expect(within(dialogue()).queryByText("Aussi ces jours-là (même semaine)")).toBeNull();
    fireEvent.change(champ("Fin"), { target: { value: "16:30" } });
    fireEvent.click(enregistrer());
    await screen.findByText("Créneau modifié");
    expect(etat().ecritures.find((e) => e.operation === "update")?.valeurs).toMatchObject({
      jour: "2027-05-17",
      debut: "09:00",
      fin: "16:30",
      pause_min: 60,
    });
    fireEvent.click(screen.getByRole("button", { name: "09:00–17:00" }));
    fireEvent.click(within(dialogue()).getByRole("button", { name: "Retirer" }));
    await screen.findByText("Créneau retiré");
    expect(question.at(-1)).toBe("Retirer ce créneau du planning ?");
    expect(etat().ecritures.some((e) => e.operation === "delete")).toBe(true);
  });

  test("the intention opens the form for the first person and today", () => {
    afficher(true, {}, { quoi: "creneau", donnees: null, n: Date.now() + 1 });
    expect(within(dialogue()).getByRole("heading", { name: "Ajouter un créneau" })).toBeTruthy();
    expect((within(dialogue()).getByLabelText("Personne") as HTMLSelectElement).value).toBe(CAMILLE);
    expect(champ("Jour").value).toBe("2027-05-19");
  });
});
