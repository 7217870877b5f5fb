// Expense notes: their vocabularies, labels and derived values.
import type { Ton } from "../../kit";
import type { NoteFrais } from "../../donnees/lignes";

export const CATEGORIES_FRAIS: Record<string, string> = {
  repas: "Repas",
  transport: "Transport (train, taxi…)",
  hebergement: "Hébergement",
  fournitures: "Fournitures",
  carburant: "Carburant",
  peage: "Péage, parking",
  autre: "Autre",
};
export const libelleCategorie = (id: string | null | undefined): string =>
  id === "km" ? "Trajet en voiture" : (CATEGORIES_FRAIS[id ?? ""] ?? id ?? "");

export const MOYENS_REMBOURSEMENT: Record<string, string> = {
  virement: "Virement",
  especes: "Espèces",
  cheque: "Chèque",
  paie: "Sur la paie",
};

export const PUISSANCES_FISCALES: [number, string][] = [
  [3, "3 CV et moins"],
  [4, "4 CV"],
  [5, "5 CV"],
  [6, "6 CV"],
  [7, "7 CV et plus"],
];

/** The car of a trip: its name, its fiscal horsepower (kept within 3..7, 5 when unknown) and "électrique". */
export function libelleVoiture(note: Pick<NoteFrais, "cv" | "electrique" | "vehicule">): string {
  const cv = Math.min(7, Math.max(3, Math.round(Number(note.cv) || 5)));
  const puissance = PUISSANCES_FISCALES.find(([v]) => v === cv)?.[1] ?? "";
  return [note.vehicule?.trim(), puissance, note.electrique ? "électrique" : ""].filter(Boolean).join(" · ");
}

export const ORDRE_STATUTS = ["refusee", "brouillon", "envoyee", "validee", "remboursee"];

export function statutFrais(note: Pick<NoteFrais, "statut">, vueAuteur = false): { label: string; ton?: Ton } {
  switch (note.statut) {
    case "brouillon":
      return { label: "Brouillon" };
    case "envoyee":
      return { label: vueAuteur ? "Envoyée" : "À valider", ton: "orange" };
    case "validee":
      return { label: "Validée · à rembourser", ton: "accent" };
    case "refusee":
      return { label: "Refusée", ton: "rouge" };
    default:
      return { label: "Remboursée", ton: "vert" };
  }
}

export const kmTrajet = (note: Pick<NoteFrais, "km" | "aller_retour">): number => (Number(note.km) || 0) * (note.aller_retour ? 2 : 1);

const UNE_DECIMALE = new Intl.NumberFormat("fr-FR", { maximumFractionDigits: 1 });
const trajet = (n: Pick<NoteFrais, "depart" | "arrivee">) => `${n.depart?.trim() || "?"} → ${n.arrivee?.trim() || "?"}`;

export function libelleNote(note: NoteFrais): string {
  if (note.motif?.trim()) return note.motif.trim();
  if (note.type === "km") return trajet(note);
  return libelleCategorie(note.categorie) || "Dépense";
}

export function descriptionNote(note: NoteFrais): string {
  if (note.type === "km")
    return `${trajet(note)} · ${UNE_DECIMALE.format(Number(note.km) || 0)} km${note.aller_retour ? " (aller-retour)" : ""}`;
  return [libelleCategorie(note.categorie) || "Autre", note.marchand?.trim()].filter(Boolean).join(" · ");
}

/** A typed distance in km: blanks removed, the first comma read as a point; 0 when unreadable. */
export function lireDistance(texte: string): number {
  const n = Number(texte.replace(/\s/g, "").replace(",", "."));
  return Number.isFinite(n) ? n : 0;
}
