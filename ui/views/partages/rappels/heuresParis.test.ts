// The reminders page on a computer set to another zone: days and hours read on the Paris clock, as
// on the appointments page.
import { describe, expect, it } from "vitest";
import { DEFAUTS_RAPPELS, etatRappel, heureTexte, jourEtHeure, jourTexte } from "./modele";
import type { EnvoiRappel } from "../../../donnees/lignes";

const envoi = (envoye_le: string): EnvoiRappel => ({
  id: "l",
  evenement_id: "r",
  contact_id: "c",
  type: "veille",
  canal: "mail",
  destinataire: "",
  objet: "",
  texte: "",
  statut: "envoye",
  auto: true,
  par: null,
  erreur: null,
  envoye_le,
  created_at: envoye_le,
});

describe("les heures des rappels", () => {
  it("lit le jour et l'heure à Paris", () => {
    // Thursday 17 December, 23:30 UTC: already Friday 00:30 in Paris.
    const tard = "2026-12-17T23:30:00Z";
    // 16:00 UTC: still Thursday 17:00 in Paris, already Friday in Tokyo.
    const apresMidi = "2026-12-17T16:00:00Z";
    expect([jourEtHeure(tard), jourTexte(tard), jourEtHeure(apresMidi), heureTexte("2026-12-17T08:00:00Z")]).toEqual([
      "18 déc. · 0 h 30",
      "vendredi 18 décembre",
      "17 déc. · 17 h",
      "9 h",
    ]);
    const r = { debut: "2026-12-19T09:00:00Z", statut: "prevu", rappel_reponse: null, repetition: null };
    const contact = { id: "c", nom: "Jeanne Roux", email: "j@exemple.test" };
    expect(etatRappel(r, [envoi(tard)], { ...DEFAUTS_RAPPELS, actif: true }, contact, new Date("2026-12-18T08:00:00Z")).texte).toBe(
      "Rappel envoyé le 18 déc. · pas encore de réponse",
    );
  });
});
