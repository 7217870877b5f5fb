// The statistics page in the real program, against the local stand-in and its seed (Camille, admin of
// Pelvarin): the networks view over readings, publications and audience imported as the service
// does, the shop view over sales of source `shopify` written by the service role as the shop's import
// would, and the maker's app view once the firm's slug is the maker's, each at both window sizes.
import { beforeAll, describe, expect, it } from "vitest";
import { By } from "selenium-webdriver";
import { classe, verifierAuxDeuxTailles } from "./outils/miseEnPage";
import { attendre, dansPelvarin, ouvrirOnglet, visible } from "./outils/pelvarin";
import { commeService } from "./outils/service";

const vestrio = dansPelvarin();
const PELVARIN = "e1000000-0000-4000-8000-000000000001";

const jour = (decalage: number) => {
  const d = new Date();
  d.setDate(d.getDate() - decalage);
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, "0")}-${String(d.getDate()).padStart(2, "0")}`;
};
const instant = (decalage: number, heure: string) => new Date(`${jour(decalage)}T${heure}:00`).toISOString();

const titreCarte = (debut: string) => By.xpath(`//section//h3[starts-with(normalize-space(.), ${JSON.stringify(debut)})]`);

const RELEVES = [
  ...[28, 21, 14, 7, 1].map((n, i) => ({
    reseau: "instagram",
    date: jour(n),
    abonnes: 1480 + i * 35,
    portee: 900 + i * 60,
    vues: 4200 + i * 300,
    likes: 180 + i * 10,
    commentaires: 12 + i,
    partages: 6,
    enregistrements: 9,
    note: "auto",
  })),
  ...[58, 51, 44, 37].map((n, i) => ({
    reseau: "instagram",
    date: jour(n),
    abonnes: 1360 + i * 30,
    portee: 850,
    vues: 3900,
    likes: 160,
    commentaires: 10,
    partages: 5,
    enregistrements: 7,
    note: "auto",
  })),
  ...[27, 13, 2].map((n, i) => ({
    reseau: "facebook",
    date: jour(n),
    abonnes: 640 + i * 8,
    portee: 300 + i * 20,
    vues: null,
    likes: 40,
    commentaires: 3,
    partages: 2,
    enregistrements: null,
    note: "",
  })),
];

const TYPES = ["reel", "carrousel", "reel", "post"];
const PUBLICATIONS = Array.from({ length: 12 }, (_, i) => ({
  id: `ig-${i}`,
  reseau: "instagram",
  date: instant(2 + i * 2, i % 2 ? "18:30" : "09:15"),
  type: TYPES[i % 4] === "post" ? "" : TYPES[i % 4],
  legende:
    `${["Nouveau baume à la lavande", "L'atelier en coulisses", "Coffret de Noël", "Nos savons du mois"][i % 4]} #savon ` +
    `#fait_main${i % 3 ? " #Noel" : ""}`,
  lien: `https://www.instagram.com/p/essai${i}/`,
  vues: 900 + ((i * 373) % 1400),
  portee: 600 + ((i * 211) % 700),
  likes: 40 + ((i * 17) % 60),
  commentaires: 3 + (i % 5),
  partages: i % 4,
  enregistrements: 2 + (i % 3),
}));

const AUDIENCE = {
  reseau: "instagram",
  donnees: {
    genre: { F: 712, M: 251, U: 37 },
    age: { "18-24": 180, "25-34": 410, "35-44": 260, "45-54": 110, "55-64": 40 },
    villes: { "Paris, Île-de-France": 220, "Lyon, Auvergne-Rhône-Alpes": 140, "Nantes, Pays de la Loire": 90, Bordeaux: 75, Lille: 60 },
    pays: { FR: 860, BE: 60, CH: 40, CA: 25, MA: 15 },
  },
};

const VENTES = [
  {
    id: "e2e-shop-1",
    date: instant(3, "10:20"),
    brut: 64.9,
    libelle: "Commande #1042 · Boutique",
    details: {
      commande: "#1042",
      client: "Léa Martin",
      produits: [
        { titre: "Baume lavande", qte: 2, prix: 14.9 },
        { titre: "Coffret de Noël", qte: 1, prix: 29.9 },
      ],
      remise: 0,
    },
  },
  {
    id: "e2e-shop-2",
    date: instant(6, "16:05"),
    brut: 29.9,
    libelle: "Commande #1043 · Boutique",
    details: { commande: "#1043", client: "Hugo Bernard", produits: [{ titre: "Coffret de Noël", qte: 1, prix: 29.9 }], rembourse: 29.9 },
  },
  {
    id: "e2e-shop-3",
    date: instant(9, "11:45"),
    brut: 41.5,
    libelle: "Commande #1044 · Boutique",
    details: {
      commande: "#1044",
      client: "Léa Martin",
      produits: [{ titre: "Savon surgras", qte: 3, prix: 9.5 }],
      remise: 3,
      rembourse: 9.5,
    },
  },
  {
    id: "e2e-shop-4",
    date: instant(40, "09:30"),
    brut: 19.8,
    libelle: "Commande #1031 · Boutique",
    details: { commande: "#1031", client: "Chloé Petit", produits: [{ titre: "Savon surgras", qte: 2, prix: 9.9 }] },
  },
];

const JOURS_APPLI = Array.from({ length: 45 }, (_, i) => ({
  jour: jour(45 - i),
  actifs: 120 + ((i * 37) % 60),
  inscrits: 4 + (i % 6),
  notes: 30 + ((i * 11) % 25),
  posts: 8 + (i % 7),
}));

beforeAll(async () => {
  await commeService(
    "/rest/v1/stats",
    "POST",
    RELEVES.map((r) => ({ ...r, entreprise_id: PELVARIN })),
  );
  await commeService(
    "/rest/v1/publications",
    "POST",
    PUBLICATIONS.map((p) => ({ ...p, entreprise_id: PELVARIN })),
  );
  await commeService("/rest/v1/audience", "POST", [{ ...AUDIENCE, entreprise_id: PELVARIN }]);
  await commeService(
    "/rest/v1/ventes",
    "POST",
    VENTES.map((v) => ({ ...v, entreprise_id: PELVARIN, source: "shopify" })),
  );
});

describe("statistiques", () => {
  it("the networks view sums the networks, then details Instagram with its lessons, audience and readings", async () => {
    const d = vestrio.driver;
    await ouvrirOnglet(d, "reseaux", "Statistiques", "Réseaux");
    await attendre(d, "Abonnés, tous réseaux", 15_000);
    await attendre(d, "Abonnés par réseau");
    const nom = await visible(
      d,
      By.xpath('//section[.//h3[starts-with(normalize-space(.), "Par réseau")]]//td[normalize-space(.)="Facebook"]'),
      "la ligne Facebook",
    );
    expect(await nom.isDisplayed()).toBe(true);
    await verifierAuxDeuxTailles(d, "stats réseaux tous");

    await (await visible(d, By.xpath('//div[@role="tablist"]/button[normalize-space(.)="Instagram"]'), "l'onglet Instagram")).click();
    await attendre(d, "Ce qui marche le mieux moyenne par publication, sur 12 publications", 15_000);
    await attendre(d, "Qui te suit audience Instagram");
    await attendre(d, "Historique des relevés 5 relevés · environ un par semaine");
    await attendre(d, "Comptes touchés par semaine");
    await verifierAuxDeuxTailles(d, "stats réseaux instagram");
  });

  it("the shop view shows the shop's turnover, products, best customers and orders with their refunds", async () => {
    const d = vestrio.driver;
    await ouvrirOnglet(d, "ventes", "Statistiques", "Boutique en ligne");
    await visible(d, titreCarte("Ventes par produit total "), "les ventes par produit");
    const commandes = '//section[.//h3[starts-with(normalize-space(.), "Commandes de la période")]]';
    await visible(
      d,
      By.xpath(`${commandes}//tr[.//*[normalize-space(.)="Remboursée"]]//*[contains(normalize-space(.), "#1043")]`),
      "la commande remboursée",
    );
    await visible(
      d,
      By.xpath(`${commandes}//tr[.//*[normalize-space(.)="Remb. partiel"]]//*[contains(normalize-space(.), "#1044")]`),
      "la commande remboursée en partie",
    );
    await visible(
      d,
      By.xpath('//section[.//h3[normalize-space(.)="Meilleurs clients"]]//strong[contains(normalize-space(.), "Léa Martin")]'),
      "la meilleure cliente",
    );
    await verifierAuxDeuxTailles(d, "stats boutique");

    const cellule = await visible(d, By.xpath(`${commandes}//tr/td[contains(normalize-space(.), "#1042")]`), "la commande #1042");
    await d.executeScript("arguments[0].scrollIntoView({ block: 'center' });", cellule);
    await cellule.click();
    await visible(d, By.xpath('//*[@role="dialog"]//*[contains(normalize-space(.), "#1042")]'), "le détail de la commande");
    await verifierAuxDeuxTailles(d, "stats boutique détail");
    await (await visible(d, By.css('[aria-label="Fermer"]'), "le bouton Fermer")).click();
  });

  it("the maker's firm sees its app's live figures over its stored days", async () => {
    const d = vestrio.driver;
    await commeService(`/rest/v1/entreprises?id=eq.${PELVARIN}`, "PATCH", { slug: "brenmoor" });
    await commeService("/rest/v1/stats_app", "POST", [{ entreprise_id: PELVARIN, jour: jour(1), donnees: { par_jour: JOURS_APPLI } }]);
    await d.navigate().refresh();
    await d.wait(
      async () => {
        const carte = (await d.findElements(By.css(`button${classe("carte-entreprise")}`)))[0];
        if (carte) await carte.click().catch(() => {});
        return (await d.findElements(By.css('nav[aria-label="Applications"]'))).length > 0;
      },
      20_000,
      "l'écran principal ne revient pas",
    );
    await ouvrirOnglet(d, "reseaux", "App brenmoor. en direct", "App brenmoor. en direct", true);
    await visible(
      d,
      By.xpath('//*[contains(normalize-space(.), "en ce moment · à jour à ") and not(contains(normalize-space(.), "à jour à —"))]'),
      "l'heure des chiffres en direct",
    );
    await attendre(d, "Personnes actives par jour chaque jour");
    await attendre(d, "Aujourd'hui dans l'app");
    await verifierAuxDeuxTailles(d, "stats app");
  });
});
