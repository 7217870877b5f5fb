// The team page's rules with no screen: grantable modules, rights templates, effective access,
// active codes and the rows of the people table.
import type { CodeEntreprise, Invitation } from "../../donnees/lignes";
import type { Membre } from "../../kit";

export const DUREES_CODE: [number, string][] = [
  [1, "24 heures"],
  [7, "7 jours"],
  [30, "30 jours"],
  [0, "Sans limite"],
];

export const GROUPES_MODULES: [string, string[]][] = [
  ["Au quotidien", ["planning", "rdv", "taches", "mails", "chat", "pages", "documents"]],
  ["Clients & ventes", ["contacts", "produits", "compta"]],
  ["Réseaux", ["posts", "stats"]],
  ["Réglages", ["connexions"]],
];

export const MODELES_DROITS: [string, string[] | null][] = [
  ["Tout", null],
  ["Équipe en boutique", ["planning", "rdv", "taches", "chat", "contacts", "produits"]],
  ["Réseaux", ["planning", "taches", "chat", "posts", "stats", "pages"]],
  ["Lecture seule des stats", ["stats"]],
];

export const LIBELLES_MODULES: Record<string, string> = {
  planning: "Planning",
  rdv: "Rendez-vous",
  taches: "Tâches",
  mails: "Mails",
  chat: "Chat",
  pages: "Pages",
  documents: "Documents",
  contacts: "Clients",
  produits: "Produits",
  compta: "Compta",
  posts: "Posts",
  stats: "Stats",
  connexions: "Connexions",
};

export const DESCRIPTION_POSTS_SANS_CREATION = "Préparer, valider et programmer les posts réseaux.";

/** The modules of the groups, in their order, that the firm has switched on. */
export const modulesAccordables = (actifs: string[]): string[] =>
  GROUPES_MODULES.flatMap(([, ids]) => ids).filter((id) => actifs.includes(id));

/** What a member opens: null for an admin or for every module, else the grantable modules listed. */
export function accesEffectif(membre: Pick<Membre, "role" | "droits">, accordables: string[]): string[] | null {
  if (membre.role === "admin" || membre.droits === null) return null;
  return accordables.filter((id) => membre.droits!.includes(id));
}

/** The modules of a template that the firm may grant (null: every module). */
export const droitsDuModele = (modele: string[] | null, accordables: string[]): string[] | null =>
  modele === null ? null : accordables.filter((id) => modele.includes(id));

export function modeleActif(modele: string[] | null, toutVoir: boolean, selection: string[], accordables: string[]): boolean {
  if (modele === null) return toutVoir;
  if (toutVoir) return false;
  const attendu = droitsDuModele(modele, accordables)!;
  return attendu.length === selection.length && attendu.every((id) => selection.includes(id));
}

/** The rights saved by the editor: null for an admin or "Tout voir", else the selection in grantable order. */
export const droitsAValider = (role: string, toutVoir: boolean, selection: string[], accordables: string[]): string[] | null =>
  role === "admin" || toutVoir ? null : accordables.filter((id) => selection.includes(id));

export function codeActif(
  code: Pick<CodeEntreprise, "actif" | "expire_le" | "utilisations" | "utilisations_max">,
  maintenant: number,
): boolean {
  if (!code.actif) return false;
  if (code.expire_le && Date.parse(code.expire_le) <= maintenant) return false;
  return code.utilisations_max === null || code.utilisations < code.utilisations_max;
}

/** An address the invite button takes: non-blank characters, "@", non-blank, ".", non-blank. */
export const adresseValable = (texte: string): boolean => /\S+@\S+\.\S+/.test(texte);

export const nomDe = (profil: { nom?: string | null; email?: string | null } | null | undefined): string =>
  profil?.nom?.trim() || profil?.email || "";

/** The first word of a name, for "Ce que <prénom> pourra voir". */
export const prenom = (nom: string): string => nom.trim().split(/\s+/)[0] ?? "";

export interface LignePersonne {
  cle: string;
  nom: string;
  email: string;
  role: "admin" | "membre" | "attente";
  /** null: every module; undefined for an invitation. */
  acces: string[] | null | undefined;
  membre?: Membre;
  invitation?: Invitation;
}

export function lignesPersonnes(membres: Membre[], invitations: Invitation[], accordables: string[]): LignePersonne[] {
  return [
    ...invitations.map((i): LignePersonne => ({
      cle: `i-${i.id}`,
      nom: i.email,
      email: i.email,
      role: "attente",
      acces: undefined,
      invitation: i,
    })),
    ...membres.map((m): LignePersonne => ({
      cle: `m-${m.user_id}`,
      nom: nomDe(m.profils) || "Sans nom",
      email: m.profils?.email ?? "",
      role: m.role,
      acces: accesEffectif(m, accordables),
      membre: m,
    })),
  ];
}

export const CHOIX_ACCES_MAX = 3;

/** The access column: "—", "Tout", "Aucun module", up to three labels, else their number. */
export function texteAcces(acces: string[] | null | undefined): string {
  if (acces === undefined) return "—";
  if (acces === null) return "Tout";
  if (acces.length === 0) return "Aucun module";
  if (acces.length <= CHOIX_ACCES_MAX) return acces.map((id) => LIBELLES_MODULES[id] ?? id).join(", ");
  return `${acces.length} modules`;
}

/** Sort key of the access column: invitations first, then by number of modules, "Tout" last. */
export const triAcces = (acces: string[] | null | undefined): number =>
  acces === undefined ? -1 : acces === null ? Number.MAX_SAFE_INTEGER : acces.length;
