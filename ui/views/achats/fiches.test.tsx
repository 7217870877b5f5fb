// The supplier drawer and the order editor as their user sees them while the page is still reading:
// terms that arrive late fill the drawer's form (and are never overwritten by blanks), a supplier
// made from the editor gets its delay once its terms are read, a price copied from the catalogue reads
// in French, an unreadable amount holds the save back, and the margins' rate is shown as the fraction
// it is.
import { fireEvent, render, screen, within } from "@testing-library/react";
import type { ReactNode } from "react";
import { describe, expect, test, vi } from "vitest";
import { CONTEXTE_VIDE, ContexteApp, type Contexte } from "../../kit";
import type { BonCommande, Contact, Produit } from "../../donnees/lignes";
import type { BonEdite } from "./bons";
import type { Conditions } from "./conditions";
import type { DialoguesBons } from "./dialogues";
import { EditeurBon } from "./EditeurBon";
import { FicheFournisseur } from "./FicheFournisseur";
import { Marges } from "./Marges";
import { ReceptionBon } from "./ReceptionBon";
import type { Achats } from "./useAchats";

const enregistrerConditions = vi.fn();
const recevoirBon = vi.fn();
const creerFournisseur = vi.fn();
const useMarges = vi.fn();
vi.mock("./marges", async (original) => ({
  ...(await original<typeof import("./marges")>()),
  useMarges: (...a: unknown[]) => useMarges(...a),
}));
vi.mock("./ecritures", async (original) => ({
  ...(await original<typeof import("./ecritures")>()),
  enregistrerConditions: (...a: unknown[]) => enregistrerConditions(...a),
  creerFournisseur: (...a: unknown[]) => creerFournisseur(...a),
  recevoirBon: (...a: unknown[]) => recevoirBon(...a),
}));

const contexte: Contexte = { ...CONTEXTE_VIDE, entreprise: { id: "e1", nom: "Essai", slug: "essai" } };
const dans = (enfant: ReactNode) => <ContexteApp.Provider value={contexte}>{enfant}</ContexteApp.Provider>;
const huiles: Contact = { id: "f1", type: "fournisseur", nom: "Huiles du Sud", societe: "Huiles du Sud SARL" } as Contact;
const termes: Conditions = {
  contact_id: "f1",
  email_commande: "cde@huiles.test",
  delai_jours: 4,
  franco: 150,
  frais_port: 9.9,
  minimum: null,
  paiement: "",
  note: "code 12",
};
const achats = (champs: Partial<Achats>): Achats => ({
  bons: [],
  fournisseurs: [huiles],
  conditions: new Map(),
  produits: [],
  bonsCharges: true,
  fournisseursCharges: true,
  conditionsChargees: true,
  produitsCharges: true,
  ...champs,
});
const dialogues: DialoguesBons = { nouveau: () => {}, ouvrir: () => {}, elements: null };

describe("the supplier drawer", () => {
  test("terms read after the drawer opened fill its form, and nothing is offered to save before they are read", () => {
    const { rerender } = render(
      dans(
        <FicheFournisseur fournisseur={huiles} achats={achats({ conditionsChargees: false })} dialogues={dialogues} onFermer={() => {}} />,
      ),
    );
    expect(screen.queryByRole("button", { name: "Enregistrer" })).toBeNull();
    rerender(
      dans(
        <FicheFournisseur
          fournisseur={huiles}
          achats={achats({ conditions: new Map([["f1", termes]]) })}
          dialogues={dialogues}
          onFermer={() => {}}
        />,
      ),
    );
    expect((screen.getByLabelText("Franco HT (€)", { exact: false }) as HTMLInputElement).value).toBe("150,00");
    expect((screen.getByLabelText("Mail de commande", { exact: false }) as HTMLInputElement).value).toBe("cde@huiles.test");
    expect((screen.getByLabelText("Note") as HTMLInputElement).value).toBe("code 12");
    expect(screen.queryByRole("button", { name: "Enregistrer" })).toBeNull();
  });

  test("terms typed before others arrive are kept; an unreadable franco is said and cannot be saved", () => {
    const { rerender } = render(
      dans(<FicheFournisseur fournisseur={huiles} achats={achats({})} dialogues={dialogues} onFermer={() => {}} />),
    );
    fireEvent.change(screen.getByLabelText("Délai de livraison (jours)"), { target: { value: "7" } });
    rerender(
      dans(
        <FicheFournisseur
          fournisseur={huiles}
          achats={achats({ conditions: new Map([["f1", termes]]) })}
          dialogues={dialogues}
          onFermer={() => {}}
        />,
      ),
    );
    expect((screen.getByLabelText("Délai de livraison (jours)") as HTMLInputElement).value).toBe("7");
    fireEvent.change(screen.getByLabelText("Franco HT (€)", { exact: false }), { target: { value: "12,5.3" } });
    expect(screen.getByText("Franco illisible : « 12,5.3 ». Écris par exemple 12,50.")).toBeTruthy();
    const enregistrer = screen.getByRole("button", { name: "Enregistrer" }) as HTMLButtonElement;
    expect(enregistrer.disabled).toBe(true);
    fireEvent.click(enregistrer);
    expect(enregistrerConditions).not.toHaveBeenCalled();
  });
});

describe("the order editor", () => {
  const baume = { id: "p1", type: "produit", nom: "Baume", actif: true, cout_ht: 2.1, tva: 20, stock: null } as Produit;
  const nouveau: BonEdite = {
    statut: "brouillon",
    fournisseur_id: null,
    fournisseur_nom: "",
    fournisseur_email: "",
    date: "2026-12-17",
    attendu_le: null,
    lignes: [{ produit_id: null, designation: "", reference: "", quantite: 1, recu: 0, prix_ht: 0, tva: 20 }],
    frais_port: 0,
    note: "",
  };

  test("a product taken from the catalogue shows its purchase price in French", () => {
    render(dans(<EditeurBon initial={nouveau} achats={achats({ produits: [baume] })} onFermer={() => {}} onEnregistre={() => {}} />));
    fireEvent.change(screen.getByLabelText("Article"), { target: { value: "Baume" } });
    expect((screen.getByLabelText("Prix d'achat HT") as HTMLInputElement).value).toBe("2,10");
    expect((screen.getByLabelText("TVA %") as HTMLInputElement).value).toBe("20");
  });

  test("an unreadable shipping is said in French and the order cannot be saved until it reads", () => {
    render(dans(<EditeurBon initial={nouveau} achats={achats({ produits: [baume] })} onFermer={() => {}} onEnregistre={() => {}} />));
    fireEvent.change(screen.getByLabelText("Frais de port HT (€)", { exact: false }), { target: { value: "12,5.3" } });
    expect(screen.getByText("Frais de port illisible : « 12,5.3 ». Écris par exemple 12,50.")).toBeTruthy();
    expect((screen.getByRole("button", { name: "Enregistrer le brouillon" }) as HTMLButtonElement).disabled).toBe(true);
  });

  test("a supplier made from the editor gets its delay once its terms are read", async () => {
    creerFournisseur.mockResolvedValue({ id: "f2" });
    const nouveauFournisseur = { ...huiles, id: "f2", societe: "Cires de Provence" } as Contact;
    const sans = achats({ produits: [baume] });
    const { rerender } = render(dans(<EditeurBon initial={nouveau} achats={sans} onFermer={() => {}} onEnregistre={() => {}} />));
    fireEvent.change(screen.getByLabelText("Fournisseur"), { target: { value: "__nouveau__" } });
    const dialogue = screen.getByText("Nouveau fournisseur").closest("[role=dialog]") as HTMLElement;
    fireEvent.change(within(dialogue).getByLabelText("Société"), { target: { value: "Cires de Provence" } });
    fireEvent.click(within(dialogue).getByRole("button", { name: "Ajouter" }));
    await screen.findByLabelText("Livraison souhaitée");
    await vi.waitFor(() => expect(screen.queryByText("Nouveau fournisseur")).toBeNull());
    expect((screen.getByLabelText("Livraison souhaitée") as HTMLInputElement).value).toBe("");
    rerender(
      dans(
        <EditeurBon
          initial={nouveau}
          achats={{
            ...sans,
            fournisseurs: [huiles, nouveauFournisseur],
            conditions: new Map([["f2", { ...termes, contact_id: "f2", delai_jours: 5 }]]),
          }}
          onFermer={() => {}}
          onEnregistre={() => {}}
        />,
      ),
    );
    expect((screen.getByLabelText("Livraison souhaitée") as HTMLInputElement).value).toBe("2026-12-22");
    expect((screen.getByLabelText("Fournisseur") as HTMLSelectElement).value).toBe("f2");
  });
});

describe("the margins", () => {
  test("a rate of 40 % against 50 % the period before reads « 40 % » and « −10 pt »", () => {
    const baume = { id: "p1", type: "produit", nom: "Baume", actif: true, prix_ht: 10, cout_ht: 6 } as Produit;
    let appel = 0;
    useMarges.mockImplementation(() => {
      appel += 1;
      return { charge: true, valeur: [{ produit_id: "p1", quantite: 10, ca_ht: 100, cout: appel % 2 === 1 ? 60 : 50 }] };
    });
    render(dans(<Marges achats={achats({ produits: [baume] })} />));
    const tuile = screen.getByText("Taux de marge").parentElement as HTMLElement;
    expect(tuile.querySelector(".stat-valeur")?.textContent).toBe("40 %");
    expect(tuile.textContent).toContain("−10 pt");
  });
});

describe("the reception", () => {
  test("an unreadable invoice amount is said in French and nothing is received until it reads", () => {
    const bon = {
      id: "b1",
      numero: "BC-2026-001",
      statut: "envoye",
      fournisseur_id: null,
      fournisseur_nom: "",
      fournisseur_email: "",
      date: "2026-12-01",
      attendu_le: null,
      lignes: [{ produit_id: null, designation: "Cartons", reference: "", quantite: 2, recu: 0, prix_ht: 5, tva: 20 }],
      frais_port: 0,
      note: "",
      total_ht: 10,
      total_tva: 2,
      total_ttc: 12,
      envoye_le: null,
      recu_le: null,
      ecart: null,
      receptions: null,
      depense_id: null,
    } as BonCommande;
    render(dans(<ReceptionBon bon={bon} onFermer={() => {}} onRecu={() => {}} />));
    fireEvent.change(screen.getByLabelText("Montant TTC (€)", { exact: false }), { target: { value: "12,5.3" } });
    expect(screen.getByText("Montant TTC illisible : « 12,5.3 ». Écris par exemple 12,50.")).toBeTruthy();
    const valider = screen.getByRole("button", { name: "Valider la réception" }) as HTMLButtonElement;
    expect(valider.disabled).toBe(true);
    fireEvent.click(valider);
    expect(recevoirBon).not.toHaveBeenCalled();
  });
});
