// The data layer against the local stand-in of the hosted service: one firm with its admin and a member
// without the customers module, and the admin of another firm (see tests/serviceLocal.ts).
import { act, render, screen, waitFor } from "@testing-library/react";
import { createClient, type SupabaseClient } from "@supabase/supabase-js";
import { useEffect } from "react";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, inject, test, vi } from "vitest";
import { base } from "./base";
import { viderCache } from "./cache";
import { canauxOuverts } from "./direct";
import { EVENEMENT_TABLE } from "./constantes";
import { inserer, modifier, noterJournal, RIEN_MODIFIE, RIEN_SUPPRIME, supprimer } from "./ecritures";
import { REFUS } from "./reponse";
import { deposerFichier, FICHIER_TROP_LOURD, urlSignee, useUrlSignee } from "./stockage";
import { useLignes, useNombre } from "./useLignes";
import { TAILLE_MAX_ESSAI } from "../tests/serviceLocal";
import { creerEntreprisePropre } from "../tests/entreprisePropre";

const { url, cle, entreprise: ENTREPRISE, admin, membre, etranger } = inject("service");

interface Contact {
  id: string;
  nom: string;
}

async function connecter({ email, motDePasse }: { email: string; motDePasse: string }): Promise<void> {
  const { error } = await base.auth.signInWithPassword({ email, password: motDePasse });
  if (error) throw error;
}

/** Another computer: a client of its own, signed in as Camille. */
let autre: SupabaseClient;

beforeAll(async () => {
  autre = createClient(url, cle, { auth: { persistSession: false, autoRefreshToken: false, storageKey: "autre-poste" } });
  const { error } = await autre.auth.signInWithPassword({ email: admin.email, password: admin.motDePasse });
  if (error) throw error;
});

afterAll(async () => {
  await autre.removeAllChannels();
  await base.removeAllChannels();
  await base.auth.signOut();
});

afterEach(async () => {
  vi.restoreAllMocks();
  await autre.from("contacts").delete().eq("entreprise_id", ENTREPRISE).like("nom", "Essai %");
  viderCache();
});

function Contacts({ id, filtre }: { id: string; filtre?: string }) {
  const { lignes, charge } = useLignes<Contact>("contacts", ENTREPRISE, {
    colonnes: "id, nom",
    ordre: "nom",
    filtre: filtre ? (q) => q.like("nom", filtre) : undefined,
    cle: filtre,
  });
  return <p data-testid={id}>{`${charge ? "chargé" : "attente"}|${lignes.map((l) => l.nom).join(",")}`}</p>;
}

function Nombre({ id }: { id: string }) {
  const { nombre, charge } = useNombre("contacts", ENTREPRISE, { filtre: (q) => q.like("nom", "Essai %"), cle: "essai" });
  return <p data-testid={id}>{`${charge ? "chargé" : "attente"}|${nombre}`}</p>;
}

const texte = (id: string) => screen.getByTestId(id).textContent ?? "";

function compterLectures(table: string) {
  const espion = vi.spyOn(globalThis, "fetch");
  return () =>
    espion.mock.calls.filter(([adresse, init]) => {
      const u = String(adresse instanceof Request ? adresse.url : adresse);
      const methode = (init?.method ?? (adresse instanceof Request ? adresse.method : "GET")).toUpperCase();
      return u.includes(`/rest/v1/${table}?`) && (methode === "GET" || methode === "HEAD");
    }).length;
}

describe("lectures partagées et vivantes", () => {
  // the shared set-up empties browser storage, and the stored session with it, after each test
  beforeEach(() => connecter(admin));

  test("deux vues sur les mêmes lignes : une requête, un canal ; fermer l'une garde l'autre vivante", async () => {
    const lectures = compterLectures("contacts");
    const vues = render(
      <>
        <Contacts id="a" filtre="Essai %" />
        <Contacts id="b" filtre="Essai %" />
      </>,
    );
    await waitFor(() => expect(texte("a")).toBe("chargé|"));
    expect(texte("b")).toBe("chargé|");
    expect(lectures()).toBe(1);
    expect(canauxOuverts()).toEqual([`contacts:${ENTREPRISE}`]);

    vues.rerender(<Contacts id="b" filtre="Essai %" />);
    expect(canauxOuverts()).toEqual([`contacts:${ENTREPRISE}`]);
    await waitFor(() => expect(base.getChannels()[0]?.state).toBe("joined"));
    const { error } = await autre.from("contacts").insert({ entreprise_id: ENTREPRISE, nom: "Essai Ada" });
    expect(error).toBeNull();
    await waitFor(() => expect(texte("b")).toBe("chargé|Essai Ada"), { timeout: 5000 });

    vues.unmount();
    await waitFor(() => expect(canauxOuverts()).toEqual([]));
  });

  // A list shown again within the freshness window, as a calendar's list view after a glance at its
  // week: the row another computer added meanwhile shows, whether a view of the same table had heard it
  // just before the switch or no view was listening at all.
  test.each([
    ["une autre vue de la même table", "Essai A%"],
    ["aucune vue", undefined],
  ])("une ligne ajoutée ailleurs pendant que %s est montrée paraît dans la liste rouverte aussitôt", async (_nom, voisine) => {
    const vues = render(<Contacts id="l" filtre="Essai %" />);
    await waitFor(() => expect(texte("l")).toBe("chargé|"));
    let entendue = false;
    const sonde = base
      .channel("sonde-contacts")
      .on(
        "postgres_changes",
        { event: "INSERT", schema: "public", table: "contacts", filter: `entreprise_id=eq.${ENTREPRISE}` },
        () => (entendue = true),
      );
    await new Promise((ok) => sonde.subscribe((etat) => etat === "SUBSCRIBED" && ok(undefined)));
    if (voisine) {
      vues.rerender(<Contacts id="v" filtre={voisine} />);
      await waitFor(() => expect(texte("v")).toBe("chargé|"));
      await waitFor(() => expect(base.getChannels().map((c) => c.state)).toEqual(["joined", "joined"]));
    } else {
      vues.unmount();
      await waitFor(() => expect(canauxOuverts()).toEqual([]));
    }
    const { error } = await autre.from("contacts").insert({ entreprise_id: ENTREPRISE, nom: "Essai Bea" });
    expect(error).toBeNull();
    // The change has reached this window: the neighbouring view's channel has it too, its reload still to come.
    await waitFor(() => expect(entendue).toBe(true));
    if (voisine) vues.rerender(<Contacts id="l" filtre="Essai %" />);
    else render(<Contacts id="l" filtre="Essai %" />);
    await base.removeChannel(sonde);
    await waitFor(() => expect(texte("l")).toBe("chargé|Essai Bea"), { timeout: 5000 });
  });

  test("une rafale de changements d'un autre poste donne un seul rechargement", async () => {
    render(<Contacts id="r" filtre="Essai %" />);
    await waitFor(() => expect(texte("r")).toBe("chargé|"));
    await waitFor(() => expect(base.getChannels()[0]?.state).toBe("joined"));
    const lectures = compterLectures("contacts");
    const { error } = await autre.from("contacts").insert([
      { entreprise_id: ENTREPRISE, nom: "Essai B" },
      { entreprise_id: ENTREPRISE, nom: "Essai C" },
      { entreprise_id: ENTREPRISE, nom: "Essai A" },
    ]);
    expect(error).toBeNull();
    await waitFor(() => expect(texte("r")).toBe("chargé|Essai A,Essai B,Essai C"), { timeout: 5000 });
    await act(() => new Promise((r) => setTimeout(r, 600)));
    expect(lectures()).toBe(1);
  });

  test("une écriture de cette fenêtre recharge l'entrée périmée ; le nombre suit", async () => {
    render(
      <>
        <Contacts id="w" filtre="Essai %" />
        <Nombre id="n" />
      </>,
    );
    await waitFor(() => expect(texte("n")).toBe("chargé|0"));
    const cree = await inserer<Contact>("contacts", { entreprise_id: ENTREPRISE, nom: "Essai Zoé" });
    expect(cree).toMatchObject({ entreprise_id: ENTREPRISE, nom: "Essai Zoé" });
    await waitFor(() => expect(texte("w")).toBe("chargé|Essai Zoé"));
    await waitFor(() => expect(texte("n")).toBe("chargé|1"));
    await modifier("contacts", cree.id, { nom: "Essai Zoé Martin" });
    await waitFor(() => expect(texte("w")).toBe("chargé|Essai Zoé Martin"));
    await supprimer("contacts", cree.id);
    await waitFor(() => expect(texte("n")).toBe("chargé|0"));
  });

  test("un nouveau filtre passe par « cle » ; la fonction seule ne change pas la clé", async () => {
    await autre.from("contacts").insert([
      { entreprise_id: ENTREPRISE, nom: "Essai Un" },
      { entreprise_id: ENTREPRISE, nom: "Essai Deux" },
    ]);
    const { rerender } = render(<Contacts id="f" filtre="Essai U%" />);
    await waitFor(() => expect(texte("f")).toBe("chargé|Essai Un"));
    rerender(<Contacts id="f" filtre="Essai D%" />);
    await waitFor(() => expect(texte("f")).toBe("chargé|Essai Deux"));
  });
});

describe("lectures au-delà d'une page du service", () => {
  const NOMBRE = 2345;
  let propre: Awaited<ReturnType<typeof creerEntreprisePropre>>;
  const noms = Array.from({ length: NOMBRE }, (_, i) => `Client ${String(i).padStart(4, "0")}`);

  beforeAll(async () => {
    propre = await creerEntreprisePropre("Grande");
    // half of the names twice over the same sort key, so that only a stable order keeps pages apart
    const { error } = await autre
      .from("contacts")
      .insert(noms.map((nom, i) => ({ entreprise_id: propre.id, nom, societe: i % 2 ? "Même" : nom })));
    if (error) throw new Error(error.message);
  });
  afterAll(() => propre?.retirer());
  beforeEach(() => connecter(admin));

  function Tous({ limite, ordre }: { limite?: number; ordre: string }) {
    const { lignes, charge } = useLignes<Contact>("contacts", propre.id, { colonnes: "id, nom", ordre, limite });
    return (
      <p data-testid="tous">{charge ? `${lignes.length}|${new Set(lignes.map((l) => l.id)).size}|${lignes.at(-1)?.nom}` : "attente"}</p>
    );
  }

  test.each([
    ["toutes les lignes, page après page", undefined, "nom", `${NOMBRE}|${NOMBRE}|Client 2344`],
    ["toutes les lignes sur une clé de tri qui se répète", undefined, "societe", `${NOMBRE}|${NOMBRE}|`],
    ["une limite au-delà d'une page", 1500, "nom", "1500|1500|Client 1499"],
    ["une limite sous une page", 10, "nom", "10|10|Client 0009"],
  ])("%s", async (_nom, limite, ordre, attendu) => {
    render(<Tous limite={limite} ordre={ordre} />);
    await waitFor(() => expect(texte("tous")).not.toBe("attente"), { timeout: 20_000 });
    expect(texte("tous").slice(0, attendu.length)).toBe(attendu);
  });
});

describe("erreurs des écritures", () => {
  test("supprimer et modifier ce qui n'existe pas (ou est caché) : la phrase française, et la table annoncée", async () => {
    await connecter(membre);
    const { data } = await autre.from("contacts").insert({ entreprise_id: ENTREPRISE, nom: "Essai Caché" }).select().single();
    const annonces: unknown[] = [];
    const ecouter = (e: Event) => annonces.push((e as CustomEvent).detail);
    window.addEventListener(EVENEMENT_TABLE, ecouter);
    await expect(supprimer("contacts", data.id)).rejects.toThrow(RIEN_SUPPRIME);
    await expect(modifier("contacts", data.id, { nom: "Essai Volé" })).rejects.toThrow(RIEN_MODIFIE);
    await expect(supprimer("contacts", "00000000-0000-4000-8000-00000000dead")).rejects.toThrow(RIEN_SUPPRIME);
    window.removeEventListener(EVENEMENT_TABLE, ecouter);
    expect(annonces).toEqual(["contacts", "contacts", "contacts"]);
    const { data: reste } = await autre.from("contacts").select("nom").eq("id", data.id).single();
    expect(reste?.nom).toBe("Essai Caché");
  });

  test("une erreur du service arrive avec son propre message, sans annonce", async () => {
    await connecter(admin);
    const annonce = vi.fn();
    window.addEventListener(EVENEMENT_TABLE, annonce);
    await expect(inserer("table_inexistante", { entreprise_id: ENTREPRISE })).rejects.toThrow(/table_inexistante/);
    window.removeEventListener(EVENEMENT_TABLE, annonce);
    expect(annonce).not.toHaveBeenCalled();
  });

  test("un membre sans le droit d'écrire lit le refus des règles de la base en français, son erreur gardée comme cause", async () => {
    await connecter(membre);
    const refus = await inserer("contacts", { entreprise_id: ENTREPRISE, nom: "Essai Interdit" }).catch((e: Error) => e);
    expect((refus as Error).message).toBe(REFUS.droits);
    expect((refus as Error).cause as { code?: string; message?: string }).toMatchObject({
      code: "42501",
      message: expect.stringMatching(/row-level security/),
    });
    const { data: reste } = await autre.from("contacts").select("id").eq("entreprise_id", ENTREPRISE).eq("nom", "Essai Interdit");
    expect(reste).toEqual([]);
  });

  test("un refus des contraintes de la base arrive en français, son erreur gardée comme cause", async () => {
    await connecter(admin);
    const refus = await modifier("entreprises", ENTREPRISE, { nom: "" }).catch((e: Error) => e);
    expect((refus as Error).message).toBe("Une valeur n'est pas acceptée : vérifie ce que tu as saisi puis réessaie.");
    expect(((refus as Error).cause as { code?: string }).code).toBe("23514");
  });
});

describe("fichiers et journal", () => {
  beforeEach(() => connecter(admin));

  test("déposer, lien signé réutilisé, fichier trop lourd", async () => {
    const chemin = `${ENTREPRISE}/essais/note.txt`;
    await expect(deposerFichier(chemin, new Blob(["bonjour"], { type: "text/plain" }))).resolves.toBe(chemin);
    await expect(deposerFichier(chemin, new Blob(["bonjour encore"], { type: "text/plain" }))).resolves.toBe(chemin);
    const lien = await urlSignee(chemin);
    expect(lien).toMatch(/^http:\/\/127\.0\.0\.1/);
    expect(await (await fetch(lien)).text()).toBe("bonjour encore");
    expect(await urlSignee(chemin)).toBe(lien);
    expect(await urlSignee(`${ENTREPRISE}/essais/absent.txt`)).toBe("");

    const lourd = new Blob([new Uint8Array(TAILLE_MAX_ESSAI + 1)], { type: "application/octet-stream" });
    await expect(deposerFichier(`${ENTREPRISE}/essais/lourd.bin`, lourd)).rejects.toThrow(FICHIER_TROP_LOURD);
  });

  test("useUrlSignee : vide sans chemin, puis le lien", async () => {
    const chemin = `${ENTREPRISE}/essais/vue.txt`;
    await deposerFichier(chemin, new Blob(["x"]));
    function Lien({ c }: { c: string }) {
      const lien = useUrlSignee(c);
      return <p data-testid="lien">{lien ? "lien" : "vide"}</p>;
    }
    const { rerender } = render(<Lien c="" />);
    expect(texte("lien")).toBe("vide");
    rerender(<Lien c={chemin} />);
    await waitFor(() => expect(texte("lien")).toBe("lien"));
  });

  test("noterJournal ajoute une ligne signée par le service, sans attendre ni rien signaler", async () => {
    noterJournal(ENTREPRISE, "a essayé le journal", "Essai");
    noterJournal("00000000-0000-4000-8000-00000000dead", "a écrit ailleurs");
    await waitFor(async () => {
      const { data } = await autre.from("journal").select("action, cible, user_id").eq("action", "a essayé le journal");
      expect(data).toEqual([{ action: "a essayé le journal", cible: "Essai", user_id: admin.id }]);
    });
  });
});

describe("changement d'utilisateur", () => {
  test("après la déconnexion, un autre utilisateur ne voit aucune ligne du premier", async () => {
    await connecter(admin);
    await autre.from("contacts").insert({ entreprise_id: ENTREPRISE, nom: "Essai Privé" });
    const premiere = render(<Contacts id="c" filtre="Essai %" />);
    await waitFor(() => expect(texte("c")).toBe("chargé|Essai Privé"));
    premiere.unmount();
    await base.auth.signOut();
    await connecter(etranger);

    const vus: string[] = [];
    function Temoin() {
      const { lignes, charge } = useLignes<Contact>("contacts", ENTREPRISE, {
        colonnes: "id, nom",
        ordre: "nom",
        filtre: (q) => q.like("nom", "Essai %"),
        cle: "Essai %",
      });
      const etat = `${charge ? "chargé" : "attente"}|${lignes.map((l) => l.nom).join(",")}`;
      useEffect(() => {
        vus.push(etat);
      });
      return <p data-testid="t">{etat}</p>;
    }
    render(<Temoin />);
    await waitFor(() => expect(texte("t")).toBe("chargé|"));
    expect(vus.every((v) => !v.includes("Privé"))).toBe(true);
  });
});
