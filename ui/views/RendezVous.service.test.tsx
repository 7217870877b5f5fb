// The appointments page against the local stand-in of the hosted service, signed in as the firm's
// admin: services are stored at the price before VAT that gives the typed price back, opening hours
// and booking settings are saved, an appointment is booked on a free time of the day, and an online
// request is accepted with its confirmation mailed from the firm's mailbox.
import "../tests/fuseauParis";
import { createClient } from "@supabase/supabase-js";
import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, inject, test, vi } from "vitest";
import { base } from "../donnees/base";
import { boitesChangees } from "../donnees/boitesMail";
import { viderCache } from "../donnees/cache";
import { CONTEXTE_VIDE, ContexteApp, Toasts, type Contexte } from "../kit";
import { creerEntreprisePropre } from "../tests/entreprisePropre";
import { installerPontFactice, retirerPont } from "../tests/pontFactice";
import PageRendezVous from "./RendezVous";
import { encaisserRdv } from "./rdv/actions";
import type { RendezVous } from "./rdv/agenda";

const { admin, url, cleService } = inject("service");
// Settings rows are not the members' to delete: the cleaning goes through the service key.
const serveur = createClient(url, cleService, { auth: { persistSession: false, autoRefreshToken: false } });
const BOITE = {
  cle: "essai",
  compte: { email: "rdv@essai.test", nom: "Essai", utilisateur: "r", imap_hote: "i", imap_port: 993, smtp_hote: "s", smtp_port: 465 },
};
const JOURNEE = ["09:00", "12:00", "14:00", "18:00"];
const HORAIRES = { lun: JOURNEE, mar: JOURNEE, mer: JOURNEE, jeu: JOURNEE, ven: JOURNEE, sam: JOURNEE, dim: JOURNEE };

const contexte = (champs: Partial<Contexte> = {}): Contexte => ({
  ...CONTEXTE_VIDE,
  admin: true,
  entreprise: {
    id: ENTREPRISE,
    nom: "Essai",
    slug: "essai",
    tva_applicable: true,
    horaires: HORAIRES,
    adresse: "1 rue du Port\n29200 Brest",
  },
  membres: [{ user_id: admin.id, role: "admin", droits: null, profils: { nom: "Camille", email: admin.email, couleur: "#333" } }],
  ...champs,
});

// A firm of its own: its appointments, services and settings mix with no other test file's.
let firme: Awaited<ReturnType<typeof creerEntreprisePropre>>;
let ENTREPRISE = "";
beforeAll(async () => {
  firme = await creerEntreprisePropre("Rendez-vous");
  ENTREPRISE = firme.id;
});

beforeEach(async () => {
  const { error } = await base.auth.signInWithPassword({ email: admin.email, password: admin.motDePasse });
  if (error) throw error;
});

afterEach(async () => {
  retirerPont();
  await serveur.from("rappels_envois").delete().eq("entreprise_id", ENTREPRISE);
  await base.from("evenements").delete().eq("entreprise_id", ENTREPRISE).eq("type", "rdv");
  await base.from("produits").delete().eq("entreprise_id", ENTREPRISE);
  await base.from("contacts").delete().eq("entreprise_id", ENTREPRISE).like("email", "%@rdv.test");
  await serveur.from("reservation_reglages").delete().eq("entreprise_id", ENTREPRISE);
  viderCache();
});

afterAll(async () => {
  await firme?.retirer();
  await base.removeAllChannels();
  await base.auth.signOut();
});

function afficher(valeur: Contexte = contexte()) {
  return render(
    <ContexteApp.Provider value={valeur}>
      <PageRendezVous />
      <Toasts />
    </ContexteApp.Provider>,
  );
}

const dialogue = () => screen.getByRole("dialog");
const champ = (libelle: string) => within(dialogue()).getByLabelText(libelle) as HTMLInputElement;
async function menu(nom: string) {
  fireEvent.click(await screen.findByRole("button", { name: "Plus d'actions" }));
  fireEvent.click(await screen.findByText(nom));
}

describe("services and settings", () => {
  test("a service typed at 30 € TTC with 20 % VAT is stored at 25 € before VAT, its duration kept within bounds", async () => {
    installerPontFactice();
    afficher();
    await menu("Prestations (durées et prix)");
    await screen.findByText("Aucune prestation");
    fireEvent.click(screen.getByText("Nouvelle prestation"));
    const cas: [string, string, string, number, number][] = [
      ["Bain", "3", "30", 25, 5],
      ["Coupe", "", "10", 8.3333, 60],
    ];
    for (const [nom, duree, prix, ht, minutes] of cas) {
      if (nom !== "Bain") fireEvent.click(screen.getByText("Nouvelle prestation"));
      const formulaire = screen.getAllByRole("dialog").at(-1)!;
      fireEvent.change(within(formulaire).getByLabelText("Nom"), { target: { value: nom } });
      fireEvent.change(within(formulaire).getByLabelText("Durée (min)"), { target: { value: duree } });
      fireEvent.change(within(formulaire).getByLabelText("Prix TTC (€)"), { target: { value: prix } });
      fireEvent.click(within(formulaire).getByText("Enregistrer"));
      await screen.findByText("Prestation ajoutée");
      await waitFor(() => expect(screen.getAllByRole("dialog")).toHaveLength(1));
      const { data } = await base
        .from("produits")
        .select("prix_ht, tva, duree_min, unite, categorie, actif")
        .eq("entreprise_id", ENTREPRISE)
        .eq("nom", nom)
        .single();
      expect(data, nom).toEqual({ prix_ht: ht, tva: 20, duree_min: minutes, unite: "prestation", categorie: "Prestations", actif: true });
    }
    expect(await within(dialogue()).findByText("Bain")).toBeTruthy();
  });

  test(
    "the page reads the firm's services and no other article; the form offers the active ones " +
      "and takes a chosen one's duration and price",
    async () => {
      installerPontFactice();
      // one insert gives every row the same columns
      const article = { entreprise_id: ENTREPRISE, type: "produit", tva: 20, prix_ht: 5, duree_min: null, actif: true };
      const service = { ...article, type: "prestation", unite: "prestation", categorie: "Prestations" };
      const { error } = await base
        .from("produits")
        .insert([
          ...["Bougie", "Coffret", "Savon"].map((nom) => ({ ...article, nom, unite: "pièce", categorie: "Boutique" })),
          { ...service, nom: "Coupe", prix_ht: 25, duree_min: 45 },
          { ...service, nom: "Bain", prix_ht: 10, duree_min: 30 },
          { ...service, nom: "Ancienne formule", prix_ht: 10, duree_min: 30, actif: false },
        ]);
      if (error) throw error;
      const requetes = vi.spyOn(globalThis, "fetch");
      try {
        afficher();
        await screen.findByText("Ajoute un rendez-vous, ou ouvre la réservation en ligne pour que tes clients réservent eux-mêmes.");
        fireEvent.click(screen.getByText("Nouveau rendez-vous"));
        const prestation = champ("Prestation") as unknown as HTMLSelectElement;
        const offertes = [...prestation.options].map((o) => o.textContent?.replace(/\s/g, " "));
        expect(offertes).toEqual(["— Aucune —", "Bain · 30 min · 12,00 €", "Coupe · 45 min · 30,00 €"]);
        const valeurDe = (debut: string) => [...prestation.options].find((o) => o.textContent?.startsWith(debut))!.value;
        // a new appointment starts with the first active service by name
        expect([prestation.value, champ("Durée (min)").value, champ("Prix TTC (€)").value]).toEqual([valeurDe("Bain"), "30", "12"]);
        fireEvent.change(prestation, { target: { value: valeurDe("Coupe") } });
        expect([champ("Durée (min)").value, champ("Prix TTC (€)").value]).toEqual(["45", "30"]);
        fireEvent.click(within(dialogue()).getByText("Annuler"));
        await menu("Prestations (durées et prix)");
        // every service, the ones no longer offered too
        expect(within(dialogue()).getByText("Ancienne formule").textContent).toBe("Ancienne formule · Plus proposée");

        const produits = requetes.mock.calls
          .map(([adresse, init]) => ({ url: new URL(String(adresse)), methode: init?.method ?? "GET" }))
          .filter(({ url, methode }) => methode === "GET" && url.pathname === "/rest/v1/produits");
        expect(produits.length).toBeGreaterThan(0);
        for (const { url } of produits) expect(url.searchParams.getAll("type")).toEqual(["eq.prestation"]);
      } finally {
        requetes.mockRestore();
      }
    },
  );

  test("the booking settings are saved by an admin and read-only for a member", async () => {
    installerPontFactice();
    const { unmount } = afficher();
    await menu("Réservation en ligne…");
    fireEvent.click(within(dialogue()).getByRole("switch"));
    fireEvent.change(champ("Jusqu'à"), { target: { value: "14" } });
    fireEvent.change(champ("Message en haut de la page (facultatif)"), { target: { value: "a".repeat(600) } });
    expect(champ("Message en haut de la page (facultatif)").value).toHaveLength(500);
    fireEvent.click(within(dialogue()).getByText("Enregistrer"));
    await screen.findByText("Réservation en ligne ouverte");
    const { data } = await base
      .from("reservation_reglages")
      .select("actif, jours_max, confirmation, delai_min_heures, message")
      .eq("entreprise_id", ENTREPRISE)
      .single();
    expect(data).toEqual({ actif: true, jours_max: 14, confirmation: "manuelle", delai_min_heures: 2, message: "a".repeat(500) });
    unmount();
    afficher(contexte({ admin: false }));
    await menu("Réservation en ligne (ouverte)");
    expect(within(dialogue()).getByText("Seul un admin de l'équipe peut changer ces réglages.")).toBeTruthy();
    expect(within(dialogue()).queryByText("Enregistrer")).toBeNull();
  });

  test("ticking Saturday in the opening hours saves it morning and afternoon", async () => {
    installerPontFactice();
    const { data: avant } = await base.from("entreprises").select("horaires").eq("id", ENTREPRISE).single();
    afficher(contexte({ entreprise: { id: ENTREPRISE, nom: "Essai", slug: "essai", horaires: {} } }));
    await menu("Horaires d'ouverture");
    fireEvent.click(champ("Samedi"));
    fireEvent.click(within(dialogue()).getByText("Enregistrer"));
    await screen.findByText("Horaires enregistrés");
    const { data } = await base.from("entreprises").select("horaires").eq("id", ENTREPRISE).single();
    expect(data?.horaires).toEqual({ sam: JOURNEE });
    await base
      .from("entreprises")
      .update({ horaires: avant?.horaires ?? {} })
      .eq("id", ENTREPRISE);
  });
});

describe("appointments", () => {
  const lundiProchain = () => {
    const d = new Date();
    d.setHours(0, 0, 0, 0);
    d.setDate(d.getDate() + ((8 - d.getDay()) % 7 || 7));
    return d;
  };

  test("a new appointment is booked on a free time of the day, with a new customer", async () => {
    installerPontFactice();
    const jour = lundiProchain();
    const { data: pris } = await base
      .from("evenements")
      .insert({
        entreprise_id: ENTREPRISE,
        titre: "Déjà pris",
        type: "rdv",
        statut: "prevu",
        debut: new Date(jour.getTime() + 9 * 3_600_000).toISOString(),
        fin: new Date(jour.getTime() + 11 * 3_600_000).toISOString(),
      })
      .select("id")
      .single();
    afficher();
    fireEvent.click(await screen.findByText("Nouveau rendez-vous"));
    fireEvent.change(champ("Client"), { target: { value: "nouveau" } });
    fireEvent.change(champ("Nom du client"), { target: { value: "Jeanne <b>Roux</b>" } });
    fireEvent.change(champ("E-mail (pour le rappel)"), { target: { value: "jeanne@rdv.test" } });
    fireEvent.change(champ("Jour"), {
      target: { value: `${jour.getFullYear()}-${String(jour.getMonth() + 1).padStart(2, "0")}-${String(jour.getDate()).padStart(2, "0")}` },
    });
    const creneaux = () =>
      within(dialogue())
        .getAllByRole("button")
        .map((b) => b.textContent)
        .filter((t) => /^\d\d:\d\d$/.test(t ?? ""));
    await waitFor(() => expect(creneaux().slice(0, 4)).toEqual(["11:00", "14:00", "14:15", "14:30"]));
    fireEvent.click(within(dialogue()).getByText("14:15"));
    fireEvent.click(within(dialogue()).getByText("Enregistrer"));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    const { data } = await base
      .from("evenements")
      .select("titre, debut, fin, statut, contact_id, contacts(nom, email)")
      .eq("entreprise_id", ENTREPRISE)
      .neq("id", pris!.id)
      .single();
    expect(data).toMatchObject({
      titre: "Jeanne <b>Roux</b>",
      statut: "prevu",
      contacts: { nom: "Jeanne <b>Roux</b>", email: "jeanne@rdv.test" },
    });
    expect(new Date(data!.debut).getTime()).toBe(jour.getTime() + 14.25 * 3_600_000);
    expect(Date.parse(data!.fin) - Date.parse(data!.debut)).toBe(3_600_000);
  });

  test("accepting an online request confirms it and mails the customer from the firm's mailbox", async () => {
    boitesChangees();
    const pont = installerPontFactice((a) => (a.nom === "mail_comptes" ? [BOITE] : null));
    const { data: client } = await base
      .from("contacts")
      .insert({ entreprise_id: ENTREPRISE, nom: "Paul", email: "paul@rdv.test" })
      .select("id")
      .single();
    const debut = new Date(lundiProchain().getTime() + 10 * 3_600_000);
    const { data: demande } = await base
      .from("evenements")
      .insert({
        entreprise_id: ENTREPRISE,
        titre: "Bain · Paul",
        type: "rdv",
        statut: "a_confirmer",
        source: "reservation",
        contact_id: client!.id,
        debut: debut.toISOString(),
      })
      .select("id")
      .single();
    afficher();
    await waitFor(() => expect(pont.appelsDe("mail_comptes")).toHaveLength(1));
    const carte = await screen.findByText(/^Paul · /);
    await act(async () => {});
    const ligne = carte.closest("[data-demande]") as HTMLElement;
    await act(async () => fireEvent.click(within(ligne).getByText("Accepter")));
    await screen.findByText("Accepté · Paul a reçu la confirmation par e-mail");
    const { data } = await base.from("evenements").select("statut").eq("id", demande!.id).single();
    expect(data?.statut).toBe("confirme");
    const [envoi] = pont.appelsDe("mail_envoyer");
    expect(envoi.args).toMatchObject({
      entreprise: "essai",
      envoi: { a: ["paul@rdv.test"], cc: [], pieces: [], objet: expect.stringMatching(/^Rendez-vous confirmé : lundi /) },
    });
    expect((envoi.args as { envoi: { texte: string } }).envoi.texte).toContain("Adresse : 1 rue du Port, 29200 Brest");
  });

  test("the week's table marks the selected appointments as come at once", async () => {
    installerPontFactice((a) => (a.nom === "plugin:dialog|message" ? false : null));
    const lundi = new Date();
    lundi.setHours(0, 0, 0, 0);
    lundi.setDate(lundi.getDate() - ((lundi.getDay() + 6) % 7));
    const lignes = [9, 11].map((h) => ({
      entreprise_id: ENTREPRISE,
      titre: `Coupe ${h} h`,
      type: "rdv",
      statut: "prevu",
      debut: new Date(lundi.getTime() + h * 3_600_000).toISOString(),
    }));
    const { data: crees } = await base.from("evenements").insert(lignes).select("id");
    afficher();
    await screen.findByText("Détail de la semaine", undefined, { timeout: 5000 });
    fireEvent.click(screen.getByLabelText("Tout sélectionner"));
    fireEvent.click(screen.getByRole("button", { name: "Venus" }));
    await screen.findByText("2 rendez-vous : venu");
    const { data } = await base
      .from("evenements")
      .select("statut")
      .in(
        "id",
        crees!.map((c) => c.id),
      );
    expect(data?.map((r) => r.statut)).toEqual(["fait", "fait"]);
  });

  test("marking an appointment as come offers to cash it, and cashing opens a paid invoice filled from it", async () => {
    const pont = installerPontFactice((a) => (a.nom === "plugin:dialog|message" ? true : null));
    const { data: client } = await base
      .from("contacts")
      .insert({ entreprise_id: ENTREPRISE, nom: "Lina", email: "lina@rdv.test" })
      .select("id")
      .single();
    const debut = new Date(lundiProchain().getTime() - 7 * 86_400_000 + 15 * 3_600_000);
    const { data: rdv } = await base
      .from("evenements")
      .insert({
        entreprise_id: ENTREPRISE,
        titre: "Coupe · Lina",
        type: "rdv",
        statut: "prevu",
        contact_id: client!.id,
        prix: 60,
        debut: debut.toISOString(),
        fin: new Date(debut.getTime() + 3_600_000).toISOString(),
      })
      .select("id")
      .single();
    const factures: unknown[] = [];
    viderCache();
    afficher(contexte({ creer: (quoi, donnees) => factures.push({ quoi, donnees }) }));
    const carte = await screen.findByTitle(/Lina · Prévu/, undefined, { timeout: 5000 });
    fireEvent.pointerDown(carte, { button: 0 });
    fireEvent.pointerUp(carte, { button: 0 });
    fireEvent.click(within(dialogue()).getByRole("button", { name: "Venu" }));
    await waitFor(() => expect(factures).toHaveLength(1));
    const question = pont.appelsDe("plugin:dialog|message").map((a) => (a.args as { message: string }).message);
    expect(question).toEqual([expect.stringMatching(/^Encaisser 60,00\s€ maintenant \? La facture s'ouvre déjà remplie\.$/)]);
    expect(factures[0]).toMatchObject({
      quoi: "facture",
      donnees: {
        contact_id: client!.id,
        client_nom: "Lina",
        statut: "payee",
        lignes: [{ designation: "Coupe · Lina", quantite: 1, prix_ht: 50, tva: 20 }],
      },
    });
    const { data } = await base.from("evenements").select("statut").eq("id", rdv!.id).single();
    expect(data?.statut).toBe("fait");
  });

  test("cashing before the page has read its customers still fills the invoice with the customer's name and address", async () => {
    const { data: client } = await base
      .from("contacts")
      .insert({ entreprise_id: ENTREPRISE, nom: "Noé", email: "noe@rdv.test", adresse: "2 quai Nord" })
      .select("id")
      .single();
    const { data: rdv } = await base
      .from("evenements")
      .insert({
        entreprise_id: ENTREPRISE,
        titre: "Coupe · Noé",
        type: "rdv",
        statut: "fait",
        contact_id: client!.id,
        prix: 30,
        debut: new Date().toISOString(),
      })
      .select("*")
      .single();
    const factures: { quoi: string; donnees: unknown }[] = [];
    const firme = { nom: "Essai", tva_applicable: true };
    await encaisserRdv(
      { entrepriseId: ENTREPRISE, firme, prestations: [], contacts: [], cleBoite: undefined },
      rdv as RendezVous,
      (quoi, donnees) => factures.push({ quoi, donnees }),
    );
    expect(factures).toMatchObject([
      {
        quoi: "facture",
        donnees: { contact_id: client!.id, client_nom: "Noé", client_email: "noe@rdv.test", client_adresse: "2 quai Nord" },
      },
    ]);
  });

  test("saving an appointment from its form keeps its place and shows it; moved by its time, it says where it went", async () => {
    installerPontFactice();
    const debut = new Date(lundiProchain().getTime() + 10 * 3_600_000);
    const { data: rdv } = await base
      .from("evenements")
      .insert({
        entreprise_id: ENTREPRISE,
        titre: "Visite du chantier",
        type: "rdv",
        statut: "prevu",
        lieu: "12 rue des Forges, Brest",
        debut: debut.toISOString(),
        fin: new Date(debut.getTime() + 3_600_000).toISOString(),
      })
      .select("id")
      .single();
    viderCache();
    afficher();
    fireEvent.click(await screen.findByRole("button", { name: "Semaine suivante" }));
    const carte = await screen.findByTitle(/Visite du chantier · Prévu/, undefined, { timeout: 5000 });
    fireEvent.pointerDown(carte, { button: 0 });
    fireEvent.pointerUp(carte, { button: 0 });
    expect(within(dialogue()).getByText("Lieu : 12 rue des Forges, Brest")).toBeTruthy();
    fireEvent.change(await within(dialogue()).findByLabelText("Autre heure"), { target: { value: "15:30" } });
    fireEvent.click(within(dialogue()).getByText("Enregistrer"));
    const lundi = lundiProchain().toLocaleDateString("fr-FR", { weekday: "long", day: "numeric" });
    expect(await screen.findByText(`Déplacé au ${lundi} à 15:30`)).toBeTruthy();
    const { data } = await base.from("evenements").select("lieu, debut").eq("id", rdv!.id).single();
    expect(data).toMatchObject({ lieu: "12 rue des Forges, Brest" });
    expect(Date.parse(data!.debut)).toBe(lundiProchain().getTime() + 15.5 * 3_600_000);
  });

  test("a service price that does not read is refused with its French text and nothing is stored", async () => {
    installerPontFactice();
    afficher();
    await menu("Prestations (durées et prix)");
    fireEvent.click(await screen.findByText("Nouvelle prestation"));
    const formulaire = screen.getAllByRole("dialog").at(-1)!;
    fireEvent.change(within(formulaire).getByLabelText("Nom"), { target: { value: "Bain" } });
    fireEvent.change(within(formulaire).getByLabelText("Prix TTC (€)"), { target: { value: "12,5.3" } });
    fireEvent.click(within(formulaire).getByText("Enregistrer"));
    expect(await screen.findByText("Prix TTC illisible : « 12,5.3 ». Écris par exemple 12,50.")).toBeTruthy();
    const { data } = await base.from("produits").select("id").eq("entreprise_id", ENTREPRISE).eq("type", "prestation");
    expect(data).toEqual([]);
  });

  test(
    "the form's reminder goes the reminders' road: refused for a customer who wants no " +
      "messages, else recorded with its unsubscribe foot",
    async () => {
      boitesChangees();
      const pont = installerPontFactice((a) => (a.nom === "mail_comptes" ? [BOITE] : a.nom === "plugin:dialog|message" ? true : null));
      const debut = new Date(lundiProchain().getTime() + 11 * 3_600_000);
      for (const [nom, accepte] of [
        ["Refus", false],
        ["Zoé", null],
      ] as const) {
        const { data: client } = await base
          .from("contacts")
          .insert({ entreprise_id: ENTREPRISE, nom, email: `${nom === "Zoé" ? "zoe" : "refus"}@rdv.test`, accepte_messages: accepte })
          .select("id, jeton_messages")
          .single();
        await base.from("evenements").insert({
          entreprise_id: ENTREPRISE,
          titre: `Coupe · ${nom}`,
          type: "rdv",
          statut: "prevu",
          contact_id: client!.id,
          debut: debut.toISOString(),
        });
      }
      viderCache();
      afficher();
      fireEvent.click(await screen.findByRole("button", { name: "Semaine suivante" }));
      const rappel = async (nom: string) => {
        const carte = await screen.findByTitle(new RegExp(`${nom} · Prévu`), undefined, { timeout: 5000 });
        fireEvent.pointerDown(carte, { button: 0 });
        fireEvent.pointerUp(carte, { button: 0 });
        fireEvent.click(await within(dialogue()).findByRole("button", { name: "Plus d'actions" }));
        fireEvent.click(await screen.findByText("Envoyer un rappel"));
      };
      await rappel("Refus");
      expect(await screen.findByText("Ce client a demandé à ne plus recevoir de messages : appelle-le plutôt.")).toBeTruthy();
      expect(pont.appelsDe("mail_envoyer")).toEqual([]);
      fireEvent.click(within(dialogue()).getByText("Annuler"));
      await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
      await rappel("Zoé");
      expect(await screen.findByText("Rappel envoyé à zoe@rdv.test")).toBeTruthy();
      const envois = pont.appelsDe("mail_envoyer").map((a) => (a.args as { envoi: { a: string[]; texte: string } }).envoi);
      expect(envois.map((e) => e.a)).toEqual([["zoe@rdv.test"]]);
      expect(envois[0].texte).toMatch(/\/functions\/v1\/desinscription\?t=[0-9a-f]{64}/);
      const { data: lignes } = await base.from("rappels_envois").select("type, statut, destinataire").eq("entreprise_id", ENTREPRISE);
      expect(lignes).toEqual([{ type: "manuel", statut: "envoye", destinataire: "zoe@rdv.test" }]);
    },
  );
});
