// How a journal entry reads in the team's activity feed: its phrase, what follows its target, and the
// page it leads to, by the first rule that matches its action.

export interface LienJournal {
  page: string;
  param?: string;
}

export interface PhraseJournal {
  phrase: string;
  apres?: string;
  lien?: LienJournal;
  /** The invoice or quote number the entry cites, to open that document. */
  numero?: string;
}

interface Regle {
  vaut: (action: string) => boolean;
  phrase?: string;
  lien?: LienJournal;
  document?: boolean;
  apres?: (action: string) => string;
}

const egal = (texte: string) => (action: string) => action === texte;
const contient =
  (...textes: string[]) =>
  (action: string) =>
    textes.some((t) => action.includes(t));
const PROGRAMME = "a programmé pour le ";

export const PHRASES_JOURNAL: Regle[] = [
  { vaut: egal("a encaissé"), phrase: "a encaissé la facture", lien: { page: "compta", param: "factures" }, document: true },
  { vaut: egal("a créé la facture"), lien: { page: "compta", param: "factures" }, document: true },
  { vaut: egal("a créé le devis"), lien: { page: "compta", param: "devis" }, document: true },
  { vaut: egal("a terminé"), phrase: "a terminé la tâche", lien: { page: "taches" } },
  { vaut: contient("tâche", "tableau"), lien: { page: "taches" } },
  { vaut: egal("a pris un rendez-vous"), lien: { page: "rdv" } },
  { vaut: egal("a ajouté au planning"), lien: { page: "planning" } },
  {
    vaut: (a) => a.startsWith(PROGRAMME),
    phrase: "a programmé le post",
    lien: { page: "posts", param: "liste" },
    apres: (a) => a.slice("a programmé ".length),
  },
  { vaut: egal("a publié"), phrase: "a publié le post", lien: { page: "posts", param: "liste" } },
  { vaut: egal("demande une validation pour"), phrase: "demande une validation pour le post", lien: { page: "posts", param: "liste" } },
  { vaut: contient("post", "idée"), lien: { page: "posts", param: "liste" } },
  { vaut: egal("a créé la page"), lien: { page: "pages" } },
  { vaut: egal("a supprimé la page") },
  { vaut: contient("équipe"), lien: { page: "equipe" } },
];

export function phraseJournal(action: string, cible: string | null): PhraseJournal {
  const regle = PHRASES_JOURNAL.find((r) => r.vaut(action));
  if (!regle) return { phrase: action };
  const numero = regle.document && cible ? cible.split(" · ")[0] : undefined;
  return {
    phrase: regle.phrase ?? action,
    ...(regle.apres ? { apres: regle.apres(action) } : {}),
    ...(regle.lien ? { lien: regle.lien } : {}),
    ...(numero ? { numero } : {}),
  };
}
