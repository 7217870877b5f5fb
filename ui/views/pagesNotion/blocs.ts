// The blocks of a wiki page: their types, the stored content read back, a pasted line made a block,
// the typing shortcuts and the templates.
import { sansAccents } from "../../kit";

export type TypeBloc =
  | "texte"
  | "titre1"
  | "titre2"
  | "titre3"
  | "liste"
  | "numero"
  | "case"
  | "citation"
  | "rappel"
  | "code"
  | "separateur"
  | "tableau"
  | "image";

export interface Bloc {
  id: string;
  type: TypeBloc;
  texte: string;
  fait?: boolean;
  lignes?: string[][];
  url?: string;
}

export const TYPES_BLOCS_PAGE: { type: TypeBloc; nom: string; description: string; mots: string }[] = [
  { type: "texte", nom: "Texte", description: "Un paragraphe simple", mots: "texte paragraphe normal" },
  { type: "titre1", nom: "Titre 1", description: "Grand titre de partie", mots: "titre h1 grand" },
  { type: "titre2", nom: "Titre 2", description: "Titre moyen", mots: "titre h2 moyen" },
  { type: "titre3", nom: "Titre 3", description: "Petit titre", mots: "titre h3 petit" },
  { type: "liste", nom: "Liste à puces", description: "Une liste simple", mots: "liste puces puce" },
  { type: "numero", nom: "Liste numérotée", description: "Une liste 1, 2, 3", mots: "liste numerotee numero nombres" },
  { type: "case", nom: "Case à cocher", description: "Une chose à faire", mots: "case cocher todo tache faire" },
  { type: "citation", nom: "Citation", description: "Mettre une phrase en avant", mots: "citation quote" },
  { type: "rappel", nom: "Encadré", description: "Un rappel bien visible", mots: "encadre rappel callout note important" },
  { type: "code", nom: "Code", description: "Du code ou un texte à copier", mots: "code copier commande" },
  { type: "separateur", nom: "Séparateur", description: "Un trait pour séparer", mots: "separateur ligne trait" },
  { type: "tableau", nom: "Tableau", description: "Lignes et colonnes", mots: "tableau table grille colonnes" },
  { type: "image", nom: "Image", description: "Envoyer une image ou coller un lien", mots: "image photo illustration" },
];

const TYPES = new Set<string>(TYPES_BLOCS_PAGE.map((t) => t.type));
export const estTexte = (type: TypeBloc): boolean => type !== "separateur" && type !== "image" && type !== "tableau";
export const estListe = (type: TypeBloc): boolean => type === "liste" || type === "numero" || type === "case";

export const PLACEHOLDERS: Partial<Record<TypeBloc, string>> = {
  texte: "Écris, ou tape « / » pour choisir un bloc",
  titre1: "Titre 1",
  titre2: "Titre 2",
  titre3: "Titre 3",
  liste: "Liste",
  numero: "Liste",
  case: "À faire",
  citation: "Citation",
  rappel: "Écris ton rappel",
  code: "Code ou texte à copier",
};

export const RACCOURCIS_MARKDOWN: [string, TypeBloc][] = [
  ["### ", "titre3"],
  ["## ", "titre2"],
  ["# ", "titre1"],
  ["- ", "liste"],
  ["* ", "liste"],
  ["1. ", "numero"],
  ["[] ", "case"],
  ["[ ] ", "case"],
  ["> ", "citation"],
];

export function nouvelIdBloc(): string {
  if (typeof crypto !== "undefined" && typeof crypto.randomUUID === "function") return crypto.randomUUID();
  return Math.random().toString(36).slice(2) + Date.now().toString(36);
}

export const blocVide = (type: TypeBloc = "texte"): Bloc => ({ id: nouvelIdBloc(), type, texte: "" });

/** The stored content as blocks: objects only, an id for each, unknown types as text, never empty. */
export function normaliserBlocs(contenu: unknown): Bloc[] {
  const blocs = (Array.isArray(contenu) ? contenu : [])
    .map((b, i) => [b, i] as const)
    .filter(([b]) => b !== null && typeof b === "object" && !Array.isArray(b))
    .map(([b, i]) => {
      const o = b as Record<string, unknown>;
      const type = (typeof o.type === "string" && TYPES.has(o.type) ? o.type : "texte") as TypeBloc;
      return {
        ...o,
        id: typeof o.id === "string" && o.id ? o.id : `b${i}`,
        type,
        texte: typeof o.texte === "string" ? o.texte : "",
      } as Bloc;
    });
  return blocs.length > 0 ? blocs : [{ id: "b0", type: "texte", texte: "" }];
}

/** One pasted line as a block. */
export function blocDepuisTexte(ligne: string): Bloc {
  const bloc = (type: TypeBloc, texte: string, extra: Partial<Bloc> = {}): Bloc => ({ id: nouvelIdBloc(), type, texte, ...extra });
  if (/^\s*([-*])(\s*\1){2,}\s*$/.test(ligne)) return bloc("separateur", "");
  let m = /^[-*] \[( |x|X)?\] (.*)$/.exec(ligne);
  if (m) return bloc("case", m[2], { fait: m[1] === "x" || m[1] === "X" });
  m = /^\[( |x|X)?\] (.*)$/.exec(ligne);
  if (m) return bloc("case", m[2], { fait: false });
  m = /^(#{1,3}) (.*)$/.exec(ligne);
  if (m) return bloc(`titre${m[1].length}` as TypeBloc, m[2]);
  m = /^\d+[.)] (.*)$/.exec(ligne);
  if (m) return bloc("numero", m[1]);
  m = /^[-*•] (.*)$/.exec(ligne);
  if (m) return bloc("liste", m[1]);
  m = /^> ?(.*)$/.exec(ligne);
  if (m) return bloc("citation", m[1]);
  return bloc("texte", ligne);
}

/** A text block's typing shortcut: the type its text now asks for and the text left, or null. */
export function raccourci(texte: string, curseur: number): { type: TypeBloc; texte: string } | null {
  if (texte === "---" || texte === "***") return { type: "separateur", texte: "" };
  if (texte === "```") return { type: "code", texte: "" };
  for (const [prefixe, type] of RACCOURCIS_MARKDOWN) {
    if (texte.startsWith(prefixe) && curseur === prefixe.length) return { type, texte: texte.slice(prefixe.length) };
  }
  return null;
}

/** The text a page is searched in: its blocks' texts and table cells. */
export const texteRecherche = (contenu: unknown): string =>
  normaliserBlocs(contenu)
    .flatMap((b) => [b.texte, ...(b.lignes ?? []).flat()])
    .filter(Boolean)
    .join(" ");

export const correspond = (titre: string, contenu: unknown, requete: string): boolean =>
  sansAccents(`${titre || "Sans titre"} ${texteRecherche(contenu)}`).includes(sansAccents(requete.trim()));

/** An image link a user pasted: an absolute web address (http or https). */
export function lienImageValable(lien: string): boolean {
  try {
    const u = new URL(lien.trim());
    return u.protocol === "https:" || u.protocol === "http:";
  } catch {
    return false;
  }
}

export const REFUS_LIEN_IMAGE = "Colle un lien qui commence par https://";

/** Where a page's image is stored: every run of other characters in the name made "-". */
export const cheminImage = (entrepriseId: string, pageId: string, nom: string, maintenant: number): string =>
  `${entrepriseId}/pages/${pageId}/${maintenant}-${nom.replace(/[^\p{L}\p{N}_.-]+/gu, "-")}`;

export const ATTENTE_SAUVEGARDE_MS = 600;
export const CALME_DISTANT_MS = 1500;

export interface EtatEditeur {
  enAttente: boolean;
  enCours: boolean;
  derniereModif: number;
  maintenant: number;
}

/** Nothing pending, no save running, and the last local change more than 1500 ms old. */
export const editeurCalme = (etat: EtatEditeur): boolean =>
  !etat.enAttente && !etat.enCours && etat.maintenant - etat.derniereModif > CALME_DISTANT_MS;

/** Whether a change of the page's row from elsewhere replaces what the editor shows. */
export const prendreDistant = (etat: EtatEditeur, distant: Bloc[], local: Bloc[]): boolean =>
  editeurCalme(etat) && JSON.stringify(distant) !== JSON.stringify(local);

/** The number of each block in its run of consecutive numbered items (0 outside them). */
export function numerosBlocs(blocs: Bloc[]): number[] {
  let n = 0;
  return blocs.map((b) => (n = b.type === "numero" ? n + 1 : 0));
}

/** A block of another type: text kept for text types; a table starts 3 × 3 with the text first. */
export function changerType(bloc: Bloc, type: TypeBloc): Bloc {
  const base: Bloc = { id: bloc.id, type, texte: estTexte(type) && estTexte(bloc.type) ? bloc.texte : "" };
  if (type === "case") base.fait = bloc.fait ?? false;
  if (type === "tableau")
    base.lignes = [
      [bloc.texte, "", ""],
      ["", "", ""],
      ["", "", ""],
    ];
  if (type === "image") base.url = "";
  return base;
}

/** A table's cells, every row as wide as the widest; a table without rows reads as 3 × 3. */
export function cellulesTableau(bloc: Bloc): string[][] {
  const lignes =
    bloc.lignes && bloc.lignes.length > 0
      ? bloc.lignes
      : [
          ["", "", ""],
          ["", "", ""],
          ["", "", ""],
        ];
  const largeur = Math.max(...lignes.map((l) => l.length), 1);
  return lignes.map((l) => [...l, ...Array<string>(largeur - l.length).fill("")]);
}

/** The table without its last row, or its last column; one row or one column always stays. */
export function retirerDuTableau(bloc: Bloc, quoi: "ligne" | "colonne"): Bloc {
  const cellules = cellulesTableau(bloc);
  if (quoi === "ligne") return { ...bloc, lignes: cellules.length > 1 ? cellules.slice(0, -1) : cellules };
  return { ...bloc, lignes: cellules[0].length > 1 ? cellules.map((l) => l.slice(0, -1)) : cellules };
}

/** A template's blocks with fresh ids. */
export const copierBlocs = (blocs: Bloc[]): Bloc[] =>
  blocs.map((b) => ({ ...b, id: nouvelIdBloc(), ...(b.lignes ? { lignes: b.lignes.map((l) => [...l]) } : {}) }));

export interface ModelePage {
  id: string;
  nom: string;
  description: string;
  icone: string;
  titre: () => string;
  blocs: () => Bloc[];
}

const b = (type: TypeBloc, texte = "", extra: Partial<Bloc> = {}): Bloc => ({ id: nouvelIdBloc(), type, texte, ...extra });

export const MODELES_PAGES: ModelePage[] = [
  {
    id: "procedure",
    nom: "Procédure",
    description: "Les étapes à suivre, pas à pas",
    icone: "📋",
    titre: () => "Procédure",
    blocs: () => [
      b("rappel", "À quoi sert cette procédure, et quand l'utiliser."),
      b("titre2", "Avant de commencer"),
      b("case", "Ce qu'il faut avoir sous la main", { fait: false }),
      b("case", "", { fait: false }),
      b("titre2", "Les étapes"),
      b("numero", "Première étape"),
      b("numero", "Deuxième étape"),
      b("numero", "Troisième étape"),
      b("titre2", "Si ça coince"),
      b("liste", "Qui prévenir"),
      b("liste", "Où trouver de l'aide"),
    ],
  },
  {
    id: "reunion",
    nom: "Notes de réunion",
    description: "Présents, décisions, qui fait quoi",
    icone: "📅",
    titre: () => `Réunion du ${new Date().toLocaleDateString("fr-FR", { day: "numeric", month: "long" })}`,
    blocs: () => [
      b("texte", "Présents : "),
      b("titre2", "Ordre du jour"),
      b("liste"),
      b("titre2", "Ce qu'on a décidé"),
      b("liste"),
      b("titre2", "Qui fait quoi"),
      b("case", "Tâche — qui — pour quand", { fait: false }),
    ],
  },
  {
    id: "produit",
    nom: "Fiche produit",
    description: "Infos, points forts et photos",
    icone: "📦",
    titre: () => "Fiche produit",
    blocs: () => [
      b("rappel", "Le produit en une phrase."),
      b("tableau", "", {
        lignes: [
          ["Info", "Détail"],
          ["Prix", ""],
          ["Fournisseur", ""],
          ["Référence", ""],
        ],
      }),
      b("titre2", "Description"),
      b("texte"),
      b("titre2", "Points forts"),
      b("liste"),
      b("titre2", "Photos"),
      b("image", "", { url: "" }),
    ],
  },
];

export const ICONES_PAGES =
  "📄 📝 📌 📋 ✅ 📅 💡 🎯 🚀 ⭐ 🔥 💬 📣 📦 🛒 💶 📊 📈 🧾 🔧 ⚙️ 🔒 🗂️ 📁 🎵 🎤 🎧 📸 🎬 ✂️ 🐶 🐾 🛁 🧴 🏠 👥 🤝 ❤️ 🌱 ☕".split(" ");
