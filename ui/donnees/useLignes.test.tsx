import { render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, test, vi } from "vitest";
import { cacheRequetes, viderCache } from "./cache";
import { cleLignes, cleNombre, useLignes, type Filtre } from "./useLignes";

vi.mock("./direct", async () => (await import("../tests/directFactice")).moduleDirectFactice);

afterEach(() => {
  viderCache();
  vi.restoreAllMocks();
});

function repondre(corps: unknown[] = [], total = 0) {
  return vi.spyOn(globalThis, "fetch").mockImplementation(
    async () =>
      new Response(JSON.stringify(corps), {
        status: 200,
        headers: { "content-type": "application/json", "content-range": `0-0/${total}` },
      }),
  );
}

describe("clés de requête", () => {
  test.each([
    [
      "colonnes et tri",
      cleLignes("ventes", "e1", { colonnes: "id,date", ordre: "date", desc: true }),
      /^GET http:\/\/127\.0\.0\.1:9\/rest\/v1\/ventes\?select=id%2Cdate&entreprise_id=eq\.e1&order=date\.desc$/,
    ],
    [
      "filtre et limite",
      cleLignes("ventes", "e1", { filtre: (q) => q.eq("source", "caisse"), limite: 10 }),
      /^GET .*\/ventes\?select=\*&entreprise_id=eq\.e1&source=eq\.caisse&limit=10$/,
    ],
    [
      "nombre",
      cleNombre("factures", "e1", { filtre: (q) => q.eq("statut", "payee") }),
      /^#HEAD .*\/factures\?select=\*&entreprise_id=eq\.e1&statut=eq\.payee$/,
    ],
    ["sans entreprise", cleLignes("ventes", null), /^ventes\|-$/],
    ["nombre sans entreprise", cleNombre("ventes", undefined), /^#ventes\|-$/],
  ])("%s", (_nom, cle, forme) => {
    expect(cle).toMatch(forme);
  });
});

function Liste({ statut, cle, entreprise = "e1" }: { statut: string; cle?: string; entreprise?: string | null }) {
  const filtre: Filtre = (q) => q.eq("statut", statut);
  const { lignes, charge } = useLignes<{ id: number }>("taches", entreprise, { filtre, cle });
  return <p data-testid="l">{`${charge}|${lignes.length}`}</p>;
}

describe("useLignes", () => {
  test("sans entreprise : la liste vide, non chargée, et aucune requête", async () => {
    const appel = repondre();
    render(<Liste statut="fait" entreprise={null} />);
    await new Promise((r) => setTimeout(r, 20));
    expect(screen.getByTestId("l").textContent).toBe("false|0");
    expect(appel).not.toHaveBeenCalled();
  });

  test("changer seulement la fonction de filtre garde la clé ; changer « cle » en fait une nouvelle", async () => {
    const appel = repondre([{ id: 1 }]);
    const { rerender } = render(<Liste statut="fait" cle="a" />);
    await waitFor(() => expect(screen.getByTestId("l").textContent).toBe("true|1"));
    rerender(<Liste statut="a_faire" cle="a" />);
    expect([...cacheRequetes.keys()]).toHaveLength(1);
    expect([...cacheRequetes.keys()][0]).toContain("statut=eq.fait");
    rerender(<Liste statut="a_faire" cle="b" />);
    await waitFor(() => expect(cacheRequetes.size).toBe(2));
    expect([...cacheRequetes.keys()][1]).toContain("statut=eq.a_faire");
    const adresses = appel.mock.calls.map(([a]) => String(a));
    expect(adresses.filter((a) => a.includes("/rest/v1/taches?"))).toHaveLength(2);
  });
});
