// The send window's SMS path on the fake hosted client and bridge: the text opened in Messages as an
// sms: link, or copied when Messages does not open, and the prepared message recorded either way;
// nothing recorded when neither worked; the template kept once; a refused record shown.
import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { viderCache } from "../../donnees/cache";
import { REFUS } from "../../donnees/reponse";
import { EVENEMENT_TABLE } from "../../donnees/constantes";
import type { Contact } from "../../donnees/lignes";
import { CONTEXTE_VIDE, ContexteApp, Toasts, type Contexte } from "../../kit";
import { ADRESSE_SERVICE } from "../../parametres";
import { installerPontFactice, retirerPont, type PontFactice } from "../../tests/pontFactice";

const faux = vi.hoisted(() => ({ courant: null as null | ReturnType<typeof import("../../tests/baseFactice").creerBaseFactice> }));
vi.mock("../../donnees/base", async () => {
  const { creerBaseFactice } = await import("../../tests/baseFactice");
  faux.courant = creerBaseFactice();
  return { base: faux.courant.base };
});

import { EnvoiFidelite } from "./EnvoiFidelite";
import { DEFAUTS_FIDELITE, fichesFidelite, type Accord, type FicheFidelite } from "./regles";
import type { DonneesFidelite } from "./useFidelite";

const etat = () => faux.courant!.etat;
// A review link with its own query, which must not cut the SMS body short.
const LIEN_AVIS = "https://g.page/r/salon-lea/review?hl=fr&src=sms";
const AVIS =
  `Bonjour Léa,\n\nMerci pour ta visite chez Salon Léa ! Si tu as aimé, ton avis nous aide beaucoup (30 ` +
  `secondes) :\n\n${LIEN_AVIS}\n\nÀ bientôt,\nSalon Léa`;
const RETOUR =
  "Bonjour Léa,\n\nÇa fait 2 mois qu'on ne t'a pas vu chez Salon Léa. On reprend rendez-vous " +
  "?\n\nRéponds simplement à ce message.\n\nÀ bientôt,\nSalon Léa";
const STOP = "\n\nRéponds STOP pour ne plus rien recevoir.";
const OUVERT = "Le SMS s'ouvre dans Messages : vérifie puis envoie";

let pont: PontFactice;
let invalidees: string[] = [];
const surTable = (e: Event) => invalidees.push((e as CustomEvent<string>).detail);
let ouverture: () => unknown;
const ecrire = vi.fn<(texte: string) => Promise<void>>();

const contexte: Contexte = { ...CONTEXTE_VIDE, admin: true, entreprise: { id: "e1", nom: "Salon Léa", slug: "salon-lea" } };
const contact = (id: string, nom: string, telephone: string, champs: Partial<Contact> = {}): Contact => ({
  id,
  nom,
  type: "client",
  email: `${id}@exemple.test`,
  telephone,
  created_at: "2026-01-01",
  ...champs,
});

/** One file per customer, each with one sale 70 days ago (`vente:v<i>` is its origin). */
function fiches(...contacts: Contact[]): FicheFidelite[] {
  const date = new Date(Date.now() - 70 * 86_400_000).toISOString();
  const ventes = contacts.map((c, i) => ({ id: `v${i}`, date, brut: 25, details: { contact_id: c.id } }));
  return [...fichesFidelite(contacts, ventes, [], [], [], DEFAUTS_FIDELITE).values()];
}

function ouvrir(type: "avis" | "retour", liste: FicheFidelite[], accord: (c: Contact) => Accord = () => "oui") {
  const d = { reglages: { ...DEFAUTS_FIDELITE, lien_avis: LIEN_AVIS }, reservationActive: false, accord } as unknown as DonneesFidelite;
  render(
    <ContexteApp.Provider value={contexte}>
      <EnvoiFidelite type={type} fiches={liste} d={d} onFermer={() => {}} />
      <Toasts />
    </ContexteApp.Provider>,
  );
  fireEvent.click(screen.getByRole("tab", { name: "SMS" }));
}

const ligneDe = (nom: string) => screen.getByText(nom).closest("li") as HTMLElement;
const toasts = () => [...screen.getByRole("status").children].map((t) => t.textContent);
const ouvertures = () => pont.appelsDe("plugin:opener|open_url").map((a) => (a.args as { url: string }).url);
const envois = () => etat().ecritures.filter((e) => e.table === "fidelite_envois");

/** The service answers every insert into fidelite_envois with this error (the insert still recorded). */
function refuserEnvois(error: { code: string; message: string }) {
  const b = faux.courant!.base as { from: (table: string) => Record<string, unknown> };
  const from = b.from;
  vi.spyOn(b, "from").mockImplementation((table) => {
    const q = from(table);
    if (table === "fidelite_envois") {
      q.insert = (valeurs: unknown) => {
        etat().ecritures.push({ table, operation: "insert", valeurs });
        return Promise.resolve({ data: null, error });
      };
    }
    return q;
  });
}

beforeEach(() => {
  etat().ecritures.length = 0;
  ouverture = () => null;
  pont = installerPontFactice((a) => (a.nom === "mail_comptes" ? [] : a.nom === "plugin:opener|open_url" ? ouverture() : null));
  ecrire.mockReset().mockResolvedValue(undefined);
  Object.defineProperty(navigator, "clipboard", { value: { writeText: ecrire }, configurable: true });
  viderCache();
  invalidees = [];
  window.addEventListener(EVENEMENT_TABLE, surTable);
});

afterEach(() => {
  window.removeEventListener(EVENEMENT_TABLE, surTable);
  retirerPont();
  delete (navigator as { clipboard?: unknown }).clipboard;
  vi.restoreAllMocks();
});

describe("one SMS prepared", () => {
  test.each([
    {
      cas: "a review request opened in Messages",
      type: "avis" as const,
      telephone: "06 12 34 56 78",
      jeton: null,
      ouvre: true,
      numero: "+33612345678",
      texte: AVIS,
      stop: STOP,
      objet: "Demande d'avis par SMS",
      origine: "vente:v0",
    },
    {
      cas: "a win-back reminder opened in Messages, with the unsubscribe link",
      type: "retour" as const,
      telephone: "+33 7 11 22 33 44",
      jeton: "j-lea",
      ouvre: true,
      numero: "+33711223344",
      texte: RETOUR,
      stop: `\n\nSTOP : ${ADRESSE_SERVICE}/functions/v1/desinscription?t=j-lea`,
      objet: "Rappel de retour par SMS",
      origine: null,
    },
    {
      cas: "a review request copied when Messages does not open",
      type: "avis" as const,
      telephone: "07.11.22.33.44",
      jeton: null,
      ouvre: false,
      numero: "+33711223344",
      texte: AVIS,
      stop: STOP,
      objet: "Demande d'avis par SMS",
      origine: "vente:v0",
    },
  ])("$cas", async ({ type, telephone, jeton, ouvre, numero, texte, stop, objet, origine }) => {
    if (!ouvre)
      ouverture = () => {
        throw "Aucune application ne sait ouvrir les liens sms:";
      };
    ouvrir(type, fiches(contact("c1", "Léa Martin", telephone, { jeton_messages: jeton })));
    fireEvent.click(within(ligneDe("Léa Martin")).getByRole("button", { name: "Ouvrir le SMS" }));

    const toast = ouvre ? OUVERT : `Message copié : colle-le dans un SMS au ${telephone}`;
    expect(await screen.findByText(toast)).toBeTruthy();
    const [url] = ouvertures();
    expect(url.startsWith(`sms:${numero}?body=`)).toBe(true);
    expect(url).not.toMatch(/[\s&]/);
    expect(decodeURIComponent(url.slice(`sms:${numero}?body=`.length))).toBe(texte + stop);
    expect(ecrire.mock.calls).toEqual(ouvre ? [] : [[texte + stop]]);

    await waitFor(() => expect(envois()).toHaveLength(1));
    expect(envois()[0]).toMatchObject({ operation: "insert" });
    // The record keeps the message as written, without the STOP line added for the phone.
    expect(envois()[0].valeurs).toEqual({
      entreprise_id: "e1",
      contact_id: "c1",
      type,
      canal: "sms",
      destinataire: telephone,
      objet,
      texte,
      origine,
      statut: "prepare",
    });
    expect(within(ligneDe("Léa Martin")).getByText("Préparé")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Terminé" })).toBeTruthy();
    expect(toasts()).toEqual([toast]);
  });

  test.each([
    ["the clipboard refuses", () => ecrire.mockRejectedValue(new DOMException("Document is not focused", "NotAllowedError"))],
    ["there is no clipboard", () => delete (navigator as { clipboard?: unknown }).clipboard],
  ])("Messages does not open and %s: said so, nothing recorded, the customer not marked", async (_cas, preparer) => {
    preparer();
    ouverture = () => {
      throw "Aucune application ne sait ouvrir les liens sms:";
    };
    ouvrir("avis", fiches(contact("c1", "Léa Martin", "06 12 34 56 78")));
    fireEvent.click(screen.getByRole("button", { name: "Ouvrir le SMS" }));

    const echec = "Impossible d'ouvrir Messages ou de copier le message : rien n'est préparé pour le 06 12 34 56 78";
    expect(await screen.findByText(echec)).toBeTruthy();
    expect(toasts()).toEqual([echec]);
    expect(ouvertures()).toHaveLength(1);
    expect(etat().ecritures).toEqual([]);
    expect(screen.queryByText("Préparé")).toBeNull();
    expect(screen.getByRole("button", { name: "Annuler" })).toBeTruthy();
  });
});

test("only mobiles with consent are offered, and the edited text is kept as the template once, on the first SMS", async () => {
  const liste = fiches(
    contact("c1", "Léa Martin", "06 12 34 56 78"),
    contact("c2", "Paul Roux", "07 98 76 54 32"),
    contact("c3", "Inès Blanc", "01 45 67 89 00"),
    contact("c4", "Marc Petit", "06 55 44 33 22", { accepte_messages: false }),
  );
  ouvrir("avis", liste, (c) => (c.accepte_messages === false ? "non" : "oui"));
  // Marc said no, Inès has a landline.
  expect(screen.getByText("2 destinataires · 1 sans accord, exclu · 1 sans portable")).toBeTruthy();
  expect(screen.queryByText("Inès Blanc")).toBeNull();
  expect(screen.queryByText("Marc Petit")).toBeNull();

  fireEvent.change(screen.getByLabelText("Message"), { target: { value: "Merci {prenom} ! Ton avis : {lien_avis}" } });
  fireEvent.click(screen.getByLabelText("Garder ce texte comme modèle"));
  for (const [i, nom] of ["Léa Martin", "Paul Roux"].entries()) {
    fireEvent.click(within(ligneDe(nom)).getByRole("button", { name: "Ouvrir le SMS" }));
    await waitFor(() => expect(within(ligneDe(nom)).queryByText("Préparé")).toBeTruthy());
    await waitFor(() => expect(envois()).toHaveLength(i + 1));
  }

  expect(ouvertures()).toEqual([
    `sms:+33612345678?body=${encodeURIComponent(`Merci Léa ! Ton avis : ${LIEN_AVIS}${STOP}`)}`,
    `sms:+33798765432?body=${encodeURIComponent(`Merci Paul ! Ton avis : ${LIEN_AVIS}${STOP}`)}`,
  ]);
  expect(envois().map((e) => e.valeurs)).toMatchObject([
    { destinataire: "06 12 34 56 78", texte: `Merci Léa ! Ton avis : ${LIEN_AVIS}`, origine: "vente:v0" },
    { destinataire: "07 98 76 54 32", texte: `Merci Paul ! Ton avis : ${LIEN_AVIS}`, origine: "vente:v1" },
  ]);
  const modeles = etat().ecritures.filter((e) => e.table === "fidelite_reglages");
  expect(modeles).toHaveLength(1);
  expect(modeles[0]).toMatchObject({
    operation: "upsert",
    options: { onConflict: "entreprise_id" },
    valeurs: {
      entreprise_id: "e1",
      avis_objet: "Merci {prenom} ! Tu nous laisses un avis ?",
      avis_texte: "Merci {prenom} ! Ton avis : {lien_avis}",
    },
  });
});

test("two SMS opened one after the other before Messages answers the first both show as prepared", async () => {
  let repondre = () => {};
  ouverture = () =>
    ouvertures().length === 1
      ? new Promise<null>((r) => {
          repondre = () => r(null);
        })
      : null;
  ouvrir("avis", fiches(contact("c1", "Léa Martin", "06 12 34 56 78"), contact("c2", "Paul Roux", "07 98 76 54 32")));
  fireEvent.click(within(ligneDe("Léa Martin")).getByRole("button", { name: "Ouvrir le SMS" }));
  fireEvent.click(within(ligneDe("Paul Roux")).getByRole("button", { name: "Ouvrir le SMS" }));
  await waitFor(() => expect(within(ligneDe("Paul Roux")).queryByText("Préparé")).toBeTruthy());
  repondre();
  await waitFor(() => expect(envois()).toHaveLength(2));
  expect(within(ligneDe("Léa Martin")).getByText("Préparé")).toBeTruthy();
  expect(within(ligneDe("Paul Roux")).getByText("Préparé")).toBeTruthy();
});

test.each([
  [
    "a visit already recorded (from another computer) is not an error",
    { code: "23505", message: 'duplicate key value violates unique constraint "fidelite_envois_origine"' },
    [OUVERT],
  ],
  [
    "a record the service refuses shows its message",
    { code: "42501", message: 'new row violates row-level security policy for table "fidelite_envois"' },
    [OUVERT, REFUS.droits],
  ],
])("the SMS opened but %s", async (_cas, error, attendus) => {
  refuserEnvois(error);
  ouvrir("avis", fiches(contact("c1", "Léa Martin", "06 12 34 56 78")));
  fireEvent.click(screen.getByRole("button", { name: "Ouvrir le SMS" }));
  // The list is refreshed once the answer is handled, error or not.
  await waitFor(() => expect(invalidees).toEqual(["fidelite_envois"]));
  expect(toasts()).toEqual(attendus);
  expect(envois()).toHaveLength(1);
  expect(ouvertures()).toHaveLength(1);
});
