// The Shopify shop. `apercu_boutique` and `connecter` read the shop's public catalogue from its link
// alone, and with the key of the firm's own Shopify app also its orders and customers, through this
// one shape; the local stand-in answers from the simulation below, and a deployment hands the real
// reader (with the key read on the server) to `traiter`.
import { cleBienFormee, type ReponseFournisseur } from "./fournisseur.ts";
import { cents, entier, JOUR_MS, NOMS, PRENOMS, parmi, tirage, treizeMois } from "./graine.ts";

export interface ArticleBoutique {
  id: string;
  titre: string;
  /** VAT included, as the shop shows it. */
  prix: number;
  type: string | null;
}

export interface LigneCommande {
  titre: string;
  variante: string | null;
  qte: number;
  prix: number;
}

export interface Commande {
  id: string;
  /** The number the customer sees, e.g. "#1042". */
  numero: string;
  date: string;
  client: string | null;
  /** The customer's id in the shop (`ClientBoutique.id`). */
  client_id: string | null;
  lignes: LigneCommande[];
  total: number;
  frais: number;
  rembourse: number;
}

export interface ClientBoutique {
  id: string;
  nom: string;
  email: string | null;
  ville: string | null;
  commandes: number;
  depense: number;
}

/** Either the Admin API token, or the app's client id and secret. */
export type AccesBoutique = { jeton: string } | { client_id: string; client_secret: string };

export interface Boutique {
  catalogue(lien: string): Promise<ReponseFournisseur<{ nom: string; articles: ArticleBoutique[] }>>;
  commandes(
    lien: string,
    acces: AccesBoutique,
    maintenant: Date,
  ): Promise<ReponseFournisseur<{ commandes: Commande[]; clients: ClientBoutique[] }>>;
}

const ETIQUETTE = /^(?!-)[a-z0-9-]{1,63}(?<!-)$/;

/**
 * The shop's address ("https://<host>") from what the user pasted: the shop's home or any of its
 * pages, with or without "https://"; null when it is not a web address with a dotted host name.
 */
export function lienBoutique(saisie: string): string | null {
  const t = saisie.trim();
  if (t === "" || /\s/.test(t)) return null;
  const avecSchema = /^[a-z][a-z0-9+.-]*:/i.test(t) && !/^[^/:]+:\d+(\/|$)/.test(t) ? t : `https://${t}`;
  let url: URL;
  try {
    url = new URL(avecSchema);
  } catch {
    return null;
  }
  if (url.protocol !== "https:" && url.protocol !== "http:") return null;
  if (url.username || url.password || url.port) return null;
  const hote = url.hostname.toLowerCase();
  const etiquettes = hote.split(".");
  if (etiquettes.length < 2 || !etiquettes.every((e) => ETIQUETTE.test(e)) || !/^[a-z]{2,}$/.test(etiquettes.at(-1)!)) return null;
  return `https://${hote}`;
}

/** "https://atelier-lune.myshopify.com" → "Atelier Lune". */
function nomDeLaBoutique(lien: string): string {
  const hote = new URL(lien).hostname.replace(/^www\./, "");
  const base = hote.endsWith(".myshopify.com") ? hote.slice(0, -".myshopify.com".length) : hote.split(".")[0];
  return base
    .split("-")
    .filter(Boolean)
    .map((m) => m[0].toUpperCase() + m.slice(1))
    .join(" ");
}

const GAMME: { titre: string; prix: number; type: string; variantes: string[] }[] = [
  { titre: "Bougie « Figue noire »", prix: 28, type: "Bougies", variantes: ["180 g", "300 g"] },
  { titre: "Bougie « Bois de cèdre »", prix: 28, type: "Bougies", variantes: ["180 g", "300 g"] },
  { titre: "Savon surgras lavande", prix: 9.5, type: "Savons", variantes: [] },
  { titre: "Savon au lait d'ânesse", prix: 11, type: "Savons", variantes: [] },
  { titre: "Diffuseur « Fleur d'oranger »", prix: 34, type: "Maison", variantes: ["100 ml", "200 ml"] },
  { titre: "Brume d'oreiller", prix: 19.9, type: "Maison", variantes: [] },
  { titre: "Coffret découverte", prix: 45, type: "Coffrets", variantes: [] },
  { titre: "Baume à lèvres miel", prix: 7.5, type: "Soins", variantes: [] },
  { titre: "Huile sèche corps", prix: 26, type: "Soins", variantes: ["50 ml", "100 ml"] },
  { titre: "Carte cadeau", prix: 30, type: "Cartes cadeaux", variantes: ["30 €", "50 €"] },
];

const VILLES = ["Lyon", "Paris", "Nantes", "Bordeaux", "Lille", "Marseille", "Rennes", "Toulouse", "Annecy", "Dijon"];

function articlesSimules(lien: string) {
  const hasard = tirage(`shopify:${lien}`);
  const gamme = GAMME.filter(() => hasard() < 0.75);
  return (gamme.length >= 3 ? gamme : GAMME.slice(0, 3)).map((g, i) => ({
    ...g,
    id: String(7_100_000_000 + entier(hasard, 1, 99_999) * 100 + i),
  }));
}

const accesValide = (acces: AccesBoutique) =>
  "jeton" in acces
    ? cleBienFormee(acces.jeton, ["shpat_"])
    : /^[A-Za-z0-9]{16,}$/.test(acces.client_id) && cleBienFormee(acces.client_secret, ["shpss_", ""]);

/** A shop named after its address, with a seeded range of articles, 13 months of orders and their customers. */
export const boutiqueSimulee: Boutique = {
  catalogue: async (lien) => ({
    nom: nomDeLaBoutique(lien),
    articles: articlesSimules(lien).map(({ id, titre, prix, type }) => ({ id, titre, prix, type })),
  }),
  commandes: async (lien, acces, maintenant) => {
    if (!accesValide(acces)) return { code: "cle_invalide" };
    const articles = articlesSimules(lien);
    const hasard = tirage(`shopify-clients:${lien}`);
    const domaine = new URL(lien).hostname.split(".")[0];
    const clients: ClientBoutique[] = Array.from({ length: 14 }, (_, i) => {
      const prenom = parmi(hasard, PRENOMS);
      const nom = parmi(hasard, NOMS);
      const email = `${prenom}.${nom}`
        .normalize("NFD")
        .replace(/[\u0300-\u036f]/g, "")
        .toLowerCase();
      return {
        id: String(8_200_000_000 + i),
        nom: `${prenom} ${nom}`,
        email: `${email}@${domaine}.client.test`,
        ville: parmi(hasard, VILLES),
        commandes: 0,
        depense: 0,
      };
    });
    const commandes: Commande[] = [];
    const fin = maintenant.getTime();
    for (const { debut, numero: mois, hasard } of treizeMois(`shopify-commandes:${lien}`, maintenant)) {
      const nombre = entier(hasard, 3, 8);
      const jours = Array.from({ length: nombre }, () => entier(hasard, 0, 27) * JOUR_MS + entier(hasard, 8, 22) * 3_600_000).sort(
        (a, b) => a - b,
      );
      for (const [rang, decalageJour] of jours.entries()) {
        const t = debut + decalageJour;
        const client = parmi(hasard, clients);
        const lignes = Array.from({ length: entier(hasard, 1, 3) }, () => {
          const a = parmi(hasard, articles);
          return {
            titre: a.titre,
            variante: a.variantes.length ? parmi(hasard, a.variantes) : null,
            qte: entier(hasard, 1, 2),
            prix: a.prix,
          };
        });
        const rembourseTout = hasard() < 0.06;
        const numero = 1000 + mois * 10 + rang;
        if (t > fin) continue;
        const total = cents(lignes.reduce((s, l) => s + l.qte * l.prix, 0) + (hasard() < 0.5 ? 4.9 : 0));
        client.commandes += 1;
        client.depense = cents(client.depense + total);
        commandes.push({
          id: String(5_600_000_000 + numero),
          numero: `#${numero}`,
          date: new Date(t).toISOString(),
          client: client.nom,
          client_id: client.id,
          lignes,
          total,
          frais: cents(total * 0.018 + 0.25),
          rembourse: rembourseTout ? total : 0,
        });
      }
    }
    return { commandes, clients: clients.filter((c) => c.commandes > 0) };
  },
};
