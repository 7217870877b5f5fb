import "../../../tests/fuseauParis";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { fireEvent, screen, waitFor, within } from "@testing-library/react";
import type { Entreprise } from "../../../kit/contexte";
import { boitesChangees } from "../../../donnees/boitesMail";
import { installerPontFactice as installerPont, retirerPont, type Appel, type Repondeur } from "../../../tests/pontFactice";

import { fautesFec } from "../../../tests/controleFec";
import type { Envoi } from "../../../donnees/typesNatifs";

const faux = vi.hoisted(() => ({ courant: null as null | ReturnType<typeof import("../../../tests/baseFactice").creerBaseFactice> }));
vi.mock("../../../donnees/base", async () => {
  const { creerBaseFactice } = await import("../../../tests/baseFactice");
  faux.courant = creerBaseFactice();
  return { base: faux.courant.base };
});

import { finir, rendrePageCompta, repartir } from "../../../tests/pageCompta";

// The finance page asks for the connected mailboxes (its reminders): none unless a test gives some.
const installerPontFactice = (repondre: Repondeur) => installerPont((a: Appel) => repondre(a) ?? (a.nom === "mail_comptes" ? [] : null));

const f = () => faux.courant!.etat;
const FIRME: Entreprise = { id: "e1", nom: "Pelvarin", slug: "pelvarin", raison_sociale: "Pelvarin SAS", tva_applicable: true };
const FACTURE = {
  id: "f1",
  entreprise_id: "e1",
  type: "facture",
  numero: "F2026-001",
  statut: "payee",
  date_emission: "2026-03-02",
  payee_le: "2026-03-10",
  client_nom: "Atelier Lune",
  total_ht: 135,
  total_tva: 20.48,
  total_ttc: 155.48,
};
const decode = (b64: string) => new TextDecoder().decode(Uint8Array.from(atob(b64), (c) => c.charCodeAt(0)));

const rendre = (ouvrir = "rapports") => rendrePageCompta(ouvrir, FIRME, { profil: { id: "u1", nom: "Camille", email: "c@p.fr" } as never });

function menu(entree: string) {
  fireEvent.click(screen.getByRole("button", { name: "Plus d'actions" }));
  fireEvent.click(screen.getByRole("menuitem", { name: entree }));
}

beforeEach(() => {
  repartir(f());
  boitesChangees();
});

afterEach(() => {
  finir();
  retirerPont();
  vi.unstubAllGlobals();
});

describe("exports comptables de la page", () => {
  test("le FEC de la période s'enregistre tel que notre contrôleur l'accepte", async () => {
    f().tables.factures = [FACTURE];
    const pont = installerPontFactice((a: Appel) => (a.nom === "plugin:dialog|save" ? "/home/c/fec.txt" : null));
    rendre();
    menu("Fichier FEC · 1 janv. – 14 mars 2026");
    await screen.findByText("FEC 1 janv. – 14 mars 2026 enregistré · 5 lignes");
    expect(pont.appelsDe("plugin:dialog|save")[0].args).toEqual({
      defaultPath: "000000000FEC20260314.txt",
      filters: [{ name: "FEC", extensions: ["txt"] }],
    });
    const texte = decode((pont.appelsDe("ecrire_fichier")[0].args as { base64: string }).base64);
    expect(fautesFec(texte)).toEqual([]);
    expect(texte.split("\r\n")).toHaveLength(6);
  });

  test("le fil du FEC qui s'arrête : l'erreur est dite en français, aucun dialogue ne s'ouvre", async () => {
    f().tables.factures = [FACTURE];
    vi.stubGlobal("Worker", function Worker(this: Record<string, unknown>) {
      this.postMessage = () => setTimeout(() => (this.onerror as (e: { message: string }) => void)({ message: "Out of memory" }));
      this.terminate = () => undefined;
    });
    const pont = installerPontFactice(() => null);
    rendre();
    menu("Fichier FEC · 1 janv. – 14 mars 2026");
    await screen.findByText("Le fichier FEC n'a pas pu être construit : Out of memory.");
    expect(pont.appels.filter((a) => a.nom !== "mail_comptes")).toEqual([]);
  });

  test("une période sans écriture : rien n'est demandé, c'est dit", async () => {
    f().tables.factures = [{ ...FACTURE, statut: "brouillon" }];
    const pont = installerPontFactice(() => null);
    rendre();
    menu("Fichier FEC · 1 janv. – 14 mars 2026");
    await screen.findByText("Aucune écriture sur 1 janv. – 14 mars 2026");
    expect(pont.appels.filter((a) => a.nom !== "mail_comptes")).toEqual([]);
  });

  test("le détail CSV s'enregistre sous le nom de la période", async () => {
    f().tables.factures = [FACTURE];
    const pont = installerPontFactice((a: Appel) => (a.nom === "plugin:dialog|save" ? "/home/c/compta.csv" : null));
    rendre("depenses");
    menu("Export comptable (CSV) · 1 janv. – 14 mars 2026");
    await screen.findByText("Export enregistré");
    expect((pont.appelsDe("plugin:dialog|save")[0].args as { defaultPath: string }).defaultPath).toBe(
      "Compta Pelvarin 2026-01-01 au 2026-03-14.csv",
    );
    const csv = decode((pont.appelsDe("ecrire_fichier")[0].args as { base64: string }).base64);
    expect(csv.split("\r\n")[1]).toBe('"Facture";"F2026-001";"02/03/2026";"Atelier Lune";"";"Payée";"135,00";"20,48";"155,48";"0,00"');
  });

  test("envoi au comptable : l'adresse est gardée, le mail part avec le FEC et le CSV simple", async () => {
    f().tables.factures = [FACTURE];
    const compte = {
      email: "compta@pelvarin.fr",
      nom: "Pelvarin",
      utilisateur: "c",
      imap_hote: "i",
      imap_port: 993,
      smtp_hote: "s",
      smtp_port: 465,
    };
    const pont = installerPontFactice((a: Appel) => {
      if (a.nom === "mail_comptes") return [{ cle: "pelvarin", compte }];
      if (a.nom === "mail_dossiers")
        return [
          { nom: "INBOX", role: "inbox" },
          { nom: "Envoyés", role: "sent" },
        ];
      return null;
    });
    rendre();
    fireEvent.click(screen.getByRole("button", { name: "Envoyer au comptable" }));
    const dialogue = within(await screen.findByRole("dialog"));
    await dialogue.findByText("Le mail part de compta@pelvarin.fr, une copie reste dans tes Envoyés.", { exact: false });
    expect(dialogue.getByText("5 lignes")).toBeTruthy();
    const envoyer = dialogue.getByRole("button", { name: "Envoyer" }) as HTMLButtonElement;
    fireEvent.change(dialogue.getByLabelText("E-mail du comptable"), { target: { value: "cabinet@exemple" } });
    expect(envoyer.disabled).toBe(true);
    fireEvent.change(dialogue.getByLabelText("E-mail du comptable"), { target: { value: " cabinet@exemple.fr " } });
    fireEvent.click(envoyer);
    await screen.findByText("Envoyé à cabinet@exemple.fr");
    const mail = (pont.appelsDe("mail_envoyer")[0].args as { envoi: Envoi }).envoi;
    expect(mail.a).toEqual(["cabinet@exemple.fr"]);
    expect(mail.objet).toBe("Compta 1 janv. – 14 mars 2026 · Pelvarin SAS");
    expect(mail.texte).toContain(
      "Vous trouverez ci-joint la comptabilité de Pelvarin SAS (1 janv. – 14 mars 2026, du jeudi 1 janvier au samedi 14 mars) :",
    );
    expect(mail.texte).toContain("- le fichier des écritures comptables (FEC, 5 lignes) ;");
    expect(mail.pieces.map((p) => [p.nom, p.type_mime])).toEqual([
      ["000000000FEC20260314.txt", "text/plain"],
      ["Compta Pelvarin 2026-01-01 au 2026-03-14.csv", "text/csv"],
    ]);
    expect(decode(mail.pieces[1].base64).split("\r\n")[1]).toBe(
      '"Facture";"F2026-001";"02/03/2026";"Atelier Lune";"payee";"135,00";"20,48";"155,48";"0,00"',
    );
    await waitFor(() =>
      expect(f().ecritures.find((e) => e.table === "finances_reglages")?.valeurs).toMatchObject({ comptable_email: "cabinet@exemple.fr" }),
    );
  });
});
