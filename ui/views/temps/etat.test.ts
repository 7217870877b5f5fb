import "../../tests/fuseauParis";
import { describe, expect, it } from "vitest";
import { etatPersonne } from "./etat";
import type { JourneePointage } from "./regles/pointages";

const creneau = { user_id: "a", jour: "2026-03-12", debut: "09:00:00", fin: "17:00:00", pause_min: 60 };
const journee = (etat: JourneePointage["etat"]): JourneePointage => ({
  user: "a",
  jour: "2026-03-12",
  minutes: 0,
  pauseMin: 0,
  arrivee: "2026-03-12T08:58:00+01:00",
  depart: "2026-03-12T12:00:00+01:00",
  etat,
  depuis: "2026-03-12T10:30:00+01:00",
  incomplet: false,
  pointages: [],
});
const a = (h: number, m: number) => new Date(2026, 2, 12, h, m);

describe("a person's state today", () => {
  it.each([
    ["expected until a quarter past", undefined, [creneau], [], a(9, 15), { texte: "Attendu à 09:00" }],
    ["late from 09:16", undefined, [creneau], [], a(9, 16), { texte: "Pas encore arrivé", ton: "rouge" }],
    ["nothing planned", undefined, [], [], a(9, 16), { texte: "—" }],
    ["working", journee("travail"), [creneau], [], a(11, 0), { texte: "Au travail depuis 10:30", ton: "vert" }],
    ["paused", journee("pause"), [], [], a(11, 0), { texte: "En pause depuis 10:30", ton: "orange" }],
    ["gone", journee("parti"), [], [], a(13, 0), { texte: "Parti à 12:00" }],
    [
      "on paid leave",
      undefined,
      [creneau],
      [{ user_id: "a", type: "cp", debut: "2026-03-09", fin: "2026-03-13", statut: "acceptee" }],
      a(11, 0),
      { texte: "En congé" },
    ],
    [
      "sick",
      undefined,
      [],
      [{ user_id: "a", type: "maladie", debut: "2026-03-12", fin: "2026-03-12", statut: "acceptee" }],
      a(11, 0),
      { texte: "Absent · Maladie" },
    ],
    [
      "a pending request changes nothing",
      undefined,
      [creneau],
      [{ user_id: "a", type: "cp", debut: "2026-03-12", fin: "2026-03-12", statut: "en_attente" }],
      a(9, 0),
      { texte: "Attendu à 09:00" },
    ],
  ])("%s", (_cas, j, creneaux, absences, maintenant, attendu) => {
    expect(etatPersonne(j, creneaux, absences, maintenant)).toEqual(attendu);
  });
});
