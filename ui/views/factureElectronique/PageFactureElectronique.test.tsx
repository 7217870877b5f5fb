import "../../tests/fuseauParis";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { ContexteApp, CONTEXTE_VIDE, type Contexte, type Entreprise } from "../../kit/contexte";
import { Toasts } from "../../kit/toast";
import { viderCache } from "../../donnees/cache";
import { RIEN_MODIFIE } from "../../donnees/ecritures";
import { installerPontFactice, retirerPont } from "../../tests/pontFactice";
import { LIEN_PLATEFORMES_AGREEES } from "../../parametres";

const faux = vi.hoisted(() => ({ courant: null as null | ReturnType<typeof import("../../tests/baseFactice").creerBaseFactice> }));
vi.mock("../../donnees/base", async () => {
  const { creerBaseFactice } = await import("../../tests/baseFactice");
  faux.courant = creerBaseFactice();
  return { base: faux.courant.base };
});

import VueSignatures from "../Signatures";
import { joursAvant } from "./preparation";

const f = () => faux.courant!.etat;
const FIRME: Entreprise = {
  id: "e1",
  nom: "Pelvarin",
  slug: "pelvarin",
  siret: "732 829 320 00074",
  adresse: "12 rue des Lilas\n69001 Lyon",
  tva_applicable: true,
  tva_numero: "FR12123456789",
  tva_debits: false,
  plateforme_agreee: "",
};

function rendre(entreprise: Entreprise = FIRME, champs: Partial<Contexte> = {}) {
  const recharger = vi.fn();
  const valeur: Contexte = { ...CONTEXTE_VIDE, entreprise, admin: true, rechargerEntreprises: recharger, ...champs };
  render(
    <ContexteApp.Provider value={valeur}>
      <Toasts />
      <VueSignatures ouvrir="facture-electronique" />
    </ContexteApp.Provider>,
  );
  return { recharger };
}

const etapes = () =>
  screen
    .getAllByRole("listitem")
    .filter((li) => li.hasAttribute("data-fait"))
    .map((li) => [
      li.getAttribute("data-fait") === "true",
      li.querySelector("strong")?.textContent,
      li.querySelector(".doux")?.textContent,
    ]);
const chiffre = (label: string) => screen.getByText(label).closest(".stat")?.textContent;

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date(2026, 11, 16, 10));
  for (const t of Object.keys(f().tables)) delete f().tables[t];
  f().ecritures.length = 0;
  viderCache();
});

afterEach(() => {
  cleanup();
  retirerPont();
  vi.useRealTimers();
});

describe("page Facture électronique", () => {
  test("entreprise prête sauf la plateforme ; clients et factures récentes comptés", async () => {
    f().tables.contacts = [
      { id: "c1", type: "client", nom: "Inès", societe: "Atelier Lune", siren: "552100554" },
      { id: "c2", type: "client", nom: "Tom", societe: "Tom & Co", siren: "12345" },
      { id: "c3", type: "client", nom: "Zoé", societe: "", siren: "" },
      { id: "c4", type: "fournisseur", nom: "Argile SA", societe: "Argile SA", siren: "" },
    ];
    f().tables.factures = [
      {
        id: "f1",
        type: "facture",
        statut: "envoyee",
        date_emission: "2026-12-01",
        client_siren: "552100554",
        categorie_operation: "biens",
      },
      { id: "f2", type: "facture", statut: "payee", date_emission: "2026-11-01", client_siren: "552100554", categorie_operation: "" },
      { id: "f3", type: "facture", statut: "brouillon", date_emission: "2026-12-02", client_siren: "", categorie_operation: "" },
      { id: "f4", type: "devis", statut: "envoyee", date_emission: "2026-12-03", client_siren: "", categorie_operation: "" },
    ];
    rendre();
    expect(await screen.findByText("1 / 2")).toBeTruthy();
    expect(etapes()).toEqual([
      [true, "Ton SIREN", "SIREN 732829320"],
      [true, "Ton adresse complète", "12 rue des Lilas, 69001 Lyon"],
      [true, "Ton numéro de TVA", "FR12123456789"],
      [false, "Le SIREN de tes clients professionnels", "1 sur 2 clients avec une société ont leur SIREN."],
      [false, "Choisir une plateforme agréée", expect.stringContaining("Vestrio n'en est pas une")],
    ]);
    expect(chiffre("Ta préparation")).toBe("Ta préparation3 / 5étapes faites");
    expect(chiffre("Émettre (PME, TPE, micro)")).toBe("Émettre (PME, TPE, micro)1er sept. 2027dans 259 jours");
    expect(chiffre("Factures récentes complètes")).toBe("Factures récentes complètes1 / 2SIREN client + catégorie");
    expect(screen.getByRole("checkbox", { name: /Option pour la TVA sur les débits/ })).toBeTruthy();
  });

  test.each([
    ["fr 12 123.456.789", true, "FR12123456789"],
    [
      "12123456789",
      false,
      "« 12123456789 » n'est pas un numéro de TVA valide : écris le code du pays puis le numéro, " +
        "par exemple FR12345678901 (Réglages › Entreprise).",
    ],
  ])("numéro de TVA « %s » : ramené à sa forme ou refusé en français", async (tva_numero, fait, detail) => {
    rendre({ ...FIRME, tva_numero });
    await waitFor(() => expect(etapes()[2]).toEqual([fait, "Ton numéro de TVA", detail]));
  });

  test.each([
    ["12345678", "Un SIRET compte 14 chiffres : « 12345678 » en a 8. Corrige-le dans Réglages › Entreprise."],
    ["123 456 789 00011", "Ce SIRET n'existe pas : un chiffre de « 123 456 789 00011 » est faux. Corrige-le dans Réglages › Entreprise."],
  ])("un SIRET « %s » qui n'en est pas un : l'étape dit pourquoi", async (siret, detail) => {
    rendre({ ...FIRME, siret });
    await waitFor(() => expect(etapes()[0]).toEqual([false, "Ton SIREN", detail]));
  });

  test("franchise, aucun client professionnel, entreprise incomplète", async () => {
    rendre({ ...FIRME, siret: "", adresse: "Lyon", tva_applicable: false, tva_numero: "" });
    await waitFor(() =>
      expect(etapes()).toEqual([
        [false, "Ton SIREN", "À renseigner dans Réglages › Entreprise (le SIRET suffit)."],
        [false, "Ton adresse complète", "Rue, code postal et ville."],
        [true, "Ton numéro de TVA", "Non concerné : TVA non applicable (art. 293 B du CGI)."],
        [false, "Le SIREN de tes clients professionnels", "Aucun client professionnel enregistré pour l'instant."],
        [false, "Choisir une plateforme agréée", expect.any(String)],
      ]),
    );
    expect(screen.getByText("Pas concerné (TVA non applicable)")).toBeTruthy();
    expect(screen.queryByRole("checkbox")).toBeNull();
    expect(screen.queryByText("Factures récentes complètes")).toBeNull();
  });

  test("la plateforme : même texte, rien n'est écrit ; un nom est noté ; vidé puis Entrée, il est retiré", async () => {
    f().tables.entreprises = [{ id: "e1", plateforme_agreee: "" }];
    const { recharger } = rendre();
    const champ = screen.getByPlaceholderText("Pas encore choisie");
    fireEvent.change(champ, { target: { value: "   " } });
    fireEvent.blur(champ);
    expect(f().ecritures).toEqual([]);

    fireEvent.change(champ, { target: { value: `  ${"P".repeat(130)}  ` } });
    fireEvent.keyDown(champ, { key: "Enter" });
    expect(await screen.findByText("Plateforme notée")).toBeTruthy();
    expect(f().ecritures).toEqual([
      expect.objectContaining({ table: "entreprises", operation: "update", valeurs: { plateforme_agreee: "P".repeat(120) } }),
    ]);
    expect(etapes()[4]).toEqual([true, "Ta plateforme agréée", "P".repeat(120)]);
    expect(recharger).toHaveBeenCalled();
    fireEvent.blur(champ);
    expect(f().ecritures).toHaveLength(1);

    fireEvent.change(champ, { target: { value: "" } });
    fireEvent.keyDown(champ, { key: "Enter" });
    expect(await screen.findByText("Plateforme retirée")).toBeTruthy();
    expect(f().ecritures[1]).toMatchObject({ valeurs: { plateforme_agreee: "" } });
  });

  test("TVA sur les débits : cochée puis notée ; un refus la remet et le dit", async () => {
    f().tables.entreprises = [{ id: "e1", tva_debits: false }];
    rendre();
    const boite = screen.getByRole("checkbox", { name: /Option pour la TVA sur les débits/ }) as HTMLInputElement;
    fireEvent.click(boite);
    expect(boite.checked).toBe(true);
    expect(await screen.findByText("Option TVA sur les débits notée : elle figurera sur tes factures")).toBeTruthy();
    expect(f().ecritures[0]).toMatchObject({ table: "entreprises", valeurs: { tva_debits: true } });

    delete f().tables.entreprises;
    fireEvent.click(boite);
    expect(await screen.findByText(RIEN_MODIFIE)).toBeTruthy();
    expect(boite.checked).toBe(true);
  });

  test("un membre qui n'est pas admin voit la case et le champ désactivés", () => {
    rendre(FIRME, { admin: false });
    expect((screen.getByRole("checkbox") as HTMLInputElement).disabled).toBe(true);
    expect((screen.getByPlaceholderText("Pas encore choisie") as HTMLInputElement).disabled).toBe(true);
  });

  test("les liens s'ouvrent dans le navigateur, un échec est ignoré", async () => {
    const pont = installerPontFactice(() => {
      throw new Error("pas de navigateur");
    });
    rendre();
    fireEvent.click(screen.getByRole("button", { name: "Liste des plateformes agréées" }));
    fireEvent.click(screen.getByRole("button", { name: /Choisir une plateforme agréée/ }));
    await waitFor(() =>
      expect(pont.appelsDe("plugin:opener|open_url").map((a) => a.args)).toEqual([
        { url: LIEN_PLATEFORMES_AGREEES },
        { url: LIEN_PLATEFORMES_AGREEES },
      ]),
    );
  });

  test.each([
    ["2026-12-16", 259],
    ["2027-08-31", 1],
    ["2027-09-01", null],
    ["2028-01-01", null],
  ])("jours avant l'émission obligatoire le %s : %s", (jour, attendu) => {
    expect(joursAvant(jour)).toBe(attendu);
  });
});
