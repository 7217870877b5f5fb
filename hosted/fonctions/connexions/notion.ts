// Notion pages shared with the firm's internal integration. The `connecter` and `synchroniser`
// actions read them through this one shape; the local stand-in answers from the simulation below,
// and a deployment hands the real reader (with the secret kept on the server) to `traiter`.
import { cleBienFormee, type ReponseFournisseur } from "./fournisseur.ts";
import { jeton, tirage } from "./graine.ts";

export interface BlocNotion {
  type: "titre2" | "texte";
  texte: string;
}

export interface PageNotion {
  id: string;
  titre: string;
  icone: string | null;
  /** The parent page's id, when that page is shared too. */
  parent: string | null;
  blocs: BlocNotion[];
}

export interface Notion {
  espace(cle: string): Promise<ReponseFournisseur<{ compte: string; pages: PageNotion[] }>>;
}

/** At most this many pages are imported. */
export const PAGES_AU_PLUS = 200;

/** A workspace named after the firm, sharing three pages, one of them with a sub-page. */
export function notionSimule(nomEntreprise: () => Promise<string>): Notion {
  return {
    espace: async (cle) => {
      if (!cleBienFormee(cle, ["ntn_", "secret_"])) return { code: "cle_invalide" };
      const nom = await nomEntreprise();
      const hasard = tirage(`notion:${cle}`);
      const id = () => `${jeton(hasard, 8)}-${jeton(hasard, 4)}-${jeton(hasard, 4)}-${jeton(hasard, 4)}-${jeton(hasard, 12)}`;
      const [procedures, ouverture, fournisseurs] = [id(), id(), id()];
      return {
        compte: `Espace de ${nom}`,
        pages: [
          {
            id: procedures,
            titre: "Procédures",
            icone: "📋",
            parent: null,
            blocs: [
              { type: "titre2", texte: `Comment on travaille chez ${nom}` },
              { type: "texte", texte: "Chaque commande est préparée le jour même et expédiée le lendemain matin." },
            ],
          },
          {
            id: ouverture,
            titre: "Ouverture de la boutique",
            icone: "🔑",
            parent: procedures,
            blocs: [{ type: "texte", texte: "Allumer la caisse, vérifier le fond de caisse, ouvrir le rideau à 10 h." }],
          },
          {
            id: fournisseurs,
            titre: "Fournisseurs",
            icone: "📦",
            parent: null,
            blocs: [{ type: "texte", texte: "Cire de soja : commande tous les deux mois. Mèches et pots : selon le stock." }],
          },
        ],
      };
    },
  };
}
