import "../../tests/fuseauParis";
import { afterEach, describe, expect, test, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { Chiffre, Chiffres } from "./Chiffre";
import { ChoixPeriode } from "./ChoixPeriode";
import { Graphique } from "./Carte";
import type { Periode } from "./periodes";

// Counts the drawings of the chart: each time the card hands the charting library a new tree.
const dessins = vi.hoisted(() => ({ n: 0 }));
vi.mock("recharts", async (original) => {
  const vrai = await original<typeof import("recharts")>();
  const ResponsiveContainer = (props: Parameters<typeof vrai.ResponsiveContainer>[0]) => {
    dessins.n += 1;
    return <vrai.ResponsiveContainer {...props} />;
  };
  return { ...vrai, ResponsiveContainer };
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const sansEspaces = (t: string | null | undefined) => (t ?? "").replace(/[\u202f\u00a0]/g, " ");

describe("chiffre clé", () => {
  // props, then the detail line and the tone class
  test.each([
    [{ valeur: 110, precedent: 100, format: "euros" }, "↑ +10 % vs période précédente", "bon"],
    [{ valeur: 110, precedent: 100, format: "euros", inverse: true }, "↑ +10 % vs période précédente", "mauvais"],
    [{ valeur: 90, precedent: 100, inverse: true, detail: "vs mars 2026" }, "↓ −10 % vs mars 2026", "bon"],
    [{ valeur: 100.2, precedent: 100 }, "+0,2 % vs période précédente", "neutre"],
    [{ valeur: 5, precedent: 0 }, "rien sur la période d'avant", "neutre"],
    [{ valeur: 5, precedent: 0, detail: "vs mars 2026" }, "rien sur la période d'avant", "neutre"],
    [{ valeur: 5, precedent: 0, detail: "commissions en attente" }, "commissions en attente", "neutre"],
    [{ valeur: 5, precedent: null }, "pas de comparaison", "neutre"],
    [{ valeur: 0.3, precedent: 0, format: "pourcent" }, "↑ +30 pt vs période précédente", "bon"],
  ])("%j", (props, detail, ton) => {
    const { container } = render(<Chiffre label="Ventes" {...(props as object)} valeur={props.valeur} />);
    const ligne = container.querySelector(".variation");
    expect(sansEspaces(ligne?.textContent)).toBe(detail);
    expect(ligne?.classList.contains(ton)).toBe(true);
  });

  test("sans précédent ni détail, rien sous la valeur ; un clic en fait un bouton", () => {
    const clic = vi.fn();
    const { container } = render(
      <Chiffres>
        <Chiffre label="Ventes" valeur={3} onClick={clic} aide="Panier" />
        {null}
        {false}
      </Chiffres>,
    );
    expect(container.querySelector(".variation")).toBeNull();
    expect((container.querySelector(".chiffres") as HTMLElement).style.gridTemplateColumns).toBe("repeat(1, minmax(0, 1fr))");
    fireEvent.click(screen.getByRole("button"));
    expect(clic).toHaveBeenCalled();
    expect(screen.getByRole("button").title).toBe("Panier");
  });
});

describe("choix de la période", () => {
  const MARS: Periode = { id: "mois", debut: "2026-03-01", fin: "2026-03-14" };

  test("compact : le menu des préréglages, puis des dates précises", () => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(new Date(2026, 2, 14, 10));
    const change = vi.fn();
    render(<ChoixPeriode valeur={MARS} onChange={change} compact />);
    const bouton = screen.getByRole("button", { name: /Ce mois/ });
    expect(sansEspaces(bouton.textContent)).toBe("Ce mois · 1 mars – 14 mars 2026");
    fireEvent.click(bouton);
    const entrees = screen.getAllByRole("menuitem").map((e) => e.firstChild?.textContent);
    expect(entrees).toEqual(["Ce mois", "Mois dernier", "Ce trimestre", "30 j", "12 mois", "Cette année", "Année dernière"]);
    fireEvent.click(screen.getByRole("menuitem", { name: /Mois dernier/ }));
    expect(change).toHaveBeenLastCalledWith({ id: "moisDernier", debut: "2026-02-01", fin: "2026-02-28" });
    expect(screen.queryByRole("menu")).toBeNull();

    fireEvent.click(bouton);
    expect(screen.getByText("Dates précises")).toBeTruthy();
    fireEvent.change(screen.getByLabelText("Du"), { target: { value: "2026-01-10" } });
    fireEvent.change(screen.getByLabelText("Au"), { target: { value: "" } });
    expect((screen.getByRole("button", { name: "Appliquer" }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.change(screen.getByLabelText("Au"), { target: { value: "2026-01-05" } });
    fireEvent.click(screen.getByRole("button", { name: "Appliquer" }));
    expect(change).toHaveBeenLastCalledWith({ id: "perso", debut: "2026-01-05", fin: "2026-01-10" });
  });

  test.each([true, false])("une plage qui finit après aujourd'hui est refusée avec un message (compact=%s)", (compact) => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(new Date(2026, 2, 14, 10));
    const change = vi.fn();
    render(<ChoixPeriode valeur={MARS} onChange={change} compact={compact} options={["mois", "perso"]} />);
    fireEvent.click(compact ? screen.getByRole("button", { name: /Ce mois/ }) : screen.getByRole("tab", { name: /Dates/ }));
    fireEvent.change(screen.getByLabelText("Du"), { target: { value: "2026-03-10" } });
    fireEvent.change(screen.getByLabelText("Au"), { target: { value: "2026-03-20" } });
    expect(screen.getByRole("alert").textContent).toBe("La période ne peut pas aller au-delà d'aujourd'hui.");
    const appliquer = screen.getByRole("button", { name: "Appliquer" }) as HTMLButtonElement;
    expect(appliquer.disabled).toBe(true);
    fireEvent.click(appliquer);
    expect(change).not.toHaveBeenCalled();
    fireEvent.change(screen.getByLabelText("Au"), { target: { value: "2026-03-14" } });
    expect(screen.queryByRole("alert")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Appliquer" }));
    expect(change).toHaveBeenLastCalledWith({ id: "perso", debut: "2026-03-10", fin: "2026-03-14" });
  });

  test("le menu se ferme sur Échap et sur un clic dehors", () => {
    render(<ChoixPeriode valeur={MARS} onChange={() => {}} compact />);
    fireEvent.click(screen.getByRole("button", { name: /Ce mois/ }));
    fireEvent.keyDown(document, { key: "Escape" });
    expect(screen.queryByRole("menu")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: /Ce mois/ }));
    fireEvent.mouseDown(document.body);
    expect(screen.queryByRole("menu")).toBeNull();
  });

  test("boutons : les préréglages offerts dans l'ordre, une plage choisie montre ses dates", () => {
    render(
      <ChoixPeriode
        valeur={{ id: "perso", debut: "2026-01-05", fin: "2026-01-10" }}
        onChange={() => {}}
        options={["perso", "annee", "7j"]}
      />,
    );
    expect(screen.getAllByRole("tab").map((b) => sansEspaces(b.textContent))).toEqual(["7 j", "Cette année", "5 janv. – 10 janv. 2026"]);
  });
});

describe("carte graphique", () => {
  const periode: Periode = { id: "7j", debut: "2026-03-08", fin: "2026-03-14" };
  const serie = (id: string, y: number) => ({ id, nom: id.toUpperCase(), points: [{ x: "2026-03-10", y }] });

  test.each([
    [true, "Pas de données sur la période", false],
    [false, "", true],
  ])("sans données, chargé=%s", (charge, texte, occupe) => {
    const { container } = render(<Graphique type="barres" series={[serie("a", 0)]} periode={periode} charge={charge} />);
    const boite = container.querySelector(".graphique-vide") as HTMLElement;
    expect(boite.textContent).toBe(texte);
    expect(boite.getAttribute("aria-busy")).toBe(String(occupe));
    expect(boite.style.height).toBe("240px");
  });

  test("la légende cache une série, jamais la dernière visible", () => {
    render(<Graphique type="courbe" series={[serie("a", 1), serie("b", 2)]} precedente={[serie("a", 1)]} periode={periode} />);
    const [a, b] = [screen.getByRole("button", { name: "A" }), screen.getByRole("button", { name: "B" })];
    expect(screen.getByText("Période précédente")).toBeTruthy();
    fireEvent.click(a);
    expect(a.getAttribute("aria-pressed")).toBe("false");
    fireEvent.click(b);
    expect(b.getAttribute("aria-pressed")).toBe("true");
    fireEvent.click(a);
    expect(a.getAttribute("aria-pressed")).toBe("true");
  });

  test("le graphique ne se redessine que quand ce qu'il montre change", () => {
    vi.useFakeTimers();
    const carte = (y: number, onPoint: () => void) => (
      <Graphique
        type="barres"
        series={[serie("a", y), serie("b", 1)]}
        precedente={[serie("a", 1)]}
        periode={{ ...periode }}
        onPoint={onPoint}
      />
    );
    const { rerender } = render(carte(3, () => {}));
    act(() => vi.advanceTimersByTime(1000));
    const apresMontage = dessins.n;
    expect(apresMontage).toBeGreaterThan(0);
    rerender(carte(3, () => {}));
    expect(dessins.n).toBe(apresMontage);
    rerender(carte(4, () => {}));
    expect(dessins.n).toBe(apresMontage + 1);
    fireEvent.click(screen.getByRole("button", { name: "B" }));
    expect(dessins.n).toBe(apresMontage + 2);
  });

  test("une seule série sans période d'avant n'a pas de légende ; en rechargement les données restent, estompées", () => {
    const { container, rerender } = render(<Graphique type="barres" series={[serie("a", 3)]} periode={periode} />);
    expect(container.querySelector(".graphique-legende")).toBeNull();
    rerender(<Graphique type="barres" series={[serie("a", 0)]} periode={periode} charge={false} />);
    expect(container.querySelector(".graphique.estompe")).not.toBeNull();
  });
});
