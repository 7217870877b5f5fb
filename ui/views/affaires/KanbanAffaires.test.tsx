// The board's drag and drop as the window delivers it: a card dragged out of the board and let go
// nowhere comes back, dimmed only while it is dragged; dropped on a column it lands there at the
// marker's place. A deal's amount shows to the cent.
import { createEvent, fireEvent, render, screen, within } from "@testing-library/react";
import { describe, expect, test, vi } from "vitest";
import { CONTEXTE_VIDE, ContexteApp } from "../../kit";
import { ETAPES_DEFAUT } from "./affaires";
import { KanbanAffaires } from "./KanbanAffaires";
import type { Affaire } from "../../donnees/lignes";

const affaire = (id: string, titre: string, etape: Affaire["etape"], ordre: number, montant: number | string = 100): Affaire => ({
  id,
  entreprise_id: "e1",
  titre,
  contact_id: null,
  montant,
  probabilite: 10,
  etape,
  responsable: null,
  source: "",
  prochaine_action: "",
  prochaine_date: null,
  signature_prevue: null,
  ordre,
  cree_par: null,
  devis_demande_le: null,
  devis_id: null,
  gagne_le: null,
  perdu_le: null,
  motif_perte: "",
  note: "",
  created_at: "2026-12-01T10:00:00Z",
});

function plateau(onDeposer = vi.fn()) {
  const affaires = [
    affaire("a1", "Contrat fleurs", "nouveau", 1, "1250.5"),
    affaire("a2", "Sponsoring", "nouveau", 2),
    affaire("a3", "Vitrine", "rdv", 1),
  ];
  render(
    <ContexteApp.Provider value={CONTEXTE_VIDE}>
      <KanbanAffaires
        affaires={affaires}
        etapes={ETAPES_DEFAUT}
        clients={new Map()}
        onOuvrir={() => {}}
        onDeposer={onDeposer}
        onAjouter={() => {}}
      />
    </ContexteApp.Provider>,
  );
  return onDeposer;
}

const carte = (titre: string) => screen.getByText(titre).closest("button")!;
const colonne = (nom: string) => screen.getByRole("region", { name: nom });

/** A drag event whose pointer is at `y` and whose transfer the page may fill. */
function glisser(type: "dragStart" | "dragOver" | "drop" | "dragEnd", el: Element, y = 0) {
  const ev = createEvent[type](el, { dataTransfer: { setData: () => {}, effectAllowed: "" } });
  Object.defineProperty(ev, "clientY", { value: y });
  fireEvent(el, ev);
}

describe("le tableau des affaires", () => {
  test("une carte lâchée hors des colonnes revient à sa place, entière", () => {
    const onDeposer = plateau();
    glisser("dragStart", carte("Contrat fleurs"));
    expect(carte("Contrat fleurs").className).toMatch(/carteGlissee/);
    glisser("dragEnd", carte("Contrat fleurs"));
    expect(within(colonne("Nouveau contact")).getByText("Contrat fleurs")).toBeTruthy();
    expect(carte("Contrat fleurs").className).not.toMatch(/carteGlissee/);
    expect(onDeposer).not.toHaveBeenCalled();
  });

  test("une carte lâchée sur une autre colonne y est déposée, et le glissement fini ne laisse pas de marque", () => {
    const onDeposer = plateau();
    glisser("dragStart", carte("Contrat fleurs"));
    glisser("dragOver", colonne("Rendez-vous"), 10_000);
    glisser("drop", colonne("Rendez-vous"), 10_000);
    glisser("dragEnd", carte("Contrat fleurs"));
    expect(onDeposer).toHaveBeenCalledWith(expect.objectContaining({ id: "a1" }), "rdv", 2);
    expect(carte("Contrat fleurs").className).not.toMatch(/carteGlissee/);
  });

  test("le montant d'une affaire se lit au centime", () => {
    plateau();
    expect(within(carte("Contrat fleurs")).getByText("1 250,50 €")).toBeTruthy();
  });
});
