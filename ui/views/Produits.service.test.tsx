// The products page against the local stand-in of the hosted service, signed in as the firm's admin:
// a starting stock of 0 tracks the stock, variants are edited and deleted in place, an article is
// archived, a photo is stored and removed, the history shows each movement, and a catalogue larger
// than one answer of the service is read a page at a time.
import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterAll, afterEach, beforeEach, describe, expect, inject, test, vi } from "vitest";
import { base } from "../donnees/base";
import { viderCache } from "../donnees/cache";
import { SEAU } from "../donnees/constantes";
import { CONTEXTE_VIDE, ContexteApp, Toasts, type Contexte } from "../kit";
import { installerPontFactice, retirerPont } from "../tests/pontFactice";
import { retenirRequete } from "../tests/retenirRequete";
import PageProduits from "./Produits";

const { entreprise: ENTREPRISE, admin } = inject("service");

const contexte: Contexte = {
  ...CONTEXTE_VIDE,
  entreprise: { id: ENTREPRISE, nom: "Essai", slug: "essai", tva_applicable: true },
  membres: [{ user_id: admin.id, role: "admin", droits: null, profils: { nom: "Camille", email: admin.email, couleur: "#333" } }],
};

// the shared set-up empties browser storage, and the stored session with it, after each test
beforeEach(async () => {
  const { error } = await base.auth.signInWithPassword({ email: admin.email, password: admin.motDePasse });
  if (error) throw error;
});

afterEach(async () => {
  vi.restoreAllMocks();
  retirerPont();
  await base.from("produits").delete().eq("entreprise_id", ENTREPRISE);
  viderCache();
});

afterAll(async () => {
  await base.removeAllChannels();
  await base.auth.signOut();
});

function afficher(valeur: Contexte = contexte) {
  return render(
    <ContexteApp.Provider value={valeur}>
      <PageProduits />
      <Toasts />
    </ContexteApp.Provider>,
  );
}

async function creerProduit(champs: Record<string, unknown>): Promise<string> {
  const { data, error } = await base
    .from("produits")
    .insert({ entreprise_id: ENTREPRISE, type: "produit", unite: "pièce", ...champs })
    .select("id")
    .single();
  if (error) throw error;
  return data.id as string;
}

const champ = (libelle: string) => screen.getByLabelText(libelle) as HTMLInputElement;
const fiche = () => screen.getByRole("dialog");
async function ouvrirFiche(nom: string) {
  // the list is drawn hidden until the figures above it are there: its row is clicked once shown
  const table = await screen.findByRole("table", undefined, { timeout: 20_000 });
  fireEvent.click(await within(table).findByText(nom, { selector: "td strong" }));
  return fiche();
}
async function lire<T>(table: string, id: string, colonnes: string): Promise<T> {
  const { data, error } = await base.from(table).select(colonnes).eq("id", id).single();
  if (error) throw error;
  return data as T;
}

describe("page Produits", () => {
  test("un catalogue vide propose de démarrer ; un stock de départ 0 est suivi et épuisé, un champ vide ne suit rien", async () => {
    afficher();
    await screen.findByText("Ton catalogue : produits et prestations");
    for (const [nom, depart] of [
      ["Bougie zéro", "0"],
      ["Bougie libre", ""],
    ]) {
      fireEvent.click(screen.getByRole("button", { name: "Ajouter" }));
      fireEvent.change(champ("Nom"), { target: { value: nom } });
      fireEvent.change(champ("Stock de départ"), { target: { value: depart } });
      fireEvent.click(within(fiche()).getByRole("button", { name: "Enregistrer" }));
      await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    }
    // The starting stock is a movement recorded after the article: its row turns « Épuisé » once it is read.
    await waitFor(() => {
      const ligneZero = screen.getByText("Bougie zéro", { selector: ".tableau td strong" }).closest("tr")!;
      expect(within(ligneZero).getByText("Épuisé")).toBeTruthy();
    });
    await screen.findByText("Stock à surveiller");
    await ouvrirFiche("Bougie libre");
    expect(screen.getByTestId("stock-produit").textContent).toBe("Pas suivi");
  });

  test("la liste demande sa première page sans attendre les chiffres, et se montre avec eux", async () => {
    await creerProduit({ nom: "Bougie figue", prix_ht: 12, tva: 20 });
    const chiffres = retenirRequete("/rpc/produits_chiffres");
    afficher();
    await waitFor(() => expect(chiffres.envoyee("/rest/v1/produits_liste", "GET", { limit: "100" })).toBe(true), { timeout: 20_000 });
    // nothing of the list shows before the figures above it
    expect(screen.queryByRole("table")).toBeNull();
    chiffres.liberer();
    const table = await screen.findByRole("table", undefined, { timeout: 20_000 });
    expect(within(table).getByText("Bougie figue", { selector: "td strong" })).toBeTruthy();
  });

  test("une demande de création ouvre une fiche neuve ; la boutique en ligne se branche depuis Connexions", async () => {
    const pages: string[] = [];
    afficher({ ...contexte, intention: { quoi: "produit", donnees: null, n: 1_000_000 }, aller: (page) => void pages.push(page) });
    const neuve = await screen.findByRole("dialog");
    expect(within(neuve).getByRole("heading", { name: "Nouveau produit" })).toBeTruthy();
    expect(champ("TVA (%)").value).toBe("20");
    fireEvent.click(within(neuve).getByRole("button", { name: "Annuler" }));
    fireEvent.click(await screen.findByRole("button", { name: /Brancher la boutique en ligne/ }));
    expect(pages).toEqual(["connexions"]);
  });

  test("une variante se renomme, garde son nom vidé, range son code-barres sans espaces et se supprime", async () => {
    const id = await creerProduit({ nom: "Savon", reference: "SV", prix_ht: 10, tva: 20 });
    const pont = installerPontFactice(() => true);
    afficher();
    await ouvrirFiche("Savon");
    fireEvent.click(screen.getByRole("button", { name: "Ajouter une variante" }));
    const nom = (await screen.findByLabelText("Variante · Variante 1")) as HTMLInputElement;
    expect((screen.getByLabelText("Référence (SKU) · Variante 1") as HTMLInputElement).value).toBe("SV-1");
    expect((screen.getByLabelText("Prix TTC · Variante 1") as HTMLInputElement).placeholder).toMatch(/^12,00\s€$/);

    fireEvent.change(nom, { target: { value: "  " } });
    fireEvent.blur(nom);
    await waitFor(() => expect(nom.value).toBe("Variante 1"));
    fireEvent.change(nom, { target: { value: " Lavande " } });
    const codeBarres = screen.getByLabelText("Code-barres · Variante 1");
    fireEvent.change(codeBarres, { target: { value: "376 0001 234567" } });
    fireEvent.change(screen.getByLabelText("Prix TTC · Variante 1"), { target: { value: "13,5" } });
    fireEvent.keyDown(codeBarres, { key: "Enter" });
    fireEvent.blur(codeBarres);
    await screen.findByLabelText("Variante · Lavande");
    const { data: stockees } = await base.from("produit_variantes").select("id, nom, code_barres, prix, sku").eq("produit_id", id);
    expect(stockees).toEqual([{ id: expect.any(String), nom: "Lavande", code_barres: "3760001234567", prix: 13.5, sku: "SV-1" }]);
    expect((screen.getByLabelText("Prix TTC · Lavande") as HTMLInputElement).value).toBe("13,50");
    expect(screen.getByText("1 variante · stock des variantes : 0")).toBeTruthy();

    fireEvent.click(screen.getByRole("button", { name: "Supprimer la variante Lavande" }));
    await screen.findByText("Aucune variante");
    expect(pont.appelsDe("plugin:dialog|message").map((a) => (a.args as { message: string }).message)).toEqual([
      "Supprimer la variante « Lavande » ?",
    ]);
    expect((await base.from("produit_variantes").select("id").eq("produit_id", id)).data).toEqual([]);
  });

  test("les montants se rouvrent à la française : 6,50 € tapé reste 6,50, une TVA de 5,5 reste 5,5", async () => {
    const id = await creerProduit({ nom: "Miel", prix_ht: 6.5, cout_ht: 4.2, tva: 5.5, seuil_alerte: 2.5 });
    const achat = () => screen.getByLabelText(/^Prix d'achat HT/) as HTMLInputElement;
    afficher();
    await ouvrirFiche("Miel");
    expect([
      champ("Prix de vente HT (€)").value,
      achat().value,
      champ("TVA (%)").value,
      (screen.getByLabelText(/^Alerte sous/) as HTMLInputElement).value,
    ]).toEqual(["6,50", "4,20", "5,5", "2,5"]);
    fireEvent.change(champ("Prix de vente HT (€)"), { target: { value: "7,25" } });
    fireEvent.change(achat(), { target: { value: "3" } });
    fireEvent.click(within(fiche()).getByRole("button", { name: "Enregistrer" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(await lire("produits", id, "prix_ht, cout_ht")).toEqual({ prix_ht: 7.25, cout_ht: 3 });
    // the list shows the saved price (7,25 € HT at 5,5 %) before the form is opened again
    const ligne = (await screen.findByText("Miel", { selector: ".tableau td strong" })).closest("tr")!;
    await waitFor(() => expect(ligne.textContent).toContain("7,65"));
    await ouvrirFiche("Miel");
    expect([champ("Prix de vente HT (€)").value, achat().value]).toEqual(["7,25", "3,00"]);
  });

  test("archiver ne change que la fiche tant qu'elle n'est pas enregistrée ; l'article reste listé, estompé", async () => {
    const id = await creerProduit({ nom: "Thé vert", prix_ht: 5, tva: 5.5 });
    afficher();
    await ouvrirFiche("Thé vert");
    fireEvent.click(within(fiche()).getByRole("button", { name: "Plus d'actions" }));
    fireEvent.click(await screen.findByRole("menuitem", { name: "Archiver" }));
    expect((await lire<{ actif: boolean }>("produits", id, "actif")).actif).toBe(true);
    fireEvent.click(within(fiche()).getByRole("button", { name: "Enregistrer" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(await lire("produits", id, "actif, tva, prix_ht")).toEqual({ actif: false, tva: 5.5, prix_ht: 5 });
    const ligne = (await screen.findByText("Archivé")).closest("tr")!;
    expect(ligne.className).toContain("archive");

    await ouvrirFiche("Thé vert");
    fireEvent.click(within(fiche()).getByRole("button", { name: "Plus d'actions" }));
    expect(await screen.findByRole("menuitem", { name: "Remettre en vente" })).toBeTruthy();
  });

  test("une photo se dépose dans le dossier du produit, s'affiche, puis se retire", async () => {
    const id = await creerProduit({ nom: "Vase" });
    installerPontFactice(() => true);
    afficher();
    await ouvrirFiche("Vase");
    const choix = screen.getByTestId("choix-photo") as HTMLInputElement;
    const image = new File([new Uint8Array([0x89, 0x50, 0x4e, 0x47])], "vase.png", { type: "image/png" });
    fireEvent.change(choix, { target: { files: [image] } });
    await screen.findByRole("button", { name: "Changer la photo" });
    const { photo } = await lire<{ photo: string }>("produits", id, "photo");
    expect(photo).toMatch(new RegExp(`^${ENTREPRISE}/produits/${id}/[0-9a-f-]+\\.png$`));
    await waitFor(() => expect(within(fiche()).getByAltText("Vase").getAttribute("src")).toContain("/storage/v1/object/sign/"));
    expect((await base.storage.from(SEAU).download(photo)).error).toBeNull();

    fireEvent.change(choix, { target: { files: [new File(["x"], "notice.pdf", { type: "application/pdf" })] } });
    await screen.findByText("Choisis une image (JPEG, PNG, WebP, GIF ou AVIF).");

    fireEvent.click(screen.getByRole("button", { name: "Retirer la photo" }));
    await screen.findByRole("button", { name: "Ajouter une photo" });
    expect((await lire<{ photo: string | null }>("produits", id, "photo")).photo).toBeNull();
    expect((await base.storage.from(SEAU).download(photo)).error).not.toBeNull();
  });

  test("l'historique montre chaque mouvement, son auteur et le stock qu'il a laissé", async () => {
    const id = await creerProduit({ nom: "Miel", seuil_alerte: 2 });
    for (const [quantite, motif] of [
      [-2, "Casse"],
      [5, "Réception fournisseur"],
    ] as const) {
      await base.from("mouvements_stock").insert({ entreprise_id: ENTREPRISE, produit_id: id, quantite, motif });
      await act(() => new Promise((r) => setTimeout(r, 20)));
    }
    afficher();
    await ouvrirFiche("Miel");
    expect(screen.getByTestId("stock-produit").textContent).toBe("3 pièces");
    const lignes = (await screen.findAllByText("Camille")).map((c) => c.closest("tr")!);
    expect(lignes.map((l) => [...l.querySelectorAll("td")].slice(1).map((td) => td.textContent))).toEqual([
      ["Réception fournisseur", "Camille", "+5", "3"],
      ["Casse", "Camille", "-2", "-2"],
    ]);

    fireEvent.click(screen.getByRole("button", { name: "− Sortie" }));
    // The stock dialog reads its own article before it shows its fields.
    fireEvent.change(await screen.findByLabelText("Quantité"), { target: { value: "2" } });
    fireEvent.click(screen.getByRole("button", { name: "Valider" }));
    await waitFor(() => expect(screen.getByTestId("stock-produit").textContent).toBe("1 pièce"));
    await screen.findByText("Vente en boutique");
    expect(screen.getByTestId("stock-produit").className).toContain("ton-rouge");
  });
});

const blancs = (t: string | null | undefined) => (t ?? "").replace(/[\u202f\u00a0]/g, " ");
const noms = () =>
  within(screen.getByRole("table"))
    .getAllByRole("row")
    .slice(1)
    .map((r) => r.querySelector("td strong")?.textContent);
const chiffre = (libelle: string) => blancs(screen.getByText(libelle, { selector: ".stat-label" }).closest(".stat")?.textContent);

describe("un catalogue de plus de mille articles", () => {
  test(
    "100 lignes et le vrai total, les chiffres, la recherche sans accents jusqu'aux variantes, " +
      "le tri, les puces et l'export, sans lire toute la table",
    async () => {
      const { data: semes, error } = await base
        .from("produits")
        .insert(
          Array.from({ length: 1234 }, (_, i) => ({
            entreprise_id: ENTREPRISE,
            type: "produit",
            unite: "pièce",
            prix_ht: 10,
            tva: 20,
            nom: i === 7 ? "Crème Été" : `Article ${String(i).padStart(4, "0")}`,
            categorie: i % 4 === 0 ? "Bougies" : "",
            seuil_alerte: i % 10 === 1 ? 5 : null,
          })),
        )
        .select("id, seuil_alerte");
      if (error) throw error;
      // the service answers at most 1,000 rows: the low ones are found among those it gave back
      const bas = (semes ?? []).filter((p) => p.seuil_alerte !== null);
      const { error: erreurStock } = await base
        .from("mouvements_stock")
        .insert(bas.map((p) => ({ entreprise_id: ENTREPRISE, produit_id: p.id, quantite: 2, motif: "Inventaire" })));
      if (erreurStock) throw erreurStock;
      const { error: erreurVariante } = await base
        .from("produit_variantes")
        .insert({ entreprise_id: ENTREPRISE, produit_id: semes![3].id, nom: "Rouge", sku: "A3-R", code_barres: "3760009990001", ordre: 1 });
      if (erreurVariante) throw erreurVariante;
      const pont = installerPontFactice((appel) => (appel.nom === "plugin:dialog|save" ? "/tmp/produits.csv" : null));
      const requetes = vi.spyOn(globalThis, "fetch");
      afficher();
      // the list is drawn hidden until the figures above it are there: wait for it to show
      await screen.findByRole("table", undefined, { timeout: 20_000 });
      expect(await screen.findByText(/^1\s234 articles$/, undefined, { timeout: 20_000 })).toBeTruthy();
      expect(screen.getByText(/^1–100 sur 1\s234$/)).toBeTruthy();
      expect(within(screen.getByRole("table")).getAllByRole("row")).toHaveLength(101);
      expect(noms().slice(0, 3)).toEqual(["Article 0000", "Article 0001", "Article 0002"]);
      expect(await screen.findByRole("button", { name: /^Bougies · 309$/ })).toBeTruthy();
      expect(screen.getByRole("button", { name: new RegExp(`^Stock bas · ${bas.length}$`) })).toBeTruthy();
      // the figures count every article, the attention card every low one
      expect(chiffre("Produits")).toContain("1 234");
      expect(blancs(screen.getByText("Stock à surveiller").closest(".carte")?.textContent)).toContain(`${bas.length - 5} autres`);

      // what the page asked: pages of the list with their count, and counts; never every article, variant or sale
      const lues = requetes.mock.calls
        .map(([adresse, init]) => ({ url: new URL(String(adresse)), methode: init?.method ?? "GET" }))
        .filter(({ url, methode }) => url.pathname.startsWith("/rest/v1/") && methode === "GET");
      expect(lues.filter(({ url }) => /\/(ventes|produit_variantes|produits)$/.test(url.pathname))).toEqual([]);
      for (const { url } of lues.filter(({ url }) => url.pathname.endsWith("/produits_liste"))) {
        expect(Number(url.searchParams.get("limit")), url.toString()).toBeLessThanOrEqual(100);
      }

      // the search runs in the service, accents and case aside, into the variants too, back on the first page
      fireEvent.click(screen.getByRole("button", { name: "Suivant" }));
      await screen.findByText(/^101–200 sur 1\s234$/);
      const recherche = screen.getAllByPlaceholderText("Rechercher")[0];
      fireEvent.change(recherche, { target: { value: "CREME ete" } });
      expect(await screen.findByText("1 article")).toBeTruthy();
      expect(noms()).toEqual(["Crème Été"]);
      fireEvent.change(recherche, { target: { value: "3760009990001" } });
      await waitFor(() => expect(noms()).toEqual(["Article 0003"]));
      fireEvent.change(recherche, { target: { value: "" } });
      await screen.findByText(/^1\s234 articles$/);

      // sorting on the name: descending, then ascending
      fireEvent.click(screen.getByRole("columnheader", { name: /^Produit/ }));
      await waitFor(() => expect(noms()[0]).toBe("Crème Été"));
      expect(noms()[1]).toBe("Article 1233");
      fireEvent.click(screen.getByRole("columnheader", { name: /^Produit/ }));
      await waitFor(() => expect(noms().slice(0, 2)).toEqual(["Article 0000", "Article 0001"]));

      // a chip comparing two columns is a filter of the service
      fireEvent.click(screen.getByRole("button", { name: /^Stock bas · / }));
      expect(await screen.findByText(`${bas.length} articles`)).toBeTruthy();
      fireEvent.click(screen.getByRole("button", { name: /^Tout · / }));
      await screen.findByText(/^1\s234 articles$/);

      // the export reads the whole list to its end at export time, in the shown order
      fireEvent.click(screen.getByRole("button", { name: "Exporter" }));
      await waitFor(() => expect(blancs(document.querySelector(".toast")?.textContent)).toBe("1 234 articles exportés"), {
        timeout: 20_000,
      });
      const { base64 } = pont.appelsDe("ecrire_fichier")[0].args as { base64: string };
      const fichier = new TextDecoder("utf-8", { ignoreBOM: true })
        .decode(Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)))
        .split("\r\n");
      expect(fichier).toHaveLength(1235);
      expect([fichier[1].split(";")[0], fichier[1234].split(";")[0]]).toEqual(['"Article 0000"', '"Crème Été"']);

      // the photo cards: their chips and search in the service, batches read past one answer of the service
      fireEvent.click(screen.getByRole("tab", { name: "Photos" }));
      const pied = async (texte: string) =>
        waitFor(() => expect(blancs(document.querySelector(".tableau-pied span")?.textContent)).toBe(texte), { timeout: 20_000 });
      const cartes = () => document.querySelectorAll(".tableau-outils + div button");
      await pied("120 sur 1 234");
      expect(cartes()).toHaveLength(120);
      for (const montres of ["360", "600", "840", "1 080"]) {
        fireEvent.click(screen.getByRole("button", { name: "Voir plus" }));
        await pied(`${montres} sur 1 234`);
      }
      await waitFor(() => expect(cartes()).toHaveLength(1080), { timeout: 20_000 });
      fireEvent.click(screen.getByRole("button", { name: /^Bougies · 309$/ }));
      await pied("120 sur 309");
      fireEvent.change(screen.getByPlaceholderText("Rechercher"), { target: { value: "creme" } });
      expect(await screen.findByText("Aucun article ici")).toBeTruthy();
      fireEvent.click(screen.getByRole("button", { name: /^Tout · / }));
      expect(await screen.findByText("1 article")).toBeTruthy();
    },
    180_000,
  );
});
