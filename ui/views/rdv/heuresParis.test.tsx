// The appointments page reads and takes Paris hours on a computer set to another zone: the grid, the
// form's day and time, the free slots and a moved appointment.
import { render, screen } from "@testing-library/react";
import { afterEach, describe, expect, test, vi } from "vitest";
import { CONTEXTE_VIDE, ContexteApp, lundiIso } from "../../kit";
import { creneauxLibres, deplacerAuJour, texteDeplace, type RendezVous } from "./agenda";
import { champsDe, nouvelleSaisie, saisieDe } from "./FormulaireRdv";
import { dateMail, factureRdv, mailRefus } from "./messages";
import { SemaineRdv } from "./SemaineRdv";

const ZONES = [
  ["New York", "America/New_York"],
  ["Tokyo", "Asia/Tokyo"],
  ["UTC", "UTC"],
];
const AVANT = new Date("2020-01-01T00:00:00Z");
// Thursday 17 December 2026 at 09:00 in Paris.
const jeudiNeufHeures: RendezVous = {
  id: "r1",
  titre: "Coupe",
  debut: "2026-12-17T08:00:00.000Z",
  fin: "2026-12-17T09:00:00.000Z",
  statut: "prevu",
};

afterEach(() => {
  vi.unstubAllEnvs();
});

describe.each(ZONES)("les heures de Paris sur un ordinateur à l'heure de %s", (_nom, zone) => {
  test("créneaux, fiche et déplacement", () => {
    vi.stubEnv("TZ", zone);
    const horaires = { jeu: ["09:00", "11:00"] };
    expect(creneauxLibres(horaires, "2026-12-17", 60, [jeudiNeufHeures], 60, AVANT)).toEqual(["10:00"]);
    expect(creneauxLibres(horaires, "2026-12-17", 60, [], 60, new Date("2026-12-17T08:30:00Z"))).toEqual(["10:00"]);
    expect(creneauxLibres(horaires, "2026-12-16", 60, [], 60, AVANT)).toEqual([]);
    expect(saisieDe(jeudiNeufHeures)).toMatchObject({ jour: "2026-12-17", heure: "09:00", duree: "60" });
    const champs = champsDe({ ...nouvelleSaisie("2026-12-17", []), heure: "09:00", duree: "45" }, [], "");
    expect([champs.debut, champs.fin]).toEqual(["2026-12-17T08:00:00.000Z", "2026-12-17T08:45:00.000Z"]);
    expect(champsDe({ ...nouvelleSaisie("2026-07-01", []), heure: "09:00" }, [], "").debut).toBe("2026-07-01T07:00:00.000Z");
    expect(deplacerAuJour(jeudiNeufHeures, "2026-12-18")).toEqual({ debut: "2026-12-18T08:00:00.000Z", fin: "2026-12-18T09:00:00.000Z" });
    expect(texteDeplace("2026-12-17T08:00:00.000Z")).toBe("Déplacé au jeudi 17 à 09:00");
    expect([lundiIso("2026-12-17"), lundiIso("2026-12-14"), lundiIso("2026-12-20")]).toEqual(["2026-12-14", "2026-12-14", "2026-12-14"]);
  });

  test("les mails et la facture du rendez-vous", () => {
    vi.stubEnv("TZ", zone);
    const firme = { nom: "Pelvarin" };
    const tard: RendezVous = { ...jeudiNeufHeures, debut: "2026-12-17T23:30:00.000Z" };
    expect(dateMail(jeudiNeufHeures.debut)).toBe("jeudi 17 décembre à 09:00");
    expect(mailRefus(tard, "Jeanne", firme, null).objet).toBe("Votre demande de rendez-vous du 18 déc.");
    expect(factureRdv(tard, undefined, [], firme, new Date("2026-12-17T23:30:00Z"))).toMatchObject({
      objet: "Rendez-vous du 18 décembre",
      payee_le: "2026-12-18",
    });
  });

  test("la grille montre le rendez-vous à 09:00 dans la colonne du jeudi", () => {
    vi.stubEnv("TZ", zone);
    const tard: RendezVous = { ...jeudiNeufHeures, id: "r2", titre: "Soin", debut: "2026-12-17T23:30:00.000Z", fin: null };
    render(
      <ContexteApp.Provider value={CONTEXTE_VIDE}>
        <SemaineRdv
          lundi="2026-12-14"
          rdvs={[jeudiNeufHeures, tard]}
          conflits={new Set()}
          prestations={[]}
          contacts={[]}
          horaires={{ jeu: ["09:00", "18:00"] }}
          couleur="#38B6FF"
          onOuvrir={() => {}}
          onAjouter={() => {}}
          onDeplacer={() => {}}
        />
      </ContexteApp.Provider>,
    );
    const colonne = (titre: string) => screen.getByText(titre).closest("[data-jour]")!;
    expect(colonne("Coupe").getAttribute("data-jour")).toBe("3");
    expect(colonne("Coupe").textContent).toMatch(/^jeu\. 17.*09:00/);
    expect(colonne("Soin").getAttribute("data-jour")).toBe("4");
    expect(colonne("Soin").textContent).toContain("00:30");
  });
});
