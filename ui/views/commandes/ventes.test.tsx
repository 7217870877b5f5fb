import "../../tests/fuseauParis";
import { afterEach, describe, expect, test, vi } from "vitest";
import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { ContexteApp, CONTEXTE_VIDE } from "../../kit/contexte";
import { ResumeVentes } from "./ResumeVentes";
import { etatRemboursement, libelleSource, nombreArticles, titreVente, totauxVentes } from "./ventes";
import type { Vente } from "../../donnees/lignes";

afterEach(cleanup);

const espaces = (t: string | null | undefined) => (t ?? "").replace(/[\u202f\u00a0]/g, " ");

const v = (id: string, champs: Partial<Vente>): Vente => ({
  id,
  source: "shopify",
  date: "2026-03-10T10:15:00Z",
  libelle: "",
  brut: 0,
  tva: 0,
  frais: 0,
  net: 0,
  details: {},
  ...champs,
});

const VENTES: Vente[] = [
  v("a", {
    libelle: "Commande 1042 · Boutique",
    brut: 120,
    tva: 20,
    frais: 3.6,
    net: 96.4,
    details: { client: "Léa Martin", produits: [{ titre: "Savon", qte: 2, prix: 10 }, { titre: "Crème" }] },
  }),
  v("b", { source: "caisse", libelle: "Ticket 12", brut: "50", tva: "8,33", net: "50", details: { commande: "T-12", rembourse: 50 } }),
  v("c", { libelle: "Commande 1043 · Boutique", brut: 80, frais: 2, net: 78, details: { paye: false } }),
  v("d", { libelle: "Commande 1044", brut: 30, net: 30, details: { rembourse: "10" }, devise: "USD" }),
];

describe("valeurs d'une vente", () => {
  test("titre, articles, remboursement, canal", () => {
    expect(VENTES.map(titreVente)).toEqual(["Commande 1042", "T-12", "Commande 1043", "Commande 1044"]);
    expect(nombreArticles(VENTES[0])).toBe(3);
    expect(VENTES.map(etatRemboursement)).toEqual([null, "Remboursée", null, "Remb. partiel"]);
    expect(["shopify", "impact", "stripe"].map(libelleSource)).toEqual(["Boutique", "Affiliation", "stripe"]);
  });

  test("une vente en attente ne compte que dans « pas encore versé »", () => {
    expect(totauxVentes(VENTES)).toEqual({ brut: 200, frais: 3.6, net: 176.4, remb: 60, attente: 78 });
    expect(totauxVentes([])).toEqual({ brut: 0, frais: 0, net: 0, remb: 0, attente: 0 });
  });
});

function rendre(props: Parameters<typeof ResumeVentes>[0]) {
  const aller = vi.fn();
  const r = render(
    <ContexteApp.Provider value={{ ...CONTEXTE_VIDE, aller }}>
      <ResumeVentes {...props} />
    </ContexteApp.Provider>,
  );
  return { ...r, aller };
}

describe("résumé des ventes", () => {
  test("sans vente, l'état vide", () => {
    rendre({ ventes: [] });
    expect(screen.getByText("Pas encore de ventes en ligne")).toBeTruthy();
  });

  test("chiffres sans comparaison", () => {
    const { container } = rendre({ ventes: VENTES });
    const stats = [...container.querySelectorAll(".stat")].map((s) => espaces(s.textContent));
    expect(stats).toEqual([
      "Ventes4panier moyen 50,00 €",
      "Payé par les clients200,00 €",
      "Commissions3,60 €1,8 % du payé",
      "Reçu sur le compte176,40 €",
      "Pas encore versé78,00 €commissions en attente",
      "Remboursé60,00 €2 ventes",
    ]);
  });

  test("chiffres comparés : les commissions qui montent sont mauvaises", () => {
    const avant = [v("x", { brut: 100, frais: 1, net: 99 })];
    const { container } = rendre({ ventes: VENTES, avant, vs: "vs février 2026" });
    const commissions = [...container.querySelectorAll(".chiffre")].find((c) => c.textContent?.startsWith("Commissions")) as HTMLElement;
    expect(espaces(commissions.querySelector(".variation")?.textContent)).toBe("↑ +260 % vs février 2026");
    expect(commissions.querySelector(".variation")?.classList.contains("mauvais")).toBe(true);
    const attente = [...container.querySelectorAll(".chiffre")].find((c) => c.textContent?.startsWith("Pas encore versé")) as HTMLElement;
    expect(attente.querySelector(".variation")?.textContent).toBe("commissions en attente de paiement");
    const ventes = [...container.querySelectorAll(".chiffre")].find((c) => c.textContent?.startsWith("Ventes")) as HTMLElement;
    expect(espaces(ventes.title)).toBe("Panier moyen 50,00 € · +300 % vs février 2026");
  });

  test("la liste : badges, en attente, filtres par canal, colonnes selon les ventes", () => {
    rendre({ ventes: VENTES });
    const lignes = screen
      .getAllByRole("row")
      .slice(1)
      .map((l) => espaces(l.textContent));
    expect(lignes[0]).toContain("Commande 1042");
    expect(lignes.find((l) => l.includes("T-12"))).toContain("Remboursée");
    expect(lignes.find((l) => l.includes("Commande 1044"))).toContain("Remb. partiel");
    expect(lignes.find((l) => l.includes("Commande 1043"))).toContain("en attente · 78,00 €");
    expect(lignes[0]).toContain("3 art. · Savon, Crème");
    expect(screen.getAllByRole("columnheader").map((c) => c.textContent?.replace(/[↑↓]/g, "").trim())).toEqual(
      expect.arrayContaining(["Vente", "Date", "Client", "Articles", "Canal", "Payé", "Commission", "Reçu"]),
    );
    expect(screen.getByRole("button", { name: /Boutique · 3/ })).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: /Remboursées · 2/ }));
    expect(screen.getAllByRole("row").slice(1)).toHaveLength(2);
  });

  test("un seul canal, ni client ni article : pas de filtre de canal ni de colonnes en trop", () => {
    rendre({ ventes: [v("a", { libelle: "A", brut: 1, net: 1 }), v("b", { libelle: "B", brut: 2, net: 2, details: { rembourse: 2 } })] });
    expect(screen.queryByRole("button", { name: /Boutique ·/ })).toBeNull();
    expect(screen.getByRole("button", { name: /Remboursées · 1/ })).toBeTruthy();
    const titres = screen.getAllByRole("columnheader").map((c) => c.textContent ?? "");
    expect(titres.some((t) => t.includes("Client") || t.includes("Articles"))).toBe(false);
  });

  test("une recherche sans résultat, puis le détail d'une vente", () => {
    const { aller } = rendre({ ventes: VENTES });
    fireEvent.change(screen.getByPlaceholderText("Rechercher"), { target: { value: "zzz" } });
    expect(screen.getByText("Aucune vente ne correspond")).toBeTruthy();
    fireEvent.change(screen.getByPlaceholderText("Rechercher"), { target: { value: "lea" } });
    fireEvent.click(screen.getByText("Commande 1042"));
    const tiroir = screen.getByRole("dialog");
    const texte = espaces(tiroir.textContent);
    for (const attendu of [
      "Mardi 10 mars à 11:15",
      "Articles · 3",
      "2 × 10,00 €",
      "20,00 €",
      "Payé par le client (TTC)120,00 €",
      "dont TVA20,00 €",
      "Commission de la plateforme− 3,60 €",
      "Reçu sur le compte96,40 €",
      "Léa Martin",
    ]) {
      expect(texte).toContain(attendu);
    }
    expect(texte).not.toContain("converti en euros");
    fireEvent.click(within(tiroir).getByText("Fiche client"));
    expect(aller).toHaveBeenCalledWith("contacts");
  });

  test("une vente en dollars porte la note de conversion", () => {
    rendre({ ventes: VENTES });
    fireEvent.click(screen.getByText("Commande 1044"));
    expect(screen.getByRole("dialog").textContent).toContain("Vendu en USD, converti en euros au taux de la BCE du jour.");
  });
});
