// Which column feeds which field, and what an import of the loaded rows would add, update or skip.
import { normaliserEntete } from "./lecture";

export interface ChampImport {
  id: string;
  nom: string;
  obligatoire?: boolean;
  indices: string[];
}

export interface RegleDoublon {
  champ: string;
  nom: string;
  existants: Set<string>;
}

/** Field id → column index; a field without a column is absent. */
export type Correspondance = Record<string, number | undefined>;

export type LigneImport = Record<string, string>;

/** What an import did: rows added, records updated, rows left out. */
export interface ResultatImport {
  ajoutes: number;
  maj: number;
  ignores: number;
}

/** Each field gets the first column equal to one of its synonyms, else the first one containing one. */
export function associerColonnes(champs: ChampImport[], entetes: string[]): Correspondance {
  const formes = entetes.map(normaliserEntete);
  const prises = new Set<number>();
  const resultat: Correspondance = {};
  for (const champ of champs) {
    const indices = champ.indices.map(normaliserEntete).filter((i) => i !== "");
    let colonne = formes.findIndex((f) => indices.includes(f));
    if (colonne < 0) colonne = formes.findIndex((f) => indices.some((i) => f.includes(i)));
    if (colonne >= 0 && !prises.has(colonne)) {
      resultat[champ.id] = colonne;
      prises.add(colonne);
    }
  }
  return resultat;
}

export function lignesAssociees(lignes: string[][], champs: ChampImport[], correspondance: Correspondance): LigneImport[] {
  return lignes.slice(1).map((ligne) => {
    const objet: LigneImport = {};
    for (const champ of champs) {
      const colonne = correspondance[champ.id];
      if (colonne !== undefined) objet[champ.id] = ligne[colonne] ?? "";
    }
    return objet;
  });
}

export interface Decompte {
  lignes: LigneImport[];
  manquants: ChampImport[];
  valides: LigneImport[];
  /** Valid rows whose key already exists. */
  existants: number;
  /** Valid rows whose key appeared earlier in the file. */
  repetes: number;
  nouveaux: number;
  /** What the import hands over: the valid rows, the first of each key only. */
  aImporter: LigneImport[];
}

export const cleDoublon = (texte: string | undefined) => (texte ?? "").trim().toLowerCase();

export function decompter(lignes: string[][], champs: ChampImport[], correspondance: Correspondance, doublon?: RegleDoublon): Decompte {
  const associees = lignesAssociees(lignes, champs, correspondance);
  const obligatoires = champs.filter((c) => c.obligatoire);
  const manquants = obligatoires.filter((c) => correspondance[c.id] === undefined);
  const valides = associees.filter((l) => obligatoires.every((c) => (l[c.id] ?? "").trim() !== ""));
  const vues = new Set<string>();
  let existants = 0;
  let repetes = 0;
  const aImporter: LigneImport[] = [];
  for (const ligne of valides) {
    const cle = doublon ? cleDoublon(ligne[doublon.champ]) : "";
    if (cle !== "" && vues.has(cle)) {
      repetes++;
      continue;
    }
    if (cle !== "" && doublon!.existants.has(cle)) existants++;
    if (cle !== "") vues.add(cle);
    aImporter.push(ligne);
  }
  return { lignes: associees, manquants, valides, existants, repetes, nouveaux: valides.length - existants - repetes, aImporter };
}
