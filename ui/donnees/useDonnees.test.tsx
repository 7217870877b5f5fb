import { act, render, screen } from "@testing-library/react";
import { useEffect } from "react";
import { afterEach, describe, expect, test, vi } from "vitest";
import { cacheRequetes, entreeCache, viderCache } from "./cache";
import { invalider } from "./ecritures";
import { useDonnees, type Donnees } from "./useDonnees";
import { abonnementsFactices } from "../tests/directFactice";

vi.mock("./direct", async () => (await import("../tests/directFactice")).moduleDirectFactice);

afterEach(() => {
  viderCache();
  vi.useRealTimers();
});

const sonde: { derniere?: Donnees<string[]> } = {};

function Vue({
  cle,
  entreprise = "e1",
  charger,
  tables = [],
}: {
  cle: string;
  entreprise?: string | null;
  charger: () => Promise<string[]>;
  tables?: string[];
}) {
  const donnees = useDonnees(cle, tables, entreprise, charger, []);
  useEffect(() => {
    sonde.derniere = donnees;
  });
  return <p data-testid={`vue-${cle}`}>{`${donnees.charge ? "chargé" : "attente"}:${donnees.valeur.join(",")}`}</p>;
}

const texte = (cle = "k") => screen.getByTestId(`vue-${cle}`).textContent;
const attendre = () => act(() => vi.advanceTimersByTimeAsync(0));

describe("useDonnees", () => {
  test("sans entreprise : la valeur initiale, jamais chargée, aucune requête", async () => {
    const charger = vi.fn(async () => ["a"]);
    render(<Vue cle="k" entreprise={null} charger={charger} />);
    await act(async () => {});
    expect(texte()).toBe("attente:");
    expect(charger).not.toHaveBeenCalled();
    await act(() => sonde.derniere!.recharger());
    expect(charger).not.toHaveBeenCalled();
  });

  test("deux vues sur la même clé partagent une requête", async () => {
    vi.useFakeTimers({ now: 10_000 });
    const charger = vi.fn(async () => ["a"]);
    render(
      <>
        <Vue cle="k" charger={charger} />
        <Vue cle="k" charger={charger} />
      </>,
    );
    await attendre();
    expect(charger).toHaveBeenCalledTimes(1);
    expect(screen.getAllByText("chargé:a")).toHaveLength(2);
  });

  test("montée 1 s après : cache, sans requête ; 3 s après : cache, puis rechargement en fond", async () => {
    vi.useFakeTimers({ now: 10_000 });
    let n = 0;
    const charger = vi.fn(async () => [`r${++n}`]);
    const premiere = render(<Vue cle="k" charger={charger} />);
    await attendre();
    premiere.unmount();
    vi.setSystemTime(11_000);
    const seconde = render(<Vue cle="k" charger={charger} />);
    expect(texte()).toBe("chargé:r1");
    await attendre();
    expect(charger).toHaveBeenCalledTimes(1);
    seconde.unmount();
    vi.setSystemTime(13_600);
    render(<Vue cle="k" charger={charger} />);
    expect(texte()).toBe("chargé:r1");
    await attendre();
    expect(charger).toHaveBeenCalledTimes(2);
    expect(texte()).toBe("chargé:r2");
  });

  test(
    "changement de clé : l'ancienne valeur reste, non chargée, jusqu'au nouveau résultat ; une " + "clé en cache s'affiche tout de suite",
    async () => {
      vi.useFakeTimers({ now: 10_000 });
      let finir!: (v: string[]) => void;
      const lent = () => new Promise<string[]>((ok) => (finir = ok));
      const { rerender } = render(<Vue cle="k1" charger={async () => ["un"]} />);
      await attendre();
      rerender(<Vue cle="k2" charger={lent} />);
      expect(screen.getByTestId("vue-k2").textContent).toBe("attente:un");
      await act(async () => finir(["deux"]));
      expect(screen.getByTestId("vue-k2").textContent).toBe("chargé:deux");
      rerender(<Vue cle="k1" charger={lent} />);
      expect(screen.getByTestId("vue-k1").textContent).toBe("chargé:un");
    },
  );

  test("un échec garde la valeur et marque la vue chargée", async () => {
    vi.useFakeTimers({ now: 10_000 });
    render(
      <Vue
        cle="k"
        charger={async () => {
          throw new Error("réseau");
        }}
      />,
    );
    await attendre();
    expect(texte()).toBe("chargé:");
    expect(cacheRequetes.get("k")?.aDonnees).toBe(false);
  });

  test("l'événement de fenêtre d'une table lue recharge après 60 ms, une fois pour une rafale ; une autre table, non", async () => {
    vi.useFakeTimers({ now: 10_000 });
    const charger = vi.fn(async () => ["a"]);
    const vue = render(<Vue cle="k" charger={charger} tables={["ventes"]} />);
    await attendre();
    expect(abonnementsFactices.has("ventes:e1")).toBe(true);
    invalider("factures");
    invalider("ventes");
    await act(() => vi.advanceTimersByTimeAsync(30));
    invalider("ventes");
    await act(() => vi.advanceTimersByTimeAsync(59));
    expect(charger).toHaveBeenCalledTimes(1);
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(charger).toHaveBeenCalledTimes(2);
    await act(() => vi.advanceTimersByTimeAsync(500));
    expect(charger).toHaveBeenCalledTimes(2);
    vue.unmount();
    expect(abonnementsFactices.has("ventes:e1")).toBe(false);
  });

  test("recharger relance même si la valeur est fraîche ; setValeur remplace la vue et le cache sans toucher quand", async () => {
    vi.useFakeTimers({ now: 10_000 });
    let n = 0;
    render(<Vue cle="k" charger={async () => [`r${++n}`]} />);
    await attendre();
    await act(() => sonde.derniere!.recharger());
    expect(texte()).toBe("chargé:r2");
    const quand = cacheRequetes.get("k")!.quand;
    act(() => sonde.derniere!.setValeur((v) => [...v, "local"]));
    expect(texte()).toBe("chargé:r2,local");
    expect(cacheRequetes.get("k")).toMatchObject({ donnees: ["r2", "local"], quand });
  });

  test("une valeur posée sur place pendant une lecture en route n'est pas remplacée par ce que cette lecture rapporte", async () => {
    vi.useFakeTimers({ now: 10_000 });
    const lectures = [Promise.resolve(["lu"])];
    let liberer!: (v: string[]) => void;
    lectures.push(new Promise<string[]>((ok) => (liberer = ok)));
    render(<Vue cle="k" charger={() => lectures.shift()!} />);
    await attendre();
    let enRoute!: Promise<void>;
    act(() => void (enRoute = sonde.derniere!.recharger()));
    act(() => sonde.derniere!.setValeur(["posée"]));
    liberer(["lu avant"]);
    await act(() => enRoute);
    expect(texte()).toBe("chargé:posée");
    expect(cacheRequetes.get("k")?.donnees).toEqual(["posée"]);
  });

  test("une longue réponse arrive sans être sérialisée ; la même rechargée garde la valeur affichée, une autre la remplace", async () => {
    vi.useFakeTimers({ now: 10_000 });
    let derniere = "t19999";
    const charger = async () => [...Array.from({ length: 19_999 }, (_, i) => `t${i}`), derniere];
    render(<Vue cle="k" charger={charger} />);
    const serialiser = vi.spyOn(JSON, "stringify");
    try {
      await attendre();
      const affichee = sonde.derniere!.valeur;
      expect(affichee).toHaveLength(20_000);
      await act(() => sonde.derniere!.recharger());
      expect(sonde.derniere!.valeur).toBe(affichee);
      derniere = "t20000";
      await act(() => sonde.derniere!.recharger());
      expect(sonde.derniere!.valeur.at(-1)).toBe("t20000");
      expect(serialiser).not.toHaveBeenCalled();
    } finally {
      serialiser.mockRestore();
    }
  });

  test("au démontage, le cache au-delà de 400 entrées perd la plus ancienne non regardée", async () => {
    vi.useFakeTimers({ now: 10_000 });
    const vue = render(<Vue cle="regardee" charger={async () => ["a"]} />);
    await attendre();
    for (let i = 0; i < 400; i++) entreeCache(`autre${i}`, []).quand = 20_000 + i;
    expect(cacheRequetes.size).toBe(401);
    vue.unmount();
    expect(cacheRequetes.size).toBe(400);
    expect(cacheRequetes.has("regardee")).toBe(false);
  });
});
