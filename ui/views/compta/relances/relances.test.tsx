import "../../../tests/fuseauParis";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { act, cleanup, fireEvent, render, renderHook, screen, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { ContexteApp, CONTEXTE_VIDE, type Entreprise } from "../../../kit/contexte";
import { Toasts } from "../../../kit/toast";
import { viderCache } from "../../../donnees/cache";
import { installerPontFactice, retirerPont, type Appel } from "../../../tests/pontFactice";
import { RELANCES_DEFAUT } from "../../../ventes/relancesDefaut";
import type { DocumentVente } from "../../../ventes/documents";
import type { Envoi } from "../../../donnees/typesNatifs";

const faux = vi.hoisted(() => ({ courant: null as null | ReturnType<typeof import("../../../tests/baseFactice").creerBaseFactice> }));
vi.mock("../../../donnees/base", async () => {
  const { creerBaseFactice } = await import("../../../tests/baseFactice");
  faux.courant = creerBaseFactice();
  return { base: faux.courant.base };
});

import { reglagesAvecDefauts } from "../reglages";
import { EnvoiDocument, SANS_EMAIL } from "./EnvoiDocument";
import { etapesEnregistrees, ReglagesRelances } from "./ReglagesRelances";
import { useRelancesAuto } from "./useRelancesAuto";
import type { Relance } from "../../../donnees";

const etat = () => faux.courant!.etat;
const BOITE = {
  cle: "pelvarin",
  compte: {
    email: "boutique@pelvarin.test",
    nom: "Boutique",
    utilisateur: "b",
    imap_hote: "i",
    imap_port: 993,
    smtp_hote: "s",
    smtp_port: 465,
  },
};
let slug = 0;

function firme(): Entreprise {
  return { id: "e1", nom: "Pelvarin", slug: `pelvarin-${++slug}`, tva_applicable: true };
}

function facture(champs: Partial<DocumentVente> = {}): DocumentVente {
  return {
    id: "f1",
    type: "facture",
    numero: "F2026-012",
    statut: "envoyee",
    date_emission: "2026-02-01",
    echeance: "2026-03-03",
    lignes: [{ designation: "Savon", quantite: 2, prix_ht: 100, tva: 20 }],
    remise: 0,
    total_ttc: 240,
    client_nom: "Atelier Lune",
    client_adresse: "",
    client_email: "lune@exemple.test",
    objet: "",
    note: "",
    nature: "",
    liee_a: null,
    ...champs,
  };
}

const ligne = (champs: Partial<Relance> = {}): Relance => ({
  id: "r1",
  facture_id: "f1",
  niveau: 1,
  statut: "a_envoyer",
  prevue_le: "2026-03-10",
  envoyee_le: null,
  a: "",
  objet: "",
  ...champs,
});

/** The bridge: a connected mailbox (or none), its folders, and how the mail server answers a sending. */
function pont(boite: boolean, envoi: (a: Appel) => unknown = () => null) {
  return installerPontFactice((a) => {
    if (a.nom === "mail_comptes") return boite ? [BOITE] : [];
    if (a.nom === "mail_dossiers")
      return [
        { nom: "INBOX", role: "inbox" },
        { nom: "Envoyés", role: "sent" },
      ];
    if (a.nom === "mail_envoyer") return envoi(a);
    return null;
  });
}

function avecContexte(enfant: ReactNode, entreprise = firme()) {
  return (
    <ContexteApp.Provider value={{ ...CONTEXTE_VIDE, entreprise, profil: { nom: "Camille Martin", email: "c@p.test", couleur: "#333" } }}>
      <Toasts />
      {enfant}
    </ContexteApp.Provider>
  );
}

const ecrituresRelances = () => etat().ecritures.filter((e) => e.table === "relances");

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date(2026, 2, 14, 10));
  for (const t of Object.keys(etat().tables)) delete etat().tables[t];
  etat().ecritures.length = 0;
  etat().appels.length = 0;
  etat().repondre((fonction, args) =>
    fonction === "relance_prendre" ? { data: [{ id: (args as { r: string }).r }], error: null } : { data: null, error: null },
  );
  viderCache();
});

afterEach(() => {
  cleanup();
  retirerPont();
  vi.useRealTimers();
});

describe("formulaire d'envoi", () => {
  test("une facture en retard sans ligne donnée : la deuxième étape, envoyée avec le PDF, notée relance manuelle", async () => {
    const p = pont(true);
    const onEnvoye = vi.fn();
    const onFermer = vi.fn();
    render(
      avecContexte(
        <EnvoiDocument
          f={facture()}
          reste={200}
          famille={[facture()]}
          reglages={reglagesAvecDefauts(undefined)}
          onFermer={onFermer}
          onEnvoye={onEnvoye}
        />,
      ),
    );
    expect(screen.getByRole("heading", { name: "Relancer le client" })).toBeTruthy();
    expect((screen.getByLabelText("Objet") as HTMLInputElement).value).toBe("Relance : facture F2026-012");
    expect((screen.getByLabelText("Message") as HTMLTextAreaElement).value.replace(/\u202f|\u00a0/g, " ")).toContain(
      "la facture F2026-012 de 200,00 €",
    );
    expect(
      await screen.findByText(
        "Le mail part directement de boutique@pelvarin.test, avec le PDF en pièce jointe, et une copie reste dans tes Envoyés.",
      ),
    ).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Envoyer avec le PDF" }));
    await waitFor(() => expect(onFermer).toHaveBeenCalled());
    const { entreprise, envoi } = p.appelsDe("mail_envoyer")[0].args as { entreprise: string; envoi: Envoi };
    expect(entreprise).toBe("pelvarin");
    expect(envoi).toMatchObject({ a: ["lune@exemple.test"], cc: [], objet: "Relance : facture F2026-012", dossier_envoyes: "Envoyés" });
    expect(envoi.pieces.map((x) => [x.nom, x.type_mime])).toEqual([["Facture F2026-012 - Atelier Lune.pdf", "application/pdf"]]);
    expect(atob(envoi.pieces[0].base64).startsWith("%PDF-")).toBe(true);
    expect(onEnvoye).toHaveBeenCalled();
    expect(ecrituresRelances()).toEqual([
      expect.objectContaining({
        operation: "insert",
        valeurs: expect.objectContaining({
          entreprise_id: "e1",
          facture_id: "f1",
          niveau: -1,
          statut: "envoyee",
          prevue_le: "2026-03-14",
          a: "lune@exemple.test",
          objet: "Relance : facture F2026-012",
        }),
      }),
    ]);
    expect(await screen.findByText("Envoyé à lune@exemple.test avec le PDF")).toBeTruthy();
  });

  test("une boîte qui refuse l'envoi : l'erreur est montrée, rien n'est noté envoyé, la relance est rendue", async () => {
    pont(true, () => {
      throw "Le serveur SMTP a refusé le message : 550 boîte pleine";
    });
    const onEnvoye = vi.fn();
    render(
      avecContexte(
        <EnvoiDocument
          f={facture()}
          reste={240}
          famille={[facture()]}
          reglages={reglagesAvecDefauts(undefined)}
          relance={ligne()}
          onFermer={vi.fn()}
          onEnvoye={onEnvoye}
        />,
      ),
    );
    fireEvent.click(await screen.findByRole("button", { name: "Envoyer avec le PDF" }));
    expect(await screen.findByRole("alert")).toHaveProperty("textContent", "Le serveur SMTP a refusé le message : 550 boîte pleine");
    expect(onEnvoye).not.toHaveBeenCalled();
    expect(ecrituresRelances()).toEqual([]);
    expect(etat().appels).toEqual([
      { fonction: "relance_prendre", args: { r: "r1" } },
      { fonction: "relance_rendre", args: { r: "r1" } },
    ]);
  });

  test("une relance déjà prise par un autre poste ne part pas d'ici", async () => {
    const p = pont(true);
    etat().repondre(() => ({ data: [], error: null }));
    render(
      avecContexte(
        <EnvoiDocument
          f={facture()}
          reste={240}
          famille={[facture()]}
          reglages={reglagesAvecDefauts(undefined)}
          relance={ligne()}
          onFermer={vi.fn()}
          onEnvoye={vi.fn()}
        />,
      ),
    );
    fireEvent.click(await screen.findByRole("button", { name: "Envoyer avec le PDF" }));
    expect(await screen.findByText("Cette relance part déjà d'un autre poste.")).toBeTruthy();
    expect(p.appelsDe("mail_envoyer")).toEqual([]);
  });

  test("un client sans e-mail : rien ne part", async () => {
    const p = pont(true);
    render(
      avecContexte(
        <EnvoiDocument
          f={facture({ client_email: " ", echeance: "2026-04-01" })}
          reste={240}
          famille={[]}
          reglages={reglagesAvecDefauts(undefined)}
          onFermer={vi.fn()}
          onEnvoye={vi.fn()}
        />,
      ),
    );
    expect(screen.getByRole("heading", { name: "Envoyer par e-mail" })).toBeTruthy();
    fireEvent.click(await screen.findByRole("button", { name: "Envoyer avec le PDF" }));
    expect(await screen.findByText(SANS_EMAIL)).toBeTruthy();
    expect(p.appelsDe("mail_envoyer")).toEqual([]);
  });

  test("sans boîte : le logiciel de mail s'ouvre, et rien n'est noté tant que l'envoi n'est pas confirmé", async () => {
    const p = pont(false);
    const onEnvoye = vi.fn();
    const onFermer = vi.fn();
    const f = facture({ client_email: "julie+factures@exemple.test" });
    render(
      avecContexte(
        <EnvoiDocument f={f} reste={240} famille={[f]} reglages={reglagesAvecDefauts(undefined)} onFermer={onFermer} onEnvoye={onEnvoye} />,
      ),
    );
    fireEvent.change(screen.getByLabelText("Objet"), { target: { value: "Relance & rappel ?" } });
    fireEvent.change(screen.getByLabelText("Message"), { target: { value: "Bonjour,\nmerci" } });
    fireEvent.click(await screen.findByRole("button", { name: "Ouvrir dans Mail" }));
    await waitFor(() => expect(p.appelsDe("plugin:opener|open_url")).toHaveLength(1));
    expect(p.appelsDe("plugin:opener|open_url")[0].args).toEqual({
      url: "mailto:julie%2Bfactures%40exemple.test?subject=Relance%20%26%20rappel%20%3F&body=Bonjour%2C%0Amerci",
    });
    expect(ecrituresRelances()).toEqual([]);
    expect(onEnvoye).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole("button", { name: "Le mail est parti" }));
    await waitFor(() => expect(onEnvoye).toHaveBeenCalled());
    expect(ecrituresRelances()).toEqual([expect.objectContaining({ operation: "insert" })]);
  });

  test("un devis envoyé ne note aucune relance", async () => {
    pont(true);
    const onEnvoye = vi.fn();
    const devis = facture({ type: "devis", numero: "D2026-003", statut: "brouillon" });
    render(
      avecContexte(
        <EnvoiDocument
          f={devis}
          reste={240}
          famille={[devis]}
          reglages={reglagesAvecDefauts(undefined)}
          onFermer={vi.fn()}
          onEnvoye={onEnvoye}
        />,
      ),
    );
    expect((screen.getByLabelText("Objet") as HTMLInputElement).value).toBe("Devis D2026-003 · Pelvarin");
    fireEvent.click(await screen.findByRole("button", { name: "Envoyer avec le PDF" }));
    await waitFor(() => expect(onEnvoye).toHaveBeenCalled());
    expect(ecrituresRelances()).toEqual([]);
  });
});

describe("envoi automatique", () => {
  const reglages = { ...reglagesAvecDefauts(undefined), relances_actif: true };

  test("chaque relance due part une fois, avec son étape ; une facture payée ou prise ailleurs n'envoie rien", async () => {
    const p = pont(true);
    etat().repondre((fonction, args) => {
      if (fonction === "relance_prendre")
        return { data: (args as { r: string }).r === "r4" ? [] : [{ id: (args as { r: string }).r }], error: null };
      return { data: { factures: 0, relances: 0 }, error: null };
    });
    const documents = [facture(), facture({ id: "f2", numero: "F2026-013", statut: "payee" }), facture({ id: "f3", numero: "F2026-014" })];
    const relances = [
      ligne({ id: "r1", niveau: 5 }),
      ligne({ id: "r2", facture_id: "f2" }),
      ligne({ id: "r3", facture_id: "f1", statut: "envoyee" }),
      ligne({ id: "r4", facture_id: "f3" }),
    ];
    etat().tables.relances = relances.map((r) => ({ ...r }));
    etat().tables.factures = documents;
    const entreprise = firme();
    const { result } = renderHook(() => useRelancesAuto(reglages, true), { wrapper: ({ children }) => avecContexte(children, entreprise) });
    await waitFor(() => expect(result.current.aEnvoyer.map((r) => r.id)).toEqual(["r1", "r4"]));
    await waitFor(() => expect(p.appelsDe("mail_envoyer")).toHaveLength(1));
    await waitFor(() => expect(result.current.envoi).toBe(false));
    const { envoi } = p.appelsDe("mail_envoyer")[0].args as { envoi: Envoi };
    expect(envoi.objet).toBe("Deuxième relance : facture F2026-012 impayée");
    expect(await screen.findByText(/^1 relance envoyée depuis boutique@pelvarin\.test$/)).toBeTruthy();
    expect(ecrituresRelances()).toEqual([
      expect.objectContaining({
        operation: "update",
        valeurs: expect.objectContaining({ statut: "envoyee", objet: envoi.objet, a: "lune@exemple.test" }),
      }),
    ]);

    // pressing « Envoyer maintenant » afterwards sends nothing again while the interface runs
    await act(async () => expect(await result.current.envoyer(relances)).toBe(0));
    expect(p.appelsDe("mail_envoyer")).toHaveLength(1);
    expect(etat().appels.filter((a) => a.fonction === "preparer_finances")).toEqual([{ fonction: "preparer_finances", args: { e: "e1" } }]);
  });

  test("une relance partie dont la marque « envoyée » est refusée est marquée à un nouvel essai, sans repartir", async () => {
    vi.useFakeTimers({ toFake: ["Date", "setTimeout"] });
    vi.setSystemTime(new Date(2026, 2, 14, 10));
    const p = pont(true);
    etat().tables.relances = [];
    const { envoyerRelances } = await import("./envoi");
    const expediteur = {
      cle: "pelvarin",
      firme: firme(),
      documents: [facture()],
      etapes: RELANCES_DEFAUT,
      signataires: { entreprise: "Pelvarin", utilisateur: "Camille" },
    };
    expect(await envoyerRelances([ligne({ id: "r7" })], expediteur, null)).toBe(1);
    expect(ecrituresRelances()).toHaveLength(1);
    // the service takes the mark again on a later try: the reminder is sent, never to be taken by another computer
    etat().tables.relances = [{ ...ligne({ id: "r7" }), statut: "envoi_en_cours" }];
    await vi.advanceTimersByTimeAsync(1000);
    expect(etat().tables.relances[0]).toMatchObject({ statut: "envoyee", a: "lune@exemple.test", objet: "Relance : facture F2026-012" });
    await vi.advanceTimersByTimeAsync(30 * 60_000);
    expect(ecrituresRelances()).toHaveLength(2);
    expect(p.appelsDe("mail_envoyer")).toHaveLength(1);
  });

  test("sans relances activées rien ne part tout seul ; sans boîte, rien ne part", async () => {
    const p = pont(false);
    const entreprise = firme();
    etat().tables.factures = [facture()];
    etat().tables.relances = [{ ...ligne({ id: "r9" }) }];
    const { result } = renderHook(() => useRelancesAuto(reglages, true), { wrapper: ({ children }) => avecContexte(children, entreprise) });
    await waitFor(() => expect(result.current.aEnvoyer.map((r) => r.id)).toEqual(["r9"]));
    expect(result.current.boite).toBeNull();
    await act(async () => expect(await result.current.envoyer(result.current.aEnvoyer)).toBe(0));
    expect(p.appelsDe("mail_envoyer")).toEqual([]);
  });
});

describe("réglages des relances", () => {
  test("enregistrer trie les étapes par jours ; les textes d'origine reviennent sans toucher l'interrupteur", async () => {
    const onEnregistrer = vi.fn(async () => undefined);
    const onFermer = vi.fn();
    render(
      avecContexte(
        <ReglagesRelances reglages={reglagesAvecDefauts(undefined)} boite={null} onEnregistrer={onEnregistrer} onFermer={onFermer} />,
      ),
    );
    expect(screen.getByText("Branche ta boîte dans Mails : sinon les relances t'attendent ici, prêtes à envoyer.")).toBeTruthy();
    fireEvent.change(screen.getByLabelText("Quand (jours après l'échéance)"), { target: { value: "30" } });
    fireEvent.click(screen.getByRole("switch"));
    fireEvent.click(screen.getByRole("button", { name: "Enregistrer" }));
    await waitFor(() => expect(onFermer).toHaveBeenCalled());
    const patch = (onEnregistrer.mock.calls[0] as unknown[])[0] as {
      relances_actif: boolean;
      relances_etapes: { jours: number; objet: string }[];
    };
    expect(patch.relances_actif).toBe(true);
    expect(patch.relances_etapes.map((e) => [e.jours, e.objet])).toEqual([
      [7, "Relance : facture {numero}"],
      [15, "Deuxième relance : facture {numero} impayée"],
      [30, "Rappel : facture {numero} à régler aujourd'hui"],
    ]);
    expect(await screen.findByText("Relances automatiques activées")).toBeTruthy();
  });

  test.each([
    [
      [{ jours: "2,6" }, { jours: "-4" }, { jours: "abc" }],
      [0, 0, 3],
    ],
  ])("jours lus, arrondis, au moins 0", (etapes, jours) => {
    const lues = etapesEnregistrees(etapes.map((e) => ({ ...RELANCES_DEFAUT[0], jours: e.jours as unknown as number })));
    expect(lues.map((e) => e.jours)).toEqual(jours);
  });

  test("une erreur d'enregistrement reste affichée, le formulaire ouvert", async () => {
    const onFermer = vi.fn();
    render(
      avecContexte(
        <ReglagesRelances
          reglages={reglagesAvecDefauts(undefined)}
          boite="boutique@pelvarin.test"
          onEnregistrer={async () => {
            throw new Error("Tu n'as pas accès à ce module.");
          }}
          onFermer={onFermer}
        />,
      ),
    );
    fireEvent.click(screen.getByRole("button", { name: "Remettre les textes d'origine" }));
    fireEvent.click(screen.getByRole("button", { name: "Enregistrer" }));
    expect(await screen.findByRole("alert")).toHaveProperty("textContent", "Tu n'as pas accès à ce module.");
    expect(onFermer).not.toHaveBeenCalled();
  });
});
