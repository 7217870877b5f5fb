// The week grid's drag with a mouse, as the window delivers it: the release lands on the column under
// the pointer, not on the card pressed; the card moves to that day. A press without moving opens it.
import "../../tests/fuseauParis";
import { fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, test, vi } from "vitest";
import { CONTEXTE_VIDE, ContexteApp } from "../../kit";
import type { RendezVous } from "./agenda";
import { SemaineRdv } from "./SemaineRdv";

const lundi = "2026-12-14";
const rdv: RendezVous = { id: "r1", titre: "Coupe", debut: "2026-12-15T13:00:00.000Z", fin: "2026-12-15T14:00:00.000Z", statut: "prevu" };

function semaine() {
  const onDeplacer = vi.fn();
  const onOuvrir = vi.fn();
  render(
    <ContexteApp.Provider value={CONTEXTE_VIDE}>
      <SemaineRdv
        lundi={lundi}
        rdvs={[rdv]}
        conflits={new Set()}
        prestations={[]}
        contacts={[]}
        horaires={{}}
        couleur="#38B6FF"
        onOuvrir={onOuvrir}
        onAjouter={() => {}}
        onDeplacer={onDeplacer}
      />
    </ContexteApp.Provider>,
  );
  return {
    onDeplacer,
    onOuvrir,
    carte: screen.getByText("Coupe").closest("[data-rdv]")!,
    colonne: (i: number) => document.querySelector(`[data-jour="${i}"]`)!,
  };
}

/** The element under the pointer, as the window's hit test gives it. */
function sousLePointeur(el: Element) {
  document.elementFromPoint = () => el;
}

afterEach(() => {
  Reflect.deleteProperty(document, "elementFromPoint");
});

describe("glisser un rendez-vous à la souris", () => {
  test("le mardi lâché sur le jeudi : le rendez-vous passe au jeudi, sans ouvrir la fiche", () => {
    const { onDeplacer, onOuvrir, carte, colonne } = semaine();
    sousLePointeur(colonne(1));
    fireEvent.pointerDown(carte, { button: 0, clientX: 100, clientY: 100, pointerId: 1 });
    sousLePointeur(colonne(3));
    fireEvent.pointerMove(colonne(3), { clientX: 300, clientY: 110, pointerId: 1 });
    fireEvent.pointerUp(colonne(3), { clientX: 300, clientY: 110, pointerId: 1 });
    expect(onDeplacer).toHaveBeenCalledWith(rdv, "2026-12-17");
    expect(onOuvrir).not.toHaveBeenCalled();
  });

  test("lâché sur son propre jour ou hors de la grille : rien ne bouge", () => {
    const { onDeplacer, carte, colonne } = semaine();
    for (const sous of [colonne(1), document.body]) {
      sousLePointeur(colonne(1));
      fireEvent.pointerDown(carte, { button: 0, clientX: 100, clientY: 100, pointerId: 1 });
      sousLePointeur(sous);
      fireEvent.pointerMove(carte, { clientX: 100, clientY: 140, pointerId: 1 });
      fireEvent.pointerUp(carte, { clientX: 100, clientY: 140, pointerId: 1 });
    }
    expect(onDeplacer).not.toHaveBeenCalled();
  });

  test("un appui sans bouger ouvre la fiche", () => {
    const { onDeplacer, onOuvrir, carte } = semaine();
    fireEvent.pointerDown(carte, { button: 0, clientX: 100, clientY: 100, pointerId: 1 });
    fireEvent.pointerUp(carte, { clientX: 101, clientY: 101, pointerId: 1 });
    expect(onOuvrir).toHaveBeenCalledWith(rdv);
    expect(onDeplacer).not.toHaveBeenCalled();
  });
});
