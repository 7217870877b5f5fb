import "../../tests/fuseauParis";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { ContexteApp, CONTEXTE_VIDE, type Contexte, type Entreprise } from "../../kit/contexte";
import { Toasts } from "../../kit/toast";
import { viderCache } from "../../donnees/cache";
import { boitesChangees } from "../../donnees/boitesMail";
import { installerPontFactice, retirerPont, type Appel, type PontFactice } from "../../tests/pontFactice";

const faux = vi.hoisted(() => ({ courant: null as null | ReturnType<typeof import("../../tests/baseFactice").creerBaseFactice> }));
vi.mock("../../donnees/base", async () => {
  const { creerBaseFactice } = await import("../../tests/baseFactice");
  faux.courant = creerBaseFactice();
  return { base: faux.courant.base };
});

import VueSignatures from "../Signatures";
import { FaireSigner, TAILLE_MAX_PDF } from "../partages/FaireSigner";
import type { DemandeSignature } from "../../donnees/lignes";

const f = () => faux.courant!.etat;
const FIRME: Entreprise = { id: "e1", nom: "Pelvarin", slug: "pelvarin", raison_sociale: "Pelvarin SAS", siret: "12345678200010" };
const CAMILLE = "u1";
const EMPREINTE = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";
const PNG = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==";

const demande = (id: string, champs: Partial<DemandeSignature>): DemandeSignature => ({
  id,
  entreprise_id: "e1",
  titre: `Demande ${id}`,
  type_document: "devis",
  statut: "envoye",
  signataire_nom: `Client ${id}`,
  signataire_email: `${id}@client.test`,
  envoye_le: "2026-12-10T09:00:00Z",
  expire_le: "2027-01-10T09:00:00Z",
  created_at: "2026-12-10T09:00:00Z",
  cree_par: CAMILLE,
  fichier: `e1/signatures/${id}/document.pdf`,
  empreinte: EMPREINTE,
  ...champs,
});

const DEMANDES: DemandeSignature[] = [
  demande("attente", { titre: "Devis D-2026-014", document: { total_ttc: 1200 } }),
  demande("ouverte", { titre: "Contrat de maintenance", type_document: "contrat", statut: "vu", vu_le: "2026-12-11T08:00:00Z" }),
  demande("expiree", {
    titre: "Devis D-2026-002",
    statut: "envoye",
    envoye_le: "2026-11-01T09:00:00Z",
    expire_le: "2026-12-01T09:00:00Z",
    document: { total_ttc: 500 },
  }),
  demande("signee", {
    titre: "Devis D-2026-010",
    statut: "signe",
    vu_le: "2026-12-10T10:00:00Z",
    signe_le: "2026-12-11T15:00:00Z",
    nom_signe: "Inès Morel",
    signature_image: PNG,
    ip: "203.0.113.7",
    empreinte_verifiee: true,
    document: { total_ttc: 800 },
  }),
  demande("refusee", {
    titre: "Contrat 2027",
    type_document: "contrat",
    statut: "refuse",
    refuse_le: "2026-12-12T11:00:00Z",
    motif_refus: "Prix trop élevé",
  }),
  demande("annulee", { titre: "Document libre", type_document: "autre", statut: "annule" }),
];

let pont: PontFactice;
let reponses: (appel: Appel) => unknown;

function rendre(contenu = <VueSignatures />, champs: Partial<Contexte> = {}) {
  const valeur: Contexte = {
    ...CONTEXTE_VIDE,
    entreprise: FIRME,
    admin: true,
    membres: [{ user_id: CAMILLE, role: "admin", droits: null, profils: { nom: "Camille Rivière", email: "c@p.test", couleur: "#333" } }],
    ...champs,
  } as Contexte;
  render(
    <ContexteApp.Provider value={valeur}>
      <Toasts />
      {contenu}
    </ContexteApp.Provider>,
  );
}

const chiffre = (label: string) => screen.getByText(label).closest(".stat")?.textContent;
const lignesTableau = () =>
  screen
    .getAllByRole("row")
    .slice(1)
    .map((r) =>
      within(r)
        .getAllByRole("cell")
        .map((c) => c.textContent),
    );

async function ouvrirDrawer(titre: string) {
  fireEvent.click(await screen.findByText(titre));
  return screen.findByRole("dialog");
}

async function actions(dialogue: HTMLElement): Promise<string[]> {
  fireEvent.click(within(dialogue).getByRole("button", { name: "Plus d'actions" }));
  return (await screen.findAllByRole("menuitem")).map((m) => m.textContent ?? "");
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date(2026, 11, 16, 10));
  for (const t of Object.keys(f().tables)) delete f().tables[t];
  f().ecritures.length = 0;
  f().tables.signatures = DEMANDES.map((s) => ({ ...s }));
  viderCache();
  boitesChangees();
  reponses = () => null;
  pont = installerPontFactice((a) => (a.nom === "mail_comptes" ? [] : reponses(a)));
});

afterEach(() => {
  cleanup();
  retirerPont();
  vi.useRealTimers();
});

describe("liste des demandes", () => {
  test("chiffres, colonnes triées par envoi récent d'abord, badges et montants", async () => {
    rendre();
    expect(await screen.findByText("Devis D-2026-014")).toBeTruthy();
    expect(chiffre("En attente de signature")).toMatch(/^En attente de signature2.*1\s200,00\s€ de devis$/);
    expect(chiffre("Signés ce mois-ci")).toBe("Signés ce mois-ci1");
    expect(chiffre("Délai de signature (médian)")).toBe("Délai de signature (médian)30 h");
    expect(chiffre("Signés / réponses")).toBe("Signés / réponses50 %2 réponses");
    const lignes = lignesTableau();
    expect(lignes.map((l) => l[0])).toEqual([
      "Devis D-2026-014Devis",
      "Contrat de maintenanceContrat",
      "Devis D-2026-010Devis",
      "Contrat 2027Contrat",
      "Document libreDocument",
      "Devis D-2026-002Devis",
    ]);
    expect(lignes.map((l) => l[3])).toEqual(["Envoyé", "Ouvert", "Signé", "Refusé", "Annulé", "Expiré"]);
    expect(lignes[0][5]).toMatch(/^1\s200,00\s€$/);
    expect(lignes[1][5]).toBe("—");
    expect(lignes[2][4]).toBe("11 déc.");
    expect(lignes[0][4]).toBe("—");
  });

  test.each([
    ["En attente", ["Devis D-2026-014", "Contrat de maintenance"]],
    ["Signés", ["Devis D-2026-010"]],
    ["Refusés", ["Contrat 2027"]],
    ["Annulés ou expirés", ["Document libre", "Devis D-2026-002"]],
  ])("le filtre « %s »", async (filtre, titres) => {
    rendre();
    await screen.findByText("Devis D-2026-014");
    const puce =
      screen.queryAllByRole("button").find((b) => b.textContent?.startsWith(filtre)) ??
      (fireEvent.click(screen.getByRole("button", { name: /^Plus/ })),
      (await screen.findAllByRole("menuitem")).find((m) => m.textContent?.startsWith(filtre)));
    fireEvent.click(puce!);
    await waitFor(() => expect(lignesTableau().map((l) => l[0]!.replace(/(Devis|Contrat|Document)$/, ""))).toEqual(titres));
  });

  test("le statut trie les expirées en dernier ; une recherche sans résultat le dit", async () => {
    rendre();
    await screen.findByText("Devis D-2026-014");
    const ordre = ["Annulé", "Envoyé", "Refusé", "Signé", "Ouvert", "Expiré"];
    fireEvent.click(screen.getByRole("columnheader", { name: /Statut/ }));
    const premier = await waitFor(() => {
      const statuts = lignesTableau().map((l) => l[3]);
      expect([ordre, [...ordre].reverse()]).toContainEqual(statuts);
      return statuts;
    });
    fireEvent.click(screen.getByRole("columnheader", { name: /Statut/ }));
    await waitFor(() => expect(lignesTableau().map((l) => l[3])).toEqual([...premier].reverse()));
    fireEvent.change(screen.getByRole("searchbox"), { target: { value: "personne de connu" } });
    expect(await screen.findByText("Rien ne correspond")).toBeTruthy();
    fireEvent.change(screen.getByRole("searchbox"), { target: { value: "refusee@client" } });
    await waitFor(() => expect(lignesTableau().map((l) => l[1])).toEqual(["Client refuseerefusee@client.test"]));
  });

  test("l'envoi se trie par instant, quel que soit le décalage horaire écrit", async () => {
    f().tables.signatures = [
      demande("paris", { titre: "Écrit à Paris", envoye_le: "2026-12-10T09:00:00+01:00" }),
      demande("utc", { titre: "Écrit en UTC", envoye_le: "2026-12-10T08:30:00Z" }),
    ].map((s) => ({ ...s }));
    rendre();
    await screen.findByText("Écrit à Paris");
    expect(lignesTableau().map((l) => l[0])).toEqual(["Écrit en UTCDevis", "Écrit à ParisDevis"]);
  });

  test("sans demande : l'état vide, dont le bouton ouvre le formulaire", async () => {
    f().tables.signatures = [];
    rendre();
    expect(await screen.findByText("Fais signer tes devis et contrats en ligne")).toBeTruthy();
    expect(screen.getByText(/coche « J'ai lu et j'accepte », signe au doigt ou à la souris/)).toBeTruthy();
    expect(screen.getByText("ou, sur un devis : « Faire signer »")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Importer un PDF à signer" }));
    expect(await screen.findByRole("dialog", { name: "" })).toBeTruthy();
    expect(screen.getByText("Faire signer un document", { selector: "h2" })).toBeTruthy();
  });
});

describe("tiroir d'une demande", () => {
  test("expirée : « Lien expiré », ni copie ni annulation, mais la suppression", async () => {
    rendre();
    const d = await ouvrirDrawer("Devis D-2026-002");
    expect(within(d).getByText("Devis · pour Client expiree")).toBeTruthy();
    expect(within(d).getAllByText("Lien expiré")).toHaveLength(2);
    expect(await actions(d)).toEqual(["Ouvrir le document envoyé", "Supprimer"]);
  });

  test("refusée : l'étape « Refusé » en rouge avec une croix et le motif entre guillemets", async () => {
    rendre();
    const d = await ouvrirDrawer("Contrat 2027");
    const etape = within(d).getByText("Refusé", { selector: "strong" });
    expect(etape.className).toContain("ton-rouge");
    expect(etape.closest("li")?.textContent).toBe("✕Refusé12 déc. 2026, 12:00");
    expect(within(d).getByText("« Prix trop élevé »")).toBeTruthy();
    expect(within(d).queryByText("Preuve (PDF)")).toBeNull();
  });

  test("signée : la signature, son intégrité, qui l'a envoyée ; la preuve s'enregistre, un dialogue annulé ne fait rien", async () => {
    rendre();
    const d = await ouvrirDrawer("Devis D-2026-010");
    expect(within(d).getByAltText("Signature de Inès Morel")).toBeTruthy();
    expect(within(d).getByText("Vérifiée")).toBeTruthy();
    expect(within(d).getByText("Camille Rivière")).toBeTruthy();
    expect(within(d).getByTitle(EMPREINTE).textContent).toBe(`${EMPREINTE.slice(0, 16)}…`);
    expect(within(d).getByText(/^Signature électronique simple \(règlement eIDAS\)/)).toBeTruthy();
    expect(await actions(d)).toEqual(["Ouvrir le document envoyé"]);
    fireEvent.keyDown(document, { key: "Escape" });

    reponses = () => null;
    fireEvent.click(within(d).getByRole("button", { name: "Preuve (PDF)" }));
    await waitFor(() => expect(pont.appelsDe("plugin:dialog|save")).toHaveLength(1));
    expect(pont.appelsDe("ecrire_fichier")).toHaveLength(0);

    reponses = (a) => (a.nom === "plugin:dialog|save" ? "/tmp/preuve.pdf" : null);
    fireEvent.click(within(d).getByRole("button", { name: "Preuve (PDF)" }));
    expect(await screen.findByText("Preuve enregistrée")).toBeTruthy();
    const [dialogue] = pont.appelsDe("plugin:dialog|save").slice(-1);
    expect(dialogue.args).toEqual({
      defaultPath: "Preuve de signature - Devis D-2026-010.pdf",
      filters: [{ name: "PDF", extensions: ["pdf"] }],
    });
    const [ecrit] = pont.appelsDe("ecrire_fichier");
    expect(atob((ecrit.args as { base64: string }).base64).slice(0, 5)).toBe("%PDF-");
  });

  test("en attente : annuler après confirmation passe la demande en « annule » et ferme le tiroir", async () => {
    reponses = (a) => (a.nom === "plugin:dialog|message" ? true : null);
    rendre();
    const d = await ouvrirDrawer("Contrat de maintenance");
    expect(await actions(d)).toEqual(["Ouvrir le document envoyé", "Annuler la demande", "Supprimer"]);
    fireEvent.click(screen.getByRole("menuitem", { name: "Annuler la demande" }));
    expect(await screen.findByText("Demande annulée")).toBeTruthy();
    expect(pont.appelsDe("plugin:dialog|message")[0].args).toMatchObject({ message: "Annuler cette demande ? Le lien ne marchera plus." });
    expect(f().ecritures).toEqual([expect.objectContaining({ table: "signatures", operation: "update", valeurs: { statut: "annule" } })]);
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
  });

  test.each([
    ["ouvrir-signature", { id: "refusee" }, "Contrat 2027"],
    ["signature", null, "Faire signer un document"],
  ])("l'intention « %s » ouvre son dialogue", async (quoi, donnees, titre) => {
    rendre(<VueSignatures />, { intention: { quoi, donnees, n: quoi === "signature" ? 3 : 2 } });
    expect(await screen.findByRole("dialog")).toBeTruthy();
    expect(screen.getByText(titre, { selector: "h2" })).toBeTruthy();
  });
});

describe("formulaire Faire signer", () => {
  test.each([
    ["sans boîte mail", [], "Préparer le mail", "Le mail s'ouvre dans ton logiciel de mail avec le lien."],
    [
      "avec une boîte branchée",
      [{ cle: "pelvarin", compte: { email: "contact@pelvarin.test" } }],
      "Envoyer le lien",
      "Le mail part de contact@pelvarin.test avec le PDF en pièce jointe.",
    ],
  ])("pour un devis %s : titre, signataire, avis et envoi toujours désactivé", async (_cas, boites, bouton, note) => {
    pont.repondre((a) => (a.nom === "mail_comptes" ? boites : null));
    rendre(
      <FaireSigner
        facture={{ numero: "D-2026-014", objet: "Refonte du site", client_nom: "Inès Morel", client_email: "ines@atelier-lune.test" }}
        pdf={async () => new Uint8Array([37])}
        onFermer={() => {}}
      />,
    );
    expect(screen.getByText("Faire signer le devis", { selector: "h2" })).toBeTruthy();
    expect(screen.getByRole("note").textContent).toBe(
      "La page de signature pour tes clients n'est pas encore en ligne. Dès qu'elle l'est, l'envoi s'active ici.",
    );
    expect((screen.getByLabelText("Titre affiché au client") as HTMLInputElement).value).toBe("Devis D-2026-014 · Refonte du site");
    expect((screen.getByLabelText("Nom du signataire") as HTMLInputElement).value).toBe("Inès Morel");
    expect((screen.getByLabelText("E-mail") as HTMLInputElement).value).toBe("ines@atelier-lune.test");
    expect((screen.getByLabelText("Le lien reste valable") as HTMLSelectElement).value).toBe("30");
    expect([...(screen.getByLabelText("Le lien reste valable") as HTMLSelectElement).options].map((o) => o.text)).toEqual([
      "7 jours",
      "15 jours",
      "30 jours",
      "60 jours",
      "90 jours",
    ]);
    expect(screen.queryByText("Document (PDF)")).toBeNull();
    const envoi = await screen.findByRole("button", { name: bouton });
    expect((envoi as HTMLButtonElement).disabled).toBe(true);
    expect(screen.getByText(`${note} Le document est figé à l'envoi : s'il change ensuite, la signature est bloquée.`)).toBeTruthy();
  });

  test.each([
    ["15 000 000 octets : gardé, son nom devient le titre", TAILLE_MAX_PDF, "Contrat Signé.PDF", "14648 Ko", "Contrat Signé"],
    ["15 000 001 octets : refusé", TAILLE_MAX_PDF + 1, "gros.pdf", null, ""],
    ["un petit fichier : au moins 1 Ko", 10, "mini.pdf", "1 Ko", "mini"],
  ])(
    "un PDF de %s",
    async (_cas, taille, nom, ko, titre) => {
      const octets = new Uint8Array(taille);
      let binaire = "";
      for (let i = 0; i < octets.length; i += 0x8000) binaire += String.fromCharCode(...octets.subarray(i, i + 0x8000));
      const base64 = btoa(binaire);
      reponses = (a) => (a.nom === "plugin:dialog|open" ? `/home/camille/${nom}` : a.nom === "lire_fichier" ? base64 : null);
      const onFermer = vi.fn();
      rendre(<FaireSigner onFermer={onFermer} />);
      fireEvent.click(screen.getByRole("button", { name: "Choisir un PDF sur l'ordinateur" }));
      if (ko) {
        expect(await screen.findByRole("button", { name: nom })).toBeTruthy();
        expect(screen.getByText(ko)).toBeTruthy();
      } else {
        expect(await screen.findByText("Ce PDF dépasse 15 Mo.")).toBeTruthy();
        expect(screen.getByRole("button", { name: "Choisir un PDF sur l'ordinateur" })).toBeTruthy();
      }
      expect((screen.getByLabelText("Titre affiché au client") as HTMLInputElement).value).toBe(titre);
      expect(pont.appelsDe("plugin:dialog|open")[0].args).toEqual({ multiple: false, filters: [{ name: "PDF", extensions: ["pdf"] }] });
      fireEvent.click(screen.getByRole("button", { name: "Annuler" }));
      expect(onFermer).toHaveBeenCalled();
    },
    30_000,
  );
});
