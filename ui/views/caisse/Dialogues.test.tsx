import { fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { formaterEuros } from "../../kit";
import { PaiementAutre, PaiementEspeces, PrixLibre } from "./Dialogues";

describe("cash dialog", () => {
  it.each([
    ["an empty field pays the exact total", "", { donne: 12.3 }, "À rendre", 0],
    ["20 € given", "20", { donne: 20 }, "À rendre", 7.7],
    ["a typed comma", "15,5", { donne: 15.5 }, "À rendre", 3.2],
  ])("%s", (_, saisie, attendu, libelle, montant) => {
    const encaisser = vi.fn();
    render(<PaiementEspeces total={12.3} enCours={false} onFermer={() => {}} onEncaisser={encaisser} />);
    fireEvent.change(screen.getByLabelText("Le client donne"), { target: { value: saisie } });
    expect(screen.getByText(libelle).nextSibling?.textContent).toBe(formaterEuros(montant));
    fireEvent.click(screen.getByRole("button", { name: "Encaisser" }));
    expect(encaisser).toHaveBeenCalledWith(attendu);
  });

  it("refuses less than the total and shows what is missing in red", () => {
    const encaisser = vi.fn();
    render(<PaiementEspeces total={12.3} enCours={false} onFermer={() => {}} onEncaisser={encaisser} />);
    fireEvent.change(screen.getByLabelText("Le client donne"), { target: { value: "1a0" } });
    expect((screen.getByLabelText("Le client donne") as HTMLInputElement).value).toBe("10");
    const manque = screen.getByText("Il manque");
    expect(manque.nextSibling?.textContent).toBe(formaterEuros(2.3));
    expect(manque.parentElement?.className).toMatch(/rouge/);
    expect((screen.getByRole("button", { name: "Encaisser" }) as HTMLButtonElement).disabled).toBe(true);
  });

  it("says in French what it cannot read and records nothing until it reads", () => {
    const encaisser = vi.fn();
    render(<PaiementEspeces total={12.3} enCours={false} onFermer={() => {}} onEncaisser={encaisser} />);
    fireEvent.change(screen.getByLabelText("Le client donne", { exact: false }), { target: { value: "12,5.3" } });
    expect(screen.getByText("Montant donné illisible : « 12,5.3 ». Écris par exemple 12,50.")).toBeTruthy();
    const bouton = screen.getByRole("button", { name: "Encaisser" }) as HTMLButtonElement;
    expect(bouton.disabled).toBe(true);
    fireEvent.click(bouton);
    expect(encaisser).not.toHaveBeenCalled();
    fireEvent.change(screen.getByLabelText("Le client donne", { exact: false }), { target: { value: "12,50" } });
    fireEvent.click(bouton);
    expect(encaisser).toHaveBeenCalledWith({ donne: 12.5 });
  });

  it("fills the field from a quick amount", () => {
    render(<PaiementEspeces total={12.3} enCours={false} onFermer={() => {}} onEncaisser={() => {}} />);
    const cinquante = () => screen.getAllByRole("button").find((b) => b.textContent === formaterEuros(50))!;
    fireEvent.click(cinquante());
    expect((screen.getByLabelText("Le client donne") as HTMLInputElement).value).toBe("50");
    expect(cinquante().className).toBe("puce actif");
  });
});

describe("other means dialog", () => {
  it.each([
    ["Chèque", "Banque ou numéro du chèque", " BNP ", "Chèque · BNP"],
    ["Bon cadeau", "Numéro du bon", "B-12", "Bon cadeau · B-12"],
    ["Autre", "Précision", "", "Autre"],
  ])("%s", (choix, label, texte, detail) => {
    const encaisser = vi.fn();
    render(<PaiementAutre total={5} enCours={false} onFermer={() => {}} onEncaisser={encaisser} />);
    fireEvent.click(screen.getByRole("button", { name: choix }));
    fireEvent.change(screen.getByLabelText(label, { exact: false }), { target: { value: texte } });
    fireEvent.click(screen.getByRole("button", { name: "Encaisser" }));
    expect(encaisser).toHaveBeenCalledWith({ mode_detail: detail });
  });
});

describe("price dialog", () => {
  it("adds a free amount at the chosen rate, and has no rate without VAT", () => {
    const ajouter = vi.fn();
    const { unmount } = render(<PrixLibre produit={null} avecTva onAjouter={ajouter} onFermer={() => {}} />);
    fireEvent.change(screen.getByLabelText("Prix TTC"), { target: { value: "12,345" } });
    fireEvent.change(screen.getByLabelText("TVA"), { target: { value: "5.5" } });
    fireEvent.click(screen.getByRole("button", { name: "Ajouter au ticket" }));
    expect(ajouter).toHaveBeenCalledWith({ produit_id: null, variante_id: null, nom: "Montant libre", prix: 12.35, tva: 5.5, image: null });
    unmount();
    render(<PrixLibre produit={null} avecTva={false} onAjouter={ajouter} onFermer={() => {}} />);
    expect(screen.queryByLabelText("TVA")).toBeNull();
    expect((screen.getByRole("button", { name: "Ajouter au ticket" }) as HTMLButtonElement).disabled).toBe(true);
  });
});
