import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { Toasts } from "../../kit";
import { CHAMPS_CLIENTS, MODELE_CLIENTS } from "../contacts/importContacts";
import { ImportCsv } from "./ImportCsv";

const FICHIER = "Prénom;Nom;E-mail;Tags\nLéa;Roux;lea@ex.fr;vip\nJean;Dupont;jean@ex.fr;\n;;sans-nom@ex.fr;\nLéa;Roux;LEA@ex.fr;\n";

function ouvrir(onImporter = vi.fn(async () => ({ ajoutes: 1, maj: 1, ignores: 0 }))) {
  render(
    <>
      <ImportCsv
        titre="Importer des clients"
        champs={CHAMPS_CLIENTS}
        modele={MODELE_CLIENTS}
        doublon={{ champ: "email", nom: "même e-mail", existants: new Set(["jean@ex.fr"]) }}
        onImporter={onImporter}
        onFermer={() => {}}
        unite={["client", "clients"]}
      />
      <Toasts />
    </>,
  );
  return onImporter;
}

const choisir = (nom: string, contenu: string) =>
  fireEvent.change(screen.getByTestId("choix-fichier"), { target: { files: [new File([contenu], nom)] } });

describe("dialogue d'import CSV", () => {
  it("montre l'aperçu, les doublons et les lignes ignorées, puis le bilan de l'import", async () => {
    const onImporter = ouvrir();
    choisir("clients.csv", FICHIER);
    await screen.findByText("clients.csv");
    expect(screen.getByText("4 clients · 4 colonnes")).toBeTruthy();
    expect(screen.getByText("2 doublons (même e-mail)")).toBeTruthy();
    expect(screen.getByText("1 ligne sans nom : ignorée.")).toBeTruthy();
    expect(screen.getByText("ex. lea@ex.fr")).toBeTruthy();
    expect(screen.getByText("Mettre à jour celui déjà présent")).toBeTruthy();
    fireEvent.click(screen.getByText("Importer 1 client · mettre à jour 1"));
    await screen.findByText("Import terminé");
    expect(onImporter).toHaveBeenCalledWith(
      [
        { prenom: "Léa", nom: "Roux", email: "lea@ex.fr", etiquettes: "vip" },
        { prenom: "Jean", nom: "Dupont", email: "jean@ex.fr", etiquettes: "" },
      ],
      true,
    );
    expect(screen.getByText("2 ignorés")).toBeTruthy();
  });

  it.each([
    ["clients.xlsx", FICHIER, "Choisis un fichier .csv (dans Excel : Enregistrer sous › CSV)."],
    ["clients.csv", "Nom;E-mail\n", "Ce fichier est vide ou n'a qu'une ligne d'en-tête."],
    ["clients.csv", "PK\u0003\u0004\u0000\u0000", "Ce fichier n'est pas un texte CSV : enregistre-le au format CSV puis réessaie."],
  ])("%s refusé avec un message", async (nom, contenu, message) => {
    ouvrir();
    choisir(nom, contenu);
    await screen.findByText(message);
    expect(screen.getByText("Glisse ton fichier CSV ici")).toBeTruthy();
  });

  it("un échec de l'import garde la vue du fichier et montre le message", async () => {
    ouvrir(
      vi.fn(async () => {
        throw new Error("Le service a refusé le lot.");
      }),
    );
    choisir("clients.csv", FICHIER);
    fireEvent.click(await screen.findByText("Les ignorer"));
    const bouton = screen.getByText("Importer 1 client");
    fireEvent.click(bouton);
    await screen.findByText("Le service a refusé le lot.");
    await waitFor(() => expect(screen.getByText("clients.csv")).toBeTruthy());
  });

  describe("fichier glissé depuis un autre programme", () => {
    afterEach(() => {
      delete window.__VESTRIO__;
    });

    function pontAvec(lire: (chemin: string) => Promise<unknown>) {
      const rappels: ((charge: unknown) => void)[] = [];
      window.__VESTRIO__ = {
        invoke: vi.fn(async (nom: string, args?: object) => {
          expect(nom).toBe("lire_fichier");
          return lire((args as { chemin: string }).chemin);
        }),
        invokeOctets: vi.fn(),
        ecouter: (evenement, rappel) => {
          expect(evenement).toBe("glisser-deposer");
          rappels.push(rappel);
          return () => rappels.splice(rappels.indexOf(rappel), 1);
        },
        urlFichier: (c) => c,
      };
      return (charge: unknown) => act(() => rappels.forEach((r) => r(charge)));
    }

    it("le survol marque la zone, le dépôt lit le premier chemin par la commande native", async () => {
      const lu: string[] = [];
      const emettre = pontAvec(async (chemin) => {
        lu.push(chemin);
        return btoa(unescape(encodeURIComponent(FICHIER)));
      });
      ouvrir();
      const zone = screen.getByText("Glisse ton fichier CSV ici").parentElement!;
      emettre({ type: "entree", chemins: [] });
      expect(zone.className).toContain("survol");
      emettre({ type: "sortie", chemins: [] });
      expect(zone.className).not.toContain("survol");
      emettre({ type: "depot", chemins: ["C:\\Exports\\clients.csv", "/tmp/autre.csv"] });
      await screen.findByText("clients.csv");
      expect(lu).toEqual(["C:\\Exports\\clients.csv"]);
      expect(screen.getByText("4 clients · 4 colonnes")).toBeTruthy();
      // The zone stops listening once a file is loaded: let React finish that before the next drop.
      await act(async () => {});
      emettre({ type: "depot", chemins: ["/tmp/autre.csv"] });
      expect(lu).toEqual(["C:\\Exports\\clients.csv"]);
    });

    it.each([
      ["/tmp/clients.xlsx", "Choisis un fichier .csv (dans Excel : Enregistrer sous › CSV)."],
      ["/tmp/parti.csv", "Fichier introuvable : /tmp/parti.csv"],
    ])("%s déposé : un message, la zone reste", async (chemin, message) => {
      const emettre = pontAvec(async (c) => Promise.reject(`Fichier introuvable : ${c}`));
      ouvrir();
      emettre({ type: "depot", chemins: [chemin] });
      await screen.findByText(message);
      expect(screen.getByText("Glisse ton fichier CSV ici")).toBeTruthy();
    });
  });
});
