// The purchasing page against the local stand-in of the hosted service, signed in as the firm's
// admin: orders saved at once get their own numbers from the service; a low stock is ordered from
// its supplier, sent by mail with its PDF, then received in two parts that move the stock by exactly
// what arrived, the figures counting what arrived; a shop selling at the register only sees its
// margins with the purchase price its reception brought. It works in a firm of its own, so other
// files' products, stock and orders never mix with its low stock and its numbers.
import "../../tests/fuseauParis";
import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, inject, test } from "vitest";
import { base } from "../../donnees/base";
import { boitesChangees } from "../../donnees/boitesMail";
import { viderCache } from "../../donnees/cache";
import { CONTEXTE_VIDE, ContexteApp, Toasts, formaterEuros as eur, jourIso, type Contexte } from "../../kit";
import { appelRpc } from "../../donnees";
import { creerEntreprisePropre } from "../../tests/entreprisePropre";
import { installerPontFactice, retirerPont, type Appel } from "../../tests/pontFactice";
import PageAchats from "../Achats";
import { enregistrerBon } from "./ecritures";
import type { Envoi } from "../../donnees/typesNatifs";

const { admin } = inject("service");
let ENTREPRISE = "";
let retirerEntreprise = async () => {};
// Writes go through the real stand-in and the PDF is built for real: a busy machine takes its time.
const ATTENTE = { timeout: 10_000 };

const contexte = (): Contexte => ({
  ...CONTEXTE_VIDE,
  entreprise: { id: ENTREPRISE, nom: "Essai", slug: "essai", raison_sociale: "Essai SAS", adresse: "3 rue Haute\n69001 Lyon" },
  profil: { id: admin.id, nom: "Camille", email: admin.email } as Contexte["profil"],
  membres: [{ user_id: admin.id, role: "admin", droits: null, profils: { nom: "Camille", email: admin.email, couleur: "#333" } }],
});

beforeAll(async () => {
  ({ id: ENTREPRISE, retirer: retirerEntreprise } = await creerEntreprisePropre("Essai achats"));
});

const compte = {
  email: "achats@essai.fr",
  nom: "Essai",
  utilisateur: "achats",
  imap_hote: "i",
  imap_port: 993,
  smtp_hote: "s",
  smtp_port: 465,
};

function repondre(appel: Appel): unknown {
  if (appel.nom === "mail_comptes") return [{ cle: "essai", compte }];
  if (appel.nom === "mail_dossiers")
    return [
      { nom: "INBOX", role: "inbox" },
      { nom: "Envoyés", role: "sent" },
    ];
  if (appel.nom === "mail_envoyer") return null;
  throw new Error(`commande inattendue : ${appel.nom}`);
}

beforeEach(async () => {
  const { error } = await base.auth.signInWithPassword({ email: admin.email, password: admin.motDePasse });
  if (error) throw error;
  boitesChangees();
});

const creees: [string, string][] = [];

afterEach(async () => {
  retirerPont();
  await base.from("bons_commande").delete().eq("entreprise_id", ENTREPRISE).eq("statut", "brouillon");
  for (const [table, id] of creees.splice(0).reverse()) await base.from(table).delete().eq("id", id);
  viderCache();
});

afterAll(async () => {
  await base.removeAllChannels();
  await base.auth.signOut();
  await retirerEntreprise();
});

async function inserer(table: string, ligne: Record<string, unknown>): Promise<string> {
  const { data, error } = await base
    .from(table)
    .insert({ entreprise_id: ENTREPRISE, ...ligne })
    .select("id")
    .single();
  if (error) throw error;
  creees.push([table, data.id as string]);
  return data.id as string;
}

/** The value of a key figure of the page, found by its label. */
const chiffre = (label: string) =>
  screen.getAllByText(label, { selector: ".stat-label" })[0].parentElement?.querySelector(".stat-valeur")?.textContent;

async function stock(id: string): Promise<number> {
  const { data, error } = await base.from("produits").select("stock").eq("id", id).single();
  if (error) throw error;
  return Number(data.stock);
}

describe("page Achats", () => {
  test("deux bons enregistrés en même temps reçoivent deux numéros du service", async () => {
    const ligne = { produit_id: null, designation: "Cartons", reference: "", quantite: 10, recu: 0, prix_ht: 1.5, tva: 20 };
    const bon = {
      statut: "brouillon" as const,
      fournisseur_id: null,
      fournisseur_nom: "",
      fournisseur_email: "",
      date: "2026-05-04",
      attendu_le: null,
      lignes: [ligne],
      frais_port: 0,
      note: "",
    };
    const [a, b] = await Promise.all([
      enregistrerBon(ENTREPRISE, bon, null, undefined, jourIso()),
      enregistrerBon(ENTREPRISE, bon, null, undefined, jourIso()),
    ]);
    expect([a.numero, b.numero].sort()).toEqual(["BC-2026-001", "BC-2026-002"]);
    await expect(enregistrerBon(ENTREPRISE, { ...bon, lignes: [{ ...ligne, quantite: 0 }] }, null, undefined, jourIso())).rejects.toThrow(
      "Chaque article doit avoir une quantité.",
    );
  });

  test("un stock bas commandé à son fournisseur, envoyé avec son PDF puis reçu en deux fois", async () => {
    const pont = installerPontFactice(repondre);
    const fournisseur = await inserer("contacts", {
      type: "fournisseur",
      nom: "Huiles du Sud",
      societe: "Huiles du Sud SARL",
      email: "commandes@huiles.test",
    });
    const produit = await inserer("produits", {
      type: "produit",
      nom: "Baume lavande",
      reference: "BL-50",
      prix_ht: 12.5,
      cout_ht: 4.2,
      seuil_alerte: 5,
      fournisseur_id: fournisseur,
    });
    await base.from("mouvements_stock").insert({ entreprise_id: ENTREPRISE, produit_id: produit, quantite: 2, motif: "Départ" });

    render(
      <ContexteApp.Provider value={contexte()}>
        <PageAchats />
        <Toasts />
      </ContexteApp.Provider>,
    );
    const carte = (await screen.findByText("À commander", { selector: "h3" }, ATTENTE)).closest("section")!;
    expect(within(carte).getByText("8 × Baume lavande")).toBeTruthy();
    fireEvent.click(within(carte).getByRole("button", { name: "Préparer le bon" }));

    const editeur = await screen.findByRole("dialog");
    expect(within(editeur).getByDisplayValue("Baume lavande")).toBeTruthy();
    expect(within(editeur).getByText("40,32 €", { exact: false })).toBeTruthy();
    fireEvent.click(within(editeur).getByRole("button", { name: "Enregistrer et envoyer" }));

    const envoi = await screen.findByText(/^Envoyer le bon BC-\d{4}-001$/, {}, ATTENTE);
    const dialogue = envoi.closest("[role=dialog]") as HTMLElement;
    expect((within(dialogue).getByLabelText("À") as HTMLInputElement).value).toBe("commandes@huiles.test");
    await within(dialogue).findByText("Envoyé depuis achats@essai.fr");
    fireEvent.click(within(dialogue).getByRole("button", { name: "Envoyer" }));
    await screen.findByText("Bon envoyé à commandes@huiles.test", {}, ATTENTE);

    const [{ args }] = pont.appelsDe("mail_envoyer");
    const mail = (args as { envoi: Envoi }).envoi;
    expect(mail).toMatchObject({ a: ["commandes@huiles.test"], dossier_envoyes: "Envoyés" });
    expect(mail.objet).toMatch(/^Bon de commande BC-\d{4}-001 · Essai SAS$/);
    expect(mail.texte).toContain("(8 articles, 33,60");
    expect(mail.texte).toContain("à l'adresse : 3 rue Haute, 69001 Lyon.");
    expect(mail.pieces[0].nom).toMatch(/^Bon de commande BC-\d{4}-001 - Huiles du Sud SARL\.pdf$/);
    expect(atob(mail.pieces[0].base64).startsWith("%PDF")).toBe(true);

    const tiroir = (await screen.findByRole("button", { name: "Réceptionner" }, ATTENTE)).closest("[role=dialog]") as HTMLElement;
    expect(within(tiroir).getByText("Envoyé", { selector: ".badge" })).toBeTruthy();
    fireEvent.click(within(tiroir).getByRole("button", { name: "Réceptionner" }));
    const reception = (await screen.findByText(/^Réception · BC-/)).closest("[role=dialog]") as HTMLElement;
    fireEvent.change(within(reception).getByLabelText("Arrivé : Baume lavande"), { target: { value: "3" } });
    expect(within(reception).getByText("manque 5")).toBeTruthy();
    fireEvent.click(within(reception).getByLabelText("Noter la facture du fournisseur en dépense", { exact: false }));
    fireEvent.click(within(reception).getByRole("button", { name: "Valider la réception" }));
    await screen.findByText("Stock mis à jour : +3 articles", {}, ATTENTE);
    expect(await stock(produit)).toBe(5);
    await waitFor(() => expect(screen.getAllByText("Reçu en partie").length).toBeGreaterThan(0));
    await waitFor(() => expect([chiffre("Reçu ce mois-ci"), chiffre("À recevoir")]).toEqual([eur(12.6), eur(21)]), ATTENTE);

    fireEvent.click(screen.getByRole("button", { name: "Réceptionner" }));
    const seconde = (await screen.findByText(/^Réception · BC-/)).closest("[role=dialog]") as HTMLElement;
    expect((within(seconde).getByLabelText("Arrivé : Baume lavande") as HTMLInputElement).value).toBe("5");
    fireEvent.change(within(seconde).getByLabelText("Arrivé : Baume lavande"), { target: { value: "6" } });
    expect(within(seconde).getByText("+1 en trop")).toBeTruthy();
    fireEvent.click(within(seconde).getByLabelText("Noter la facture du fournisseur en dépense", { exact: false }));
    fireEvent.click(within(seconde).getByRole("button", { name: "Valider la réception" }));
    await screen.findByText("Stock mis à jour : +6 articles · écart noté", {}, ATTENTE);
    expect(await stock(produit)).toBe(11);
    await screen.findByText("Baume lavande : 1 en trop", {}, ATTENTE);
  });

  test("a shop that sells at the register only sees its margins, the purchase price a reception brought included", async () => {
    const produit = await inserer("produits", { type: "produit", nom: "Savon miel", prix_ht: 5, tva: 20 });
    const vendre = (qte: number) =>
      appelRpc("caisse_encaisser", {
        e: ENTREPRISE,
        lignes: [{ produit_id: produit, variante_id: null, nom: "Savon miel", qte, prix: 6, tva: 20 }],
        remise: { type: "pourcent", valeur: 0 },
        mode: "carte",
        client: null,
        donne: null,
        caisse: "ordinateur",
        reference: "",
        mode_detail: "Terminal",
      });
    await vendre(3);
    await vendre(1.5);
    const bon = await enregistrerBon(
      ENTREPRISE,
      {
        statut: "brouillon",
        fournisseur_id: null,
        fournisseur_nom: "",
        fournisseur_email: "",
        date: jourIso(),
        attendu_le: null,
        lignes: [{ produit_id: produit, designation: "Savon miel", reference: "", quantite: 10, recu: 0, prix_ht: 3, tva: 20 }],
        frais_port: 0,
        note: "",
      },
      null,
      undefined,
      jourIso(),
    );
    const { error } = await base.from("bons_commande").update({ statut: "envoye", envoye_le: new Date().toISOString() }).eq("id", bon.id);
    if (error) throw error;
    await appelRpc("recevoir_bon", { b: bon.id, recus: [{ i: 0, q: 10 }], clore: false, facture: null, remarque: "" });

    render(
      <ContexteApp.Provider value={contexte()}>
        <PageAchats ouvrir="marges" />
      </ContexteApp.Provider>,
    );
    await waitFor(() => expect(chiffre("Vendu HT")).toBe(eur(22.5)), ATTENTE);
    expect(chiffre("Marge vendue")).toBe(eur(9));
    expect(chiffre("Taux de marge")).toBe("40 %");
    const ligne = screen.getByText("Savon miel").closest("tr") as HTMLElement;
    expect([...ligne.querySelectorAll("td")].map((c) => c.textContent)).toEqual([
      "Savon miel",
      eur(5),
      eur(3),
      `${eur(2)} · 40 %`,
      "4,5",
      eur(22.5),
      eur(9),
    ]);
  });
});
