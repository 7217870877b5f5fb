import "../../tests/fuseauParis";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { renderHook } from "@testing-library/react";
import type { ReactNode } from "react";
import { ContexteApp, CONTEXTE_VIDE, type Contexte, type Entreprise } from "../../kit/contexte";
import { Toasts } from "../../kit/toast";
import { viderCache } from "../../donnees/cache";

const faux = vi.hoisted(() => ({ courant: null as null | ReturnType<typeof import("../../tests/baseFactice").creerBaseFactice> }));
vi.mock("../../donnees/base", async () => {
  const { creerBaseFactice } = await import("../../tests/baseFactice");
  faux.courant = creerBaseFactice();
  return { base: faux.courant.base };
});

import { PageCompta } from "./PageCompta";
import { useReglages } from "./reglages";
import { Barres, ChiffreFixe, DateTuile, vsPeriode } from "./affichage";
import { lireToutes } from "../../ventes/lignesEntieres";
import { installerPontFactice, retirerPont } from "../../tests/pontFactice";
import { xmlCii } from "../../ventes/cii";
const FACTURX_ENREGISTREE = "Factur-X enregistrée (PDF + données)";

const FIRME: Entreprise = { id: "e1", nom: "Pelvarin", slug: "pelvarin", delai_paiement: 30, tva_applicable: true };
const f = () => faux.courant!.etat;

function contexte(champs: Partial<Contexte> = {}): Contexte {
  return { ...CONTEXTE_VIDE, entreprise: FIRME, ...champs };
}

function rendre(ouvrir: string | undefined, champs: Partial<Contexte> = {}) {
  const valeur = contexte(champs);
  const r = render(
    <ContexteApp.Provider value={valeur}>
      <Toasts />
      <PageCompta ouvrir={ouvrir} />
    </ContexteApp.Provider>,
  );
  return {
    ...r,
    changer: (c: Partial<Contexte>) =>
      r.rerender(
        <ContexteApp.Provider value={{ ...valeur, ...c }}>
          <Toasts />
          <PageCompta ouvrir={ouvrir} />
        </ContexteApp.Provider>,
      ),
  };
}

const entreesMenu = () => {
  fireEvent.click(screen.getByRole("button", { name: "Plus d'actions" }));
  const noms = screen.getAllByRole("menuitem").map((e) => e.textContent ?? "");
  fireEvent.keyDown(document, { key: "Escape" });
  return noms;
};

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date(2026, 2, 14, 10));
  for (const t of Object.keys(f().tables)) delete f().tables[t];
  for (const t of Object.keys(f().enAttente)) delete f().enAttente[t];
  f().ecritures.length = 0;
  f().appels.length = 0;
  f().repondre((fonction, args) =>
    fonction === "prochain_numero"
      ? { data: (args as { t: string }).t === "devis" ? "D2026-003" : "F2026-007", error: null }
      : { data: null, error: { message: "inconnue" } },
  );
  localStorage.clear();
  viderCache();
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

/** The address of every read the page builds, once built whole, and the spy to restore. */
function adressesLues() {
  const client = faux.courant!.base as { from(table: string): { url: string } };
  const vrai = client.from.bind(client);
  const construites: (() => string)[] = [];
  const lues = vi.spyOn(client, "from").mockImplementation((table) => {
    const q = vrai(table);
    construites.push(() => q.url);
    return q;
  });
  return { adresses: () => construites.map((a) => a()), lues };
}

describe("onglets de la page finances", () => {
  // tab, title, primary button, menu entries ("-" separators), whether the period picker shows
  test.each([
    [
      undefined,
      "Vue d'ensemble",
      "Nouvelle facture",
      [
        "Facture récurrente…",
        "Nouveau devis",
        "Nouvelle dépense",
        "Envoyer au comptable…",
        "Export comptable (CSV) · 1 janv. – 14 mars 2026",
        "Fichier FEC · 1 janv. – 14 mars 2026",
      ],
      true,
    ],
    [
      "factures",
      "Factures",
      "Nouvelle facture",
      [
        "Depuis un modèle",
        "Facture récurrente…",
        "Relances automatiques…",
        "Nouveau devis",
        "Envoyer au comptable…",
        "Export comptable (CSV) · 1 janv. – 14 mars 2026",
      ],
      true,
    ],
    ["devis", "Devis", "Nouveau devis", ["Depuis un modèle", "Envoyer au comptable…"], true],
    ["depenses", "Dépenses", "Nouvelle dépense", ["Envoyer au comptable…", "Export comptable (CSV) · 1 janv. – 14 mars 2026"], true],
    ["charges", "Charges fixes", "Nouvelle charge fixe", [], false],
    [
      "rapports",
      "Rapports & URSSAF",
      null,
      ["Export comptable (CSV) · 1 janv. – 14 mars 2026", "Fichier FEC · 1 janv. – 14 mars 2026"],
      true,
    ],
    ["recevoir", "À recevoir", "Nouvelle facture", [], true],
    ["banque", "Banque", null, [], true],
    ["ventes", "Ventes en ligne", null, ["Envoyer au comptable…", "Export comptable (CSV) · 1 janv. – 14 mars 2026"], true],
    ["brenmoorplus", "Brenmoor+ & projections", null, [], true],
    ["autre", "Compta", null, [], true],
  ])("%s", (ouvrir, titre, principal, menu, periode) => {
    rendre(ouvrir);
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe(titre);
    const boutons = screen.getAllByRole("button").map((b) => b.textContent ?? "");
    if (principal) expect(boutons).toContain(principal);
    for (const autre of ["Nouvelle facture", "Nouveau devis", "Nouvelle dépense", "Nouvelle charge fixe"]) {
      if (autre !== principal) expect(boutons).not.toContain(autre);
    }
    expect(boutons.some((b) => b.startsWith("Cette année"))).toBe(periode);
    if (menu.length) expect(entreesMenu()).toEqual(menu);
    else expect(screen.queryByRole("button", { name: "Plus d'actions" })).toBeNull();
    expect(boutons.includes("Envoyer au comptable")).toBe(ouvrir === "rapports");
  });

  test("un id d'onglet inconnu ne montre rien", () => {
    const autre = rendre("autre");
    expect(autre.container.querySelector(".page-corps")?.textContent).toBe("");
  });

  // tab, tables read when it opens: every tab reads the reminders and settings that the reminders
  // sent while the page is displayed need, and a tab its own tables beside them
  const RELANCES = ["finances_reglages", "relances"];
  test.each([
    ["synthese", [...RELANCES, "charges_fixes", "connexions", "ventes", "versements_prevus", "versements_recus"]],
    ["depenses", [...RELANCES, "depenses"]],
    ["charges", [...RELANCES, "banque_mouvements", "charges_fixes"]],
    ["banque", [...RELANCES, "banque_mouvements", "charges_fixes", "connexions", "depenses", "factures"]],
    ["ventes", [...RELANCES, "connexions", "ventes"]],
    ["factures", [...RELANCES, "factures_modeles"]],
    ["devis", [...RELANCES, "factures_modeles"]],
  ])("l'onglet %s lit %j en s'ouvrant", async (ouvrir, attendues) => {
    const client = faux.courant!.base as { from(table: string): unknown };
    const lues = vi.spyOn(client, "from");
    try {
      rendre(ouvrir);
      await act(async () => {});
      expect([...new Set(lues.mock.calls.map(([table]) => table))].sort()).toEqual([...attendues].sort());
    } finally {
      lues.mockRestore();
    }
  });

  // For each tab, what its whole reads ask the service for: never every sale or document of the firm
  test.each([
    ["ventes", "ventes", [`gte(["date","2024-12-30"])`, `lt(["date","2026-03-16"])`]],
    ["recevoir", "ventes", ['in(["source",["brenmoorplus_apple","brenmoorplus_google","impact"]])']],
    ["brenmoorplus", "ventes", ['like(["source","brenmoorplus%"])']],
  ])("l'onglet %s lit les %s qu'il pèse, %j", async (ouvrir, table, conditions) => {
    const { adresses, lues } = adressesLues();
    try {
      rendre(ouvrir, { entreprise: { ...FIRME, slug: "brenmoor" } });
      await act(async () => {});
      const lectures = adresses().filter((a) => a.startsWith(`faux:${table}?`) && a.includes("range("));
      expect(lectures.length).toBeGreaterThan(0);
      for (const a of lectures) for (const c of conditions) expect(a).toContain(c);
    } finally {
      lues.mockRestore();
    }
  });

  test("l'onglet banque lit les factures qu'il pèse : les attendues et leurs avoirs, les dépenses des débits, et les liées", async () => {
    f().tables.banque_mouvements = [
      { id: "m1", entreprise_id: "e1", date: "2026-03-10", libelle: "VIR", montant: 90, facture_id: "f9", created_at: "2026-03-10" },
      { id: "m2", entreprise_id: "e1", date: "2026-03-11", libelle: "CB HUILES", montant: -54.9, created_at: "2026-03-11" },
      { id: "m3", entreprise_id: "e1", date: "2026-03-12", libelle: "CB LOYER", montant: -700, depense_id: "d9", created_at: "2026-03-12" },
    ];
    f().tables.factures = [
      { id: "f1", entreprise_id: "e1", type: "facture", numero: "F2026-001", statut: "envoyee", date_emission: "2026-03-01", lignes: [] },
      {
        id: "a1",
        entreprise_id: "e1",
        type: "avoir",
        numero: "AV-001",
        statut: "envoyee",
        liee_a: "f1",
        date_emission: "2026-03-02",
        lignes: [],
      },
    ];
    const { adresses, lues } = adressesLues();
    try {
      rendre("banque");
      fireEvent.click(await screen.findByText("CB HUILES"));
      await screen.findByRole("option", { name: "Lier une autre dépense…" });
      await act(async () => {});
      const lectures = adresses().filter((a) => /^faux:(factures|depenses)\?/.test(a) && a.includes("range("));
      // each read the tab may make, by how its address begins
      const de = (table: string, ...appels: string[]) => [`faux:${table}?select(["*"])`, 'eq(["entreprise_id","e1"])', ...appels].join("&");
      const liees = (table: string) => `faux:${table}?select(["*, banque_mouvements!inner()"])&eq(["entreprise_id","e1"])`;
      const formes: [string, string][] = [
        ["factures attendues", de("factures", 'eq(["type","facture"])', 'in(["statut",["envoyee","en_retard"]])')],
        ["leurs avoirs", de("factures", 'eq(["type","avoir"])', 'in(["liee_a",["f1"]])')],
        ["factures liées", liees("factures")],
        ["dépenses liées", liees("depenses")],
        ["dépenses du montant d'un débit", de("depenses", 'or(["and(montant_ttc.gte.54.88,montant_ttc.lte.54.92)"])')],
        [
          "dépenses récentes sans mouvement, une page",
          de("depenses", 'order(["date",{"ascending":false}])', 'order(["id"])', "range([0,249])"),
        ],
      ];
      for (const a of lectures)
        expect(
          formes.some(([, debut]) => a.startsWith(debut)),
          `a read the bank does not weigh: ${a}`,
        ).toBe(true);
      for (const [nom, debut] of formes)
        expect(
          lectures.some((a) => a.startsWith(debut)),
          `${nom} are read`,
        ).toBe(true);
    } finally {
      lues.mockRestore();
    }
  });

  test("relances actives : l'entrée du menu le dit", async () => {
    f().tables.finances_reglages = [{ entreprise_id: "e1", relances_actif: true, relances_etapes: [] }];
    rendre("factures");
    await waitFor(() => expect(entreesMenu()).toContain("Relances auto (activées)"));
  });
});

describe("documents ouverts par la page", () => {
  test("« Nouvelle facture » demande un numéro au serveur et l'ouvre", async () => {
    rendre("factures");
    fireEvent.click(screen.getByRole("button", { name: "Nouvelle facture" }));
    expect(await screen.findByRole("heading", { name: "Facture F2026-007" })).toBeTruthy();
    expect(f().appels.filter((a) => a.fonction !== "compta_documents_chiffres")).toEqual([
      { fonction: "prochain_numero", args: { e: "e1", t: "facture" } },
    ]);
  });

  test("un numéro refusé est montré, le document s'ouvre sans numéro", async () => {
    f().repondre(() => ({ data: null, error: { message: "Tu n'as pas accès à ce module." } }));
    rendre("devis");
    fireEvent.click(screen.getByRole("button", { name: "Nouveau devis" }));
    expect(await screen.findByRole("heading", { name: "Devis sans numéro" })).toBeTruthy();
    expect(
      screen.getByText("Pas de numéro pour l'instant (Tu n'as pas accès à ce module.) : il sera donné à l'enregistrement."),
    ).toBeTruthy();
  });

  test("intention « devis » avec des données, puis « ouvrir-facture » avant que les documents soient là", async () => {
    let livrer: (l: unknown[]) => void = () => {};
    f().enAttente.factures = new Promise((r) => {
      livrer = r;
    });
    const { changer } = rendre("synthese", { intention: { quoi: "devis", donnees: { client_nom: "Atelier Lune" }, n: 101 } });
    expect(await screen.findByRole("heading", { name: "Devis D2026-003" })).toBeTruthy();
    expect(screen.getByDisplayValue("Atelier Lune")).toBeTruthy();
    fireEvent.click(within(screen.getByRole("dialog")).getAllByRole("button", { name: "Fermer" })[0]);

    changer({ intention: { quoi: "ouvrir-facture", donnees: { id: "f9", relancer: true }, n: 102 } });
    expect(screen.queryByRole("dialog")).toBeNull();
    await act(async () => livrer([{ id: "f9", type: "facture", numero: "F2026-002", client_nom: "Lune", statut: "envoyee" }]));
    expect(await screen.findByRole("heading", { name: "Facture F2026-002" })).toBeTruthy();
  });

  test("un document ouvert est lu seul, avec ceux qui lui sont liés et ses relances, jamais tous ceux de l'entreprise", async () => {
    f().tables.factures = [
      { id: "f1", entreprise_id: "e1", type: "facture", numero: "F2026-001", statut: "envoyee", liee_a: "d1" },
      { id: "d1", entreprise_id: "e1", type: "devis", numero: "D2026-001", statut: "accepte", liee_a: null },
    ];
    const { adresses, lues } = adressesLues();
    try {
      const { changer } = rendre("factures");
      changer({ intention: { quoi: "ouvrir-facture", donnees: { id: "f1" }, n: 103 } });
      expect(await screen.findByRole("heading", { name: "Facture F2026-001" })).toBeTruthy();
      await waitFor(() => expect(screen.getByText("D2026-001", { exact: false })).toBeTruthy());
      const lectures = adresses().filter((a) => /^faux:(factures|relances)\?/.test(a));
      expect(lectures.length).toBeGreaterThan(0);
      for (const a of lectures) expect(a).toMatch(/(eq\(\["(id|facture_id|statut)",|or\(\[")/);
      expect(lectures.some((a) => a.includes('or(["liee_a.eq.f1,id.eq.d1,liee_a.eq.d1"])'))).toBe(true);
    } finally {
      lues.mockRestore();
    }
  });
});

describe("facture électronique d'un document enregistré", () => {
  const FIRME_COMPLETE: Entreprise = {
    ...FIRME,
    raison_sociale: "Pelvarin SAS",
    siret: "12345678200010",
    adresse: "12 rue des Lilas, 69001 Lyon",
    tva_numero: "FR12123456789",
  };
  const FACTURE = {
    id: "f1",
    type: "facture",
    numero: "F2026-001",
    statut: "envoyee",
    date_emission: "2026-03-01",
    echeance: "2026-03-31",
    client_nom: "Atelier Lune",
    client_adresse: "3 place Bellecour, 69002 Lyon",
    client_siren: "987654324",
    categorie_operation: "services",
    lignes: [{ designation: "Coffret", quantite: 2, prix_ht: 50, tva: 20 }],
    remise: 0,
    total_ttc: 120,
    objet: "",
    note: "",
    nature: "",
    liee_a: null,
  };
  const AVOIR = {
    ...FACTURE,
    id: "a1",
    type: "avoir",
    numero: "A2026-001",
    echeance: null,
    total_ttc: -120,
    liee_a: "f1",
    date_emission: "2026-03-10",
  };

  afterEach(retirerPont);
  let n = 200;
  /** The bridge of these tests: no mailbox connected, then the given answers. */
  const pont = (repondre: Parameters<typeof installerPontFactice>[0]) =>
    installerPontFactice((a) => (a.nom === "mail_comptes" ? [] : repondre!(a)));

  const ouvrirMenu = (dialogue: ReturnType<typeof within>) =>
    fireEvent.click(dialogue.getByRole("button", { name: "Plus d'actions sur ce document" }));
  const actionsDocument = (dialogue: ReturnType<typeof within>) => {
    ouvrirMenu(dialogue);
    const noms = screen.getAllByRole("menuitem").map((e) => e.textContent ?? "");
    fireEvent.keyDown(document, { key: "Escape" });
    return noms;
  };
  const choisirAction = (dialogue: ReturnType<typeof within>, nom: string) => {
    ouvrirMenu(dialogue);
    fireEvent.click(screen.getByRole("menuitem", { name: nom }));
  };

  async function ouvrir(id: string, entreprise: Entreprise) {
    f().tables.factures = [FACTURE, AVOIR];
    const { changer } = rendre("factures", { entreprise });
    changer({ intention: { quoi: "ouvrir-facture", donnees: { id }, n: ++n }, entreprise });
    const dialogue = within(await screen.findByRole("dialog"));
    // the e-invoice actions show once the documents it is tied to are read
    await waitFor(() => expect(actionsDocument(dialogue)).toContain("Télécharger le XML seul (CII)"));
    return dialogue;
  }

  test("un avoir enregistré se télécharge en XML seul, avec la facture qu'il corrige, et en Factur-X", async () => {
    const fauxPont = pont((a) => (a.nom === "plugin:dialog|save" ? "/home/c/avoir.xml" : null));
    const dialogue = await ouvrir("a1", FIRME_COMPLETE);
    expect(actionsDocument(dialogue)).toContain("Télécharger en Factur-X");
    choisirAction(dialogue, "Télécharger le XML seul (CII)");
    await waitFor(() => expect(fauxPont.appelsDe("ecrire_fichier")).toHaveLength(1));
    const { base64 } = fauxPont.appelsDe("ecrire_fichier")[0].args as { base64: string };
    const xml = new TextDecoder().decode(Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)));
    expect(xml).toBe(xmlCii(FIRME_COMPLETE, AVOIR, { numero: "F2026-001", date_emission: "2026-03-01" }));
    expect(xml).toContain("<ram:IssuerAssignedID>F2026-001</ram:IssuerAssignedID>");
    choisirAction(dialogue, "Télécharger en Factur-X");
    expect(await screen.findByText(FACTURX_ENREGISTREE, {}, { timeout: 10_000 })).toBeTruthy();
    const pdf = atob((fauxPont.appelsDe("ecrire_fichier")[1].args as { base64: string }).base64);
    expect(pdf.startsWith("%PDF-")).toBe(true);
    expect(pdf).toContain("/AFRelationship /Data");
  });

  test("une facture enregistrée se télécharge en Factur-X ; le succès est annoncé", async () => {
    const fauxPont = pont((a) => (a.nom === "plugin:dialog|save" ? "/home/c/f.pdf" : null));
    const dialogue = await ouvrir("f1", FIRME_COMPLETE);
    choisirAction(dialogue, "Télécharger en Factur-X");
    expect(await screen.findByText(FACTURX_ENREGISTREE, {}, { timeout: 10_000 })).toBeTruthy();
    expect(fauxPont.appels.map((a) => a.nom).filter((nom) => nom !== "mail_comptes")).toEqual([
      "plugin:dialog|save",
      "ecrire_fichier",
      "plugin:opener|open_path",
    ]);
    const { base64 } = fauxPont.appelsDe("ecrire_fichier")[0].args as { base64: string };
    expect(atob(base64).startsWith("%PDF-")).toBe(true);
    expect(atob(base64)).toContain("/AFRelationship /Data");
  });

  test("une entreprise incomplète : le manque est dit, aucun dialogue ne s'ouvre", async () => {
    const fauxPont = pont(() => null);
    const dialogue = await ouvrir("f1", FIRME);
    choisirAction(dialogue, "Télécharger en Factur-X");
    expect(
      await screen.findByText(
        "Pour la facture électronique, il manque ton SIRET (Réglages › Entreprise), ton numéro de " +
          "TVA intracommunautaire (Réglages › Entreprise).",
      ),
    ).toBeTruthy();
    expect(fauxPont.appels.filter((a) => a.nom !== "mail_comptes")).toEqual([]);
    expect(actionsDocument(dialogue)).toContain("Télécharger en Factur-X");
  });
});

describe("réglages de finances", () => {
  const enveloppe = ({ children }: { children: ReactNode }) => <ContexteApp.Provider value={contexte()}>{children}</ContexteApp.Provider>;

  test("une liste d'étapes vide donne les trois étapes par défaut", async () => {
    f().tables.finances_reglages = [{ entreprise_id: "e1", relances_etapes: [], comptable_email: "compta@x.fr" }];
    const { result } = renderHook(() => useReglages(), { wrapper: enveloppe });
    await waitFor(() => expect(result.current.existe).toBe(true));
    expect(result.current.reglages.relances_etapes.map((e) => e.jours)).toEqual([0, 7, 15]);
    expect(result.current.reglages.comptable_email).toBe("compta@x.fr");
  });

  test("enregistrer sans ligne crée la ligne avec tous les défauts plus le changement", async () => {
    const { result } = renderHook(() => useReglages(), { wrapper: enveloppe });
    await waitFor(() => expect(result.current.charge).toBe(true));
    expect(result.current.existe).toBe(false);
    const evenements: string[] = [];
    window.addEventListener("brenmoor-table", (e) => evenements.push(String((e as CustomEvent).detail)));
    await result.current.enregistrer({ periodicite_urssaf: "trimestrielle" });
    const [ecriture] = f().ecritures;
    expect(ecriture).toMatchObject({
      table: "finances_reglages",
      operation: "upsert",
      options: { onConflict: "entreprise_id" },
      valeurs: {
        relances_actif: false,
        comptable_email: "",
        periodicite_urssaf: "trimestrielle",
        prefixe_avoir: "AV-{AAAA}-",
        entreprise_id: "e1",
      },
    });
    expect((ecriture.valeurs as { relances_etapes: unknown[] }).relances_etapes).toHaveLength(3);
    expect((ecriture.valeurs as { maj_le: string }).maj_le).toBe(new Date(2026, 2, 14, 10).toISOString());
    expect(evenements).toContain("finances_reglages");
  });
});

describe("pièces d'affichage", () => {
  test("Barres : parts en pour cent, largeur rapportée au plus grand", () => {
    const { container } = render(
      <Barres
        lignes={[
          { nom: "Loyer", v: 300 },
          { nom: "Logiciels", v: 100 },
        ]}
        doux
      />,
    );
    const lignes = [...container.querySelectorAll(".barre-ligne")];
    expect(lignes.map((l) => l.querySelector(".barre-texte")?.textContent?.replace(/[\u202f\u00a0]/g, " "))).toEqual([
      "Loyer75 %300,00 €",
      "Logiciels25 %100,00 €",
    ]);
    expect(lignes.map((l) => (l.querySelector(".barre") as HTMLElement).style.width)).toEqual(["100%", "33.33333333333333%"]);
    expect(container.querySelector(".barre.doux")).not.toBeNull();
    cleanup();
    const vide = render(<Barres lignes={[{ nom: "Rien", v: 0 }]} />);
    expect(vide.container.textContent).toContain("0 %");
  });

  test("ChiffreFixe, vsPeriode et DateTuile", () => {
    const clic = vi.fn();
    render(
      <>
        <ChiffreFixe label="Reste" valeur="10 €" detail="à payer" ton="rouge" onClick={clic} aide="aide" />
        <DateTuile d="2026-02-03" ton="vert" />
      </>,
    );
    fireEvent.click(screen.getByRole("button"));
    expect(clic).toHaveBeenCalled();
    expect(screen.getByText("à payer").className).toBe("stat-detail ton-rouge");
    expect(document.querySelector(".date-tuile.ton-vert")?.textContent).toBe("3févr");
    expect(vsPeriode({ id: "mois", debut: "2026-03-01", fin: "2026-03-31" })).toBe("vs février 2026");
  });
});

describe("lecture entière", () => {
  test.each([
    [0, 1],
    [999, 1],
    [1000, 2],
    [2500, 3],
  ])("%s lignes en %s pages", async (n, pages) => {
    const demandes: [number, number][] = [];
    const lignes = await lireToutes<number>(async (de, a) => {
      demandes.push([de, a]);
      return { data: Array.from({ length: Math.max(0, Math.min(n - de, a - de + 1)) }, (_, i) => de + i), error: null };
    });
    expect(lignes).toHaveLength(n);
    expect(demandes).toHaveLength(pages);
    expect(demandes[0]).toEqual([0, 999]);
  });

  test("une page en erreur fait échouer la lecture", async () => {
    await expect(lireToutes(async () => ({ data: null, error: { message: "permission denied" } }))).rejects.toThrow("permission denied");
  });
});
