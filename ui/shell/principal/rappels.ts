// Desktop reminders: the record of those already shown, and which events and summaries to show.
import { dateCourte, heureCourte, jourIso, lireDate, texteCompte } from "../../kit";
import { ecrireObjet, lireObjet } from "../../plateforme/stockageLocal";

export const CLE_RAPPELS_VUS = "brenmoor-rappels-vus";
export const GARDE_RAPPELS_MS = 259_200_000;
export const RECENT_MS = 600_000;
export const FENETRE_EVENEMENTS_MS = 65 * 60_000;
export const TRENTE_JOURS_MS = 2_592_000_000;

export type RappelsVus = Record<string, number>;

export function lireVus(): RappelsVus {
  return lireObjet<number>(CLE_RAPPELS_VUS);
}

/** Records a key as shown now, dropping the keys older than three days. */
export function noterVu(cle: string, maintenant: number = Date.now()): void {
  const vus = lireVus();
  vus[cle] = maintenant;
  const gardes = Object.fromEntries(Object.entries(vus).filter(([, t]) => typeof t === "number" && maintenant - t <= GARDE_RAPPELS_MS));
  // A full or refused storage only means the reminder may come again.
  ecrireObjet(CLE_RAPPELS_VUS, gardes);
}

export interface EvenementProche {
  id: string;
  titre: string;
  type: string | null;
  debut: string;
  assigne: string | null;
}

export interface Rappel {
  cle: string;
  titre: string;
  corps: string;
}

/** The events of the window that deserve a reminder now and were not shown yet. */
export function rappelsEvenements(
  evts: EvenementProche[],
  userId: string,
  nomEntreprise: string,
  maintenant: number,
  vus: RappelsVus,
): Rappel[] {
  return evts.flatMap((e) => {
    if (e.assigne && e.assigne !== userId) return [];
    const minutes = (lireDate(e.debut).getTime() - maintenant) / 60_000;
    const post = e.type === "post";
    const cle = `evt:${e.id}:${e.debut}`;
    if (minutes > (post ? 60 : 30) || cle in vus) return [];
    return [{ cle, titre: `${nomEntreprise} · ${post ? "Post à publier" : "Bientôt"}`, corps: `${e.titre} à ${heureCourte(e.debut)}` }];
  });
}

export const cleMatin = (entrepriseId: string, maintenant: Date) => `matin:${entrepriseId}:${jourIso(maintenant)}`;

export interface Resume {
  fin: string;
  corps: string;
}

/** Today's and late tasks of the member or of nobody: the first few, how many, how many late. */
export function resumeTaches(premieres: { titre: string }[], total: number, retard: number): Resume | null {
  if (total === 0) return null;
  const titres = premieres
    .slice(0, 3)
    .map((t) => t.titre)
    .join(", ");
  return {
    fin: `${texteCompte(total, "tâche")} pour aujourd'hui`,
    corps: `${retard > 0 ? `dont ${retard} en retard · ` : ""}${titres}`,
  };
}

export function resumeStock(produits: { nom: string; stock: unknown; seuil_alerte: unknown }[]): Resume | null {
  const bas = produits.filter((p) => p.stock !== null && p.seuil_alerte !== null && Number(p.stock) <= Number(p.seuil_alerte));
  if (bas.length === 0) return null;
  return {
    fin: "stock bas",
    corps: `${bas
      .slice(0, 4)
      .map((p) => `${p.nom} (${Number(p.stock)})`)
      .join(", ")} : pense à recommander.`,
  };
}

export function resumeDocuments(documents: { nom: string; expire_le: string }[]): Resume | null {
  if (documents.length === 0) return null;
  return {
    fin: "à renouveler",
    corps: documents
      .slice(0, 3)
      .map((d) => `${d.nom} (${dateCourte(d.expire_le)})`)
      .join(", "),
  };
}

/** The late invoices: the first few, and how many. */
export function resumeFactures(premieres: { numero: string; client_nom: string | null }[], total: number): Resume | null {
  if (total === 0) return null;
  return {
    fin: `${texteCompte(total, "facture")} en retard`,
    corps: `${premieres
      .slice(0, 3)
      .map((f) => `${f.numero} ${f.client_nom ?? ""}`.trim())
      .join(", ")} : pense à relancer.`,
  };
}
