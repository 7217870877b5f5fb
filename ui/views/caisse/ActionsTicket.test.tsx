import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { boitesChangees } from "../../donnees/boitesMail";
import type { CompteBranche } from "../../donnees/typesNatifs";
import { CONTEXTE_VIDE, ContexteApp, Toasts, formaterEuros } from "../../kit";
import { installerPontFactice, retirerPont, type Appel } from "../../tests/pontFactice";
import { adresseValide, EnvoiTicket } from "./ActionsTicket";
import type { VenteCaisse } from "./calculs";

const compte = {
  email: "caisse@pelvarin.fr",
  nom: "Pelvarin",
  utilisateur: "caisse",
  imap_hote: "i",
  imap_port: 993,
  smtp_hote: "s",
  smtp_port: 465,
};
const vente: VenteCaisse = {
  id: "v1",
  date: "2026-12-15T10:30:00Z",
  brut: 12.3,
  tva: 2.05,
  details: {
    numero: 12,
    mode: "carte",
    mode_detail: "Terminal",
    client: { id: null, nom: "Marie", email: "marie@exemple.fr" },
    lignes: [],
    tva_detail: [],
  },
} as unknown as VenteCaisse;

function afficher(boites: CompteBranche[], repondre: (a: Appel) => unknown = () => null) {
  const pont = installerPontFactice((a) => (a.nom === "mail_comptes" ? boites : repondre(a)));
  let ferme = false;
  render(
    <ContexteApp.Provider value={{ ...CONTEXTE_VIDE, entreprise: { id: "f1", nom: "Pelvarin", slug: "pelvarin", tva_applicable: true } }}>
      <EnvoiTicket vente={vente} onFermer={() => (ferme = true)} />
      <Toasts />
    </ContexteApp.Provider>,
  );
  return { pont, ferme: () => ferme };
}

const objet = "Ton ticket Pelvarin n° 000012";
const corps = `Bonjour,\n\nVoici ton ticket du 15/12/2026 : ${formaterEuros(12.3)} (carte).\n\nMerci et à bientôt,\nPelvarin`;

beforeEach(() => boitesChangees());
afterEach(() => retirerPont());

describe("mailing a ticket", () => {
  it.each([
    ["marie@exemple.fr", true],
    [" marie@exemple.fr ", true],
    ["marie@exemple", false],
    ["marie exemple@x.fr", false],
    ["@exemple.fr", false],
    ["marie@@exemple.fr", false],
    ["marie@exemple.", false],
    ["marie@.fr", false],
  ])("%j is a valid address: %s", (adresse, valide) => {
    expect(adresseValide(adresse)).toBe(valide);
  });

  it("sends the ticket as a PDF through the connected mailbox, then closes", async () => {
    const { pont, ferme } = afficher([{ cle: "pelvarin", compte }]);
    expect(
      await screen.findByText("Envoyé depuis caisse@pelvarin.fr, avec le ticket en PDF. Seulement si le client est d'accord."),
    ).toBeTruthy();
    expect((screen.getByLabelText("Adresse e-mail du client") as HTMLInputElement).value).toBe("marie@exemple.fr");
    fireEvent.click(screen.getByRole("button", { name: "Envoyer" }));
    await screen.findByText("Ticket envoyé");
    const [envoi] = pont.appelsDe("mail_envoyer");
    const { entreprise, envoi: message } = envoi.args as { entreprise: string; envoi: { pieces: { base64: string }[] } };
    expect(entreprise).toBe("pelvarin");
    expect(message).toMatchObject({
      a: ["marie@exemple.fr"],
      cc: [],
      objet,
      texte: corps,
      pieces: [{ nom: "Ticket 000012.pdf", type_mime: "application/pdf" }],
    });
    expect(atob(message.pieces[0].base64).startsWith("%PDF-")).toBe(true);
    expect(ferme()).toBe(true);
  });

  it("keeps the dialog open with the command's error when the mail does not leave", async () => {
    const { ferme } = afficher([{ cle: "pelvarin", compte }], (a) => {
      if (a.nom === "mail_envoyer") throw "Le serveur a refusé le message.";
      return null;
    });
    fireEvent.click(await screen.findByRole("button", { name: "Envoyer" }));
    await screen.findByText("Le serveur a refusé le message.");
    expect(ferme()).toBe(false);
  });

  it("opens the mail program with the ticket as text when no mailbox is connected", async () => {
    const { pont } = afficher([]);
    await screen.findByText("Aucune boîte mail branchée dans Mails : le ticket s'ouvrira dans ton app Mail.");
    fireEvent.change(screen.getByLabelText("Adresse e-mail du client"), { target: { value: "x" } });
    expect((screen.getByRole("button", { name: "Ouvrir dans Mail" }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.change(screen.getByLabelText("Adresse e-mail du client"), { target: { value: "jo+caisse@exemple.fr" } });
    fireEvent.click(screen.getByRole("button", { name: "Ouvrir dans Mail" }));
    await waitFor(() => expect(pont.appelsDe("plugin:opener|open_url")).toHaveLength(1));
    const url = (pont.appelsDe("plugin:opener|open_url")[0].args as { url: string }).url;
    expect(url.startsWith(`mailto:${encodeURIComponent("jo+caisse@exemple.fr")}?subject=${encodeURIComponent(objet)}&body=`)).toBe(true);
    expect(decodeURIComponent(url.slice(url.indexOf("&body=") + 6))).toMatch(new RegExp(`^${corps.replace(/[()]/g, "\\$&")}\\n\\n`));
  });
});
